#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace olp {

// Builds CSV text in memory: RFC 4180 quoting (a field holding a comma, a quote, a
// line break or surrounding blanks is quoted, quotes doubled). Plain lines end in LF;
// for spreadsheets the text starts with a UTF-8 byte-order mark and lines end in CR LF,
// which is what makes them read accented names as UTF-8.
class CsvWriter
{
public:
    explicit CsvWriter(bool excel = false);

    void row(const std::vector<std::string>& fields);
    // Adds one field to the row being built; endRow() finishes it.
    void field(std::string_view value);
    void endRow();

    const std::string& text() const { return m_text; }
    std::string take() { return std::move(m_text); }
    void reserve(std::size_t bytes) { m_text.reserve(bytes); }

private:
    std::string m_text;
    const char* m_lineEnd;
    bool m_rowStarted = false;
};

// One field as it appears in a CSV line.
std::string csvField(std::string_view value);

} // namespace olp
