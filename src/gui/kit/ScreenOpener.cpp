/*
 * Runs nested modal screens: each ScreenId maps to a registered factory that builds the dialog,
 * which is executed and then deleted. The input box is built directly. Flow outcomes are read from
 * the session's continue flag that the screen leaves behind, which openFlowScreen returns.
 */
#include "gui/kit/ScreenOpener.h"

#include <QObject>

#include <QDialog>
#include <QPointer>

#include "gui/kit/AppServices.h"
#include "gui/kit/frmMyInputBox.h"

namespace olp::gui {

void ModalScreenOpener::open(ScreenId id, QWidget* parent)
{
    const auto it = m_factories.find(id);
    // An unregistered id and a factory that returns null both end up with no screen. QPointer
    // turns null if the screen deletes itself while running.
    QPointer<QDialog> screen = it != m_factories.end() ? it->second(m_services, parent) : nullptr;
    if (!screen) {
        // Nothing ran, so nothing was completed.
        m_services.session.flow.continueFlag = false;
        return;
    }
    // The screen must survive its own close so that the single delete below owns it; deleting a
    // null QPointer does nothing.
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    screen->exec();
    delete screen.data();
    // Give the keyboard back to the screen underneath, even where no window manager does.
    if (parent && parent->isVisible())
        parent->window()->activateWindow();
}

InputBoxResult ModalScreenOpener::runInputBox(const InputBoxRequest& request, QWidget* parent)
{
    frmMyInputBox box(m_services, parent);
    box.setWindowTitle(request.caption);
    box.setHelpMessage(request.helpMessage);
    box.setInputLength(request.inputLength);
    box.setPasswordInput(request.passwordInput);
    box.exec();
    if (parent && parent->isVisible())
        parent->window()->activateWindow();
    // Cancelled is true only after Cancel Input, Escape or closing; InputValue is empty then.
    return {box.InputValue(), box.Cancelled()};
}

bool openFlowScreen(AppServices& services, ScreenId id, QWidget* parent)
{
    services.opener().open(id, parent);
    return services.session.flow.continueFlag;
}

} // namespace olp::gui
