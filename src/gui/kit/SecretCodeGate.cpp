#include "gui/kit/SecretCodeGate.h"

#include <QObject>

#include "gui/kit/AppServices.h"

namespace olp::gui {

bool secretCodeGate(AppServices& services, QWidget* parent)
{
    InputBoxRequest request;
    request.caption = QStringLiteral("Secret Code");
    request.helpMessage =
        QStringLiteral("Enter the Secret Code to continue.  For security, asterisks (*) will show as you type.");
    request.inputLength = 8;
    request.passwordInput = true;

    for (;;) {
        const InputBoxResult answer = services.opener().runInputBox(request, parent);
        if (answer.cancelled)
            return false;
        // Read on every try, so a code changed in the settings file counts at once. A code
        // longer than the prompt takes counts with what fits: otherwise nobody could ever
        // type it and the end of an on-screen test would never let go.
        const QString code =
            QString::fromStdString(services.session.settings.secretCode()).toUpper().left(request.inputLength);
        if (!answer.inputValue.isEmpty() && answer.inputValue.toUpper() == code)
            return true;
        services.messages.show(parent, QStringLiteral("Secret Code"),
                               QStringLiteral("Incorrect Secret Code.  Please try again."), MsgIcon::Critical);
    }
}

} // namespace olp::gui
