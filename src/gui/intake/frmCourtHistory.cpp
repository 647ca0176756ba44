/*
 * Builds and runs the court history screen: six two-character line edits, each a number or "N",
 * filled from a stored record and written back into the current record. The constructor builds the
 * fields and, except for a new pretest client, loads them through GetCourtData; activateScreen
 * then shows the client's name and places the frame. Enter checks one field and moves on.
 * "Information OK" checks every field, then in edit mode saves the record at once, restoring the
 * old values if the save fails; otherwise it only copies the fields. Either way it sets the
 * continue flag. Cancel clears the flag and discards only an uncounted new entry.
 */
#include "gui/intake/frmCourtHistory.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/Error.h"
#include "core/app/Session.h"
#include "core/intake/IntakeChecks.h"
#include "core/util/Text.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

// Label texts in the order of the Field enum; kNames and kHelp use the same indexes, so a new
// field needs an entry in each array and in both courtFields overloads.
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

// The record's six court fields, in the screen's order.
std::array<const FixedText<2>*, frmCourtHistory::FieldCount> courtFields(const ClientRecord& r)
{
    // Index 0 must stay FirstConviction, matching FirstConvictionField, which alone gets its own
    // range check and message.
    return {&r.FirstConviction, &r.TotalArrests, &r.DomesticArrests,
            &r.AlcoholArrests,  &r.DrugArrests,  &r.AssaultArrests};
}

// The writable twin used by SaveCourtData; its order must stay identical to the const overload's.
std::array<FixedText<2>*, frmCourtHistory::FieldCount> courtFields(ClientRecord& r)
{
    return {&r.FirstConviction, &r.TotalArrests, &r.DomesticArrests,
            &r.AlcoholArrests,  &r.DrugArrests,  &r.AssaultArrests};
}

} // namespace

frmCourtHistory::frmCourtHistory(AppServices& services, QWidget* parent) : FieldScreen(services, parent)
{
    buildScreen();
    // A new pretest client starts empty; scan review finds the scanned values in the record.
    if (m_session.flow.mode == Mode::Posttest || EditMode() || ScanEditMode())
        GetCourtData();
}

QString frmCourtHistory::fieldName(int field)
{
    // No bounds check: `field` must be in 0..FieldCount-1.
    return QString::fromLatin1(kNames[field]);
}

QString frmCourtHistory::helpText(int field)
{
    return QString::fromLatin1(kHelp[field]);
}

QString frmCourtHistory::refusalText(int field)
{
    // Only the first conviction field names a lower bound of 5; the checks themselves are
    // firstConvictionAccepted and arrestCountAccepted.
    return field == FirstConvictionField
               ? QStringLiteral("Enter a number from 5 to 99 or N for Not Available. Press Enter to continue.")
               : QStringLiteral("Enter a number from 0 to 99 or N for Not Available. Press Enter to continue.");
}

void frmCourtHistory::buildScreen()
{
    buildFrame(QStringLiteral("frmCourtHistory"), QStringLiteral("Court History"), QStringLiteral("frCourt"));

    m_lblClientName = new QLabel;
    m_lblClientName->setObjectName(QStringLiteral("lblClientName"));
    QFont nameFont = m_lblClientName->font();
    nameFont.setBold(true);
    m_lblClientName->setFont(nameFont);
    m_lblClientName->setAlignment(Qt::AlignHCenter);
    // Stays hidden until activateScreen sets the current client's name.
    m_lblClientName->setVisible(false);
    frameLayout()->addWidget(m_lblClientName);

    // Three widths of 'M' in the screen's font leave room for the two characters the field allows.
    const int fieldWidth = QFontMetrics(font()).horizontalAdvance(QLatin1Char('M')) * 3;
    for (int i = 0; i < FieldCount; ++i) {
        auto* edit = new QLineEdit;
        // Two characters: the most a value can be is "99" or "N", the width of the stored
        // FixedText<2>.
        edit->setMaxLength(2);
        edit->setFixedWidth(fieldWidth);
        // Typing is filtered key by key; the validator keeps pasted text to the same characters.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9Nn]*")), edit));
        // Fields are added in index order, so FieldScreen::field(i) returns this edit and the
        // Field enum indexes it.
        addField(edit, fieldName(i), QString::fromLatin1(kLabels[i]), helpText(i));
    }
    addButtons();

    // Closes at once, saving nothing and leaving the continue flag as the caller set it.
    auto* quit = new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_F10), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, [this] { done(QDialog::Rejected); });
}

