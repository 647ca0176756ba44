/*
 * The main window of the program: a menu bar, a column of five commands held by a MenuRow, a
 * client list and two status lines. A chosen command arrives in runCommand as an index. runCommand
 * starts a flow whose screens open one after another through openFlowScreen and stop when one
 * returns false. When the flow ends, runCommand shows the commands again and calls activate, which
 * refreshes the list, the labels and which commands are enabled. Selecting a list entry makes that
 * client the session's current record, which the edit flow reads. A one-second timer reapplies the
 * Num Lock option. closeEvent closes the session once.
 */
#include "gui/shell/frmMainMenu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Error.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/KeyboardState.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/shell/ScreenRegistry.h"
#include "gui/shell/frmAbout.h"

namespace olp::gui {

namespace {

// Shown on the status line while the client list has the focus.
const char* const kListHelp = "Use up or down arrow keys or mouse to select client.";

// The number before the first "-" of a client list entry; a "-" in the name does not matter.
int entryNumber(const QString& entry)
{
    // "12-Smith" gives 12, and "12-Lee-Ann" also gives 12 because only the first section is read.
    // Text that is not a number gives 0, which selectionChanged rejects as outside 1..recordCount.
    bool ok = false;
    const int n = entry.section(QLatin1Char('-'), 0, 0).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// The Num Lock setter starts as setKeyboardNumLock; keepNumLock does nothing when it is empty.
frmMainMenu::frmMainMenu(AppServices& services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_numLockSetter(setKeyboardNumLock)
{
    setObjectName(QStringLiteral("frmMainMenu"));
    setWindowTitle(QStringLiteral("OLP Pre-Post Inventory"));
    buildMenuBar();
    auto* central = new QWidget(this);
    setCentralWidget(central);
    // The status line must exist before buildCommands, because the MenuRow is built with it.
    m_MsgPanel = makeStatusLine(central);
    buildCommands(central);
    buildClientList(central);
    arrange(central);
    // Runs last, because it chains the tab order through the list and commands built above.
    setUpKeyboard();
    resize(900, 640);
}

void frmMainMenu::buildMenuBar()
{
    // Exit and About act at once, Options holds the two ticked options.
    m_mnuExit = menuBar()->addAction(QStringLiteral("E&xit!"));
    auto* options = menuBar()->addMenu(QStringLiteral("&Options"));
    m_mnuNumLock = options->addAction(QStringLiteral("&Num Lock Always On"));
    m_mnuNumLock->setCheckable(true);
    m_mnuPrintDOS = options->addAction(QStringLiteral("&Print to DOS port"));
    m_mnuPrintDOS->setCheckable(true);
    m_mnuAbout = menuBar()->addAction(QStringLiteral("&About..."));
    m_mnuExit->setObjectName(QStringLiteral("mnuExit"));
    m_mnuNumLock->setObjectName(QStringLiteral("mnuNumLock"));
    m_mnuPrintDOS->setObjectName(QStringLiteral("mnuPrintDOS"));
    m_mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    // Exit goes through runCommand, just like the Exit Application command.
    connect(m_mnuExit, &QAction::triggered, this, [this] { runCommand(ExitApplication); });
    connect(m_mnuNumLock, &QAction::triggered, this, [this](bool on) { setNumLockOption(on); });
    connect(m_mnuPrintDOS, &QAction::triggered, this, [this](bool on) { setPrintDOSOption(on); });
    connect(m_mnuAbout, &QAction::triggered, this, &frmMainMenu::showAbout);
    // Escape from the open menu and Tab on the bar both hand the keyboard back to the screen.
    m_mnuOptions = options;
    // Key presses on the open menu and on the bar go to eventFilter and from there to
    // menuKeyPressed.
    m_mnuOptions->installEventFilter(this);
    menuBar()->installEventFilter(this);
}

void frmMainMenu::buildCommands(QWidget* central)
{
    auto* frame = new QFrame(central);
    m_frMainMenu = frame;
    m_frMainMenu->setObjectName(QStringLiteral("frMainMenu"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The flows hide the commands; the client list stays where it is meanwhile.
    QSizePolicy commandsPolicy = m_frMainMenu->sizePolicy();
    commandsPolicy.setRetainSizeWhenHidden(true);
    m_frMainMenu->setSizePolicy(commandsPolicy);
    m_row = new MenuRow(m_MsgPanel, this);
    auto* commands = new QVBoxLayout(m_frMainMenu);
    commands->setContentsMargins(10, 10, 10, 10);
    commands->setSpacing(8);
    // The switch-mode entry starts with no help text; activate sets its caption and help to suit
    // the current mode.
    m_row->addChoices(
        commands,
        {{QStringLiteral("Edit Current Client"), QStringLiteral("Edit client's information.")},
         {QStringLiteral("Add New Client"),
          QStringLiteral("Enter a new client. Test client on computer or enter data from answer sheet.")},
         {QStringLiteral("Supervisor Options"),
          QStringLiteral("Print client report, verify data entry, delete client names or maintain pretest database.")},
         {QStringLiteral("Switch to Posttest"), QString()},
         {QStringLiteral("Exit Application"), QStringLiteral("Quit the program.")}},
        230);
    // The chosen index goes straight to runCommand.
    connect(m_row, &MenuRow::chosen, this, &frmMainMenu::runCommand);
}

void frmMainMenu::buildClientList(QWidget* central)
{
    m_fraClient = new CaptionPanel(QStringLiteral("Client List"), central);
    m_fraClient->setObjectName(QStringLiteral("fraClient"));
    m_lbNameDisplay = new QListWidget(m_fraClient);
    m_lbNameDisplay->setObjectName(QStringLiteral("lbNameDisplay"));
    m_lbNameDisplay->setSelectionMode(QAbstractItemView::SingleSelection);
    // Names are fixed-width fields; a fixed-pitch font keeps the list in columns.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed font is never smaller than the window's own point size.
    fixed.setPointSize(qMax(fixed.pointSize(), font().pointSize()));
    m_lbNameDisplay->setFont(fixed);
    // Wide enough for 30 'M' characters plus 30 px, and at least 280 px tall.
    m_lbNameDisplay->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QString(30, QLatin1Char('M'))) + 30, 280);
    m_fraClient->contentLayout()->addWidget(m_lbNameDisplay);
    // The filter handles the frame highlight, the empty-list case and the first arrow key.
    m_lbNameDisplay->installEventFilter(this);
    connect(m_lbNameDisplay, &QListWidget::itemSelectionChanged, this, &frmMainMenu::selectionChanged);
}

void frmMainMenu::arrange(QWidget* central)
{
    auto* logo = new QLabel(central);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setPixmap(makerLogo(96));
    auto* title = new QLabel(programTitle(), central);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 6);
    title->setFont(titleFont);

    auto* header = new QHBoxLayout;
    header->addStretch(1);
    header->addWidget(logo);
    header->addSpacing(12);
    header->addWidget(title);
    header->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addStretch(1);
    body->addWidget(m_frMainMenu, 0, Qt::AlignVCenter);
    body->addSpacing(24);
    body->addWidget(m_fraClient, 0);
    body->addStretch(1);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(12, 12, 12, 6);
    layout->addStretch(1);
    layout->addLayout(header);
    layout->addSpacing(16);
    layout->addLayout(body);
    layout->addStretch(1);
    // The frames sit half of 1000 twips above the middle of the space over the status line.
    layout->addSpacing(1000 / 15);
    // Which store holds the pretests, so that a desk on the server can tell.
    m_lblStore = makeStatusLine(central);
    m_lblStore->setObjectName(QStringLiteral("lblStore"));
    m_lblStore->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_MsgPanel, 1);
    statusRow->addWidget(m_lblStore);
    layout->addLayout(statusRow);
}

void frmMainMenu::setUpKeyboard()
{
    // The list comes first so that the keyboard starts there; the commands follow in index order.
    m_row->chainTabOrder(m_lbNameDisplay);
    // Edit stays off until a client entry is selected.
    m_row->cmdMenuChoice(EditCurrentClient)->setEnabled(false);

    m_numLockTimer = new QTimer(this);
    // Each second keepNumLock reapplies the option, so a key press that turns Num Lock off is
    // undone within a second.
    m_numLockTimer->setInterval(1000);
    connect(m_numLockTimer, &QTimer::timeout, this, &frmMainMenu::keepNumLock);
    m_numLockTimer->start();
}

frmMainMenu::~frmMainMenu() = default;

void frmMainMenu::activate()
{
    auto& session = m_services.session;
    m_row->ResetMenuHighlights();
    // With no records the current record is 0, which doEditCurrentClient rejects.
    if (session.records.recordCount() == 0)
        session.records.setCurrentRecord(0);
    RefreshNameDisplay();
    // Shows the server location when the session uses one, and a fixed text otherwise.
    m_lblStore->setText(session.usesServer()
                            ? QStringLiteral("Pretests: server %1")
                                  .arg(QString::fromStdString(session.database.serverSettings().where()))
                            : QStringLiteral("Pretests: this computer's file"));
    // Add is disabled once the record list is full.
    m_row->cmdMenuChoice(AddNewClient)->setEnabled(!session.records.isFull());
    // RefreshNameDisplay has just cleared the selection, so Edit starts disabled.
    m_row->cmdMenuChoice(EditCurrentClient)->setEnabled(false);
    const bool pretest = session.flow.mode == Mode::Pretest;
    m_row->cmdMenuChoice(SwitchMode)
        ->setText(pretest ? QStringLiteral("Switch to Posttest") : QStringLiteral("Switch to Pretest"));
    m_row->setHelpText(SwitchMode,
                       pretest ? QStringLiteral("Switch to Posttest data disk and refresh client names display.")
                               : QStringLiteral("Switch to Pretest data disk and refresh client names display."));
    // Every visible modeless dialog is closed unless the edit flow is marked as running.
    if (!m_editFlowRunning)
        closeOtherScreens();
    // A focused button keeps its panel lit after the reset above, and its help text, which
    // the switch command has just changed, on the status line.
    if (QWidget* focused = QApplication::focusWidget(); focused && m_row->indexOf(focused) >= 0) {
        const int index = m_row->indexOf(focused);
        m_row->HighlightMenuChoice(index);
        m_MsgPanel->setText(m_row->helpText(index));
    }
}

void frmMainMenu::RefreshNameDisplay()
{
    // Blocks selectionChanged during the refill, so clearing the list does not change the current
    // record.
    const QSignalBlocker block(m_lbNameDisplay);
    m_lbNameDisplay->clear();
    for (const std::string& entry : m_services.session.clientListEntries())
        m_lbNameDisplay->addItem(QString::fromStdString(entry));
    // No row is current or selected afterwards; the user picks again.
    m_lbNameDisplay->setCurrentRow(-1);
    m_lbNameDisplay->clearSelection();
}

void frmMainMenu::closeOtherScreens()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        // Only visible, modeless dialogs other than this window are closed; modal dialogs are left
        // alone.
        if (w != this && w->isVisible() && qobject_cast<QDialog*>(w) && !static_cast<QDialog*>(w)->isModal())
            w->close();
    }
}

