/*
 * Verifies a client's stored answers by keying them a second time. Item numbers run along a visit
 * list indexed by the 1-based m_position, and each accepted digit is written into m_secondEntry.
 * The entry field's event filter sends every key except Tab to entryKeyPress, and Backspace steps
 * back one item. At the end of the first pass the items that differ from the stored copy become
 * the visit list of a correction pass, whose keyings then replace the record's answers. writeBack
 * saves with retries, and closeVerify clears EditMode and sets the continue flag as it closes.
 */
#include "gui/administer/frmVerify.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/records/ClientRecord.h"
#include "core/testdef/TestDefinition.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

const char* const kEntryHelp = "Enter response data from answer sheet. Press Backspace for previous question.";
const char* const kCancelHelp = "Press Enter to Cancel Data Verification and return to Main Menu";

QString questionCaption(int item)
{
    return QStringLiteral("Question #%1").arg(item);
}

} // namespace

// closeVerify sets EditMode back to false on both exits.
frmVerify::frmVerify(AppServices& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    // Verification rewrites an existing client: the save must update its pretest row,
    // never add a second one.
    m_services.session.records.EditMode = true;
    loadForm();
}

void frmVerify::loadForm()
{
    setObjectName(QStringLiteral("frmVerify"));
    setWindowTitle(QStringLiteral("Test Data Input Verification"));

    // The first pass visits items 1 to 147 in order, m_secondEntry starts all '0', and the stored
    // copy is trimmed of trailing blanks.
    m_visitList.clear();
    for (int item = 1; item <= kItemCount; ++item)
        m_visitList.push_back(item);
    m_position = 1;
    m_correcting = false;
    m_secondEntry.assign(kItemCount, '0');
    m_storedCopy = trimmed(m_services.session.records.current().Responses.str());

    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    QFont bold = big;
    bold.setBold(true);

    m_fraVerify = new QGroupBox(QStringLiteral("Data Verification"), this);
    m_fraVerify->setObjectName(QStringLiteral("fraVerify"));

    m_fraCurQuestion = new QGroupBox(QStringLiteral("Current Question"), m_fraVerify);
    m_fraCurQuestion->setObjectName(QStringLiteral("fraCurQuestion"));
    m_lblCurQuestion = new QLabel(m_fraCurQuestion);
    m_lblCurQuestion->setObjectName(QStringLiteral("lblCurQuestion"));
    m_lblCurQuestion->setFont(bold);
    m_txtCurQuestion = new QLineEdit(m_fraCurQuestion);
    m_txtCurQuestion->setObjectName(QStringLiteral("txtCurQuestion"));
    // Each key press is consumed by the event filter, so the field never holds typed text; the
    // width fits about three wide characters.
    m_txtCurQuestion->setMaxLength(1);
    m_txtCurQuestion->setFont(bold);
    m_txtCurQuestion->setAlignment(Qt::AlignCenter);
    m_txtCurQuestion->setFixedWidth(m_txtCurQuestion->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 3);
    m_txtCurQuestion->installEventFilter(this);
    auto* curLayout = new QHBoxLayout(m_fraCurQuestion);
    curLayout->addWidget(m_lblCurQuestion, 1);
    curLayout->addWidget(m_txtCurQuestion);

    m_fraPrevQuestion = new QGroupBox(QStringLiteral("Previous Question"), m_fraVerify);
    m_fraPrevQuestion->setObjectName(QStringLiteral("fraPrevQuestion"));
    m_lblPrevQuestion = new QLabel(m_fraPrevQuestion);
    m_lblPrevQuestion->setObjectName(QStringLiteral("lblPrevQuestion"));
    m_lblPrevQuestion->setFont(big);
    m_txtPrevQuestion = new QLineEdit(m_fraPrevQuestion);
    m_txtPrevQuestion->setObjectName(QStringLiteral("txtPrevQuestion"));
    m_txtPrevQuestion->setReadOnly(true);
    m_txtPrevQuestion->setFocusPolicy(Qt::NoFocus);
    m_txtPrevQuestion->setFont(big);
    m_txtPrevQuestion->setAlignment(Qt::AlignCenter);
    m_txtPrevQuestion->setFixedWidth(m_txtCurQuestion->width());
    auto* prevLayout = new QHBoxLayout(m_fraPrevQuestion);
    prevLayout->addWidget(m_lblPrevQuestion, 1);
    prevLayout->addWidget(m_txtPrevQuestion);

    m_pnlMessage = makeStatusLine(this);
    m_pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
    m_pnlMessage->setText(QString::fromLatin1(kEntryHelp));
    auto* cancelRow = new MenuRow(m_pnlMessage, this);
    QFrame* cancelPanel = cancelRow->addChoice(QStringLiteral("Cancel"), QString::fromLatin1(kCancelHelp));
    m_cmdCancel = cancelRow->cmdMenuChoice(0);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setMinimumWidth(140);
    // The only choice, Cancel (index 0), ends verification without saving.
    connect(cancelRow, &MenuRow::chosen, this, &frmVerify::cancelVerify);

    auto* frameLayout = new QVBoxLayout(m_fraVerify);
    frameLayout->addWidget(m_fraCurQuestion);
    frameLayout->addWidget(m_fraPrevQuestion);
    frameLayout->addSpacing(8);
    frameLayout->addWidget(cancelPanel, 0, Qt::AlignHCenter);
    m_fraVerify->setMinimumWidth(400);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(m_fraVerify, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(m_pnlMessage);
    setMinimumSize(620, 400);

    setTabOrder(m_txtCurQuestion, m_cmdCancel);
    refreshDisplay();
    m_txtCurQuestion->setFocus();
}

// Example: in a correction pass with visit list {5, 40}, position 2 gives item 40.
int frmVerify::currentItem() const
{
    return m_visitList[static_cast<std::size_t>(m_position - 1)];
}

// The previous-question frame is hidden at position 1. The previous answer's text is set by
// takeDigit and stepBack, not here.
void frmVerify::refreshDisplay()
{
    m_lblCurQuestion->setText(questionCaption(currentItem()));
    if (m_position == 1) {
        m_fraPrevQuestion->hide();
        return;
    }
    m_lblPrevQuestion->setText(questionCaption(m_visitList[static_cast<std::size_t>(m_position - 2)]));
    m_fraPrevQuestion->show();
}

bool frmVerify::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtCurQuestion) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Tab and Backtab pass through so the focus can reach Cancel. Every other key is
            // consumed, and the release clears the field.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false;
            entryKeyPress(key);
            return true;
        }
        case QEvent::KeyRelease:
            m_txtCurQuestion->clear();
            return true;
        case QEvent::FocusIn:
            m_pnlMessage->setText(QString::fromLatin1(kEntryHelp));
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVerify::entryKeyPress(QKeyEvent* event)
{
    if (m_closing)
        return;
    if (event->key() == Qt::Key_Backspace) {
        stepBack();
        return;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return; // a key that types nothing (Shift, arrows): not an answer
    // An item takes "0" (no answer) or the number of one of its section's choices.
    const QChar c = text.at(0);
    // Accepts '0' up to '0' plus the item's choice count: for an item with 4 choices, '0' to '4'
    // pass and '5' beeps.
    if (text.size() != 1 || c < QLatin1Char('0') || c.unicode() > '0' + TestSpec::choiceCountOfItem(currentItem())) {
        m_services.messages.beep();
        return;
    }
    takeDigit(static_cast<char>(c.unicode()));
}

// Moving back leaves the earlier answer in m_secondEntry until it is keyed again, and the previous
// field shows what was keyed for the item before the new current one.
void frmVerify::stepBack()
{
    if (m_position == 1) {
        m_services.messages.beep();
        return;
    }
    --m_position;
    if (m_position == 1) {
        m_lblPrevQuestion->clear();
        m_txtPrevQuestion->clear();
    } else {
        const int previousItem = m_visitList[static_cast<std::size_t>(m_position - 2)];
        m_lblPrevQuestion->setText(questionCaption(previousItem));
        m_txtPrevQuestion->setText(QString(QLatin1Char(m_secondEntry[static_cast<std::size_t>(previousItem - 1)])));
    }
    refreshDisplay();
}

void frmVerify::takeDigit(char digit)
{
    m_secondEntry[static_cast<std::size_t>(currentItem() - 1)] = digit;
    m_txtPrevQuestion->setText(QString(QLatin1Char(digit)));
    ++m_position;
    // Passing the end of the visit list ends the pass, in either the first pass or a correction
    // pass.
    if (m_position > static_cast<int>(m_visitList.size())) {
        endOfPass();
        return;
    }
    refreshDisplay();
}

void frmVerify::endOfPass()
{
    if (m_correcting)
        endCorrectionPass();
    else
        endFirstPass();
}

void frmVerify::endFirstPass()
{
    std::vector<int> differing;
    // All 147 items are compared, whatever the visit list held.
    for (int item = 1; item <= kItemCount; ++item) {
        const std::size_t i = static_cast<std::size_t>(item - 1);
        // A stored string cut short by its trailing blanks differs from there on.
        if (i >= m_storedCopy.size() || m_storedCopy[i] != m_secondEntry[i])
            differing.push_back(item);
    }
    if (differing.empty()) {
        // With no differences the record is saved as it stands. The message appears only if the
        // save succeeds, but the screen closes as completed either way.
        const std::string unchanged = m_services.session.records.current().Responses.str();
        if (writeBack(unchanged))
            m_services.messages.show(this, QStringLiteral("Data Verification."),
                                     QStringLiteral("Data Verification complete. No corrections needed."),
                                     MsgIcon::Information);
        closeVerify(true);
        return;
    }
    m_services.messages.show(this, QStringLiteral("Data Corrections"),
                             QStringLiteral("Data Correction needed. Please correct the following questions."),
                             MsgIcon::Information);
    m_correcting = true;
    // Only the differing items are keyed again. m_secondEntry keeps the first pass's other values,
    // which already equal the stored ones.
    m_visitList = std::move(differing);
    m_position = 1;
    refreshDisplay();
    m_txtCurQuestion->clear();
    m_txtCurQuestion->setFocus();
}

void frmVerify::endCorrectionPass()
{
    ClientRecord& record = m_services.session.records.current();
    const std::string previous = record.Responses.str();
    // All 147 characters of the second keying replace the answers, and previous is kept so
    // writeBack can restore it if the save is given up.
    record.Responses = m_secondEntry;
    if (writeBack(previous))
        m_services.messages.show(this, QStringLiteral("Data Verification"),
                                 QStringLiteral("Data Verification complete."), MsgIcon::Information);
    closeVerify(true);
}

bool frmVerify::writeBack(const std::string& previousResponses)
{
    RecordStore& store = m_services.session.records;
    // Retries until the save succeeds or the user picks anything other than OK. Giving up puts
    // back the responses the caller passed in, and the method returns false.
    for (;;) {
        try {
            store.SaveClientRecord(store.currentRecord());
            return true;
        } catch (const std::exception& e) {
            // 147 keyings are worth another try once the cause is mended (a program that
            // holds the database, a full disk); only Cancel gives them up.
            const MsgAnswer answer = m_services.messages.show(
                this, QStringLiteral("Data Verification"),
                QStringLiteral("The verified answers could not be saved.\n%1\n\nCorrect the cause, then choose OK "
                               "to save them again. Cancel keeps the client's stored answers unchanged; the "
                               "answers keyed now are then lost.")
                    .arg(errorMessage(e)),
                MsgIcon::Critical, MsgButtons::OkCancel);
            if (answer != MsgAnswer::Ok)
                break;
        }
    }
    // The list must keep agreeing with the record file.
    store.current().Responses = previousResponses;
    return false;
}

void frmVerify::cancelVerify()
{
    closeVerify(false);
}

// m_closing makes any second call do nothing. The base accept and reject are called directly, so
// the overridden reject does not run again.
void frmVerify::closeVerify(bool completed)
{
    if (m_closing)
        return;
    m_closing = true;
    m_services.session.records.EditMode = false;
    m_services.session.flow.continueFlag = completed;
    if (completed)
        QDialog::accept();
    else
        QDialog::reject();
}

void frmVerify::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterForm(this);
}

// Escape or closing the window counts as Cancel.
void frmVerify::reject()
{
    cancelVerify();
}

} // namespace olp::gui
