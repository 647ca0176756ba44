#include "core/scoring/TableFileReader.h"

#include <cmath>
#include <limits>

#include "core/Error.h"
#include "core/util/FileIO.h"

namespace olp {

TableFileReader::TableFileReader(const std::string& folder, const std::string& name) : m_name(name)
{
    const std::string path = findInFolder(folder, name);
    auto bytes = readFileBytes(path);
    if (!bytes)
        throw Error("The table file " + name + " is missing from " + folder +
                        ". Copy it into the program folder; no report can be made without it.",
                    name);
    m_data = std::move(*bytes);
}

void TableFileReader::fail(const std::string& problem, const std::string& what) const
{
    const std::string where = m_name + ", line " + std::to_string(m_line) + ", field " + std::to_string(m_field);
    throw Error("The table file " + m_name + " cannot be loaded: " + problem + " at line " + std::to_string(m_line) +
                    ", field " + std::to_string(m_field) + ", where " + what +
                    " was expected. Correct or replace the file; no report was made.",
                where);
}

bool TableFileReader::atLineEnd() const
{
    return !atEnd() && (m_data[m_pos] == '\n' || m_data[m_pos] == '\r');
}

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

std::string TableFileReader::readText(const std::string& what)
{
    if (atEnd())
        fail("the file ends early", what);
    while (!atEnd() && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t'))
        ++m_pos;

    std::string text;
    if (!atEnd() && m_data[m_pos] == '"') {
        ++m_pos;
        const std::size_t close = m_data.find('"', m_pos);
        // An unclosed quote runs to the end of its line.
        std::size_t stop = close;
        const std::size_t lineEnd = m_data.find_first_of("\r\n", m_pos);
        if (stop == std::string::npos || (lineEnd != std::string::npos && lineEnd < stop))
            stop = lineEnd == std::string::npos ? m_data.size() : lineEnd;
        text = m_data.substr(m_pos, stop - m_pos);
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
        text = m_data.substr(start, m_pos - start);
    }

    if (atLineEnd()) {
        consumeLineEnd();
    } else {
        if (!atEnd())
            ++m_pos; // the comma
        ++m_field;
    }
    return text;
}

std::int16_t TableFileReader::readNumber(const std::string& what)
{
    const int line = m_line;
    const int field = m_field;
    const std::string text = readText(what);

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
    skipBlanks();
    if (digits == 0 || i != text.size())
        bad(text.empty() ? "an empty field" : "\"" + text + "\" is not a number");
    if (negative)
        value = -value;
    const double rounded = std::nearbyint(value); // half to even in the default rounding mode
    if (rounded < std::numeric_limits<std::int16_t>::min() || rounded > std::numeric_limits<std::int16_t>::max())
        bad("the number " + text + " is beyond -32768 to 32767");
    return static_cast<std::int16_t>(rounded);
}

std::int16_t TableFileReader::readNumber(const std::string& what, int lo, int hi)
{
    const int line = m_line;
    const int field = m_field;
    const std::int16_t value = readNumber(what);
    if (value < lo || value > hi) {
        m_line = line;
        m_field = field;
        fail("the number " + std::to_string(value) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi),
             what);
    }
    return value;
}

std::string TableFileReader::readLine(const std::string& what)
{
    if (atEnd())
        fail("the file ends early", what);
    const std::size_t start = m_pos;
    while (!atEnd() && !atLineEnd())
        ++m_pos;
    std::string text = m_data.substr(start, m_pos - start);
    consumeLineEnd();
    return text;
}

} // namespace olp
