/*
 * Builds the report bytes in memory and tracks the 1-based column where the next character will
 * go, so writers can align text with col(). Only endLine and formFeedLine reset the column, and
 * nothing here changes the page's line or page counters.
 */
#include "core/reports/ReportText.h"

namespace olp {

void ReportText::blank(int n)
{
    if (n > 0) {
        m_bytes.append(static_cast<std::size_t>(n), ' ');
        m_column += n;
    }
}

void ReportText::col(int n)
{
    // Example: at column 30, col(24) writes one blank and col(40) writes ten.
    if (m_column < n)
        blank(n - m_column);
    else if (m_column > n)
        blank(1);
}

void ReportText::text(std::string_view s)
{
    m_bytes.append(s);
    m_column += static_cast<int>(s.size());
}

void ReportText::number(int n)
{
    // The magnitude is taken as a long before negating, so the smallest int does not overflow. For
    // example, -7 prints "-7 " and 42 prints " 42 ".
    std::string digits = std::to_string(n < 0 ? -static_cast<long>(n) : static_cast<long>(n));
    text(n < 0 ? "-" : " ");
    text(digits);
    text(" ");
}

void ReportText::endLine()
{
    m_bytes += "\r\n";
    m_column = 1;
}

void ReportText::writeLine(int margin, std::string_view s)
{
    blank(margin);
    text(s);
    endLine();
}

void ReportText::writeLines(int margin, std::initializer_list<std::string_view> texts)
{
    for (std::string_view s : texts)
        writeLine(margin, s);
}

void ReportText::formFeedLine()
{
    // Ends any partly written line first, so the form feed always starts its own line.
    if (m_column != 1)
        endLine();
    m_bytes += '\f';
    endLine();
}

std::string repeated(char c, std::size_t n)
{
    return std::string(n, c);
}

} // namespace olp
