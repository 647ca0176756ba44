/*
 * Implements the intake value checks. Numbers are read from a text's leading digits after
 * trimming, and a lone "N" in either case means not available. The ID, age and court-history
 * checks are built from these two. typedCharacter turns a key press into the one character that
 * the per-field typing rules examine.
 */
#include "gui/intake/IntakeChecks.h"

#include <QKeyEvent>

namespace olp::gui {

// Reads digits until the first non-digit, so " 42abc" trims to "42abc", builds 4 then 42, stops at
// 'a' and gives 42; "abc" or "" gives 0.
int leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int value = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            break;
        // Fields hold two characters; the cap only keeps a pasted long text from overflowing.
        if (value > 100000)
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool isNotAvailable(const QString& text)
{
    return text.trimmed().compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;
}

bool isIdCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
}

bool idAccepted(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() != 11)
        return false;
    for (const QChar c : t) {
        if (!isIdCharacter(c))
            return false;
    }
    return true;
}

bool ageAccepted(const QString& text)
{
    if (isNotAvailable(text))
        return true;
    const int age = leadingNumber(text);
    // "10" gives 10 and is refused, and "5x" gives 5 and is refused; an empty text reads as 0 and
    // fails too.
    return age > 10 && age < 100;
}

bool firstConvictionAccepted(const QString& text)
{
    if (isNotAvailable(text))
        return true;
    const int age = leadingNumber(text);
    return age >= 5 && age <= 99;
}

bool arrestCountAccepted(const QString& text)
{
    const QString t = text.trimmed();
    // A single "0" must be let through here because 0 fails the 1 to 99 range below; "00" is not
    // equal to "0", reads as 0 and is refused.
    if (isNotAvailable(t) || t == QLatin1String("0"))
        return true;
    const int count = leadingNumber(t);
    return count >= 1 && count <= 99;
}

bool arrestCountPasses(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Any text led by "0", such as "00" or "05", is accepted here without reading its number.
    if (isNotAvailable(t) || t.startsWith(u'0'))
        return true;
    const int count = leadingNumber(t);
    return count >= 0 && count <= 99;
}

std::optional<QChar> typedCharacter(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        return QChar(u'\b');
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return std::nullopt;
    default:
        break;
    }
    const QString text = event->text();
    // Keys with no text, such as cursor and modifier keys, give an empty text; a leading DEL
    // character is treated the same, so neither reaches the typing rules.
    if (text.isEmpty() || text.at(0) == QChar(0x7f))
        return std::nullopt;
    return text.at(0);
}

} // namespace olp::gui
