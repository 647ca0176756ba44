#pragma once

#include <QString>
#include <exception>

namespace olp::gui {

// How much of an olp::Error a message shows: its text, or also where it happened (the
// file, line or field) when the text does not already name it.
enum class ErrorDetail
{
    Text,
    TextAndWhere
};

// What a caught exception tells the user: an olp::Error's text for the user, any other
// exception's description.
QString errorMessage(const std::exception& error, ErrorDetail detail = ErrorDetail::Text);

// The number shown with an error: an olp::Error's own, 0 for any other exception.
int errorNumber(const std::exception& error);

// "Unexpected Error:", a line break, the number, ": " and the description: what a
// command that fails for a reason nobody foresaw shows before the program carries on.
QString unexpectedErrorMessage(const std::exception& error);

} // namespace olp::gui
