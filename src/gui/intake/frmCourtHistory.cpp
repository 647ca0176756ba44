#include "gui/intake/frmCourtHistory.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "Error.h"
#include "app/Session.h"
#include "gui/app/AppServices.h"
#include "gui/app/MenuRow.h"
#include "gui/app/ScreenHelpers.h"
#include "gui/intake/IntakeChecks.h"
#include "util/Text.h"

namespace olp::gui {

namespace {

const char* const kLabels[frmCourtHistory::FieldCount] = {
    "1. Your age at your first conviction:",   "2. Total number of times arrested:",
    "3. Number of domestic violence arrests:", "4. Number of alcohol-related arrests:",
    "5. Number of drug-related arrests:",      "6. Number of assault (not domestic violence) arrests:"};

const char* const kNames[frmCourtHistory::FieldCount] = {"txtAge1Con", "txtArrests", "txtDomestic",
                                                         "txtAlcohol", "txtDrugs",   "txtAssault"};

const char* const kHelp[frmCourtHistory::FieldCount] = {
    "Enter age of first conviction or N for not available, then press Enter.",
    "Type total number of arrests or N for not available, then press Enter.",
    "Type number of domestic violence arrests or N for not available, then press Enter.",
    "Enter number of alcohol arrests or N for not available, then press Enter.",
    "Enter number of drug arrests or N for not available, then press Enter.",
    "Type number of assault arrests or N for not available, then press Enter."};

const char* const kOkHelp = "If information is correct press Enter or press Tab to change an entry.";
const char* const kCancelHelp = "Cancel information input and return to Main Menu.";

// The record's six court fields, in the screen's order.
std::array<const FixedText<2>*, frmCourtHistory::FieldCount> courtFields(const ClientRecord& r)
{
    return {&r.FirstConviction, &r.TotalArrests, &r.DomesticArrests,
            &r.AlcoholArrests,  &r.DrugArrests,  &r.AssaultArrests};
}

std::array<FixedText<2>*, frmCourtHistory::FieldCount> courtFields(ClientRecord& r)
{
    return {&r.FirstConviction, &r.TotalArrests, &r.DomesticArrests,
            &r.AlcoholArrests,  &r.DrugArrests,  &r.AssaultArrests};
}

} // namespace

frmCourtHistory::frmCourtHistory(AppServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_session(services.session)
{
    buildScreen();
    frCourt->setTitle(m_session.flow.mode == Mode::Posttest ? QStringLiteral("Posttest") : QStringLiteral("Pretest"));
    // A new pretest client starts empty; scan review finds the scanned values in the record.
    if (m_session.flow.mode == Mode::Posttest || EditMode() || ScanEditMode())
        GetCourtData();
}

bool frmCourtHistory::EditMode() const
{
    return m_session.records.EditMode;
}

bool frmCourtHistory::ScanEditMode() const
{
    return m_session.records.ScanEditMode;
}

QString frmCourtHistory::helpText(int field)
{
    return QString::fromLatin1(kHelp[field]);
}

QString frmCourtHistory::refusalText(int field)
{
    return field == FirstConvictionField
               ? QStringLiteral("Enter a number from 5 to 99 or N for Not Available. Press Enter to continue.")
               : QStringLiteral("Enter a number from 0 to 99 or N for Not Available. Press Enter to continue.");
}

void frmCourtHistory::buildScreen()
{
    setObjectName(QStringLiteral("frmCourtHistory"));
    setWindowTitle(QStringLiteral("Court History"));
    setModal(true);
    resize(720, 520);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_frameHost = new QWidget(this);
    m_frameHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_frameHost->installEventFilter(this);
    outer->addWidget(m_frameHost, 1);
    MsgPanel = makeStatusLine(this);
    outer->addWidget(MsgPanel);

    frCourt = new QGroupBox(m_frameHost);
    frCourt->setObjectName(QStringLiteral("frCourt"));
    auto* frameLayout = new QVBoxLayout(frCourt);
    frameLayout->setContentsMargins(24, 20, 24, 16);
    frameLayout->setSpacing(14);

    lblClientName = new QLabel;
    lblClientName->setObjectName(QStringLiteral("lblClientName"));
    QFont nameFont = lblClientName->font();
    nameFont.setBold(true);
    lblClientName->setFont(nameFont);
    lblClientName->setAlignment(Qt::AlignHCenter);
    lblClientName->setVisible(false);
    frameLayout->addWidget(lblClientName);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    frameLayout->addLayout(grid);
    const int fieldWidth = QFontMetrics(font()).horizontalAdvance(QLatin1Char('M')) * 3;
    for (int i = 0; i < FieldCount; ++i) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(kNames[i]));
        edit->setMaxLength(2);
        edit->setFixedWidth(fieldWidth);
        // Typing is filtered key by key; the validator keeps pasted text to the same characters.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9Nn]*")), edit));
        edit->installEventFilter(this);
        m_fields[static_cast<std::size_t>(i)] = edit;

        auto* label = new QLabel(QString::fromLatin1(kLabels[i]));
        label->setObjectName(fieldLabelName(i));
        label->setBuddy(edit);
        lblInfo[static_cast<std::size_t>(i)] = label;
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1, Qt::AlignLeft);
    }

    m_menu = new MenuRow(MsgPanel, this);
    m_menu->setSpaceActivates(true);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addWidget(m_menu->addChoice(QStringLiteral("Information OK"), QString::fromLatin1(kOkHelp)));
    buttons->addWidget(m_menu->addChoice(QStringLiteral("Cancel Input"), QString::fromLatin1(kCancelHelp)));
    frameLayout->addLayout(buttons);
    connect(m_menu, &MenuRow::chosen, this, [this](int index) {
        if (index == 0)
            InformationOK();
        else
            CancelInput();
    });

    QWidget* previous = nullptr;
    for (QWidget* w : m_fields) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    setTabOrder(previous, m_menu->cmdMenuChoice(0));
    setTabOrder(m_menu->cmdMenuChoice(0), m_menu->cmdMenuChoice(1));

    // Closes at once, saving nothing and leaving the continue flag as the caller set it.
    auto* quit = new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_F10), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, [this] { done(QDialog::Rejected); });

    frCourt->adjustSize();
}

