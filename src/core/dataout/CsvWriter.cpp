/*
 * Builds CSV text in one growing string. field() puts a comma before every field except the first
 * of a row, and endRow() adds the line end chosen at construction and clears that state, so a row
 * is any run of field() calls closed by one endRow(). Quoting is decided separately for each
 * field.
 */
#include "core/dataout/CsvWriter.h"

namespace olp {

namespace {

bool needsQuotes(std::string_view value)
{
    // An empty field is never quoted, so it writes nothing between its commas.
    if (value.empty())
        return false;
    if (value.front() == ' ' || value.back() == ' ')
        return true;
    return value.find_first_of(",\"\r\n") != std::string_view::npos;
}

void appendField(std::string& out, std::string_view value)
{
    if (!needsQuotes(value)) {
        out.append(value);
        return;
    }
    out.push_back('"');
    for (char c : value) {
        // Each quote is doubled inside the quotes: a"b is written as "a""b".
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

} // namespace

CsvWriter::CsvWriter(bool excel) : m_lineEnd(excel ? "\r\n" : "\n")
{
    if (excel)
        m_text = "\xEF\xBB\xBF";
}

void CsvWriter::field(std::string_view value)
{
    if (m_rowStarted)
        m_text.push_back(',');
    m_rowStarted = true;
    appendField(m_text, value);
}

void CsvWriter::endRow()
{
    m_text.append(m_lineEnd);
    m_rowStarted = false;
}

void CsvWriter::row(const std::vector<std::string>& fields)
{
    for (const std::string& f : fields)
        field(f);
    endRow();
}

std::string csvField(std::string_view value)
{
    std::string out;
    appendField(out, value);
    return out;
}

} // namespace olp
