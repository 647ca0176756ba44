#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/store/ClientStore.h"

namespace olp {

struct StoreCopyResult
{
    int rows = 0;
    std::uint64_t checksum = 0; // over every row copied, in order
};

// Copies every row of ClientTable from one store to the other in one transaction,
// then reads the copied rows back and checks their count and checksum; on any
// difference nothing is kept. A target that already holds rows is refused unless
// `append` is set. The copy is recorded in the target's audit trail with `stamp`'s
// desk and user. `progress` hears (rows done, rows in all).
StoreCopyResult copyClientTable(ClientStore& from, ClientStore& to, bool append, const AuditEntry& stamp,
                                const std::function<void(int, int)>& progress = {});

// FNV-1a over the row's columns, each followed by a separator no column holds.
std::uint64_t rowChecksum(std::uint64_t hash, const ColumnValues& values);

} // namespace olp
