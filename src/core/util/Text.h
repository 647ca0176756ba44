#pragma once

#include <string>
#include <string_view>

namespace olp {

// Record files keep one byte a character in Windows-1252; screens, the database
// and the CLI speak UTF-8. These convert at that boundary.
std::string cp1252ToUtf8(std::string_view bytes);

// Returns false (and leaves `out` untouched) when `utf8` holds a character that
// Windows-1252 cannot store, or is not valid UTF-8.
bool utf8ToCp1252(std::string_view utf8, std::string& out);

// Number of characters in a UTF-8 string.
std::size_t utf8Length(std::string_view utf8);

std::string trimmed(std::string_view text);
std::string toUpper(std::string_view text);
bool iequals(std::string_view a, std::string_view b);

// Text cut or padded with blanks to exactly `width` bytes.
std::string fitWidth(std::string_view text, std::size_t width);

} // namespace olp
