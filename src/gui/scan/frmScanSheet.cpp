/*
 * A menu of four choices for reading a client's answer sheet. A scan or an image file runs
 * runScan: it asks for the name, gets the page through the sheet source, and reads the marks
 * against the question bank's items. It then fills the next free client record and opens the
 * client info, court history and new entry screens in turn. The dialog closes Accepted only when
 * session.flow.continueFlag is true, and only a saved review sets it. Printing a blank sheet
 * returns to the menu.
 */
#include "gui/scan/frmScanSheet.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>

#include "core/Error.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/kit/SheetSource.h"
#include "sheet/AnswerSheet.h"
#include "sheet/Scanner.h"
#include "sheet/SheetImageFile.h"

namespace olp::gui {

namespace {

const QString kTitle = QStringLiteral("Scan Answer Sheet");

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace

frmScanSheet::frmScanSheet(AppServices& services, QWidget* parent)
    : MenuDialog(QStringLiteral("frmScanSheet"), kTitle, QStringLiteral("Read the Client's Answer Sheet"),
                 QStringLiteral("fraScanSource"), parent),
      m_services(services)
{
    panel()->addChoices(
        {{QStringLiteral("Scan with Scanner"),
          QStringLiteral("Scan the completed answer sheet now: colour, 100 dpi, the whole legal-size page.")},
         {QStringLiteral("Read Image File"),
          QStringLiteral("Read a completed answer sheet scanned before: a PNG, JPEG, TIFF or BMP image file.")},
         {QStringLiteral("Print Blank Answer Sheet"),
          QStringLiteral("Print a blank answer sheet on legal paper, in colour, at actual size.")},
         {QStringLiteral("Cancel"), QStringLiteral("Do not scan. Return to the Main Menu.")}},
        300);
    setStatusWidth(488);
}

// The indices follow the order of addChoices; the default case is Cancel.
void frmScanSheet::choose(int index)
{
    switch (index) {
    case ScanWithScanner:
        runScan(true);
        break;
    case ReadImageFile:
        runScan(false);
        break;
    case PrintBlankSheet:
        printBlankSheet();
        break;
    default:
        m_services.session.flow.continueFlag = false;
        finish();
        break;
    }
}

void frmScanSheet::runScan(bool fromScanner)
{
    auto& session = m_services.session;
    // Cleared first, so that every early return through finish() closes the dialog as Rejected.
    session.flow.continueFlag = false;
    const InputBoxResult name = m_services.opener().runInputBox(
        {QStringLiteral("Client Name Input"), QStringLiteral("Enter the name of client to be scanned."), 25, false},
        this);
    if (name.cancelled)
        return finish();

    const std::optional<scan::RgbImage> page = obtainPage(fromScanner, name.inputValue);
    if (!page)
        return finish();
    const std::optional<scan::SheetReading> reading = readPage(*page);
    if (!reading)
        return finish();
    reviewReading(name.inputValue, *reading);
    finish();
}

std::optional<scan::RgbImage> frmScanSheet::obtainPage(bool fromScanner, const QString& name)
{
    SheetSource& source = m_services.sheetSource();
    if (!fromScanner) {
        // An empty file name is a cancelled dialog and ends the scan quietly.
        const QString file = source.imageFileName(this);
        if (file.isEmpty())
            return std::nullopt;
        try {
            BusyPointer busy;
            return sheet::loadSheetImage(file.toStdString());
        } catch (const Error& e) {
            m_services.messages.show(this, QStringLiteral("Image File"), errorMessage(e), MsgIcon::Critical);
            return std::nullopt;
        }
    }
    // Any answer but OK ends the scan.
    if (m_services.messages.show(this, QStringLiteral("PLW Test Scan"),
                                 QStringLiteral("Insert answer sheet for ") + name +
                                     QStringLiteral("\n(face down, top first) into scanner."),
                                 MsgIcon::Information, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return std::nullopt;
    try {
        BusyPointer busy;
        return source.acquirePage(this);
    } catch (const sheet::AcquireError& e) {
        // The scan ends here: going on would read whatever page an earlier scan left.
        ShowReady();
        // For example, number 5 gives "Error '5, " then the error text and a full stop. The
        // advice, when there is any, goes on its own line.
        QString message = QStringLiteral("Error '") + QString::number(e.number()) + QStringLiteral(", ") +
                          errorMessage(e) + QLatin1Char('.');
        if (!e.advice().empty())
            message += QLatin1Char('\n') + text(e.advice());
        m_services.messages.show(this, QStringLiteral("Twain Error"), message, MsgIcon::Critical);
        return std::nullopt;
    }
}

std::optional<scan::SheetReading> frmScanSheet::readPage(const scan::RgbImage& page)
{
    auto& session = m_services.session;
    BusyPointer busy;
    // The marks are prepared before the images are kept, so both the raw page and the prepared
    // marks are stored.
    const scan::MarkImage marks = scan::PrepareImage(page);
    try {
        scan::keepScanImages(session.paths.home, page, marks);
    } catch (const Error& e) {
        // The images only let staff look at what was scanned; reading goes on without them.
        ShowReady();
        m_services.messages.show(this, kTitle, errorMessage(e), MsgIcon::Warning);
    }
    std::vector<scan::ScanItem> items;
    scan::SheetReading reading;
    try {
        // The items are read from the question bank on every scan, and their errors take the same
        // path as errors reading the sheet.
        items = scan::readScanItems(session.paths.questionBank);
        reading = scan::readSheet(marks, items);
    } catch (const Error& e) {
        ShowReady();
        // A missing box adds the aborting-scan line after the error text.
        if (scan::isMissingBox(e.text()))
            m_services.messages.show(this, QStringLiteral("Scan Error"),
                                     errorMessage(e) + QLatin1Char('\n') + QString::fromLatin1(scan::kMsgAbortingScan),
                                     MsgIcon::Critical);
        else
            m_services.messages.show(this, QStringLiteral("Scan Error"), errorMessage(e), MsgIcon::Critical);
        return std::nullopt;
    }
    // Where this sheet's zones lay belongs to this reading alone: the question bank is
    // never written while scanning, so a crash here cannot leave it unusable.
    return reading;
}

void frmScanSheet::reviewReading(const QString& name, const scan::SheetReading& reading)
{
    auto& session = m_services.session;
    auto& records = session.records;
    // A full record set shows its refusal and touches no record.
    if (records.isFull()) {
        m_services.messages.show(this, kTitle, text(records.addRefusal()), MsgIcon::Critical);
        return;
    }
    // The next free record slot. A copy of the slot is taken before it is filled, so that it can
    // be put back.
    const int entry = records.recordCount() + 1;
    const ClientRecord before = records.entry(entry);
    ClientRecord& scanned = records.entry(entry);
    std::string cp1252;
    // The typed name is converted from UTF-8 to Windows-1252 before it goes into the record.
    utf8ToCp1252(name.toStdString(), cp1252);
    scanned.Name = cp1252;
    scanned.SSN = reading.ID;
    scanned.Age = reading.Age;
    scanned.Gender = reading.codes[0];
    scanned.Race = reading.codes[1];
    scanned.Education = reading.codes[2];
    scanned.Marital = reading.codes[3];
    scanned.FirstConviction = reading.FirstConviction;
    scanned.TotalArrests = reading.arrests[0];
    scanned.DomesticArrests = reading.arrests[1];
    scanned.AlcoholArrests = reading.arrests[2];
    scanned.DrugArrests = reading.arrests[3];
    scanned.AssaultArrests = reading.arrests[4];

    records.EditMode = false;
    // Scan edit mode lasts only for the review screens and is cleared afterwards whatever the
    // outcome.
    records.ScanEditMode = true;
    session.flow.continueFlag = false;
    bool saved = false;
    // Each screen opens only if the one before returned true. continueFlag is cleared before each
    // screen, so each one's result is its own.
    if (openFlowScreen(m_services, ScreenId::ClientInfo, this)) {
        session.flow.continueFlag = false;
        if (openFlowScreen(m_services, ScreenId::CourtHistory, this)) {
            // The responses are copied only once the court history screen is accepted, and into
            // the current record.
            records.current().Responses = reading.Responses;
            session.flow.continueFlag = false;
            saved = openFlowScreen(m_services, ScreenId::NewEntry, this);
        }
    }
    records.ScanEditMode = false;
    // A review that did not end in a save leaves no scanned values behind.
    if (!saved && records.recordCount() < entry)
        records.entry(entry) = before;
    session.flow.continueFlag = saved;
}

// The items are read before the print dialog, so a question bank that cannot be read fails before
// the user is asked anything.
void frmScanSheet::printBlankSheet()
{
    auto& session = m_services.session;
    std::vector<scan::ScanItem> items;
    try {
        items = scan::readScanItems(session.paths.questionBank);
    } catch (const Error& e) {
        m_services.messages.show(this, QStringLiteral("Print Blank Answer Sheet"), errorMessage(e), MsgIcon::Critical);
        return;
    }
    std::unique_ptr<QPrinter> printer = m_services.sheetSource().printer(this);
    if (!printer)
        return;
    QString why;
    {
        BusyPointer busy;
        // An empty string from printAnswerSheet means the sheet was printed; anything else is the
        // reason it was not.
        why = sheet::printAnswerSheet(*printer, items, session.codes);
    }
    if (!why.isEmpty())
        m_services.messages.show(this, QStringLiteral("Print Blank Answer Sheet"), why, MsgIcon::Critical);
    // The dialog stays open with the focus back on the print choice.
    menuRow()->setFocusTo(PrintBlankSheet);
}

void frmScanSheet::finish()
{
    done(m_services.session.flow.continueFlag ? QDialog::Accepted : QDialog::Rejected);
}

// Closing the window or pressing Escape clears the flag, so the caller sees a cancelled scan.
void frmScanSheet::reject()
{
    m_services.session.flow.continueFlag = false;
    QDialog::reject();
}

} // namespace olp::gui