void frmMainMenu::updateEditEnabled()
{
    // Edit is enabled exactly while a list entry is selected.
    m_row->cmdMenuChoice(EditCurrentClient)->setEnabled(!m_lbNameDisplay->selectedItems().isEmpty());
}

void frmMainMenu::selectionChanged()
{
    const auto selected = m_lbNameDisplay->selectedItems();
    if (!selected.isEmpty()) {
        const int n = entryNumber(selected.first()->text());
        // Numbers outside 1..recordCount are ignored, and the current record stays as it was.
        if (n >= 1 && n <= m_services.session.records.recordCount())
            m_services.session.records.setCurrentRecord(n);
    }
    updateEditEnabled();
}

bool frmMainMenu::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_mnuOptions || watched == menuBar()) && event->type() == QEvent::KeyPress)
        return menuKeyPressed(watched, static_cast<QKeyEvent*>(event));
    if (watched == m_lbNameDisplay) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // The list never takes the focus while it is empty: the focus goes to Add New Client
            // and the event is consumed.
            if (m_lbNameDisplay->count() == 0) {
                m_row->setFocusTo(AddNewClient);
                updateEditEnabled();
                return true;
            }
            m_fraClient->setHighlighted(true);
            m_MsgPanel->setText(QString::fromLatin1(kListHelp));
            updateEditEnabled();
            break;
        case QEvent::FocusOut:
            m_fraClient->setHighlighted(false);
            m_MsgPanel->clear();
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // With nothing selected yet, the first arrow selects the entry under the cursor
            // instead of skipping past it.
            if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
                m_lbNameDisplay->selectedItems().isEmpty() && m_lbNameDisplay->count() > 0) {
                // Uses the current row, or row 0 when there is none. With current row 3 and
                // nothing selected, Down selects row 3 instead of row 4.
                const int row = m_lbNameDisplay->currentRow() >= 0 ? m_lbNameDisplay->currentRow() : 0;
                m_lbNameDisplay->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
                return true;
            }
            // Deferred until the list has handled the key, so the check sees the new selection.
            QTimer::singleShot(0, this, &frmMainMenu::updateEditEnabled);
            break;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMainMenu::menuKeyPressed(QObject* watched, QKeyEvent* key)
{
    // Left to itself the bar keeps the keyboard after its menu closes: no button shows
    // the focus and Tab does nothing until a second Escape.
    if (watched == m_mnuOptions && key->key() == Qt::Key_Escape) {
        m_mnuOptions->close();
        leaveMenuBar();
        return true;
    }
    if (watched == menuBar() && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
        leaveMenuBar();
        if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == this)
            moveFocusInTabOrder(focused, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return false;
}

void frmMainMenu::leaveMenuBar()
{
    // When the bar does not have the focus there is no keyboard mode to end.
    if (!menuBar()->hasFocus())
        return;
    // Escape on the bar ends its keyboard mode and gives the focus back where it was.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(menuBar(), &escape);
}

void frmMainMenu::runCommand(int index)
{
    // Errors from a flow do not end the program: the pointer is reset, the error is shown, and the
    // commands are still restored below.
    try {
        switch (index) {
        case EditCurrentClient:
            doEditCurrentClient();
            break;
        case AddNewClient:
            doAddNewClient();
            break;
        case SupervisorOptions:
            doSupervisorOptions();
            break;
        case SwitchMode:
            doSwitchMode();
            break;
        case ExitApplication:
            // Exit returns before activate; closeEvent closes the session.
            close();
            return;
        default:
            return;
        }
    } catch (const std::exception& e) {
        ShowReady();
        m_services.messages.show(this, windowTitle(), unexpectedErrorMessage(e), MsgIcon::Critical);
    }
    // Every flow may have hidden the commands, so they are shown on every path except Exit.
    m_frMainMenu->show();
    activate();
}

bool frmMainMenu::openScreen(ScreenId id)
{
    return openFlowScreen(m_services, id, this);
}

void frmMainMenu::doEditCurrentClient()
{
    auto& session = m_services.session;
    // Runs only for a current record within 1..recordCount.
    if (session.records.currentRecord() < 1 || session.records.currentRecord() > session.records.recordCount())
        return;
    session.records.EditMode = true;
    session.records.ScanEditMode = false;
    m_editFlowRunning = true;
    m_frMainMenu->hide();
    // Its destructor runs on every way out, including an exception thrown to runCommand. It clears
    // the flag and EditMode and shows the commands.
    struct Restore
    {
        frmMainMenu* menu;
        ~Restore()
        {
            menu->m_editFlowRunning = false;
            menu->m_services.session.records.EditMode = false;
            menu->m_frMainMenu->show();
        }
    } restore{this};

    // Each screen opens only when the one before it returned true: ClientInfo, then CourtHistory,
    // then NewEntry.
    if (!openScreen(ScreenId::ClientInfo))
        return;
    session.flow.continueFlag = false;
    if (!openScreen(ScreenId::CourtHistory))
        return;
    openScreen(ScreenId::NewEntry);
}

void frmMainMenu::doAddNewClient()
{
    auto& session = m_services.session;
    // A non-empty text means the add is refused; it is shown as information, and nothing is hidden
    // or opened.
    const std::string refusal = session.records.addRefusal();
    if (!refusal.empty()) {
        m_services.messages.show(this, QStringLiteral("Add New Client"), QString::fromStdString(refusal),
                                 MsgIcon::Information);
        return;
    }
    session.records.EditMode = false;
    session.records.ScanEditMode = false;
    m_frMainMenu->hide();
    // The entry-method screen opens only when the test-type screen returned true.
    if (openScreen(ScreenId::TypeTest))
        openScreen(ScreenId::SelectEntryMethod);
    // The pretest picked for this client belongs to this flow only: left standing, it
    // would slip into the next comparison report of whichever client is current then.
    session.flow.pretestChosen = false;
    m_frMainMenu->show();

    // Completed or cancelled, the keyboard goes back to where the user started, ready for
    // the next client. Hiding the commands moved it to the client list meanwhile. A full
    // record list takes no more, and the activation that follows disables the command.
    if (session.records.isFull())
        m_lbNameDisplay->setFocus(Qt::OtherFocusReason);
    else
        m_row->setFocusTo(AddNewClient);
}

void frmMainMenu::doSupervisorOptions()
{
    m_services.session.records.EditMode = false;
    openScreen(ScreenId::SupervisorOptions);
}

void frmMainMenu::doSwitchMode()
{
    auto& session = m_services.session;
    // Switches to whichever mode is not current.
    const Mode other = session.flow.mode == Mode::Pretest ? Mode::Posttest : Mode::Pretest;
    try {
        // The busy pointer lasts only for the load, and ends even when the load throws.
        BusyPointer busy;
        session.loadRecordFile(other);
    } catch (const Error& e) {
        // The mode has switched, but its record file was refused (too many records):
        // the list stays empty and saves to that file stay blocked.
        m_services.messages.show(this, windowTitle(), errorMessage(e), MsgIcon::Critical);
    }
    // Refreshed even after a refused load, so the list shows the new mode's records, or none.
    RefreshNameDisplay();
    m_row->cmdMenuChoice(EditCurrentClient)->setEnabled(false);
}

void frmMainMenu::showAbout()
{
    // A new dialog each time, deleted on close. Being modeless, it leaves the main menu usable
    // while it is open.
    auto* about = new frmAbout(m_services, this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->setSplash(false);
    about->setModal(false);
    // Without a window manager nothing hands the keyboard back when it closes.
    connect(about, &QDialog::finished, this, [this] {
        if (isVisible())
            activateWindow();
    });
    about->show();
}

void frmMainMenu::readOptions()
{
    auto& session = m_services.session;
    session.flow.numLock = session.settings.NumLock();
    session.flow.printDOS = session.settings.PrintDOS();
    // setChecked does not emit triggered, so reading the options does not save them back.
    m_mnuNumLock->setChecked(session.flow.numLock);
    m_mnuPrintDOS->setChecked(session.flow.printDOS);
}

void frmMainMenu::setNumLockOption(bool on)
{
    auto& session = m_services.session;
    // The flow and the tick change even when saving fails; a failed save gives only a warning.
    session.flow.numLock = on;
    m_mnuNumLock->setChecked(on);
    try {
        session.settings.setNumLock(on);
    } catch (const Error& e) {
        m_services.messages.show(this, QStringLiteral("Options"), errorMessage(e), MsgIcon::Warning);
    }
    // Applied at once instead of at the next timer tick.
    keepNumLock();
}

void frmMainMenu::setPrintDOSOption(bool on)
{
    auto& session = m_services.session;
    session.flow.printDOS = on;
    m_mnuPrintDOS->setChecked(on);
    try {
        session.settings.setPrintDOS(on);
    } catch (const Error& e) {
        m_services.messages.show(this, QStringLiteral("Options"), errorMessage(e), MsgIcon::Warning);
    }
}

void frmMainMenu::keepNumLock()
{
    // With no setter installed, nothing is applied.
    if (m_numLockSetter)
        m_numLockSetter(m_services.session.flow.numLock);
}

void frmMainMenu::bringToFront()
{
    // A minimized window is restored first, because show alone would leave it minimized.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void frmMainMenu::closeEvent(QCloseEvent* event)
{
    // The flag keeps a second close event from stopping the timer and closing the session again.
    if (!m_closed) {
        m_numLockTimer->stop();
        m_services.session.close();
        m_closed = true;
    }
    QMainWindow::closeEvent(event);
}

} // namespace olp::gui
