/*
 * Runs the supervisor options screen: four tabs (reports, verify, delete names, database) above a
 * current-client panel and an Execute / Main Menu button row. Execute goes through choose, execute
 * and hasDataFor, then by tab to runReports, verifyData, deleteNames or opening another screen,
 * and the dialog closes afterwards. The one exception is a posttest report run with no report
 * option checked, which leaves the dialog open. State is shared through the session: the record
 * store (current record, EditMode), flow (mode, pretestChosen, reportOptions, nameListOnly,
 * continueFlag) and the report file path. On the reports tab, the comparison box and the four
 * print choices limit each other, and m_rememberedChoice restores the print choice when the user
 * returns to the tab.
 */
#include "gui/supervisor/frmSupervisorOptions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Error.h"
#include "core/app/Session.h"
#include "core/supervisor/DeleteNames.h"
#include "gui/dataout/DatabaseChoices.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/kit/SecretCodeGate.h"
#include "gui/supervisor/ReportRun.h"
#include "gui/supervisor/StoreButtons.h"

namespace olp::gui {

namespace {

const QString kVerifyComment = QStringLiteral(
    "This option gives you the opportunity to re-enter the client's responses from the answer sheet. After you enter "
    "the responses, any differences from what was just entered and what was previously stored will be reported. "
    "This gives you the opportunity to correct any data entry errors.");
const QString kDeleteNamesComment = QStringLiteral(
    "USE WITH CAUTION! This option deletes the names of all clients in the record file for good; they cannot be "
    "brought back. All other associated client data, demographics and responses will NOT be deleted. Use it to "
    "keep your clients' identities confidential once every report has been printed.");
const QString kDatabaseComment = QStringLiteral(
    "This option enables you to maintain the pretest database that is stored on your computer. You may delete "
    "clients from the pretest database that have completed the posttest(s) and are no longer in the program or are "
    "not needed in the database.");
// Shown by hasDataFor when the reports tab (current-client choice) or the verify tab has no
// counted current record.
const QString kNoClientSelected =
    QStringLiteral("No client is selected.\nChoose a client in the client list of the main menu first.");
const QString kReportOptionHelp = QStringLiteral("Press the Space bar or click to check or clear the report option.");
const QString kPrintChoiceHelp = QStringLiteral("Use the arrow keys or mouse to choose print operation.");

// The message titles of the tabs when there is nothing to work on.
QString emptyTitle(int tab)
{
    // The default branch serves the database tab and any other index.
    switch (tab) {
    case frmSupervisorOptions::ReportsTab:
        return QStringLiteral("Print Report");
    case frmSupervisorOptions::VerifyTab:
        return QStringLiteral("Verify Data");
    case frmSupervisorOptions::DeleteNamesTab:
        return QStringLiteral("Delete Names");
    default:
        return QStringLiteral("Maintain Database");
    }
}

// Changes only the bold flag and keeps the rest of the widget's font. It marks checked report
// options and the focused print choice.
void setBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

// Contents of a coloured panel keep the window's own colours, so that they stay
// readable on the blue and the cyan panel alike.
QWidget* plainArea(QWidget* parent)
{
    auto* area = new QWidget(parent);
    // Without autofill the parent panel's colour would show through and the palette set here would
    // not be painted.
    area->setAutoFillBackground(true);
    area->setPalette(QApplication::palette());
    return area;
}

} // namespace

frmSupervisorOptions::frmSupervisorOptions(AppServices& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmSupervisorOptions"));
    setWindowTitle(QStringLiteral("Supervisor Options"));
    m_MsgPanel = makeStatusLine(this);

    // setPanelColour repaints this frame's Window colour, so it needs autofill to show. The tab
    // widget inside is reset to the application palette, so only the frame's border area changes
    // colour.
    m_tabPanel = new QFrame(this);
    m_tabPanel->setObjectName(QStringLiteral("pnlSupervisorOperations"));
    m_tabPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_tabPanel->setLineWidth(2);
    m_tabPanel->setAutoFillBackground(true);
    m_tabs = new QTabWidget(m_tabPanel);
    m_tabs->setObjectName(QStringLiteral("sstSupervisorOperations"));
    m_tabs->setAutoFillBackground(true);
    m_tabs->setPalette(QApplication::palette());
    m_tabs->addTab(buildReportsTab(), QStringLiteral("&Reports"));
    m_tabs->addTab(buildCommentTab(kVerifyComment), QStringLiteral("&Verify Data"));
    m_tabs->addTab(buildCommentTab(kDeleteNamesComment), QStringLiteral("&Delete Names"));
    QWidget* databaseTab = buildCommentTab(kDatabaseComment);
    // buildCommentTab gives its page a QVBoxLayout holding the comment frame and then a stretch.
    // Inserting at 1 places the choices between them, and the static_cast depends on that layout.
    m_databaseChoices = new DatabaseChoices(databaseTab);
    static_cast<QVBoxLayout*>(databaseTab->layout())->insertWidget(1, m_databaseChoices);
    // The widget addStoreButtons returns is the one that becomes the tab page.
    m_tabs->addTab(addStoreButtons(m_services, databaseTab, this), QStringLiteral("D&atabase"));
    // The tab bar's focus drives the panel colour through eventFilter.
    m_tabs->tabBar()->installEventFilter(this);
    auto* tabLayout = new QVBoxLayout(m_tabPanel);
    tabLayout->setContentsMargins(6, 6, 6, 6);
    tabLayout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmSupervisorOptions::tabChanged);

