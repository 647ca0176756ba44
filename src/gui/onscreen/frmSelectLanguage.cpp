/*
 * Asks which language to present the test in. Up to kLanguageButtons hidden buttons get their
 * captions from the bank's language list on the first show, and a Cancel choice follows them.
 * Choosing a language stores it in the session and accepts. Cancel, Escape or an empty bank sets
 * continueFlag false, clears a new record and rejects.
 */
#include "gui/onscreen/frmSelectLanguage.h"

#include <QLabel>
#include <QPushButton>

#include "core/Error.h"
#include "core/testdef/QuestionBank.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

frmSelectLanguage::frmSelectLanguage(AppServices& services, QWidget* parent)
    : MenuDialog(QStringLiteral("frmSelectLanguage"), QStringLiteral("Select Presentation Language"),
                 QStringLiteral("Select Language to Present"), QStringLiteral("fraSelectLanguage"), parent),
      m_services(services)
{
    MenuRow* row = menuRow();
    row->setSpaceActivates(true);
    // The language buttons get their captions once the bank's languages are read.
    panel()->addChoices(std::vector<MenuChoice>(kLanguageButtons));
    for (int i = 0; i < kLanguageButtons; ++i)
        row->sspMenuChoice(i)->hide();
    panel()->addChoices({{QStringLiteral("Cancel Presentation"), QStringLiteral("Cancel presentation")}});
    QFont large = font();
    // For example, a 10 pt font becomes 15 pt on every button.
    large.setPointSize(large.pointSize() * 3 / 2);
    for (int i = 0; i <= row->lastIndex(); ++i) {
        row->cmdMenuChoice(i)->setFont(large);
        row->cmdMenuChoice(i)->setMinimumSize(320, 44);
    }
    setStatusWidth(420);
}

frmSelectLanguage::~frmSelectLanguage()
{
    // A button losing the focus as it is destroyed must not repaint panels already gone.
    MenuRow* row = menuRow();
    for (int i = 0; i <= row->lastIndex(); ++i)
        row->cmdMenuChoice(i)->removeEventFilter(row);
}

int frmSelectLanguage::LanguageCount()
{
    // Set before the bank is read, so a failing bank is reported only once.
    m_counted = true;
    std::vector<std::string> languages;
    try {
        languages = languageList(m_services.session.paths.questionBank);
    } catch (const Error& e) {
        m_services.messages.show(this, windowTitle(), errorMessage(e), MsgIcon::Critical);
        return 0;
    }
    int shown = 0;
    for (const auto& language : languages) {
        // Languages beyond the button count are not offered.
        if (shown == kLanguageButtons)
            break;
        const QString caption = QString::fromStdString(language);
        menuRow()->cmdMenuChoice(shown)->setText(caption);
        menuRow()->setHelpText(shown, QStringLiteral("Present in ") + caption);
        menuRow()->sspMenuChoice(shown)->show();
        ++shown;
    }
    return shown;
}

void frmSelectLanguage::showEvent(QShowEvent* event)
{
    if (!m_counted && LanguageCount() == 0) {
        // Nothing to choose from: the bank's fault was shown, and the presentation cannot run.
        // Past MenuDialog's, which would place and focus a menu that is not used.
        QDialog::showEvent(event); // NOLINT(bugprone-parent-virtual-call)
        // Queued, so Cancel runs after this show has finished.
        QMetaObject::invokeMethod(
            this, [this] { choose(kCancel); }, Qt::QueuedConnection);
        return;
    }
    MenuDialog::showEvent(event);
}

int frmSelectLanguage::initialChoice() const
{
    // The first language is preselected when one exists, otherwise Cancel.
    return menuRow()->sspMenuChoice(0)->isHidden() ? kCancel : 0;
}

void frmSelectLanguage::choose(int index)
{
    auto& session = m_services.session;
    if (index >= 0 && index < kLanguageButtons) {
        // The button's caption is the language name read from the bank.
        session.flow.language = menuRow()->cmdMenuChoice(index)->text().toStdString();
        session.flow.continueFlag = true;
        accept();
        return;
    }
    session.flow.continueFlag = false;
    if (!session.records.EditMode) {
        session.records.ClearCurrentRecord();
        session.records.setCurrentRecord(1);
    }
    // The base class's reject is called directly, because this class's reject calls
    // choose(kCancel) and would loop.
    QDialog::reject();
}

void frmSelectLanguage::reject()
{
    choose(kCancel);
}

} // namespace olp::gui
