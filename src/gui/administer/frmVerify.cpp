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

frmVerify::frmVerify(AppServices& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    // Verification rewrites an existing client: the save must update its pretest row,
    // never add a second one.
    m_services.session.records.EditMode = true;
    LoadForm();
}

void frmVerify::LoadForm()
{
    setObjectName(QStringLiteral("frmVerify"));
    setWindowTitle(QStringLiteral("Test Data Input Verification"));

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

    fraVerify = new QGroupBox(QStringLiteral("Data Verification"), this);
    fraVerify->setObjectName(QStringLiteral("fraVerify"));

    fraCurQuestion = new QGroupBox(QStringLiteral("Current Question"), fraVerify);
    fraCurQuestion->setObjectName(QStringLiteral("fraCurQuestion"));
    lblCurQuestion = new QLabel(fraCurQuestion);
    lblCurQuestion->setObjectName(QStringLiteral("lblCurQuestion"));
    lblCurQuestion->setFont(bold);
    txtCurQuestion = new QLineEdit(fraCurQuestion);
    txtCurQuestion->setObjectName(QStringLiteral("txtCurQuestion"));
    txtCurQuestion->setMaxLength(1);
    txtCurQuestion->setFont(bold);
    txtCurQuestion->setAlignment(Qt::AlignCenter);
    txtCurQuestion->setFixedWidth(txtCurQuestion->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 3);
    txtCurQuestion->installEventFilter(this);
    auto* curLayout = new QHBoxLayout(fraCurQuestion);
    curLayout->addWidget(lblCurQuestion, 1);
    curLayout->addWidget(txtCurQuestion);

    fraPrevQuestion = new QGroupBox(QStringLiteral("Previous Question"), fraVerify);
    fraPrevQuestion->setObjectName(QStringLiteral("fraPrevQuestion"));
    lblPrevQuestion = new QLabel(fraPrevQuestion);
    lblPrevQuestion->setObjectName(QStringLiteral("lblPrevQuestion"));
    lblPrevQuestion->setFont(big);
    txtPrevQuestion = new QLineEdit(fraPrevQuestion);
    txtPrevQuestion->setObjectName(QStringLiteral("txtPrevQuestion"));
    txtPrevQuestion->setReadOnly(true);
    txtPrevQuestion->setFocusPolicy(Qt::NoFocus);
    txtPrevQuestion->setFont(big);
    txtPrevQuestion->setAlignment(Qt::AlignCenter);
    txtPrevQuestion->setFixedWidth(txtCurQuestion->width());
    auto* prevLayout = new QHBoxLayout(fraPrevQuestion);
    prevLayout->addWidget(lblPrevQuestion, 1);
    prevLayout->addWidget(txtPrevQuestion);

    pnlMessage = makeStatusLine(this);
    pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
    pnlMessage->setText(QString::fromLatin1(kEntryHelp));
    auto* cancelRow = new MenuRow(pnlMessage, this);
    QFrame* cancelPanel = cancelRow->addChoice(QStringLiteral("Cancel"), QString::fromLatin1(kCancelHelp));
    cmdCancel = cancelRow->cmdMenuChoice(0);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setMinimumWidth(140);
    connect(cancelRow, &MenuRow::chosen, this, &frmVerify::CancelVerify);

    auto* frameLayout = new QVBoxLayout(fraVerify);
    frameLayout->addWidget(fraCurQuestion);
    frameLayout->addWidget(fraPrevQuestion);
    frameLayout->addSpacing(8);
    frameLayout->addWidget(cancelPanel, 0, Qt::AlignHCenter);
    fraVerify->setMinimumWidth(400);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(fraVerify, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(pnlMessage);
    setMinimumSize(620, 400);

    setTabOrder(txtCurQuestion, cmdCancel);
    RefreshDisplay();
    txtCurQuestion->setFocus();
}

int frmVerify::currentItem() const
{
    return m_visitList[static_cast<std::size_t>(m_position - 1)];
}

void frmVerify::RefreshDisplay()
{
    lblCurQuestion->setText(questionCaption(currentItem()));
    if (m_position == 1) {
        fraPrevQuestion->hide();
        return;
    }
    lblPrevQuestion->setText(questionCaption(m_visitList[static_cast<std::size_t>(m_position - 2)]));
    fraPrevQuestion->show();
}

bool frmVerify::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCurQuestion) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false;
            EntryKeyPress(key);
            return true;
        }
        case QEvent::KeyRelease:
            txtCurQuestion->clear();
            return true;
        case QEvent::FocusIn:
            pnlMessage->setText(QString::fromLatin1(kEntryHelp));
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVerify::EntryKeyPress(QKeyEvent* event)
{
    if (m_closing)
        return;
    if (event->key() == Qt::Key_Backspace) {
        StepBack();
        return;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return; // a key that types nothing (Shift, arrows): not an answer
    // An item takes "0" (no answer) or the number of one of its section's choices.
    const QChar c = text.at(0);
    if (text.size() != 1 || c < QLatin1Char('0') || c.unicode() > '0' + TestSpec::choiceCountOfItem(currentItem())) {
        m_services.messages.beep();
        return;
    }
    TakeDigit(static_cast<char>(c.unicode()));
}

void frmVerify::StepBack()
{
    if (m_position == 1) {
        m_services.messages.beep();
        return;
    }
    --m_position;
    if (m_position == 1) {
        lblPrevQuestion->clear();
        txtPrevQuestion->clear();
    } else {
        const int previousItem = m_visitList[static_cast<std::size_t>(m_position - 2)];
        lblPrevQuestion->setText(questionCaption(previousItem));
        txtPrevQuestion->setText(QString(QLatin1Char(m_secondEntry[static_cast<std::size_t>(previousItem - 1)])));
    }
    RefreshDisplay();
}

void frmVerify::TakeDigit(char digit)
{
    m_secondEntry[static_cast<std::size_t>(currentItem() - 1)] = digit;
    txtPrevQuestion->setText(QString(QLatin1Char(digit)));
    ++m_position;
    if (m_position > static_cast<int>(m_visitList.size())) {
        EndOfPass();
        return;
    }
    RefreshDisplay();
}

void frmVerify::EndOfPass()
{
    if (m_correcting)
        EndCorrectionPass();
    else
        EndFirstPass();
}

void frmVerify::EndFirstPass()
{
    std::vector<int> differing;
    for (int item = 1; item <= kItemCount; ++item) {
        const std::size_t i = static_cast<std::size_t>(item - 1);
        // A stored string cut short by its trailing blanks differs from there on.
        if (i >= m_storedCopy.size() || m_storedCopy[i] != m_secondEntry[i])
            differing.push_back(item);
    }
    if (differing.empty()) {
        const std::string unchanged = m_services.session.records.current().Responses.str();
        if (WriteBack(unchanged))
            m_services.messages.show(this, QStringLiteral("Data Verification."),
                                     QStringLiteral("Data Verification complete. No corrections needed."),
                                     MsgIcon::Information);
        CloseVerify(true);
        return;
    }
    m_services.messages.show(this, QStringLiteral("Data Corrections"),
                             QStringLiteral("Data Correction needed. Please correct the following questions."),
                             MsgIcon::Information);
    m_correcting = true;
    m_visitList = std::move(differing);
    m_position = 1;
    RefreshDisplay();
    txtCurQuestion->clear();
    txtCurQuestion->setFocus();
}

void frmVerify::EndCorrectionPass()
{
    ClientRecord& record = m_services.session.records.current();
    const std::string previous = record.Responses.str();
    record.Responses = m_secondEntry;
    if (WriteBack(previous))
        m_services.messages.show(this, QStringLiteral("Data Verification"),
                                 QStringLiteral("Data Verification complete."), MsgIcon::Information);
    CloseVerify(true);
}

bool frmVerify::WriteBack(const std::string& previousResponses)
{
    RecordStore& store = m_services.session.records;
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

void frmVerify::CancelVerify()
{
    CloseVerify(false);
}

void frmVerify::CloseVerify(bool completed)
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

void frmVerify::reject()
{
    CancelVerify();
}

} // namespace olp::gui
