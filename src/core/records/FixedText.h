#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/util/Text.h"

namespace olp {

// A fixed-width record field: always exactly N bytes (Windows-1252), filled from
// the left and blank-padded; a longer value is cut to N. Assignment keeps that rule,
// so no code path can store a field of the wrong width.
template <std::size_t N> class FixedText
{
public:
    static constexpr std::size_t kWidth = N;

    FixedText() : m_text(N, ' ') {}
    FixedText(std::string_view text) : m_text(fitWidth(text, N)) {}
    FixedText(const char* text) : m_text(fitWidth(text, N)) {}
    FixedText(const std::string& text) : m_text(fitWidth(text, N)) {}

    FixedText& operator=(std::string_view text)
    {
        m_text = fitWidth(text, N);
        return *this;
    }
    FixedText& operator=(const char* text) { return *this = std::string_view(text); }
    FixedText& operator=(const std::string& text) { return *this = std::string_view(text); }

    const std::string& str() const { return m_text; }
    std::string trimmed() const { return olp::trimmed(m_text); }
    std::string utf8() const { return cp1252ToUtf8(m_text); }
    char operator[](std::size_t i) const { return m_text[i]; }
    void setChar(std::size_t i, char c) { m_text[i] = c; }
    operator std::string_view() const { return m_text; }

    bool operator==(const FixedText& other) const = default;
    bool operator==(std::string_view other) const { return m_text == other; }
    bool operator==(const char* other) const { return m_text == other; }
    bool operator==(const std::string& other) const { return m_text == other; }

private:
    std::string m_text;
};

} // namespace olp
