#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace olp {

// Record files keep one byte a character in Windows-1252; screens, the database
// and the CLI speak UTF-8. These convert at that boundary.
std::string cp1252ToUtf8(std::string_view bytes);

// Returns false (and leaves `out` untouched) when `utf8` holds a character that
// Windows-1252 cannot store, or is not valid UTF-8.
bool utf8ToCp1252(std::string_view utf8, std::string& out);

// Number of characters in a UTF-8 string.
std::size_t utf8Length(std::string_view utf8);

// Text from outside (a file, an engine, a command line) made safe to put in a message:
// valid UTF-8 stays as it is, while control characters, escape sequences, characters
// that reorder the text around them and bytes that are not UTF-8 are shown escaped
// ("\x1b", "\u202e"), so a bad file can neither garble a terminal nor hide its fault.
std::string printableText(std::string_view text);
// printableText on one line: each line break (with the blanks around it) and each tab
// becomes one blank.
std::string oneLine(std::string_view text);

// The lines of a text, each without its line end (LF or CR LF); the line end of the
// last line starts no empty line after it.
std::vector<std::string> splitLines(std::string_view text);
// The fields of a line between its tabs: one more than there are tabs.
std::vector<std::string> splitTabs(std::string_view line);

std::string trimmed(std::string_view text);
std::string toUpper(std::string_view text);
bool iequals(std::string_view a, std::string_view b);

// Text cut or padded with blanks to exactly `width` bytes.
std::string fitWidth(std::string_view text, std::size_t width);

} // namespace olp