void frmCourtHistory::GetCourtData()
{
    // Only a new posttest entry reads the pretest copy; a posttest edit, scan review and a pretest
    // edit read the current record.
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
        // A text that cannot be converted is stored as empty; the save carries on with the other
        // fields.
        if (!utf8ToCp1252(text, stored))
            stored.clear();
        *targets[static_cast<std::size_t>(i)] = stored;
    }
}

void frmCourtHistory::activateScreen()
{
    m_lblClientName->setText(QString::fromStdString(m_session.records.current().Name.utf8()).trimmed());
    m_lblClientName->setVisible(true);
    // Resized after the name label becomes visible, so placeMainFrame positions the frame at its
    // final size.
    frame()->adjustSize();
    placeMainFrame(frame());
    focusAtOpening();
}

bool frmCourtHistory::characterTyped(int index, QChar c)
{
    // Returning false lets the character through; any other character empties the whole field,
    // beeps and is swallowed by returning true.
    if ((c >= u'0' && c <= u'9') || c == u'N' || c == u'n')
        return false;
    field(index)->clear();
    m_services.messages.beep();
    return true;
}

void frmCourtHistory::enterPressed(int index)
{
    QLineEdit* edit = field(index);
    const std::string text = edit->text().trimmed().toStdString();
    bool accepted = false;
    // A one-character text that isNotAvailable accepts is rewritten as upper-case "N" and accepted
    // without a range check.
    if (text.size() == 1 && isNotAvailable(text)) {
        edit->setText(QStringLiteral("N"));
        accepted = true;
    } else if (index == FirstConvictionField) {
        accepted = firstConvictionAccepted(text);
    } else {
        accepted = arrestCountAccepted(text);
    }
    if (accepted) {
        moveOn(index);
        return;
    }
    // A refused value is cleared first, so the user retypes it from an empty field.
    edit->clear();
    refuseField(index, QStringLiteral("Data Entry Error"), refusalText(index));
}

bool frmCourtHistory::passesOnOk(int index) const
{
    const std::string text = field(index)->text().toStdString();
    // On OK an empty field fails; arrest counts go through arrestCountPasses, a separate check
    // from the one Enter uses.
    if (trimmed(text).empty())
        return false;
    return index == FirstConvictionField ? firstConvictionAccepted(text) : arrestCountPasses(text);
}

void frmCourtHistory::informationOk()
{
    for (int i = 0; i < FieldCount; ++i) {
        if (!passesOnOk(i)) {
            // The first failing field is run through enterPressed, which refuses it with its
            // message, or moves on if it passes there; either way the screen stays open.
            enterPressed(i);
            return;
        }
    }
    auto& records = m_session.records;
    if (EditMode()) {
        // Copied before the fields are written, so a failed save leaves the in-memory record as it
        // was.
        const ClientRecord before = records.current();
        SaveCourtData();
        try {
            records.SaveClientRecord(records.currentRecord());
        } catch (const Error& e) {
            records.current() = before;
            m_services.messages.show(this, QStringLiteral("Court History"),
                                     QStringLiteral("The court history could not be saved:\n%1").arg(errorMessage(e)),
                                     MsgIcon::Critical);
            return;
        }
    } else {
        // Outside edit mode the values only go into the current record; nothing is saved to the
        // database here.
        SaveCourtData();
    }
    // Set only once the values are in place (and, in edit mode, saved).
    m_session.flow.continueFlag = true;
    accept();
}

void frmCourtHistory::cancelInput()
{
    auto& records = m_session.records;
    // Only the uncounted new entry is discarded; a counted client is never blanked here.
    if (!EditMode() && records.currentRecord() == records.recordCount() + 1) {
        records.ClearCurrentRecord();
        records.setCurrentRecord(1);
    }
    m_session.flow.continueFlag = false;
    closeCancelled();
}

} // namespace olp::gui
