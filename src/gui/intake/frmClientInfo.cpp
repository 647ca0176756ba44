/*
 * Runs the client information screen: name, ID and age boxes and four drop-downs filled from the
 * session's code tables. The constructor fills the widgets from the current record, from the
 * pretest copy for a new posttest, or from the entry the scanner left for a new client. Each field
 * is checked on Enter, and all enabled fields are checked again on "Information OK". That step
 * then saves an edit in place or fills the next free entry for a new client. In edit mode each
 * changed field counts one edit toward kEditLimit, and reaching the limit or a deleted name locks
 * every field.
 */
#include "gui/intake/frmClientInfo.h"

#include <algorithm>

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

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

// The label, help and refusal tables below, and kFieldNames, are indexed by field number. Their
// order must match the widget array built in buildScreen.
const char* const kLabels[frmClientInfo::FieldCount] = {
    "Client Name:", "SSN or ID#", "Age:", "Gender:", "Ethnicity/Race:", "Education:", "Marital Status:"};

const char* const kHelp[frmClientInfo::FieldCount] = {
    "Type client's name (up to 25 characters) or N for not available, then press Enter.",
    "Type SSN or ID# up to 11 characters (letters and numbers are permitted), then press Enter.",
    "Type age in years or N for not available, then press Enter.",
    "Use up or down arrow keys to select gender or N/A for not available, then press Enter.",
    "Use up or down arrow keys to select ethnicity/race or N/A for not available, then press Enter.",
    "Use up or down arrow keys to select education level or N/A for not available, then press Enter.",
    "Use up or down arrow keys to select marital status or N/A for not available, then press Enter."};

const char* const kRefusals[frmClientInfo::FieldCount] = {
    "Enter client's name. Press Enter to continue.",
    "Enter Social Security Number or ID# up to 11 characters (letters and numbers are permitted). Press Enter to "
    "continue.",
    "Enter age of client in number of years. Press Enter to continue.",
    "Press down arrow to select gender or N/A for not available. Press Enter to continue.",
    "Press down arrow to select ethnicity. Press Enter to continue.",
    "Press down arrow to select education level. Press Enter to continue.",
    "Press down arrow key to select marital status. Press Enter to continue."};

const char* const kDeletedHelp =
    "Client name has been deleted. No further editing is permitted. Press Enter to continue.";
const char* const kLimitHelp = "Exceeded limits of editing. No further editing is permitted. Press Enter to continue.";

// Record fields hold CP-1252 text with padding; they are trimmed before being converted, so the
// screen shows no trailing blanks.
QString fromRecord(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(trimmed(cp1252)));
}

// A stored code digit as a drop-down row; blank or out of range leaves the drop-down empty.
int codeRow(const std::string& code, int rows)
{
    // With 5 rows, "3" gives row 3, "7" gives -1, and "12" or blank also gives -1 because only one
    // digit is read.
    const std::string t = trimmed(code);
    if (t.size() != 1 || t[0] < '0' || t[0] > '9')
        return -1;
    const int row = t[0] - '0';
    return row < rows ? row : -1;
}

// "2" gives 2; blank, "12" or a letter gives 0, so a missing edit count starts at zero.
int digitValue(const std::string& text)
{
    const std::string t = trimmed(text);
    return t.size() == 1 && t[0] >= '0' && t[0] <= '9' ? t[0] - '0' : 0;
}

// With no selection a single space is stored, keeping the code blank; row 4 is stored as "4".
std::string codeDigit(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? std::string(" ") : std::to_string(combo->currentIndex());
}

// The characters of a text that the record files cannot hold.
QString unstorableCharacters(const QString& text)
{
    // Converts each code point alone and collects those utf8ToCp1252 refuses, each only once, so a
    // name holding the same unstorable character twice lists it once.
    QString bad;
    std::string out;
    for (const uint cp : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        if (!utf8ToCp1252(one.toStdString(), out) && !bad.contains(one))
            bad += one;
    }
    return bad;
}

const char* const kFieldNames[frmClientInfo::FieldCount] = {"txtName", "txtSSN",       "txtAge",    "cmbGender",
                                                            "cmbRace", "cmbEducation", "cmbMarital"};

} // namespace

// The widgets must exist before showRecord or RecordToScreen writes into them.
frmClientInfo::frmClientInfo(AppServices& services, QWidget* parent) : FieldScreen(services, parent)
{
    buildScreen();

    m_remembered.fill(QString());
    auto& records = m_session.records;
    // A new pretest starts with no edits counted and the name not deleted; edits and posttests
    // take these from the record in RecordToScreen.
    if (m_session.flow.mode == Mode::Pretest && !EditMode()) {
        m_editCounter = 0;
        m_nameDeleted = false;
        // Scan review: the scanner left its values in the new client's entry.
        if (ScanEditMode() && !records.isFull())
            showRecord(records.entry(records.recordCount() + 1));
    } else {
        RecordToScreen();
    }
}

