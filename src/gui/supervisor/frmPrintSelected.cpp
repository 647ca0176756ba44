/*
 * Lets the user pick any number of clients from the session's client list and send their reports
 * to the printer, or into one PDF, through runClientReports. Row p of the list stands for record p
 * + 1, and selectedRecords relies on that. A MenuRow of four choices emits chosen with a command,
 * which choose dispatches. updateButtons enables the two output choices only while the list has a
 * current row. After a successful run, the last selected record becomes the current one, the
 * continue flag is set and the dialog accepts; Return to Main Menu clears the flag and rejects.
 */
#include "gui/supervisor/frmPrintSelected.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/Session.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/supervisor/ReportRun.h"

namespace olp::gui {

namespace {

const QString kListHelp = QStringLiteral("Use up or down arrow keys or mouse to select client.");

} // namespace

frmPrintSelected::frmPrintSelected(AppServices& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmPrintSelected"));
    setWindowTitle(QStringLiteral("Print Selected Reports"));
    m_MsgPanel = makeStatusLine(this);

    m_fraClients = new CaptionPanel(QStringLiteral("Client List"), this);
    m_fraClients->setObjectName(QStringLiteral("fraClientList"));
    m_fraClients->setHighlighted(false);
    m_list = new QListWidget(m_fraClients);
    m_list->setObjectName(QStringLiteral("lbNameDisplay"));
    // A click (or Space) turns a name on or off; the others stay as they are.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(qMax(fixed.pointSize(), font().pointSize()));
    m_list->setFont(fixed);
    // The minimum width is 30 fixed-pitch character widths plus 30 pixels.
    m_list->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QString(30, QLatin1Char('M'))) + 30, 300);
    m_list->installEventFilter(this);
    // The client list is read once, here, and is not refreshed while the dialog is open.
    const auto entries = m_services.session.clientListEntries();
    for (const std::string& entry : entries)
        m_list->addItem(QString::fromStdString(entry));
    m_fraClients->contentLayout()->addWidget(m_list);
    // Enabling follows the current row, not the selection, so a current row can exist with nothing
    // selected; printSelected catches that case with a message.
    connect(m_list, &QListWidget::currentRowChanged, this, &frmPrintSelected::updateButtons);

    auto* instructions = new QLabel(
        QStringLiteral("Click the names of the clients whose reports you want, or move with the arrow keys and press "
                       "Space. Selected names stay selected when they scroll out of view; click a name again to "
                       "drop it.\n\n"
                       "\"Select All\" selects every name.\n"
                       "\"Print Selected\" prints the selected reports.\n"
                       "\"Save Selected as PDF\" saves them in one PDF file instead.\n"
                       "\"Return to Main Menu\" cancels."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);
    instructions->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    instructions->setContentsMargins(8, 8, 8, 8);
    instructions->setMaximumWidth(280);
    instructions->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    // The choices are added in one order and laid out in another (print, PDF, select all, return);
    // they are looked up by command, not by position.
    m_row = new MenuRow(m_MsgPanel, this);
    QFrame* print = m_row->addChoice(QStringLiteral("Print Selected"), QStringLiteral("Print selected client reports"));
    QFrame* all =
        m_row->addChoice(QStringLiteral("Select All"), QStringLiteral("Select all client reports for printing"));
    QFrame* back =
        m_row->addChoice(QStringLiteral("Return to Main Menu"), QStringLiteral("Cancel selections and printing."));
    QFrame* pdf = m_row->addChoice(QStringLiteral("Save Selected as PDF"),
                                   QStringLiteral("Save the selected client reports in one PDF file."));
    m_row->setMinimumButtonWidth(200);
    connect(m_row, &MenuRow::chosen, this, &frmPrintSelected::choose);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(pdf);
    buttons->addWidget(all);
    buttons->addWidget(back);

    auto* side = new QVBoxLayout;
    side->addWidget(instructions);
    side->addStretch();
    side->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->addWidget(m_fraClients, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->addLayout(body);
    layout->addSpacing(8);
    layout->addWidget(m_MsgPanel);
    // The tab order follows the on-screen order of the buttons, not the order they were added.
    setTabOrderChain({m_list, m_row->cmdMenuChoice(PrintSelected), m_row->cmdMenuChoice(SaveSelectedPdf),
                      m_row->cmdMenuChoice(SelectAll), m_row->cmdMenuChoice(ReturnToMainMenu)});
    // Called once here, so with no current row yet, both output choices start disabled.
    updateButtons();
}

void frmPrintSelected::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    adjustSize();
    CenterForm(this);
    m_list->setFocus(Qt::OtherFocusReason);
}

void frmPrintSelected::updateButtons()
{
    // currentRow is -1 when the list has no current item, for example when it is empty.
    const bool current = m_list->currentRow() >= 0;
    m_row->cmdMenuChoice(PrintSelected)->setEnabled(current);
    m_row->cmdMenuChoice(SaveSelectedPdf)->setEnabled(current);
}

bool frmPrintSelected::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list) {
        if (event->type() == QEvent::FocusIn) {
            m_fraClients->setHighlighted(true);
            m_MsgPanel->setText(kListHelp);
        } else if (event->type() == QEvent::FocusOut) {
            m_fraClients->setHighlighted(false);
            m_MsgPanel->clear();
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::vector<int> frmPrintSelected::selectedRecords() const
{
    std::vector<int> records;
    // Records come out in ascending order, for example rows 0 and 2 selected give {1, 3}.
    for (int p = 0; p < m_list->count(); ++p)
        if (m_list->item(p)->isSelected())
            records.push_back(p + 1);
    return records;
}

void frmPrintSelected::choose(int command)
{
    switch (command) {
    case PrintSelected:
        printSelected(false);
        break;
    case SaveSelectedPdf:
        printSelected(true);
        break;
    case SelectAll:
        // After selecting every row, row 0 is made current with NoUpdate, which leaves the
        // selection as it is; the resulting currentRowChanged enables both output choices.
        m_list->selectAll();
        if (m_list->currentRow() < 0 && m_list->count() > 0)
            m_list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        break;
    // Return to Main Menu, and any command not handled above, ends the dialog with the continue
    // flag cleared.
    default:
        m_services.session.flow.continueFlag = false;
        reject();
        break;
    }
}

void frmPrintSelected::printSelected(bool pdf)
{
    const std::vector<int> records = selectedRecords();
    // Output choices can be enabled while nothing is selected, so an empty selection is checked
    // here.
    if (records.empty()) {
        m_services.messages.show(this, windowTitle(),
                                 QStringLiteral("No client is selected. Click the names of the clients whose reports "
                                                "you want, or choose \"Select All\"."),
                                 MsgIcon::Information);
        m_list->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto& session = m_services.session;
    // On false the run was stopped or failed and has already reported it; the dialog stays open
    // with the selection unchanged.
    if (!runClientReports(m_services, this, records, session.flow.reportOptions,
                          pdf ? ReportDestination::Pdf : ReportDestination::Printer))
        return;
    // Because records are ascending, back() is the highest selected record number.
    session.records.setCurrentRecord(records.back());
    session.flow.continueFlag = true;
    accept();
}

} // namespace olp::gui
