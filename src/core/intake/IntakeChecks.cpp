/*
 * Checks the values typed into the intake screens. Each check trims the text and, where the field
 * allows it, accepts a case-insensitive "N". Numbers are read from the leading digits through
 * leadingNumber, so anything after them is ignored: "25 yrs" reads as 25.
 */
#include "core/intake/IntakeChecks.h"

#include "core/util/Text.h"

namespace olp {

int leadingNumber(std::string_view text)
{
    int value = 0;
    for (const char c : trimmed(text)) {
        // Stops at the first non-digit: " 42 years" gives 42 and "x5" gives 0.
        if (c < '0' || c > '9')
            break;
        // Fields hold two characters; the cap only keeps a pasted long text from overflowing.
        if (value > 100000)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isNotAvailable(std::string_view text)
{
    return iequals(trimmed(text), "N");
}

bool isIdCharacter(char32_t c)
{
    // Only ASCII letters, digits and '-' pass, so any accented letter is refused.
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-';
}

bool idAccepted(std::string_view text)
{
    // Every ID character is ASCII, so a byte count is a character count here.
    const std::string t = trimmed(text);
    if (t.size() != 11)
        return false;
    for (const char c : t) {
        if (!isIdCharacter(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool ageAccepted(std::string_view text)
{
    if (isNotAvailable(text))
        return true;
    // A text with no leading digit reads as 0 and is refused, "ten" for example.
    const int age = leadingNumber(text);
    return age > 10 && age < 100;
}

bool firstConvictionAccepted(std::string_view text)
{
    if (isNotAvailable(text))
        return true;
    const int age = leadingNumber(text);
    return age >= 5 && age <= 99;
}

bool arrestCountAccepted(std::string_view text)
{
    const std::string t = trimmed(text);
    // Zero is accepted only as exactly "0"; "00" reads as 0 and fails the range below.
    if (isNotAvailable(t) || t == "0")
        return true;
    const int count = leadingNumber(t);
    return count >= 1 && count <= 99;
}

bool arrestCountPasses(std::string_view text)
{
    const std::string t = trimmed(text);
    // An empty field fails; "N" or any text starting with '0' passes without its number being
    // read.
    if (t.empty())
        return false;
    if (isNotAvailable(t) || t.front() == '0')
        return true;
    const int count = leadingNumber(t);
    return count >= 0 && count <= 99;
}

} // namespace olp
