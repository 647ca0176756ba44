#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace olp {

// What one save of a pretest is about to do to both stores, written durably before
// either store is touched. The pretest database's commit is the moment the save takes
// effect: the commit also stores `token` in the database, so whoever finds the intent
// later can tell from the database alone whether the save happened, and puts the
// record file to `after` (it did) or back to `before` (it did not).
struct SaveIntent
{
    std::uint32_t token = 0; // 1 to 2^31-1
    std::string databasePath;
    int recordNumber = 0;
    // The whole record file before the save; nullopt when there was none.
    std::optional<std::string> before;
    std::string after;

    bool operator==(const SaveIntent&) const = default;
};

// The intent file of one record file: ".OLPPRE.DAT.intent" beside OLPPRE.DAT. It is
// only ever replaced whole, so it is either absent or complete.
class SaveJournal
{
public:
    explicit SaveJournal(const std::string& recordFilePath);

    static std::string pathFor(const std::string& recordFilePath);
    const std::string& path() const { return m_path; }
    bool exists() const;

    // Durable once it returns; throws olp::Error naming the file otherwise.
    void write(const SaveIntent& intent) const;
    // Throws olp::Error when the file is damaged or not an intent file.
    SaveIntent read() const;
    // Removes the file and flushes the folder; false when it could not be removed.
    bool remove() const;

    static std::string encode(const SaveIntent& intent);
    // `where` names the file in messages.
    static SaveIntent decode(std::string_view bytes, const std::string& where);

private:
    std::string m_path;
};

} // namespace olp