    m_fraClient = new CaptionPanel(QStringLiteral("Current Client"), this);
    m_fraClient->setObjectName(QStringLiteral("fraCurrentClient"));
    m_fraClient->setHighlighted(false);
    m_lblNameDisplay = new QLabel(m_fraClient);
    m_lblNameDisplay->setObjectName(QStringLiteral("lblNameDisplay"));
    m_lblNameDisplay->setAlignment(Qt::AlignCenter);
    m_lblNameDisplay->setAutoFillBackground(true);
    m_lblNameDisplay->setPalette(QApplication::palette());
    m_lblNameDisplay->setContentsMargins(6, 3, 6, 3);
    // The label is at least as wide as 28 'M's in the dialog font, so a long name does not resize
    // the dialog.
    m_lblNameDisplay->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QString(28, QLatin1Char('M'))));
    m_fraClient->contentLayout()->addWidget(m_lblNameDisplay);

    m_row = new MenuRow(m_MsgPanel, this);
    m_row->setSpaceActivates(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_row->addChoices(
        buttons,
        {{QStringLiteral("Execute Selection"), QStringLiteral("Perform the selected operation.")},
         {QStringLiteral("Go to Main Menu"), QStringLiteral("Close the Utilities window returning to the Main Menu.")}},
        200);
    buttons->addStretch();
    connect(m_row, &MenuRow::chosen, this, &frmSupervisorOptions::choose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->addWidget(m_tabPanel);
    layout->addWidget(m_fraClient, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->addSpacing(8);
    layout->addWidget(m_MsgPanel);

    // Tab moves from the tab bar through the three report options and the four print choices to
    // the button row. Controls on the other tab pages are not in this chain.
    std::vector<QWidget*> chain{m_tabs->tabBar(), m_chkPostReport, m_chkSumPage, m_chkComparison};
    for (QAbstractButton* choice : m_printChoices->buttons())
        chain.push_back(choice);
    setTabOrderChain(chain);
    m_row->chainTabOrder(chain.back());

    // The states a freshly opened screen starts in.
    const bool posttest = m_services.session.flow.mode == Mode::Posttest;
    m_chkPostReport->setEnabled(posttest);
    m_chkComparison->setEnabled(posttest);
    m_printChoices->button(CurrentClient)->setChecked(true);
    if (posttest) {
        m_chkComparison->setChecked(true);
        // setChecked does not emit clicked, so the comparison's effect on the print choices is
        // applied by calling the slot directly.
        comparisonClicked(true);
    }
    showClientName();
    setPanelColour(false);
}

QWidget* frmSupervisorOptions::buildReportsTab()
{
    // The page has no parent until addTab takes it over.
    auto* page = new QWidget;
    auto* fraReportOptions = new CaptionPanel(QStringLiteral("Choose Report Option"), page);
    fraReportOptions->setObjectName(QStringLiteral("fraReportOptions"));
    fraReportOptions->setHighlighted(false);
    QWidget* boxes = plainArea(fraReportOptions);
    auto* boxesLayout = new QVBoxLayout(boxes);
    m_chkPostReport = new QCheckBox(QStringLiteral("Print Posttest Report"), boxes);
    m_chkPostReport->setObjectName(QStringLiteral("chkPostReport"));
    m_chkSumPage = new QCheckBox(QStringLiteral("One-page summary report"), boxes);
    m_chkSumPage->setObjectName(QStringLiteral("chkSumPage"));
    m_chkComparison = new QCheckBox(QStringLiteral("Print Comparison Report"), boxes);
    m_chkComparison->setObjectName(QStringLiteral("chkComparison"));
    for (QCheckBox* box : {m_chkPostReport, m_chkSumPage, m_chkComparison}) {
        boxesLayout->addWidget(box);
        box->installEventFilter(this);
        // toggled fires for checks made in code as well as by the user, so the bold state always
        // follows the box.
        connect(box, &QCheckBox::toggled, this, [this, box] { showChecked(box); });
    }
    // clicked fires only for user clicks. The constructor and pretestIdAccepted change the box in
    // code without running this slot.
    connect(m_chkComparison, &QCheckBox::clicked, this, &frmSupervisorOptions::comparisonClicked);
    fraReportOptions->contentLayout()->addWidget(boxes);

    auto* fraPrintOption = new CaptionPanel(QStringLiteral("Print Option"), page);
    fraPrintOption->setObjectName(QStringLiteral("fraPrintOption"));
    fraPrintOption->setHighlighted(false);
    QWidget* choices = plainArea(fraPrintOption);
    auto* choicesLayout = new QVBoxLayout(choices);
    m_printChoices = new QButtonGroup(this);
    const QString captions[] = {
        QStringLiteral("Print above current client's report"),
        QStringLiteral("Select and print a range of reports"),
        QStringLiteral("Print all clients' reports"),
        QStringLiteral("Save all clients' reports as one PDF file"),
    };
    // Each button's id is its index in captions; checkedId and button() elsewhere use these ids.
    for (int i = 0; i < 4; ++i) {
        auto* choice = new QRadioButton(captions[i], choices);
        choice->setObjectName(QStringLiteral("optPrintOption%1").arg(i));
        choice->installEventFilter(this);
        m_printChoices->addButton(choice, i);
        choicesLayout->addWidget(choice);
    }
    // idClicked covers mouse and key presses on a button. A choice selected by focus alone reaches
    // printChoiceSelected through eventFilter.
    connect(m_printChoices, &QButtonGroup::idClicked, this, &frmSupervisorOptions::printChoiceSelected);
    fraPrintOption->contentLayout()->addWidget(choices);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(fraReportOptions, 0, Qt::AlignTop);
    layout->addWidget(fraPrintOption, 1, Qt::AlignTop);
    return page;
}

QWidget* frmSupervisorOptions::buildCommentTab(const QString& comment)
{
    auto* page = new QWidget;
    auto* frame = new CaptionPanel(QStringLiteral("Option Comments"), page);
    frame->setHighlighted(false);
    auto* text = new QLabel(comment, frame);
    text->setObjectName(QStringLiteral("lblComment"));
    text->setWordWrap(true);
    text->setAutoFillBackground(true);
    text->setPalette(QApplication::palette());
    text->setContentsMargins(8, 8, 8, 8);
    text->setMinimumHeight(120);
    frame->contentLayout()->addWidget(text);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch();
    return page;
}

// The dialog is sized to its contents and centred each time it is shown, then focus goes to
// Execute.
void frmSupervisorOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    adjustSize();
    CenterForm(this);
    m_row->setFocusTo(ExecuteSelection);
}

ReportOptions frmSupervisorOptions::reportOptions() const
{
    return {m_chkPostReport->isChecked(), m_chkSumPage->isChecked(), m_chkComparison->isChecked()};
}

// The highlight colour shows while the tab bar has focus, and the plain colour otherwise.
void frmSupervisorOptions::setPanelColour(bool focused)
{
    QPalette pal = m_tabPanel->palette();
    pal.setColor(QPalette::Window, focused ? kHighlightColor : kPlainColor);
    m_tabPanel->setPalette(pal);
}

void frmSupervisorOptions::showChecked(QCheckBox* box)
{
    setBold(box, box->isChecked());
}

// A comparison is made for one client, so checking it disables every print choice and pins the
// current-client choice. Clearing it checks the posttest report, so a posttest run still has an
// option checked and runReports does not refuse.
void frmSupervisorOptions::comparisonClicked(bool checked)
{
    if (checked) {
        for (QAbstractButton* choice : m_printChoices->buttons())
            choice->setEnabled(false);
        m_rememberedChoice = CurrentClient;
        m_printChoices->button(CurrentClient)->setChecked(true);
    } else {
        m_chkPostReport->setEnabled(true);
        m_chkPostReport->setChecked(true);
        for (QAbstractButton* choice : m_printChoices->buttons())
            choice->setEnabled(true);
    }
}

void frmSupervisorOptions::printChoiceSelected(int index)
{
    // The remembered choice is restored by tabChanged when the user comes back to the reports tab.
    m_rememberedChoice = index;
    // In posttest mode, picking any print choice other than the current client disables the
    // comparison box.
    if (m_services.session.flow.mode == Mode::Posttest)
        m_chkComparison->setEnabled(index == CurrentClient);
}

void frmSupervisorOptions::tabChanged(int index)
{
    // Switching to the tab already shown does nothing, so the status text and the choices are not
    // reset.
    if (index == m_rememberedTab)
        return;
    m_rememberedTab = index;
    switch (index) {
    case ReportsTab:
        m_MsgPanel->clear();
        showClientName();
        if (QAbstractButton* choice = m_printChoices->button(m_rememberedChoice))
            choice->setChecked(true);
        break;
    case VerifyTab:
        m_MsgPanel->setText(QStringLiteral("Click Execute to perform data verification."));
        showClientName();
        break;
    case DeleteNamesTab:
        m_MsgPanel->setText(QStringLiteral("Click Execute to perform delete names operation."));
        // Deleting names affects every client, so the panel shows all clients instead of one name.
        m_lblNameDisplay->setText(QStringLiteral("All Clients"));
        break;
    // The database tab leaves the status line and the name panel as they were.
    default:
        break;
    }
}

void frmSupervisorOptions::showClientName()
{
    const RecordStore& records = m_services.session.records;
    // Three cases: no records, a current record outside the counted range, or the name of the
    // current record with surrounding spaces removed.
    if (records.recordCount() == 0)
        m_lblNameDisplay->setText(QStringLiteral("No Clients"));
    else if (!hasCountedCurrentClient())
        m_lblNameDisplay->setText(QStringLiteral("No Client Selected"));
    else
        m_lblNameDisplay->setText(QString::fromStdString(records.entry(records.currentRecord()).Name.utf8()).trimmed());
}

bool frmSupervisorOptions::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only watches focus: every event is still passed to the base class and goes on to
    // the watched widget.
    if (watched == m_tabs->tabBar()) {
        if (event->type() == QEvent::FocusIn)
            setPanelColour(true);
        else if (event->type() == QEvent::FocusOut)
            setPanelColour(false);
    } else if (qobject_cast<QCheckBox*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            m_MsgPanel->setText(kReportOptionHelp);
    } else if (auto* choice = qobject_cast<QRadioButton*>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            // The focused choice is the chosen one, however the focus came: what is bold runs.
            if (!choice->isChecked() && choice->isEnabled()) {
                choice->setChecked(true);
                printChoiceSelected(m_printChoices->id(choice));
            }
            setBold(choice, true);
            m_MsgPanel->setText(kPrintChoiceHelp);
        } else if (event->type() == QEvent::FocusOut) {
            setBold(choice, false);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every way of closing passes through done (accept, reject and Escape alike), so EditMode is
// always cleared when the screen goes away.
void frmSupervisorOptions::done(int result)
{
    m_services.session.records.EditMode = false;
    QDialog::done(result);
}

void frmSupervisorOptions::choose(int command)
{
    if (command == GoToMainMenu) {
        reject();
        return;
    }
    execute();
}

bool frmSupervisorOptions::hasDataFor(int tab)
{
    auto& session = m_services.session;
    // The database tab checks the pretest database rows; the other tabs check the record file.
    const bool empty = tab == DatabaseTab ? session.database.rowCount() == 0 : session.records.recordCount() == 0;
    if (empty) {
        m_services.messages.show(this, emptyTitle(tab),
                                 QStringLiteral("Cannot perform this function.\nDatabase empty."),
                                 MsgIcon::Information);
        return false;
    }
    // After a cancelled entry the current record is the new, uncounted one: a report of
    // it would be blank, and Verify would save it into the record file.
    const bool onCurrentClient =
        tab == VerifyTab || (tab == ReportsTab && m_printChoices->checkedId() == CurrentClient);
    if (onCurrentClient && !hasCountedCurrentClient()) {
        m_services.messages.show(this, emptyTitle(tab), kNoClientSelected, MsgIcon::Information);
        return false;
    }
    return true;
}

bool frmSupervisorOptions::hasCountedCurrentClient() const
{
    const RecordStore& records = m_services.session.records;
    // Records are numbered from 1. With 5 records, a current record of 6 is the new, uncounted
    // entry, and this returns false.
    return records.currentRecord() >= 1 && records.currentRecord() <= records.recordCount();
}

void frmSupervisorOptions::execute()
{
    const int tab = m_tabs->currentIndex();
    // Exports and outcomes read the record files too, and say themselves when empty.
    if (tab == DatabaseTab && m_databaseChoices->choice() != DatabaseChoices::Maintain) {
        m_services.opener().open(
            m_databaseChoices->choice() == DatabaseChoices::Export ? ScreenId::Export : ScreenId::Outcomes, this);
        accept();
        return;
    }
    // When there is nothing to work on, the message is shown and the options dialog closes as
    // well.
    if (!hasDataFor(tab)) {
        accept();
        return;
    }
    switch (tab) {
    case ReportsTab:
        // Only a refusal for missing report options returns false, and that keeps the dialog open
        // so the user can check one.
        if (!runReports())
            return;
        break;
    case VerifyTab:
        verifyData();
        break;
    case DeleteNamesTab:
        deleteNames();
        break;
    case DatabaseTab:
        m_services.opener().open(ScreenId::Maintain, this);
        break;
    default:
        break;
    }
    accept();
}

bool frmSupervisorOptions::runReports()
{
    auto& session = m_services.session;
    // The check applies only in posttest mode; in pretest mode the posttest and comparison boxes
    // are disabled.
    if (session.flow.mode == Mode::Posttest && !m_chkPostReport->isChecked() && !m_chkComparison->isChecked()) {
        m_services.messages.show(
            this, QStringLiteral("Reports"),
            QStringLiteral("At least one of the report options\nmust be checked before continuing."),
            MsgIcon::Critical);
        return false;
    }
    // A failed code check still counts as handled, so the options dialog closes.
    if (!secretCodeGate(m_services, this))
        return true;
    switch (m_printChoices->checkedId()) {
    case SelectedClients:
        // The options are stored in flow before the print-selected screen opens, because that
        // screen reads them from there.
        m_services.session.flow.reportOptions = reportOptions();
        m_services.opener().open(ScreenId::PrintSelected, this);
        break;
    case AllClients:
        runAllClients(false);
        break;
    case AllClientsPdf:
        runAllClients(true);
        break;
    default:
        reportCurrentClient();
        break;
    }
    return true;
}

bool frmSupervisorOptions::choosePretest()
{
    auto& session = m_services.session;
    // The type-test screen is opened to choose a name only. continueFlag is cleared first, so
    // closing that screen without choosing counts as a cancel. nameListOnly is reset afterwards so
    // later openings behave normally.
    session.flow.nameListOnly = true;
    session.flow.continueFlag = false;
    m_services.opener().open(ScreenId::TypeTest, this);
    session.flow.nameListOnly = false;
    return session.flow.continueFlag && session.flow.pretestChosen;
}

bool frmSupervisorOptions::pretestIdAccepted()
{
    auto& session = m_services.session;
    // Surrounding spaces are ignored, so IDs differing only in padding count as matching.
    if (session.records.current().SSN.trimmed() == session.records.pretestCopy.SSN.trimmed())
        return true;
    const MsgAnswer answer = m_services.messages.show(
        this, QStringLiteral("Data Error"), QStringLiteral("Pretest-Posttest ID Numbers do not match. Proceed anyway?"),
        MsgIcon::Question, MsgButtons::YesNo);
    if (answer == MsgAnswer::Yes)
        return true;
    // A No drops the chosen pretest and clears the comparison box, so the next attempt starts with
    // a fresh choice.
    session.flow.pretestChosen = false;
    m_chkComparison->setChecked(false);
    return false;
}

void frmSupervisorOptions::reportCurrentClient()
{
    auto& session = m_services.session;
    if (m_chkComparison->isChecked()) {
        // An existing pretest choice is reused; otherwise the user picks one, and cancelling ends
        // the report.
        if (!session.flow.pretestChosen && !choosePretest())
            return;
        // However the pretest was chosen, a comparison of two people is only made on purpose.
        if (!pretestIdAccepted())
            return;
    }
    try {
        BusyPointer busy;
        ProduceReport(session, reportOptions());
    } catch (const Error& e) {
        // pretestChosen is cleared on failure and after viewing, so each comparison asks for its
        // pretest again.
        session.flow.pretestChosen = false;
        // What was written before the failure is no report.
        QFile::remove(QString::fromStdString(session.paths.reportFile));
        m_services.messages.show(this, QStringLiteral("Print Report"), errorMessage(e), MsgIcon::Critical);
        return;
    }
    m_services.opener().open(ScreenId::ViewReport, this);
    session.flow.pretestChosen = false;
}

void frmSupervisorOptions::runAllClients(bool pdf)
{
    auto& records = m_services.session.records;
    std::vector<int> all;
    // Records are numbered from 1: with 3 records the list is {1, 2, 3}.
    for (int n = 1; n <= records.recordCount(); ++n)
        all.push_back(n);
    // The current record is set back to the first client only when the run reports success.
    if (runClientReports(m_services, this, all, reportOptions(),
                         pdf ? ReportDestination::Pdf : ReportDestination::Printer))
        records.setCurrentRecord(1);
}

void frmSupervisorOptions::verifyData()
{
    auto& records = m_services.session.records;
    // EditMode is on only while the verify screen is open; done clears it again in case the screen
    // is left another way.
    records.EditMode = true;
    m_services.opener().open(ScreenId::Verify, this);
    records.EditMode = false;
}

void frmSupervisorOptions::deleteNames()
{
    const auto& session = m_services.session;
    // The full path of the record file is shown with the platform's separators, so the user can
    // see which file loses its names.
    const QString file = QString::fromStdString(session.records.recordFilePath());
    const QString which = session.flow.mode == Mode::Posttest ? QStringLiteral("posttest") : QStringLiteral("pretest");
    // No is the default: two presses of Enter must not remove every name for good.
    const MsgAnswer answer = m_services.messages.show(
        this, QStringLiteral("WARNING!"),
        QStringLiteral("The client names are about to be deleted from all tests in the %1 record file\n%2\n"
                       "Do this only after all reports have been printed: a deleted name cannot be brought back."
                       "\n\nAre you SURE you want to do this?")
            .arg(which, QDir::toNativeSeparators(file)),
        MsgIcon::Critical, MsgButtons::YesNoDefaultNo);
    if (answer != MsgAnswer::Yes)
        return;
    try {
        BusyPointer busy;
        // Qualified with olp:: so the call reaches the core function and not this class's
        // deleteNames.
        olp::deleteNames(m_services.session.records);
    } catch (const Error& e) {
        m_services.messages.show(this, QStringLiteral("Delete Names"), errorMessage(e), MsgIcon::Critical);
        return;
    }
    m_services.messages.show(this, QStringLiteral("Delete Names"),
                             QStringLiteral("Process complete. Press Enter to continue."), MsgIcon::Information);
}

} // namespace olp::gui
