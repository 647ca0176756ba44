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
    QPointer<QDialog> screen = it != m_factories.end() ? it->second(m_services, parent) : nullptr;
    if (!screen) {
        // Nothing ran, so nothing was completed.
        m_services.session.flow.continueFlag = false;
        return;
    }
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
    return {box.InputValue(), box.Cancelled()};
}

QString screenTitle(ScreenId id)
{
    switch (id) {
    case ScreenId::About:
        return QObject::tr("About");
    case ScreenId::TypeTest:
        return QObject::tr("Type of Test");
    case ScreenId::SelectEntryMethod:
        return QObject::tr("Entry Method");
    case ScreenId::ClientInfo:
        return QObject::tr("Client Information");
    case ScreenId::CourtHistory:
        return QObject::tr("Court History");
    case ScreenId::NewEntry:
        return QObject::tr("Answer Sheet Entry");
    case ScreenId::Verify:
        return QObject::tr("Data Verification");
    case ScreenId::SelectLanguage:
        return QObject::tr("Select Presentation Language");
    case ScreenId::PresentQA:
        return QObject::tr("Question Presentation");
    case ScreenId::ScanSheet:
        return QObject::tr("Scan Answer Sheet");
    case ScreenId::SupervisorOptions:
        return QObject::tr("Supervisor Options");
    case ScreenId::ViewReport:
        return QObject::tr("Report Viewer");
    }
    return QString();
}

bool openFlowScreen(AppServices& services, ScreenId id, QWidget* parent)
{
    if (!services.opener().isAvailable(id)) {
        services.messages.show(
            parent, screenTitle(id),
            QObject::tr("%1 is not available yet in this version of the program.").arg(screenTitle(id)),
            MsgIcon::Information);
        services.session.flow.continueFlag = false;
        return false;
    }
    services.opener().open(id, parent);
    return services.session.flow.continueFlag;
}

} // namespace olp::gui
