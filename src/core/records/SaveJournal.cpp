/*
 * Stores one SaveIntent as a small text file beside its record file and reads it back, refusing
 * anything encode would not have written. encode writes a heading, then five key=value lines in a
 * fixed order with binary values as lowercase hex, then a final check line holding a 64-bit FNV-1a
 * hash of all earlier bytes. decode checks the size, heading, check line, field names and order,
 * and each value's range before building the intent. write replaces the file whole, so read finds
 * either no file or a complete one.
 */
#include "core/records/SaveJournal.h"

#include <filesystem>
#include <vector>

#include "core/Error.h"
#include "core/records/RecordFile.h"
#include "core/util/FileIO.h"

namespace olp {

namespace {

// decode compares this heading first, so any file without it counts as damaged.
constexpr std::string_view kHeading = "OLPPP interrupted save 1\n";
// A record file holds at most 51 records; anything much longer is not ours.
constexpr std::size_t kMostFileBytes = 64 * 1024;

std::uint64_t checksum(std::string_view bytes)
{
    std::uint64_t hash = 1469598103934665603ULL; // FNV-1a
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string toHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> fromHex(std::string_view text)
{
    // Only lowercase digits are accepted, as toHex writes them. An odd length or any other
    // character gives nullopt, which decode reports as damage.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexValue(text[i]);
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

std::optional<std::uint64_t> parseNumber(std::string_view text, int hexOrDecimal)
{
    // At most 16 digits keeps the value within 64 bits in both bases: 16 hex digits fill it
    // exactly, and 16 decimal digits stay below 2^64.
    if (text.empty() || text.size() > 16)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = hexOrDecimal == 16 ? hexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(hexOrDecimal) + static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::string checksumText(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::uint64_t value = checksum(bytes);
    // Always 16 hex digits, zero-padded at the front and filled from the least significant nibble
    // at the right.
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = digits[value & 0x0F];
        value >>= 4;
    }
    return out;
}

} // namespace

SaveJournal::SaveJournal(const std::string& recordFilePath) : m_path(pathFor(recordFilePath)) {}

std::string SaveJournal::pathFor(const std::string& recordFilePath)
{
    const std::filesystem::path file(recordFilePath);
    // The journal is a dot-prefixed name in the same folder: for OLPPRE.DAT it is
    // .OLPPRE.DAT.intent.
    return joinPath(parentFolder(recordFilePath), "." + file.filename().string() + ".intent");
}

bool SaveJournal::exists() const
{
    std::error_code ec;
    // Any error while checking counts as no journal.
    return std::filesystem::exists(m_path, ec);
}

std::string SaveJournal::encode(const SaveIntent& intent)
{
    std::string body(kHeading);
    body += "token=" + std::to_string(intent.token) + "\n";
    body += "database=" + toHex(intent.databasePath) + "\n";
    body += "record=" + std::to_string(intent.recordNumber) + "\n";
    // "-" records that there was no file, while "+" followed by hex records a file, so an empty
    // file ("+" alone) stays distinct from a missing one.
    body += "before=" + (intent.before ? "+" + toHex(*intent.before) : std::string("-")) + "\n";
    body += "after=" + toHex(intent.after) + "\n";
    // The check covers the heading and every field line, up to and including the newline before
    // check=.
    return body + "check=" + checksumText(body) + "\n";
}

SaveIntent SaveJournal::decode(std::string_view bytes, const std::string& where)
{
    auto damaged = [&where]() -> Error {
        return Error("The file " + where +
                         ", which an interrupted save of a client left behind, is damaged, so that save cannot be "
                         "finished or undone. Nothing has been changed. Move the file out of the data folder, start "
                         "the program again and check the last client saved before the interruption.",
                     where);
    };
    // Two hex images of at most kMostFileBytes each take four times that, plus room for the
    // heading and the other fields.
    if (bytes.size() > 4 * kMostFileBytes + 4096 || bytes.substr(0, kHeading.size()) != kHeading)
        throw damaged();
    // Every value before the check line is decimal, hex or a sign character, so the last check= is
    // the check line itself.
    const std::size_t checkAt = bytes.rfind("check=");
    if (checkAt == std::string_view::npos || bytes.back() != '\n')
        throw damaged();
    const std::string_view body = bytes.substr(0, checkAt);
    // Takes the text between check= and the final newline; for a 16-digit checksum the length is 6
    // + 16 + 1 - 7 = 16.
    const std::string_view check = bytes.substr(checkAt + 6, bytes.size() - checkAt - 7);
    if (check != checksumText(body))
        throw damaged();

    std::vector<std::pair<std::string_view, std::string_view>> fields;
    std::size_t pos = kHeading.size();
    // Splits the body into lines after the heading. Each line must contain '=', and only its first
    // '=' separates name from value.
    while (pos < body.size()) {
        const std::size_t end = body.find('\n', pos);
        if (end == std::string_view::npos)
            throw damaged();
        const std::string_view line = body.substr(pos, end - pos);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            throw damaged();
        fields.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        pos = end + 1;
    }
    const char* const names[] = {"token", "database", "record", "before", "after"};
    // There must be exactly the five names, in encode's order; an extra, missing or reordered
    // field is damage.
    if (fields.size() != std::size(names))
        throw damaged();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].first != names[i])
            throw damaged();

    SaveIntent intent;
    const auto token = parseNumber(fields[0].second, 10);
    const auto database = fromHex(fields[1].second);
    const auto record = parseNumber(fields[2].second, 10);
    const auto after = fromHex(fields[4].second);
    // The token bounds match those SaveClientRecord draws from, and the record number must lie
    // within 1 to kCapacity.
    if (!token || *token == 0 || *token > 0x7FFFFFFFULL || !database || database->empty() || !record || *record < 1 ||
        *record > static_cast<std::uint64_t>(RecordFile::kCapacity) || !after || after->size() > kMostFileBytes)
        throw damaged();
    intent.token = static_cast<std::uint32_t>(*token);
    intent.databasePath = *database;
    intent.recordNumber = static_cast<int>(*record);
    intent.after = *after;
    const std::string_view before = fields[3].second;
    // Anything other than "-" or "+" followed by valid hex is damage.
    if (before != "-") {
        if (before.empty() || before.front() != '+')
            throw damaged();
        auto bytesBefore = fromHex(before.substr(1));
        if (!bytesBefore || bytesBefore->size() > kMostFileBytes)
            throw damaged();
        intent.before = std::move(*bytesBefore);
    }
    return intent;
}

void SaveJournal::write(const SaveIntent& intent) const
{
    writeFileAtomically(m_path, encode(intent));
}

SaveIntent SaveJournal::read() const
{
    const auto bytes = readFileBytes(m_path);
    if (!bytes)
        throw Error("The file " + m_path + " of an interrupted save has gone while it was being read.", m_path);
    return decode(*bytes, m_path);
}

bool SaveJournal::remove() const
{
    return removeFileDurably(m_path);
}

} // namespace olp
