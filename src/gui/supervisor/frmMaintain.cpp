/*
 * Lists every client in the session's pretest database in fixed-width lines. From there the user
 * can delete the chosen client after confirming, or write a listing to the report file and open
 * the report viewer. The constructor only builds the widgets, with the list panel hidden; the
 * first showEvent fills the list through RefreshNameDisplay, or says that the database is empty.
 * RefreshNameDisplay keeps m_entries and the list rows in step, index for index, and resets the
 * choice. chooseEntry maps the highlighted row back into m_entries, and deleteClient and printList
 * work from m_entries. eventFilter highlights the panel while the list has focus and turns Enter
 * into choosing the row.
 */
#include "gui/supervisor/frmMaintain.h"

#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Error.h"
#include "core/app/Session.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

const QString kLoadedHelp = QStringLiteral(
    "Use up or down arrow keys or mouse to select client. Select Cancel to quit and return to the main menu.");
const QString kUnreadableHelp =
    QStringLiteral("The client list cannot be read now. Select Cancel to return, then try again later.");
const QString kListHelp = QStringLiteral("Use up or down arrow keys or mouse to select the client you want to delete.");

} // namespace

frmMaintain::frmMaintain(AppServices& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmMaintain"));
    setWindowTitle(QStringLiteral("Maintain Database"));
    m_MsgPanel = makeStatusLine(this);

    m_fraNames = new CaptionPanel(QStringLiteral("Clients in Pretest Database"), this);
    m_fraNames->setObjectName(QStringLiteral("fraNames"));
    m_fraNames->setHighlighted(false);
    // The fixed-pitch font is never smaller than the dialog's own font, and using it for both
    // headings and rows keeps the columns lined up.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(qMax(fixed.pointSize(), font().pointSize()));
    auto* headings = new QLabel(m_fraNames);
    headings->setObjectName(QStringLiteral("lblHeadings"));
    headings->setFont(fixed);
    // Over the lines' "nnn- " the ID column starts, two blanks after it the name.
    headings->setText(QStringLiteral("     %1  %2")
                          .arg(QStringLiteral("ID Number").leftJustified(11), QStringLiteral("Client Name")));
    headings->setAutoFillBackground(true);
    headings->setBackgroundRole(QPalette::Base);
    headings->setForegroundRole(QPalette::Text);
    headings->setContentsMargins(4, 2, 4, 2);
    m_lbNames = new QListWidget(m_fraNames);
    m_lbNames->setObjectName(QStringLiteral("lbNames"));
    m_lbNames->setFont(fixed);
    m_lbNames->setSelectionMode(QAbstractItemView::SingleSelection);
    // In a fixed-pitch font this is the width of 46 characters of a list line.
    m_lbNames->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QString(46, QLatin1Char('M'))), 320);
    // The filter lets the dialog see the list's focus changes and its Enter key, handled in
    // eventFilter.
    m_lbNames->installEventFilter(this);
    // As in any list box, the highlighted row is the chosen one, however it got there.
    connect(m_lbNames, &QListWidget::itemSelectionChanged, this, &frmMaintain::chooseEntry);
    m_fraNames->contentLayout()->addWidget(headings);
    m_fraNames->contentLayout()->addWidget(m_lbNames);

    m_cmdNamesOK = new QPushButton(QStringLiteral("&Delete Client"), this);
    m_cmdNamesOK->setObjectName(QStringLiteral("cmdNamesOK"));
    m_cmdPrint = new QPushButton(QStringLiteral("&Print List"), this);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_cmdNamesCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdNamesCancel->setObjectName(QStringLiteral("cmdNamesCancel"));
    // Delete stays disabled until chooseEntry finds a valid row.
    m_cmdNamesOK->setEnabled(false);
    connect(m_cmdNamesOK, &QPushButton::clicked, this, &frmMaintain::deleteClient);
    connect(m_cmdPrint, &QPushButton::clicked, this, &frmMaintain::printList);
    connect(m_cmdNamesCancel, &QPushButton::clicked, this, &frmMaintain::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_cmdNamesOK, m_cmdPrint, m_cmdNamesCancel}) {
        // Enter on a focused button presses it; Enter in the list chooses the entry.
        button->setAutoDefault(true);
        button->setMinimumWidth(140);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    setTabOrderChain({m_lbNames, m_cmdNamesOK, m_cmdPrint, m_cmdNamesCancel});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->addWidget(m_fraNames);
    layout->addLayout(buttons);
    layout->addSpacing(8);
    layout->addWidget(m_MsgPanel);
    // The panel is shown only after RefreshNameDisplay has read the entries, so a failed or empty
    // read never shows an empty list.
    m_fraNames->hide();
}

void frmMaintain::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on each show, but the list is filled and the dialog centred only the first
    // time.
    if (m_shown)
        return;
    m_shown = true;
    // With no rows, the user gets a message and no list; Print is disabled, and Delete stays
    // disabled because nothing can be chosen.
    if (m_services.session.database.rowCount() > 0) {
        m_MsgPanel->setText(kLoadedHelp);
        RefreshNameDisplay();
    } else {
        m_services.messages.show(this, windowTitle(), QStringLiteral("Client pretest database is empty."),
                                 MsgIcon::Information);
        m_cmdPrint->setEnabled(false);
    }
    adjustSize();
    CenterForm(this);
    // Focus goes to the list when it has rows; otherwise it goes to Cancel, the one useful button
    // left.
    if (m_lbNames->count() > 0)
        m_lbNames->setFocus(Qt::OtherFocusReason);
    else
        m_cmdNamesCancel->setFocus(Qt::OtherFocusReason);
}

