/*
 * Gives each screen id a factory that builds its dialog and a title users know it by, and opens
 * the screens of a flow. registerScreens fills the opener with factories. openFlowScreen then asks
 * the opener whether an id has one. If it has none, it shows a notice naming the screen and clears
 * the flow's continue flag. If it has one, it opens the screen and returns the continue flag as it
 * stands afterwards.
 */
#include "gui/app/ScreenRegistry.h"

#include <QObject>

#include "gui/administer/frmNewEntry.h"
#include "gui/administer/frmVerify.h"
#include "gui/app/AppServices.h"
#include "gui/app/ScreenOpener.h"
#include "gui/app/frmAbout.h"
#include "gui/app/frmSelectEntryMethod.h"
#include "gui/app/frmTypeTest.h"
#include "gui/intake/frmClientInfo.h"
#include "gui/intake/frmCourtHistory.h"
#include "gui/reports/frmViewReport.h"

namespace olp::gui {

// Each lambda takes the services and the parent and returns a new dialog of that screen. Ids
// without a line here, such as PresentQA or ScanSheet, get no factory from this function.
void registerScreens(ModalScreenOpener& opener)
{
    opener.registerScreen(ScreenId::About, [](AppServices& s, QWidget* p) { return new frmAbout(s, p); });
    opener.registerScreen(ScreenId::TypeTest, [](AppServices& s, QWidget* p) { return new frmTypeTest(s, p); });
    opener.registerScreen(ScreenId::SelectEntryMethod,
                          [](AppServices& s, QWidget* p) { return new frmSelectEntryMethod(s, p); });
    opener.registerScreen(ScreenId::ClientInfo, [](AppServices& s, QWidget* p) { return new frmClientInfo(s, p); });
    opener.registerScreen(ScreenId::CourtHistory, [](AppServices& s, QWidget* p) { return new frmCourtHistory(s, p); });
    opener.registerScreen(ScreenId::NewEntry, [](AppServices& s, QWidget* p) { return new frmNewEntry(s, p); });
    opener.registerScreen(ScreenId::Verify, [](AppServices& s, QWidget* p) { return new frmVerify(s, p); });
    opener.registerScreen(ScreenId::ViewReport, [](AppServices& s, QWidget* p) { return new frmViewReport(s, p); });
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
    // Reached for any id the switch does not name; the title is then an empty string.
    return QString();
}

bool openFlowScreen(AppServices& services, ScreenId id, QWidget* parent)
{
    if (!services.opener().isAvailable(id)) {
        services.messages.show(
            parent, screenTitle(id),
            QObject::tr("%1 is not available yet in this version of the program.").arg(screenTitle(id)),
            MsgIcon::Information);
        // A screen that cannot be opened counts as cancelled, so the calling flow stops as it
        // would after Cancel.
        services.session.flow.continueFlag = false;
        return false;
    }
    services.opener().open(id, parent);
    // The opened screen is the one that sets this flag; it is read only after open returns.
    return services.session.flow.continueFlag;
}

} // namespace olp::gui