void frmCourtHistory::GetCourtData()
{
    const bool newPosttest = m_session.flow.mode == Mode::Posttest && !EditMode();
    const ClientRecord& source = newPosttest ? m_session.records.pretestCopy : m_session.records.current();
    const auto values = courtFields(source);
    for (int i = 0; i < FieldCount; ++i)
        field(i)->setText(QString::fromStdString(cp1252ToUtf8(values[static_cast<std::size_t>(i)]->trimmed())));
}

void frmCourtHistory::SaveCourtData()
{
    auto targets = courtFields(m_session.records.current());
    for (int i = 0; i < FieldCount; ++i) {
        // Only digits and "N" can be typed; a lower-case "n" is stored as "N".
        const std::string text = field(i)->text().trimmed().toUpper().toStdString();
        std::string stored;
        if (!utf8ToCp1252(text, stored))
            stored.clear();
        *targets[static_cast<std::size_t>(i)] = stored;
    }
}

void frmCourtHistory::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CenterForm(this);
    QTimer::singleShot(0, this, &frmCourtHistory::activateScreen);
}

void frmCourtHistory::activateScreen()
{
    placeMainFrame(frCourt);
    m_menu->ResetMenuHighlights();
    lblClientName->setText(QString::fromStdString(m_session.records.current().Name.utf8()).trimmed());
    lblClientName->setVisible(true);
    frCourt->adjustSize();
    placeMainFrame(frCourt);
    if (EditMode() || ScanEditMode())
        m_menu->setFocusTo(0);
    else
        field(0)->setFocus(Qt::OtherFocusReason);
}

