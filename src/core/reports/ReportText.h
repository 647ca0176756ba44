#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace olp {

// The report being written: Windows-1252 bytes with CR LF line ends, the column the
// next character goes to, and the page model's two counters. Writers move the line
// counter themselves by the counts of their layout; nothing here counts lines.
class ReportText
{
public:
    // Writes n blanks.
    void blank(int n);
    // Moves to column n (from 1). Past it already, one blank keeps the two texts apart.
    void col(int n);
    void text(std::string_view s);
    // A number in the reports' number format: a sign position (blank or "-"), the
    // digits and one trailing blank.
    void number(int n);
    void endLine();
    // Lines of their own, each `margin` blanks and a text.
    void writeLine(int margin, std::string_view s);
    void writeLines(int margin, std::initializer_list<std::string_view> texts);
    // A form-feed character on a line of its own.
    void formFeedLine();

    // Column (from 1) of the next character.
    int column() const { return m_column; }
    const std::string& bytes() const { return m_bytes; }
    bool empty() const { return m_bytes.empty(); }

    int lines = 0; // line counter of the current page
    int pages = 1; // page counter of the current report

private:
    std::string m_bytes;
    int m_column = 1;
};

// A run of n copies of c.
std::string repeated(char c, std::size_t n);

} // namespace olp
