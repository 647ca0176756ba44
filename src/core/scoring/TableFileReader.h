#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace olp {

// What a read expects, for the message when it fails: a text, or a function that
// makes one. The function runs only on failure, so naming every field of a large
// table costs nothing while the file is sound. It must outlive the read.
class FieldName
{
public:
    FieldName(const char* text) : m_text(text) {}
    FieldName(const std::string& text) : m_text(text) {}
    template <typename Make>
    requires std::is_invocable_r_v<std::string, const Make&> FieldName(const Make& make)
        : m_make(&make), m_call([](const void* f) { return std::string((*static_cast<const Make*>(f))()); })
    {
    }

    std::string str() const { return m_call ? m_call(m_make) : std::string(m_text); }

private:
    std::string_view m_text;
    const void* m_make = nullptr;
    std::string (*m_call)(const void*) = nullptr;
};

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

    // A text field; one longer than `maxLength` characters is refused (it would not fit
    // where the report prints it).
    std::string readText(const FieldName& what, std::size_t maxLength = std::string::npos);
    // A whole number within 16 bits; a fraction is rounded half to even.
    std::int16_t readNumber(const FieldName& what);
    // readNumber, then checked against lo..hi ("what" names the bound in the message).
    std::int16_t readNumber(const FieldName& what, int lo, int hi);
    // The rest of the line; one longer than `maxLength` characters is refused.
    std::string readLine(const FieldName& what, std::size_t maxLength = std::string::npos);
    void skipLine(const FieldName& what) { nextLine(what); }

    const std::string& name() const { return m_name; }
    int line() const { return m_line; }

    [[noreturn]] void fail(const std::string& problem, const FieldName& what) const;

private:
    std::string_view nextField(const FieldName& what);
    std::string_view nextLine(const FieldName& what);
    void checkLength(std::string_view text, std::size_t maxLength, int line, int field, const FieldName& what);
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
