/*
 * Runs the "Entry Method" menu for a new client and, once a method is chosen, the rest of the
 * intake. A choice hides the choice panel and opens the flow's screens one after another through
 * openFlowScreen, each opening only when the previous one returned true. The session's
 * flow.continueFlag is shared with those screens: they read and set it, and finish() turns
 * whatever value it holds at the end into the dialog's result, Accepted when true and Rejected
 * otherwise. Cancel and reject() clear the flag first, so the caller always sees a cancelled
 * entry.
 */
#include "gui/shell/frmSelectEntryMethod.h"

#include <QLabel>

#include "core/Error.h"
#include "core/testdef/QuestionBank.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/kit/SecretCodeGate.h"
#include "gui/shell/ScreenRegistry.h"

namespace olp::gui {

frmSelectEntryMethod::frmSelectEntryMethod(AppServices& services, QWidget* parent)
    : MenuDialog(QStringLiteral("frmSelectEntryMethod"), QStringLiteral("Entry Method"),
                 QStringLiteral("Select Client Data Entry Method"), QStringLiteral("fraEntryMethod"), parent),
      m_services(services)
{
    // The choices are added in Choice order, so the index that choose() receives matches the enum:
    // 0 is AdministerTest and 3 is CancelEntry.
    panel()->addChoices(
        {{QStringLiteral("Administer Test to Client"),
          QStringLiteral("Onscreen Presentation. Enter client information then present the test on the computer.")},
         {QStringLiteral("Enter Test Data from Answer Sheet"),
          QStringLiteral("Paper-Pencil Presentation. Manually enter test information from completed answer sheet.")},
         {QStringLiteral("Scan Answer Sheet"),
          QStringLiteral("Optical Scanner Presentation. Scan completed answer sheet.")},
         {QStringLiteral("Cancel New Client Entry"),
          QStringLiteral("Cancel. Do not enter a new client. Return to Main Menu.")}},
        300);
    setStatusWidth(488);
}

void frmSelectEntryMethod::choose(int index)
{
    switch (index) {
    case AdministerTest:
        administerTest();
        break;
    case AnswerSheet:
        enterFromAnswerSheet();
        break;
    case ScanSheet:
        scanAnswerSheet();
        break;
    // Covers CancelEntry and any index outside the enum.
    default:
        m_services.session.flow.continueFlag = false;
        finish();
        break;
    }
}

// True when the screen was completed; every intake step below goes on only on true.
bool frmSelectEntryMethod::open(ScreenId id)
{
    return openFlowScreen(m_services, id, this);
}

void frmSelectEntryMethod::administerTest()
{
    auto& session = m_services.session;
    std::vector<std::string> languages;
    // The language list is read before any screen opens. If the question bank cannot be read, the
    // method returns without finish(), so the message appears, the panel stays visible and the
    // dialog stays open for another choice.
    try {
        languages = languageList(session.paths.questionBank);
    } catch (const Error& e) {
        m_services.messages.show(this, QStringLiteral("Administer Test to Client"), errorMessage(e), MsgIcon::Critical);
        return;
    }
    panel()->hide();
    if (!open(ScreenId::ClientInfo))
        return finish();
    // The flag is reset before the later screens, so if one of them is cancelled, finish() reports
    // the value that screen left rather than the true left by the client-information screen.
    session.flow.continueFlag = false;
    if (!open(ScreenId::CourtHistory))
        return finish();
    // With fewer than two languages the language screen is skipped and English is used; a bank
    // that lists only one language goes straight on to the test.
    if (languages.size() < 2) {
        session.flow.language = "English";
    } else {
        session.flow.continueFlag = true;
        if (!open(ScreenId::SelectLanguage))
            return finish();
    }
    msgPanel()->setText(QStringLiteral("When ready press Enter to continue."));
    m_services.messages.show(this, QStringLiteral("On Screen Presentation"),
                             QStringLiteral("The test will begin as soon as you press Enter."), MsgIcon::Information);
    if (open(ScreenId::PresentQA)) {
        // The client is done; staff take the program back before anything else can run.
        msgPanel()->setText(QStringLiteral("Enter secret code to continue."));
        // The gate is asked again after each wrong code, so this dialog cannot finish until the
        // code is given.
        while (!secretCodeGate(m_services, this)) {
        }
    }
    // Reached also when the test screen returned false; the result then follows whatever the flag
    // holds.
    finish();
}

void frmSelectEntryMethod::enterFromAnswerSheet()
{
    auto& session = m_services.session;
    panel()->hide();
    // Each later screen opens only if the one before it was completed; finish() runs on every
    // path.
    if (open(ScreenId::ClientInfo)) {
        session.flow.continueFlag = false;
        if (open(ScreenId::CourtHistory)) {
            session.flow.continueFlag = false;
            open(ScreenId::NewEntry);
        }
    }
    finish();
}

void frmSelectEntryMethod::scanAnswerSheet()
{
    // Cleared before the scan screen opens, so that screen starts with ScanEditMode off.
    m_services.session.records.ScanEditMode = false;
    panel()->hide();
    open(ScreenId::ScanSheet);
    finish();
}

void frmSelectEntryMethod::finish()
{
    done(m_services.session.flow.continueFlag ? QDialog::Accepted : QDialog::Rejected);
}

void frmSelectEntryMethod::reject()
{
    // The flag is cleared before the base reject, so a true left by an earlier screen cannot turn
    // the close button into an accepted entry.
    m_services.session.flow.continueFlag = false;
    QDialog::reject();
}

} // namespace olp::gui
