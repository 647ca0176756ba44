#pragma once

#include <cstdint>
#include <string>

namespace olp {

// Sequential reader of one table file, the way the table files are written:
// - field read: the next field, fields separated by commas or line ends, leading
//   blanks skipped, a text field may be quoted (quotes removed, commas inside kept);
// - line read: the rest of the current line, unchanged.
// Line ends are CR LF, LF or CR. Every failure throws olp::Error whose where() is
// "<file>, line <n>, field <k>" and whose text says what was expected.
class TableFileReader
{
public:
    // Reads the whole file; a missing or unreadable file throws.
    TableFileReader(const std::string& folder, const std::string& name);

    std::string readText(const std::string& what);
    // A whole number within 16 bits; a fraction is rounded half to even.
    std::int16_t readNumber(const std::string& what);
    // readNumber, then checked against lo..hi ("what" names the bound in the message).
    std::int16_t readNumber(const std::string& what, int lo, int hi);
    std::string readLine(const std::string& what);
    void skipLine(const std::string& what) { readLine(what); }

    const std::string& name() const { return m_name; }
    int line() const { return m_line; }

    [[noreturn]] void fail(const std::string& problem, const std::string& what) const;

private:
    bool atEnd() const { return m_pos >= m_data.size(); }
    bool atLineEnd() const;
    void consumeLineEnd();

    std::string m_name;
    std::string m_data;
    std::size_t m_pos = 0;
    int m_line = 1;
    int m_field = 1; // field number within the current line, for messages
};

} // namespace olp
