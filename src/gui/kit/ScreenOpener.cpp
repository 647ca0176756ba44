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
        return QStringLiteral("About");
    case ScreenId::TypeTest:
        return QStringLiteral("Type of Test");
    case ScreenId::SelectEntryMethod:
        return QStringLiteral("Entry Method");
    case ScreenId::ClientInfo:
        return QStringLiteral("Client Information");
    case ScreenId::CourtHistory:
        return QStringLiteral("Court History");
    case ScreenId::NewEntry:
        return QStringLiteral("Answer Sheet Entry");
    case ScreenId::Verify:
        return QStringLiteral("Data Verification");
    case ScreenId::SelectLanguage:
        return QStringLiteral("Select Presentation Language");
    case ScreenId::PresentQA:
        return QStringLiteral("Question Presentation");
    case ScreenId::ScanSheet:
        return QStringLiteral("Scan Answer Sheet");
    case ScreenId::SupervisorOptions:
        return QStringLiteral("Supervisor Options");
    case ScreenId::ViewReport:
        return QStringLiteral("Report Viewer");
    case ScreenId::PrintSelected:
        return QStringLiteral("Print Selected Reports");
    case ScreenId::Maintain:
        return QStringLiteral("Maintain Database");
    case ScreenId::Export:
        return QStringLiteral("Export Clients");
    case ScreenId::Outcomes:
        return QStringLiteral("Programme Outcomes");
    }
    return QString();
}

bool openFlowScreen(AppServices& services, ScreenId id, QWidget* parent)
{
    if (!services.opener().isAvailable(id)) {
        services.messages.show(
            parent, screenTitle(id),
            QStringLiteral("%1 is not available yet in this version of the program.").arg(screenTitle(id)),
            MsgIcon::Information);
        services.session.flow.continueFlag = false;
        return false;
    }
    services.opener().open(id, parent);
    return services.session.flow.continueFlag;
}

} // namespace olp::gui
