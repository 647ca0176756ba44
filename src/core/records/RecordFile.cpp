/*
 * Maps a record file of fixed-length client records onto disk. readAll reads the whole file and
 * splits it into records. writeRecord splices one record into the current bytes through
 * withRecord, then writes the result with replaceBytes. Nothing is held open between calls: each
 * operation reads the file at m_path afresh. Reading and writing both refuse a file whose rounded
 * record count exceeds kCapacity, so such a file is never loaded or altered.
 */
#include "core/records/RecordFile.h"

#include <filesystem>

#include "core/Error.h"
#include "core/util/FileIO.h"

namespace olp {

int RecordFile::countForLength(std::uintmax_t length)
{
    // Rounds to the nearest count. Adding half a record before dividing means a file at least half
    // a record past a boundary counts one more; with a record length of 217, 543 bytes gives (543
    // + 108) / 217 = 3.
    return static_cast<int>((length + kRecordLength / 2) / kRecordLength);
}

int RecordFile::recordCount() const
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(m_path, ec);
    // A missing or unreadable file gives 0 rather than an error.
    return ec ? 0 : countForLength(size);
}

std::string RecordFile::capacityMessage(int count) const
{
    return "The record file " + m_path + " holds " + std::to_string(count) +
           " records, but the program can keep at most " + std::to_string(kCapacity) +
           ". The file has not been loaded or changed. Move some records to another file, then start again.";
}

std::vector<ClientRecord> RecordFile::readAll() const
{
    const auto bytes = readFileBytes(m_path);
    // A file that cannot be read yields an empty list, as a missing one does.
    if (!bytes)
        return {};
    const int count = countForLength(bytes->size());
    if (count > kCapacity)
        throw Error(capacityMessage(count), m_path);
    std::vector<ClientRecord> records;
    records.reserve(count);
    for (int n = 1; n <= count; ++n) {
        const std::size_t start = static_cast<std::size_t>(n - 1) * kRecordLength;
        // A final record cut short is handed to fromBytes as the shorter remaining view.
        records.push_back(ClientRecord::fromBytes(
            start < bytes->size() ? std::string_view(*bytes).substr(start, kRecordLength) : std::string_view()));
    }
    return records;
}

std::optional<std::string> RecordFile::readBytes() const
{
    return readFileBytes(m_path);
}

std::string RecordFile::withRecord(const std::optional<std::string>& existing, int n, const ClientRecord& record) const
{
    if (n < 1 || n > kCapacity)
        throw Error("Record " + std::to_string(n) + " is outside the record file's " + std::to_string(kCapacity) +
                        " places; nothing was saved.",
                    m_path);
    std::string bytes = existing.value_or(std::string());
    const int count = countForLength(bytes.size());
    if (count > kCapacity)
        throw Error(capacityMessage(count), m_path);
    const std::size_t start = static_cast<std::size_t>(n - 1) * kRecordLength;
    // Writing past the end pads the gap with blanks, so saving record 5 into a two-record file
    // leaves records 3 and 4 as blank-filled space.
    if (bytes.size() < start + kRecordLength)
        bytes.resize(start + kRecordLength, ' ');
    bytes.replace(start, kRecordLength, record.toBytes());
    return bytes;
}

void RecordFile::replaceBytes(const std::optional<std::string>& bytes) const
{
    const auto current = readBytes();
    // Comparing first lets a save that changes nothing succeed even where the file cannot be
    // written.
    if (current == bytes)
        return;
    if (!bytes) {
        if (!removeFileDurably(m_path))
            throw Error("Cannot remove " + m_path + ".", m_path);
        return;
    }
    const std::string folder = parentFolder(m_path);
    // An empty folder part means a bare file name, which skips the check.
    if (!folder.empty() && !folderExists(folder))
        throw Error("The data folder " + folder +
                        " does not exist. Check FilePath in the settings file; nothing was saved.",
                    m_path);
    writeFileAtomically(m_path, *bytes);
}

void RecordFile::writeRecord(int n, const ClientRecord& record) const
{
    replaceBytes(withRecord(readBytes(), n, record));
}

} // namespace olp
