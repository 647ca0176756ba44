#pragma once

#include <stdexcept>
#include <string>

namespace olp {

// The one error type of the core. `number` is the message number the user sees
// where the program has one (3051 for a database held elsewhere), else 0.
// `text` is the message for the user; `where` names the file, line or field.
class Error : public std::runtime_error
{
public:
    Error(std::string text, std::string where = {}, int number = 0)
        : std::runtime_error(text), m_number(number), m_text(std::move(text)), m_where(std::move(where))
    {
    }

    int number() const { return m_number; }
    const std::string& text() const { return m_text; }
    const std::string& where() const { return m_where; }

private:
    int m_number;
    std::string m_text;
    std::string m_where;
};

} // namespace olp