void frmMaintain::RefreshNameDisplay()
{
    auto& database = m_services.session.database;
    m_lbNames->clear();
    // The choice is reset here because indices into the old entries no longer match the list being
    // rebuilt.
    m_chosen = -1;
    m_selectedId.clear();
    m_cmdNamesOK->setEnabled(false);
    try {
        m_entries = pretestListEntries(database);
    } catch (const Error& e) {
        // An empty list would pass for an empty database; say what happened instead.
        m_entries.clear();
        m_fraNames->hide();
        m_cmdPrint->setEnabled(false);
        m_MsgPanel->setText(kUnreadableHelp);
        m_services.messages.show(
            this, windowTitle(),
            QStringLiteral("The list of clients in the pretest database cannot be read.\n%1").arg(errorMessage(e)),
            MsgIcon::Critical);
        m_cmdNamesCancel->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_fraNames->show();
    // Every row is listed, however many there are: nothing is left out unseen.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_lbNames->addItem(
            QString::fromStdString(cp1252ToUtf8(maintainListLine(static_cast<int>(i) + 1, m_entries[i]))));
    // Print List is enabled only when at least one entry was read.
    m_cmdPrint->setEnabled(!m_entries.empty());
}

void frmMaintain::chooseEntry()
{
    const QList<QListWidgetItem*> selected = m_lbNames->selectedItems();
    // The row is -1 when nothing is selected; the bounds check keeps m_chosen a valid index into
    // m_entries or -1.
    const int row = selected.isEmpty() ? -1 : m_lbNames->row(selected.front());
    if (row < 0 || row >= static_cast<int>(m_entries.size())) {
        m_chosen = -1;
        m_selectedId.clear();
        m_cmdNamesOK->setEnabled(false);
        return;
    }
    m_chosen = row;
    // The line is rebuilt with the same 1-based number RefreshNameDisplay gave it, for example
    // number 1 for row 0, so the ID taken from it is the one the user sees.
    const std::string line = maintainListLine(row + 1, m_entries[static_cast<std::size_t>(row)]);
    m_selectedId = QString::fromStdString(cp1252ToUtf8(selectedIdOfLine(line)));
    m_cmdNamesOK->setEnabled(true);
}

void frmMaintain::deleteClient()
{
    // With nothing chosen this does nothing; the disabled button normally prevents the call.
    if (m_chosen < 0)
        return;
    const MsgAnswer answer =
        m_services.messages.show(this, QStringLiteral("Confirm Delete"),
                                 m_selectedId + QStringLiteral("\nAre you sure you want to delete this client?"),
                                 MsgIcon::Question, MsgButtons::OkCancel);
    if (answer != MsgAnswer::Ok)
        return;
    // The row the user chose goes, even where two rows should share an ID.
    const PretestListEntry entry = m_entries[static_cast<std::size_t>(m_chosen)];
    try {
        m_services.session.database.deleteClient(entry.rowId, entry.ssn);
    } catch (const Error& e) {
        m_services.messages.show(this, windowTitle(),
                                 QStringLiteral("The client %1 could not be deleted from the pretest database; "
                                                "nothing was changed.\n%2")
                                     .arg(m_selectedId.trimmed(), errorMessage(e)),
                                 MsgIcon::Critical);
        return;
    }
    // After a successful delete, the list is reread so that numbering and m_entries match the
    // database; this also clears the choice and disables Delete.
    RefreshNameDisplay();
    m_lbNames->setFocus(Qt::OtherFocusReason);
}

void frmMaintain::printList()
{
    // The current date, as MM/dd/yyyy, goes into the listing.
    const std::string date = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
    try {
        // The listing is built from m_entries as last read, not reread from the database; if the
        // write throws, the viewer is not opened.
        writeFileAtomically(m_services.session.paths.reportFile, clientDatabaseListing(m_entries, date));
    } catch (const Error& e) {
        m_services.messages.show(this, windowTitle(), errorMessage(e), MsgIcon::Critical);
        return;
    }
    m_services.opener().open(ScreenId::ViewReport, this);
}

void frmMaintain::cancel()
{
    // Clearing the continue flag before rejecting tells the session flow not to go on from this
    // screen.
    m_services.session.flow.continueFlag = false;
    reject();
}

bool frmMaintain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lbNames) {
        // The panel highlight and the help text follow the list's focus, and the status line is
        // cleared when focus leaves.
        if (event->type() == QEvent::FocusIn) {
            m_fraNames->setHighlighted(true);
            m_MsgPanel->setText(kListHelp);
        } else if (event->type() == QEvent::FocusOut) {
            m_fraNames->setHighlighted(false);
            m_MsgPanel->clear();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The focus frame alone (no row highlighted yet) is chosen by Enter.
                if (m_lbNames->selectedItems().isEmpty() && m_lbNames->currentItem())
                    m_lbNames->currentItem()->setSelected(true);
                if (m_cmdNamesOK->isEnabled())
                    m_cmdNamesOK->setFocus(Qt::TabFocusReason);
                // Returning true consumes Enter, so it never reaches the dialog's default-button
                // handling; once a row is chosen, focus moves to Delete, and a second Enter
                // presses it.
                return true;
            }
        }
    }
    // Every other event, and every event for other widgets, goes to the base class.
    return QDialog::eventFilter(watched, event);
}

} // namespace olp::gui
