#pragma once

#include <string>
#include <string_view>

namespace olp {

// The value checks of the intake screens, kept apart from the widgets so that both
// screens, the command line and the scan review read the same rules. Texts are UTF-8.

// The number formed by a text's leading digits once trimmed, 0 when it starts with none.
int leadingNumber(std::string_view text);

// True for the trimmed text "N" in either case.
bool isNotAvailable(std::string_view text);

// ID: letters, digits and "-" only.
bool isIdCharacter(char32_t c);
// Exactly 11 characters once trimmed, all of them ID characters.
bool idAccepted(std::string_view text);

// Age: "N" or 11 to 99.
bool ageAccepted(std::string_view text);

// Court history on Enter: "N", or 5 to 99 for the age at first conviction; "N", a
// single "0" or 1 to 99 for an arrest count.
bool firstConvictionAccepted(std::string_view text);
bool arrestCountAccepted(std::string_view text);
// Court history on "Information OK": the same for the first conviction; an arrest
// count passes with any number 0 to 99 or a leading "0", so "00" passes here.
bool arrestCountPasses(std::string_view text);

} // namespace olp
