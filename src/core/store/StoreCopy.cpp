/*
 * Copies ClientTable from one store to another and proves the copy. copyClientTable reads every
 * source row into memory and refuses a target that already holds rows unless appending. It inserts
 * the rows in one target transaction while hashing them with rowChecksum. It then walks the target
 * to hash the rows after the old ones, and commits, together with an audit entry, only when the
 * count and the hash agree. Any throw rolls the target back.
 */
#include "core/store/StoreCopy.h"

#include "core/Error.h"

namespace olp {

// Each column's bytes are folded in one by one, then the separator, so ("ab","c") and ("a","bc")
// hash differently where plain concatenation would not. Rows chain by passing the result back in
// as hash.
std::uint64_t rowChecksum(std::uint64_t hash, const ColumnValues& values)
{
    for (const std::string& value : values) {
        for (const char c : value) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
        hash ^= 0x1FU;
        hash *= 1099511628211ULL;
    }
    return hash;
}

StoreCopyResult copyClientTable(ClientStore& from, ClientStore& to, bool append, const AuditEntry& stamp,
                                const std::function<void(int, int)>& progress)
{
    std::vector<ColumnValues> rows;
    from.walk([&rows](long long, const ColumnValues& values) { rows.push_back(values); });
    const int before = to.countRows();
    if (before > 0 && !append)
        throw Error(to.description() + " already holds " + std::to_string(before) +
                        " pretests, so nothing was copied. Copy into an empty database, or say that the rows are "
                        "to be added after those there (--append).",
                    to.description());

    // The same start value seeds the hash of the rows written and of the rows read back, so equal
    // row sequences give equal results.
    constexpr std::uint64_t kStart = 1469598103934665603ULL;
    StoreCopyResult result;
    result.checksum = kStart;
    const int total = static_cast<int>(rows.size());
    to.begin();
    try {
        for (int i = 0; i < total; ++i) {
            to.insertRow(rows[static_cast<std::size_t>(i)]);
            result.checksum = rowChecksum(result.checksum, rows[static_cast<std::size_t>(i)]);
            // With 250 rows, progress hears (100, 250), (200, 250) and (250, 250); with no rows it
            // is never called.
            if (progress && (i % 100 == 99 || i + 1 == total))
                progress(i + 1, total);
        }
        // Read back what the target now holds after the rows it had before.
        int seen = 0;
        std::uint64_t copied = kStart;
        // The first `before` rows in the target's walk order are skipped, so the check counts on
        // new rows coming after the old ones.
        to.walk([&](long long, const ColumnValues& values) {
            if (seen++ >= before)
                copied = rowChecksum(copied, values);
        });
        if (seen - before != total || copied != result.checksum)
            throw Error("The copy in " + to.description() + " does not match the original (" +
                            std::to_string(seen - before) + " rows for " + std::to_string(total) +
                            "), so nothing was copied.",
                        to.description());
        AuditEntry entry = stamp;
        entry.operation = "store copy";
        entry.details = std::to_string(total) + " pretests copied from " + from.description() +
                        (before > 0 ? " after the " + std::to_string(before) + " there" : std::string());
        // The entry joins the same transaction, so it is kept only if the rows are.
        to.appendAudit(entry);
        to.commit();
    } catch (...) {
        // A rollback that fails with an Error is ignored, so the original exception, rethrown
        // below, reaches the caller.
        try {
            to.rollback();
        } catch (const Error&) {
            // The transaction ends with the connection or file handle anyway.
        }
        throw;
    }
    result.rows = total;
    return result;
}

} // namespace olp