QString frmClientInfo::fieldName(int field)
{
    return QString::fromLatin1(kFieldNames[field]);
}

QString frmClientInfo::helpText(int field)
{
    return QString::fromLatin1(kHelp[field]);
}

QString frmClientInfo::refusalText(int field)
{
    return QString::fromLatin1(kRefusals[field]);
}

void frmClientInfo::buildScreen()
{
    buildFrame(QStringLiteral("frmClientInfo"), QStringLiteral("Client Information"), QStringLiteral("frClient"));

    m_txtName = new QLineEdit;
    m_txtName->setMaxLength(25);
    m_txtSSN = new QLineEdit;
    m_txtSSN->setMaxLength(11);
    // Typing is filtered key by key; the validator keeps pasted text to the same characters.
    m_txtSSN->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9-]*")), m_txtSSN));
    m_txtAge = new QLineEdit;
    m_txtAge->setMaxLength(2);
    m_txtAge->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9Nn]*")), m_txtAge));
    // Widths are counted in widths of 'M': at least 20 for the name, 10 for the ID and 3 for the
    // age.
    const QFontMetrics metrics(font());
    m_txtName->setMinimumWidth(metrics.horizontalAdvance(QLatin1Char('M')) * 20);
    m_txtSSN->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('M')) * 10);
    m_txtAge->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('M')) * 3);

    const auto makeCombo = [](const std::vector<std::string>& entries) {
        auto* combo = new QComboBox;
        for (const auto& text : entries)
            combo->addItem(QString::fromStdString(text));
        // Starting with no row selected makes checkField refuse the drop-down until a row is
        // chosen.
        combo->setCurrentIndex(-1);
        // StrongFocus lets the drop-downs take focus by Tab and click, but not by the mouse wheel.
        combo->setFocusPolicy(Qt::StrongFocus);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return combo;
    };
    const CodeTables& codes = m_session.codes;
    m_cmbGender = makeCombo(codes.gender.entryTexts);
    m_cmbRace = makeCombo(codes.race.entryTexts);
    m_cmbEducation = makeCombo(codes.education.entryTexts);
    m_cmbMarital = makeCombo(codes.marital.entryTexts);
    // One width for the four drop-downs, that of the widest list.
    int comboWidth = 0;
    for (QComboBox* combo : {m_cmbGender, m_cmbRace, m_cmbEducation, m_cmbMarital})
        comboWidth = std::max(comboWidth, combo->sizeHint().width());
    for (QComboBox* combo : {m_cmbGender, m_cmbRace, m_cmbEducation, m_cmbMarital})
        combo->setMinimumWidth(comboWidth);

    QWidget* const fields[FieldCount] = {m_txtName, m_txtSSN,       m_txtAge,    m_cmbGender,
                                         m_cmbRace, m_cmbEducation, m_cmbMarital};
    for (int i = 0; i < FieldCount; ++i)
        addField(fields[i], fieldName(i), QString::fromLatin1(kLabels[i]), helpText(i), Qt::AlignRight);
    // Column 1 holds the fields, so it takes the spare width.
    fieldGrid()->setColumnStretch(1, 1);

    addButtons();
}

void frmClientInfo::RecordToScreen()
{
    auto& records = m_session.records;
    // A new posttest shows the pretest's values but starts its own edit count at zero, and its
    // name is not deleted.
    const bool newPosttest = m_session.flow.mode == Mode::Posttest && !EditMode();
    const ClientRecord& source = newPosttest ? records.pretestCopy : records.current();
    showRecord(source);
    if (newPosttest) {
        m_editCounter = 0;
        m_nameDeleted = false;
    } else {
        // A stored "1" marks the name as deleted.
        m_nameDeleted = trimmed(source.NameDeleted.str()) == "1";
        m_editCounter = digitValue(source.EditCount.str());
    }
    // The remembered values always come from the current record, the one that countEdit and
    // storeEdit compare against.
    rememberValues(records.current());
}

void frmClientInfo::showRecord(const ClientRecord& record)
{
    m_txtName->setText(fromRecord(record.Name.str()));
    m_txtSSN->setText(fromRecord(record.SSN.str()));
    m_txtAge->setText(fromRecord(record.Age.str()));
    m_cmbGender->setCurrentIndex(codeRow(record.Gender.str(), m_cmbGender->count()));
    m_cmbRace->setCurrentIndex(codeRow(record.Race.str(), m_cmbRace->count()));
    m_cmbEducation->setCurrentIndex(codeRow(record.Education.str(), m_cmbEducation->count()));
    m_cmbMarital->setCurrentIndex(codeRow(record.Marital.str(), m_cmbMarital->count()));
}

