/*
 * Hooks a password question into the database layer: when asked, it opens the masked input box
 * with the question as help text and returns the typed value, or nothing when cancelled.
 */
#include "gui/kit/ServerPassword.h"

#include "gui/kit/AppServices.h"
#include "gui/kit/ScreenOpener.h"

namespace olp::gui {

void installServerPasswordPrompt(AppServices& services)
{
    // services is captured by reference, so it has to outlive the database that keeps this
    // callback.
    services.session.database.setPasswordPrompt([&services](const std::string& question) -> std::optional<std::string> {
        InputBoxRequest request;
        request.caption = QStringLiteral("Database Server");
        request.helpMessage =
            QString::fromStdString(question) + QStringLiteral("  For security, asterisks (*) will show as you type.");
        request.inputLength = 100;
        request.passwordInput = true;
        // No parent, so the box is not tied to any screen and no window is reactivated afterwards.
        const InputBoxResult answer = services.opener().runInputBox(request, nullptr);
        if (answer.cancelled)
            return std::nullopt;
        return answer.inputValue.toStdString();
    });
}

} // namespace olp::gui
