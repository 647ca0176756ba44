/*
 * Turns a caught exception into the text and number the user sees. An olp::Error gives its own
 * text and number, plus its location if asked; any other std::exception gives its what() text and
 * the number 0.
 */
#include "gui/kit/ErrorMessage.h"

#include "core/Error.h"

namespace olp::gui {

QString errorMessage(const std::exception& error, ErrorDetail detail)
{
    const auto* own = dynamic_cast<const Error*>(&error);
    // A foreign exception's what() is decoded in the local 8-bit encoding.
    if (!own)
        return QString::fromLocal8Bit(error.what());
    QString text = QString::fromStdString(own->text());
    // The location goes on its own line in brackets only when asked for, not empty and not already
    // part of the text.
    if (detail == ErrorDetail::TextAndWhere && !own->where().empty() &&
        own->text().find(own->where()) == std::string::npos)
        text += QStringLiteral("\n(%1)").arg(QString::fromStdString(own->where()));
    return text;
}

int errorNumber(const std::exception& error)
{
    const auto* own = dynamic_cast<const Error*>(&error);
    return own ? own->number() : 0;
}

QString unexpectedErrorMessage(const std::exception& error)
{
    return QStringLiteral("Unexpected Error:\n%1: %2").arg(errorNumber(error)).arg(errorMessage(error));
}

} // namespace olp::gui
