#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/records/ClientRecord.h"

namespace olp {

// A record file (OLPPRE.DAT, OLPPOST.DAT): fixed 217-byte records, opened for
// each operation and closed again.
class RecordFile
{
public:
    static constexpr int kCapacity = 51;

    explicit RecordFile(std::string path) : m_path(std::move(path)) {}

    const std::string& path() const { return m_path; }

    // File length / 217 rounded to the nearest whole number; 0 when missing.
    int recordCount() const;

    // Records 1..recordCount(). A file of more than 51 records is refused with an
    // Error naming the file and its count; it is neither read into the list nor changed.
    std::vector<ClientRecord> readAll() const;

    // Writes record n (1-based) in place; every other byte of the file is kept. A file
    // that already holds exactly these bytes is not written again, so a folder that
    // cannot be written still takes a save that changes nothing.
    void writeRecord(int n, const ClientRecord& record) const;

    // The whole file, nullopt when it does not exist.
    std::optional<std::string> readBytes() const;
    // The file's bytes once record n is written into `bytes`, checked as writeRecord checks.
    std::string withRecord(const std::optional<std::string>& bytes, int n, const ClientRecord& record) const;
    // Replaces the whole file (nullopt removes it), unless it already is so.
    void replaceBytes(const std::optional<std::string>& bytes) const;

    static int countForLength(std::uintmax_t length);
    std::string capacityMessage(int count) const;

private:
    std::string m_path;
};

} // namespace olp