void frmCourtHistory::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close this screen, and Enter belongs to the fields and buttons.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmCourtHistory::reject()
{
    // The window's close button: the same as "Cancel Input".
    CancelInput();
}

int frmCourtHistory::fieldIndex(const QObject* object) const
{
    for (int i = 0; i < FieldCount; ++i) {
        if (m_fields[static_cast<std::size_t>(i)] == object)
            return i;
    }
    return -1;
}

bool frmCourtHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_menu) // still being built
        return QDialog::eventFilter(watched, event);
    if (watched == m_frameHost && event->type() == QEvent::Resize) {
        placeMainFrame(frCourt);
        return false;
    }
    const int index = fieldIndex(watched);
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        SelectAllText(field(index));
        HighlightFieldLabel(this, index);
        MsgPanel->setText(helpText(index));
        break;
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            HighlightFieldLabel(this, -1);
        break;
    case QEvent::KeyPress:
        return keyInField(index, static_cast<QKeyEvent*>(event));
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmCourtHistory::keyInField(int index, QKeyEvent* event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        enterInField(index);
        return true;
    }
    // Shortcut keys (copy, paste, undo) keep their usual meaning; pasted text meets the validator.
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const auto typed = typedCharacter(event);
    if (!typed)
        return false;
    const QChar c = *typed;
    if ((c >= u'0' && c <= u'9') || c == u'N' || c == u'n')
        return false;
    field(index)->clear();
    m_services.messages.beep();
    return true;
}

bool frmCourtHistory::enterInField(int index)
{
    QLineEdit* edit = field(index);
    const QString text = edit->text().trimmed();
    bool accepted = false;
    if (text.size() == 1 && isNotAvailable(text)) {
        edit->setText(QStringLiteral("N"));
        accepted = true;
    } else if (index == FirstConvictionField) {
        accepted = firstConvictionAccepted(text);
    } else {
        accepted = arrestCountAccepted(text);
    }
    if (accepted) {
        if (index + 1 < FieldCount)
            field(index + 1)->setFocus(Qt::TabFocusReason);
        else
            m_menu->setFocusTo(0);
        return true;
    }
    edit->clear();
    m_services.messages.beep();
    m_services.messages.show(this, QStringLiteral("Data Entry Error"), refusalText(index), MsgIcon::Critical,
                             MsgButtons::Ok);
    edit->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frmCourtHistory::passesOnOk(int index) const
{
    const QString text = field(index)->text();
    if (text.trimmed().isEmpty())
        return false;
    return index == FirstConvictionField ? firstConvictionAccepted(text) : arrestCountPasses(text);
}

void frmCourtHistory::InformationOK()
{
    for (int i = 0; i < FieldCount; ++i) {
        if (!passesOnOk(i)) {
            enterInField(i);
            return;
        }
    }
    auto& records = m_session.records;
    if (EditMode()) {
        const ClientRecord before = records.current();
        SaveCourtData();
        try {
            records.SaveClientRecord(records.currentRecord());
        } catch (const Error& e) {
            records.current() = before;
            m_services.messages.show(
                this, QStringLiteral("Court History"),
                QStringLiteral("The court history could not be saved:\n%1").arg(QString::fromStdString(e.text())),
                MsgIcon::Critical);
            return;
        }
    } else {
        SaveCourtData();
    }
    m_session.flow.continueFlag = true;
    accept();
}

void frmCourtHistory::CancelInput()
{
    auto& records = m_session.records;
    // Only the uncounted new entry is discarded; a counted client is never blanked here.
    if (!EditMode() && records.currentRecord() == records.recordCount() + 1) {
        records.ClearCurrentRecord();
        records.setCurrentRecord(1);
    }
    m_session.flow.continueFlag = false;
    QDialog::reject();
}

} // namespace olp::gui
