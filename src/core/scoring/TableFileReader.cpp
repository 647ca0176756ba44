/*
 * Reads a whole table file into memory and hands out its fields or whole lines in order from one
 * cursor. Line and field numbers are tracked only for error messages. readText, readNumber and
 * readLine wrap nextField and nextLine, remembering where their read started. That lets a too-long
 * text or a bad number be reported at its own field even after the cursor has moved on. Every
 * failure goes through fail, which throws olp::Error.
 */
#include "core/scoring/TableFileReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Error.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp {

// A missing file throws with only the file name as where(), since no line or field exists yet.
TableFileReader::TableFileReader(const std::string& folder, const std::string& name) : m_name(name)
{
    auto bytes = readFileInFolder(folder, name);
    if (!bytes)
        throw Error("The table file " + name + " is missing from " + folder +
                        ". Copy it into the program folder; no report can be made without it.",
                    name);
    m_data = std::move(*bytes);
}

void TableFileReader::fail(const std::string& problem, const FieldName& what) const
{
    // where() uses the current line and field, so a caller that has already read past the field
    // resets m_line and m_field first.
    const std::string where = m_name + ", line " + std::to_string(m_line) + ", field " + std::to_string(m_field);
    throw Error("The table file " + m_name + " cannot be loaded: " + problem + " at line " + std::to_string(m_line) +
                    ", field " + std::to_string(m_field) + ", where " + what.str() +
                    " was expected. Correct or replace the file; no report was made.",
                where);
}

bool TableFileReader::atLineEnd() const
{
    return !atEnd() && (m_data[m_pos] == '\n' || m_data[m_pos] == '\r');
}

// CR LF counts as one line end and a lone CR or LF as one each, so "a\r\n\nb" ends two lines. At
// end of data nothing is consumed or counted.
void TableFileReader::consumeLineEnd()
{
    if (atEnd())
        return;
    if (m_data[m_pos] == '\r' && m_pos + 1 < m_data.size() && m_data[m_pos + 1] == '\n')
        m_pos += 2;
    else
        m_pos += 1;
    ++m_line;
    m_field = 1;
}

std::string_view TableFileReader::nextField(const FieldName& what)
{
    // Only the end of data fails here; an empty line still yields one empty field.
    if (atEnd())
        fail("the file ends early", what);
    while (!atEnd() && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t'))
        ++m_pos;

    std::string_view data(m_data);
    std::string_view text;
    // For example, the input "a,b" x,next yields a,b for this field; the blank and x after the
    // closing quote are dropped up to the comma.
    if (!atEnd() && m_data[m_pos] == '"') {
        ++m_pos;
        const std::size_t close = m_data.find('"', m_pos);
        // An unclosed quote runs to the end of its line.
        std::size_t stop = close;
        const std::size_t lineEnd = m_data.find_first_of("\r\n", m_pos);
        if (stop == std::string::npos || (lineEnd != std::string::npos && lineEnd < stop))
            stop = lineEnd == std::string::npos ? m_data.size() : lineEnd;
        text = data.substr(m_pos, stop - m_pos);
        m_pos = stop;
        if (!atEnd() && m_data[m_pos] == '"')
            ++m_pos;
        // Whatever follows the closing quote up to the delimiter is not part of the field.
        while (!atEnd() && m_data[m_pos] != ',' && !atLineEnd())
            ++m_pos;
    } else {
        const std::size_t start = m_pos;
        while (!atEnd() && m_data[m_pos] != ',' && !atLineEnd())
            ++m_pos;
        text = data.substr(start, m_pos - start);
    }

    // A line end closes both the field and the line and resets the field count to 1. Otherwise the
    // comma is skipped and the count rises, so two commas in a row enclose an empty field.
    if (atLineEnd()) {
        consumeLineEnd();
    } else {
        if (!atEnd())
            ++m_pos; // the comma
        ++m_field;
    }
    return text;
}

void TableFileReader::checkLength(std::string_view text, std::size_t maxLength, int line, int field,
                                  const FieldName& what)
{
    if (text.size() <= maxLength)
        return;
    m_line = line;
    m_field = field;
    fail("a text of " + std::to_string(text.size()) + " characters, longer than the " + std::to_string(maxLength) +
             " the report has room for,",
         what);
}

std::string TableFileReader::readText(const FieldName& what, std::size_t maxLength)
{
    // Remembered so a too-long text is reported at its own field, not the one after it.
    const int line = m_line;
    const int field = m_field;
    const std::string_view text = nextField(what);
    checkLength(text, maxLength, line, field, what);
    return std::string(text);
}

std::int16_t TableFileReader::readNumber(const FieldName& what)
{
    const int line = m_line;
    const int field = m_field;
    const std::string_view text = nextField(what);

    // Plain digits, as nearly every field is, need no rounding.
    if (!text.empty() && text.size() <= 4 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int value = 0;
        for (char c : text)
            value = value * 10 + (c - '0');
        return static_cast<std::int16_t>(value);
    }

    // Reported at the field's own place, not where the read stopped.
    auto bad = [&](const std::string& problem) {
        m_line = line;
        m_field = field;
        fail(problem, what);
    };

    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    double value = 0;
    int digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value += (text[i++] - '0') * scale;
            scale /= 10;
            ++digits;
        }
    }
    // Trailing blanks are allowed. Any other leftover, as in "12x", or no digits at all, as in "-"
    // or ".", is refused.
    skipBlanks();
    if (digits == 0 || i != text.size())
        bad(text.empty() ? "an empty field" : "\"" + printableText(text) + "\" is not a number");
    if (negative)
        value = -value;
    // For example, "2.5" rounds to 2, "3.5" to 4 and "-0.5" to 0, before the 16-bit range check.
    const double rounded = std::nearbyint(value); // half to even in the default rounding mode
    if (rounded < std::numeric_limits<std::int16_t>::min() || rounded > std::numeric_limits<std::int16_t>::max())
        bad("the number " + printableText(text) + " is beyond -32768 to 32767");
    return static_cast<std::int16_t>(rounded);
}

std::int16_t TableFileReader::readNumber(const FieldName& what, int lo, int hi)
{
    const int line = m_line;
    const int field = m_field;
    const std::int16_t value = readNumber(what);
    // Both bounds are inclusive: with 0 to 99, 99 passes and 100 fails, reported at the field's
    // start.
    if (value < lo || value > hi) {
        m_line = line;
        m_field = field;
        fail("the number " + std::to_string(value) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi),
             what);
    }
    return value;
}

std::string_view TableFileReader::nextLine(const FieldName& what)
{
    if (atEnd())
        fail("the file ends early", what);
    // Takes the line unchanged, commas, quotes and leading blanks included, then consumes its line
    // end.
    const std::size_t start = m_pos;
    while (!atEnd() && !atLineEnd())
        ++m_pos;
    const std::string_view text = std::string_view(m_data).substr(start, m_pos - start);
    consumeLineEnd();
    return text;
}

std::string TableFileReader::readLine(const FieldName& what, std::size_t maxLength)
{
    const int line = m_line;
    const int field = m_field;
    const std::string_view text = nextLine(what);
    checkLength(text, maxLength, line, field, what);
    return std::string(text);
}

} // namespace olp