void frmClientInfo::rememberValues(const ClientRecord& record)
{
    // Drop-downs are remembered as row numbers in the same form fieldValue returns, so countEdit
    // compares like with like; for example, a stored Gender of "2" is remembered as "2".
    m_remembered[NameField] = fromRecord(record.Name.str());
    m_remembered[IdField] = fromRecord(record.SSN.str());
    m_remembered[AgeField] = fromRecord(record.Age.str());
    const auto code = [](const auto& field, const QComboBox* combo) {
        const int row = codeRow(field.str(), combo->count());
        return row < 0 ? QString() : QString::number(row);
    };
    m_remembered[GenderField] = code(record.Gender, m_cmbGender);
    m_remembered[RaceField] = code(record.Race, m_cmbRace);
    m_remembered[EducationField] = code(record.Education, m_cmbEducation);
    m_remembered[MaritalField] = code(record.Marital, m_cmbMarital);
    m_storedEditCount = digitValue(record.EditCount.str());
}

// Each text is converted before any field is written, so a failed conversion returns false with
// the record untouched. Age is trimmed here, but name and ID are not.
bool frmClientInfo::RecordToDB(ClientRecord& record)
{
    std::string name, id, age;
    if (!utf8ToCp1252(m_txtName->text().toStdString(), name) || !utf8ToCp1252(m_txtSSN->text().toStdString(), id) ||
        !utf8ToCp1252(m_txtAge->text().trimmed().toStdString(), age))
        return false;
    record.Name = name;
    record.SSN = id;
    record.Age = age;
    record.Gender = codeDigit(m_cmbGender);
    record.Race = codeDigit(m_cmbRace);
    record.Education = codeDigit(m_cmbEducation);
    record.Marital = codeDigit(m_cmbMarital);
    // An edit keeps the date the record was created; only a new record takes today's.
    if (!EditMode())
        record.TestDate = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
    // "1" marks a pretest administration and "2" a posttest.
    record.TAdmin = m_session.flow.mode == Mode::Posttest ? "2" : "1";
    // Capped at 9 so the count stays one digit.
    record.EditCount = std::to_string(std::min(m_editCounter, 9));
    return true;
}

void frmClientInfo::activateScreen()
{
    // The ID can be typed only for a new pretest.
    if (m_session.flow.mode == Mode::Posttest || EditMode())
        m_txtSSN->setEnabled(false);
    focusAtOpening();
    if (m_nameDeleted) {
        m_services.messages.show(this, QStringLiteral("Name Deleted"),
                                 QStringLiteral("This client's name has been deleted.\nEditing this information is "
                                                "no longer permitted."),
                                 MsgIcon::Information);
        lockFields();
    } else if (m_editCounter >= kEditLimit) {
        showEditLimit();
        lockFields();
    } else {
        return;
    }
    // The message may have opened before the screen was first activated; take the keyboard back.
    activateWindow();
}

// After the field help, the status line returns to the OK help, or to the lock notice when the
// screen is locked.
void frmClientInfo::okButtonLostFocus()
{
    if (m_nameDeleted)
        msgPanel()->setText(QString::fromLatin1(kDeletedHelp));
    else if (m_editCounter >= kEditLimit)
        msgPanel()->setText(QString::fromLatin1(kLimitHelp));
    else
        msgPanel()->setText(okHelp());
}

// A drop-down's value is its row number as text, or empty with no selection.
QString frmClientInfo::fieldValue(int index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(field(index)))
        return edit->text();
    const int row = static_cast<QComboBox*>(field(index))->currentIndex();
    return row < 0 ? QString() : QString::number(row);
}

// Locked or disabled fields count nothing. A new pretest checks only whether the ID is already in
// use, while an edit counts a change.
void frmClientInfo::leaveField(int index)
{
    if (m_locked || !field(index)->isEnabled())
        return;
    if (!EditMode()) {
        if (index == IdField && m_session.flow.mode == Mode::Pretest && idIsInUse(m_txtSSN->text()))
            refuseDuplicateId();
        return;
    }
    countEdit(index);
}

void frmClientInfo::enterPressed(int index)
{
    if (checkField(index))
        moveOn(index);
}

