/*
 * Binds each ScreenId to a factory that builds the matching dialog from the application services
 * and a parent widget. ModalScreenOpener can then create any screen by its id, and no other code
 * has to include every screen header. Each registration is independent of the others, and one call
 * of registerScreens covers all the screens that the opener can open.
 */
#include "gui/shell/ScreenRegistry.h"

#include "gui/administer/frmNewEntry.h"
#include "gui/administer/frmVerify.h"
#include "gui/dataout/frmExport.h"
#include "gui/dataout/frmOutcomes.h"
#include "gui/intake/frmClientInfo.h"
#include "gui/intake/frmCourtHistory.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ScreenOpener.h"
#include "gui/onscreen/frmPresentQA.h"
#include "gui/onscreen/frmSelectLanguage.h"
#include "gui/reports/frmViewReport.h"
#include "gui/scan/frmScanSheet.h"
#include "gui/shell/frmAbout.h"
#include "gui/shell/frmSelectEntryMethod.h"
#include "gui/shell/frmTypeTest.h"
#include "gui/supervisor/frmHistory.h"
#include "gui/supervisor/frmMaintain.h"
#include "gui/supervisor/frmPrintSelected.h"
#include "gui/supervisor/frmServerSettings.h"
#include "gui/supervisor/frmSupervisorOptions.h"

namespace olp::gui {

void registerScreens(ModalScreenOpener& opener)
{
    // Each factory builds a new dialog on every call, passing the services and the parent straight
    // through; every lambda is captureless, so no state is shared between screens.
    opener.registerScreen(ScreenId::About, [](AppServices& s, QWidget* p) { return new frmAbout(s, p); });
    opener.registerScreen(ScreenId::TypeTest, [](AppServices& s, QWidget* p) { return new frmTypeTest(s, p); });
    opener.registerScreen(ScreenId::SelectEntryMethod,
                          [](AppServices& s, QWidget* p) { return new frmSelectEntryMethod(s, p); });
    opener.registerScreen(ScreenId::ClientInfo, [](AppServices& s, QWidget* p) { return new frmClientInfo(s, p); });
    opener.registerScreen(ScreenId::CourtHistory, [](AppServices& s, QWidget* p) { return new frmCourtHistory(s, p); });
    opener.registerScreen(ScreenId::NewEntry, [](AppServices& s, QWidget* p) { return new frmNewEntry(s, p); });
    opener.registerScreen(ScreenId::Verify, [](AppServices& s, QWidget* p) { return new frmVerify(s, p); });
    opener.registerScreen(ScreenId::SelectLanguage,
                          [](AppServices& s, QWidget* p) { return new frmSelectLanguage(s, p); });
    opener.registerScreen(ScreenId::PresentQA, [](AppServices& s, QWidget* p) { return new frmPresentQA(s, p); });
    opener.registerScreen(ScreenId::ViewReport, [](AppServices& s, QWidget* p) { return new frmViewReport(s, p); });
    opener.registerScreen(ScreenId::SupervisorOptions,
                          [](AppServices& s, QWidget* p) { return new frmSupervisorOptions(s, p); });
    opener.registerScreen(ScreenId::PrintSelected,
                          [](AppServices& s, QWidget* p) { return new frmPrintSelected(s, p); });
    opener.registerScreen(ScreenId::Maintain, [](AppServices& s, QWidget* p) { return new frmMaintain(s, p); });
    opener.registerScreen(ScreenId::Export, [](AppServices& s, QWidget* p) { return new frmExport(s, p); });
    opener.registerScreen(ScreenId::Outcomes, [](AppServices& s, QWidget* p) { return new frmOutcomes(s, p); });
    // frmScanSheet keeps a reference to the services rather than a copy, so the AppServices object
    // must outlive every dialog built here.
    opener.registerScreen(ScreenId::ScanSheet, [](AppServices& s, QWidget* p) { return new frmScanSheet(s, p); });
    opener.registerScreen(ScreenId::ServerSettings,
                          [](AppServices& s, QWidget* p) { return new frmServerSettings(s, p); });
    // A ScreenId registered nowhere in this function has no factory, so the opener cannot build
    // that screen.
    opener.registerScreen(ScreenId::History, [](AppServices& s, QWidget* p) { return new frmHistory(s, p); });
}

} // namespace olp::gui
