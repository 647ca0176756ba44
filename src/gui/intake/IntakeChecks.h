#pragma once

#include <QString>
#include <optional>

class QKeyEvent;

namespace olp::gui {

// The value checks of the intake screens, kept apart from the widgets so that both
// screens read the same rules.

// The number formed by a text's leading digits, 0 when it starts with none; the
// record readers take numbers the same way.
int leadingNumber(const QString& text);

// True for the trimmed text "N" in either case.
bool isNotAvailable(const QString& text);

// ID: letters, digits and "-" only.
bool isIdCharacter(QChar c);
// Exactly 11 characters once trimmed, all of them ID characters.
bool idAccepted(const QString& text);

// Age: "N" or 11 to 99.
bool ageAccepted(const QString& text);

// Court history on Enter: "N", or 5 to 99 for the age at first conviction; "N", a
// single "0" or 1 to 99 for an arrest count.
bool firstConvictionAccepted(const QString& text);
bool arrestCountAccepted(const QString& text);
// Court history on "Information OK": the same for the first conviction; an arrest
// count passes with any number 0 to 99 or a leading "0", so "00" passes here.
bool arrestCountPasses(const QString& text);

// The character a key press types into a field, as the typing rules see it:
// Backspace counts as a character, Enter, Tab, Delete and the cursor keys do not.
std::optional<QChar> typedCharacter(const QKeyEvent* event);

} // namespace olp::gui