// Returning true keeps the character from the field. The ID takes only ID characters and
// Backspace, and a bad character in the age clears the whole box.
bool frmClientInfo::characterTyped(int index, QChar c)
{
    switch (index) {
    case NameField:
        return false;
    case IdField:
        if (c == u'\b' || isIdCharacter(c.unicode()))
            return false;
        m_services.messages.beep();
        return true;
    case AgeField:
        if ((c >= u'0' && c <= u'9') || c == u'N' || c == u'n')
            return false;
        m_txtAge->clear();
        m_services.messages.beep();
        return true;
    // Every character is kept from a drop-down. A digit below the row count selects that row, "N"
    // selects row 0, and anything else clears the selection; with 5 rows, '3' selects row 3 and
    // '7' clears with a beep.
    default: {
        auto* combo = static_cast<QComboBox*>(field(index));
        if (c >= u'0' && c <= u'9' && c.unicode() - u'0' < combo->count()) {
            combo->setCurrentIndex(c.unicode() - u'0');
        } else if (c == u'N' || c == u'n') {
            combo->setCurrentIndex(0);
        } else {
            combo->setCurrentIndex(-1);
            m_services.messages.beep();
        }
        return true;
    }
    }
}

bool frmClientInfo::checkField(int index)
{
    switch (index) {
    case NameField: {
        const QString name = m_txtName->text();
        if (name.trimmed().isEmpty()) {
            refuseField(index, QString(), refusalText(index));
            return false;
        }
        const QString bad = unstorableCharacters(name);
        if (!bad.isEmpty()) {
            refuseField(index, QString(),
                        QStringLiteral("The name holds characters that cannot be stored: %1\nType the name "
                                       "with letters of the Western European alphabets, digits and common "
                                       "punctuation only. Press Enter to continue.")
                            .arg(bad));
            return false;
        }
        return true;
    }
    case IdField:
        if (idAccepted(m_txtSSN->text().toStdString()))
            return true;
        refuseField(index, QString(), refusalText(index));
        return false;
    case AgeField:
        if (ageAccepted(m_txtAge->text().toStdString())) {
            // An accepted "n" is rewritten as "N", so it is stored in one form.
            if (isNotAvailable(m_txtAge->text().toStdString()))
                m_txtAge->setText(QStringLiteral("N"));
            return true;
        }
        // The refused age is cleared so the next entry starts empty.
        m_txtAge->clear();
        refuseField(index, QString(), refusalText(index));
        return false;
    default:
        if (static_cast<QComboBox*>(field(index))->currentIndex() >= 0)
            return true;
        refuseField(index, QString(), refusalText(index));
        return false;
    }
}

// Scans every row of the pretest database for a matching trimmed ID. An empty ID, or a closed or
// empty database, counts as not in use.
bool frmClientInfo::idIsInUse(const QString& id)
{
    const std::string wanted = id.trimmed().toStdString();
    PretestDatabase& database = m_session.database;
    if (wanted.empty() || !database.isOpen() || database.rowCount() <= 0)
        return false;
    try {
        for (const PretestRow& row : database.rows()) {
            if (trimmed(row.record.SSN.str()) == wanted)
                return true;
        }
    } catch (const Error& e) {
        m_services.messages.show(this, QStringLiteral("Database Error"),
                                 QStringLiteral("The pretest database could not be read to check the ID "
                                                "Number:\n%1")
                                     .arg(errorMessage(e)),
                                 MsgIcon::Critical);
    }
    return false;
}

void frmClientInfo::refuseDuplicateId()
{
    m_services.messages.show(this, QStringLiteral("Database Error"),
                             QStringLiteral("ID Number already exists.\nYou must enter a unique ID Number for each "
                                            "client.\nRe-enter another ID Number for this client."),
                             MsgIcon::Information);
    m_txtSSN->clear();
    m_txtSSN->setFocus(Qt::OtherFocusReason);
}

// The comparison is trimmed and ignores case. If the counter is 1 and age changes from "40" to
// "41", it becomes 2 and "41" is remembered, so changing it back to "40" counts again.
void frmClientInfo::countEdit(int index)
{
    if (m_editCounter >= kEditLimit)
        return;
    const QString now = fieldValue(index).trimmed();
    if (now.compare(m_remembered[static_cast<std::size_t>(index)].trimmed(), Qt::CaseInsensitive) == 0)
        return;
    ++m_editCounter;
    if (m_editCounter >= kEditLimit) {
        // The counter is pinned at the limit, and the locked screen stops any further counting.
        m_editCounter = kEditLimit;
        showEditLimit();
        lockFields();
        return;
    }
    // A further change of the same field counts again.
    m_remembered[static_cast<std::size_t>(index)] = now;
}

