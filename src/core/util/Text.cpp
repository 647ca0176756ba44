/*
 * Converts between the record files' Windows-1252 bytes and UTF-8, escapes outside text for
 * messages, and splits, trims, compares and pads strings. appendUtf8 encodes one code point and
 * nextCodePoint decodes one. The two conversions, printableText and oneLine are built on these two
 * helpers, and both conversions pass the bytes 0x80-0x9F through kHighTable, in opposite
 * directions. The other helpers work on single bytes and keep no state.
 */
#include "core/util/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace olp {

namespace {

// Code points of bytes 0x80-0x9F. The five bytes Windows-1252 leaves undefined map to
// the C1 controls of the same number, so that every byte comes back as it was.
constexpr std::array<char32_t, 32> kHighTable = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes the shortest UTF-8 form: one byte below 0x80, then two, three or four bytes. For 0xE9 the
// two-byte branch gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point; returns false on malformed input.
bool nextCodePoint(std::string_view s, std::size_t& i, char32_t& cp)
{
    // On success `i` moves past the whole sequence; on failure it stays put, so a caller can
    // escape the single byte at `i`. For C3 A9: cp starts at 3 with extra 1, then becomes
    // (3<<6)|0x29 = 0xE9, and `i` moves by 2.
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    if (b0 < 0x80) {
        cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        cp = b0 & 0x1F;
        extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
        cp = b0 & 0x0F;
        extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
        cp = b0 & 0x07;
        extra = 3;
    } else {
        return false;
    }
    // The last continuation byte sits at i + extra, so that position must lie inside the string.
    if (extra > 0 && i + extra >= s.size())
        return false;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    i += 1 + extra;
    return true;
}

} // namespace

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char32_t cp = b;
        // Bytes below 0x80 and from 0xA0 up are already the code point of the same number; only
        // 0x80-0x9F need the table.
        if (b >= 0x80 && b <= 0x9F)
            cp = kHighTable[b - 0x80];
        appendUtf8(out, cp);
    }
    return out;
}

bool utf8ToCp1252(std::string_view utf8, std::string& out)
{
    std::string result;
    result.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        if (!nextCodePoint(utf8, i, cp))
            return false;
        // These are the same two ranges that cp1252ToUtf8 passes straight through. Any other code
        // point must appear in the table, where position k stands for byte 0x80 + k. One code
        // point in neither place fails the whole string, because `out` is only assigned at the
        // end.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            result += static_cast<char>(cp);
            continue;
        }
        const auto it = std::find(kHighTable.begin(), kHighTable.end(), cp);
        if (it == kHighTable.end())
            return false;
        result += static_cast<char>(0x80 + (it - kHighTable.begin()));
    }
    out = std::move(result);
    return true;
}

std::size_t utf8Length(std::string_view utf8)
{
    // Counts every byte that is not a continuation byte (10xxxxxx), so C3 A9 counts as one
    // character.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string printableText(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i;
        char32_t cp = 0;
        bool valid = nextCodePoint(text, next, cp) && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        // An over-long form hides a character behind a longer one; it is not UTF-8.
        const std::size_t shortest = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        valid = valid && next - i == shortest;
        // An invalid sequence is escaped one byte at a time, and the next byte is then looked at
        // afresh. So C0 80, an over-long zero, comes out as \xc0\x80. Controls below 0x20 and DEL
        // get the same \x form.
        if (!valid || cp < 0x20 || cp == 0x7F) {
            const auto b = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 0x0F];
            ++i;
            continue;
        }
        const bool reorders = (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E ||
                              cp == 0x200F || cp == 0x061C;
        if ((cp >= 0x80 && cp <= 0x9F) || reorders) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += digits[(cp >> shift) & 0x0F];
        } else {
            out.append(text.substr(i, next - i));
        }
        i = next;
    }
    return out;
}

std::string oneLine(std::string_view text)
{
    std::string flat;
    flat.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A break drops the blanks before it and swallows every CR, LF and blank after it. It then
        // leaves one blank, unless nothing came before, so "a \r\n  b\n" becomes "a b". Tabs
        // become blanks one for one and are not merged.
        if (c == '\r' || c == '\n') {
            while (!flat.empty() && flat.back() == ' ')
                flat.pop_back();
            while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n' || text[i + 1] == ' '))
                ++i;
            if (!flat.empty())
                flat += ' ';
        } else {
            flat += c == '\t' ? ' ' : c;
        }
    }
    while (!flat.empty() && flat.back() == ' ')
        flat.pop_back();
    return printableText(flat);
}

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Empty text gives no lines, and "a\n\n" gives "a" and "". Only one CR before each LF is
        // removed.
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        pos = end + 1;
    }
    return lines;
}

std::vector<std::string> splitTabs(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // An empty line gives one empty field, and "a\t" gives "a" and "".
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

std::string trimmed(std::string_view text)
{
    // NUL counts as a blank here, so zero bytes padding either end are cut off as well.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string toUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool iequals(std::string_view a, std::string_view b)
{
    // Compares byte by byte through std::tolower; findInFolder relies on it to match file names
    // whose letter case differs.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string fitWidth(std::string_view text, std::size_t width)
{
    // Counts bytes, not characters: "abcdef" at width 4 gives "abcd", and "abc" at width 5 gives
    // "abc  ".
    std::string out(text.substr(0, std::min(width, text.size())));
    out.resize(width, ' ');
    return out;
}

} // namespace olp