// m_locked stops leaveField from counting, and the focus moves to item 0 of the button row because
// every field is now disabled.
void frmClientInfo::lockFields()
{
    m_locked = true;
    for (int i = 0; i < FieldCount; ++i)
        field(i)->setEnabled(false);
    menuRow()->setFocusTo(0);
}

void frmClientInfo::showEditLimit()
{
    m_services.messages.show(this, QStringLiteral("Edit Limit Reached"),
                             QStringLiteral("This client's information has been edited\n3 times already. Further "
                                            "editing of this\ninformation is no longer permitted."),
                             MsgIcon::Information);
}

void frmClientInfo::informationOk()
{
    // Fields are checked first, then a scanned duplicate ID; continueFlag is set and the screen
    // closes only after a successful store.
    if (!fieldsAccepted() || scannedIdInUse())
        return;
    const bool stored = EditMode() ? storeEdit() : prepareNewRecord();
    if (!stored)
        return;
    m_session.flow.continueFlag = true;
    accept();
}

bool frmClientInfo::fieldsAccepted()
{
    for (int i = 0; i < FieldCount; ++i) {
        // Disabled fields are skipped. The first refusal stops the loop with the focus back in
        // that field.
        if (field(i)->isEnabled() && !checkField(i))
            return false;
    }
    return true;
}

bool frmClientInfo::scannedIdInUse()
{
    // Leaving the ID field checks it too, but a scanned ID may never have had the focus.
    if (EditMode() || m_session.flow.mode != Mode::Pretest || !m_txtSSN->isEnabled() || !idIsInUse(m_txtSSN->text()))
        return false;
    refuseDuplicateId();
    return true;
}

bool frmClientInfo::differsFrom(const ClientRecord& stored) const
{
    // Trimmed and case-sensitive, unlike countEdit, so a change of case alone is still saved.
    return m_txtName->text().trimmed() != fromRecord(stored.Name.str()) ||
           m_txtSSN->text().trimmed() != fromRecord(stored.SSN.str()) ||
           m_txtAge->text().trimmed() != fromRecord(stored.Age.str()) ||
           m_cmbGender->currentIndex() != codeRow(stored.Gender.str(), m_cmbGender->count()) ||
           m_cmbRace->currentIndex() != codeRow(stored.Race.str(), m_cmbRace->count()) ||
           m_cmbEducation->currentIndex() != codeRow(stored.Education.str(), m_cmbEducation->count()) ||
           m_cmbMarital->currentIndex() != codeRow(stored.Marital.str(), m_cmbMarital->count());
}

bool frmClientInfo::storeEdit()
{
    auto& records = m_session.records;
    const ClientRecord before = records.current();
    // Nothing to store: unchanged, or opened at the edit limit (nothing could change).
    if (!differsFrom(before) || (!ScanEditMode() && m_storedEditCount >= kEditLimit))
        return true;
    ClientRecord updated = before;
    if (!RecordToDB(updated))
        return false;
    // The list entry is set before the save, since SaveClientRecord writes the current entry; the
    // old value is put back if the save fails.
    records.current() = updated;
    try {
        records.SaveClientRecord(records.currentRecord());
    } catch (const Error& e) {
        // The save leaves the file and the pretest row as they were; so does the list.
        records.current() = before;
        m_services.messages.show(
            this, QStringLiteral("Client Information"),
            QStringLiteral("The client's information could not be saved:\n%1").arg(errorMessage(e)), MsgIcon::Critical);
        return false;
    }
    return true;
}

bool frmClientInfo::prepareNewRecord()
{
    auto& records = m_session.records;
    // A non-empty text from addRefusal means no entry may be added, and that text is shown.
    const std::string refusal = records.addRefusal();
    if (!refusal.empty()) {
        m_services.messages.show(this, QStringLiteral("Client Information"), QString::fromStdString(refusal),
                                 MsgIcon::Critical);
        return false;
    }
    // Saved and counted only with its answers.
    const int entry = records.recordCount() + 1;
    ClientRecord fresh = records.entry(entry);
    // A new client starts with kItemCount answers of '0' and a name that is not deleted.
    fresh.Responses = std::string(kItemCount, '0');
    fresh.NameDeleted = "0";
    if (!RecordToDB(fresh))
        return false;
    records.entry(entry) = fresh;
    // The new entry becomes current for the next screens.
    records.setCurrentRecord(entry);
    return true;
}

void frmClientInfo::cancelInput()
{
    // Clearing continueFlag tells the flow not to go on, then the screen closes without running
    // reject again.
    m_session.flow.continueFlag = false;
    closeCancelled();
}

} // namespace olp::gui
