/*
 * Keys a client's answers into one grid per answer form and saves them to the current record. The
 * constructor builds the fixed widgets, then reads the question bank's answer forms, making a grid
 * for each form the first time one of its items appears. Every grid paints from the single buffer
 * m_buffer, which starts from the stored responses. Grid signals bring keys, clicks and focus
 * changes here: a digit goes into the buffer and moves the cursor, and an arrow key moves it
 * within a grid or to the next one. Save and Cancel close the dialog, and the flags
 * m_initialising, m_busy and m_closing keep handlers out while it is loading, moving or closing.
 */
#include "gui/administer/frmNewEntry.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Error.h"
#include "core/records/ClientRecord.h"
#include "core/testdef/QuestionBank.h"
#include "gui/administer/AnswerGrid.h"
#include "gui/administer/AnswerType.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

// Menu-row indices: Save is added first and Cancel second.
constexpr int kSave = 0;
constexpr int kCancel = 1;
constexpr int kGridGapTwips = 200;

const char* const kSaveHelp = "SAVE data, close this window and return to Main Menu";
const char* const kCancelHelp = "DISCARD data, close this window and return to Main Menu";

} // namespace

// loadForm must run first, because activateForm disables the menu buttons and places the grids
// inside m_frEntry.
frmNewEntry::frmNewEntry(AppServices& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    loadForm();
    activateForm();
}

frmNewEntry::~frmNewEntry()
{
    // ~QDialog hides a visible screen, and the focus leaving a grid then would reach
    // this half-destroyed screen; the grids stop reporting first.
    for (AnswerGrid* grid : m_grdResponses)
        disconnect(grid, nullptr, this, nullptr);
}

void frmNewEntry::loadForm()
{
    setObjectName(QStringLiteral("frmNewEntry"));
    setWindowTitle(QStringLiteral("Client Responses"));

    const ClientRecord& record = m_services.session.records.current();
    // The name is trimmed and converted from code page 1252. A TAdmin of "1" or "2" adds the test
    // label, and any other value adds nothing.
    QString heading = QString::fromStdString(cp1252ToUtf8(trimmed(record.Name.str())));
    if (record.TAdmin == "1")
        heading += QStringLiteral(" Pre-Test");
    else if (record.TAdmin == "2")
        heading += QStringLiteral(" Post-Test");
    m_lblClientName = new QLabel(heading, this);
    m_lblClientName->setObjectName(QStringLiteral("lblClientName"));
    m_lblClientName->setAlignment(Qt::AlignCenter);
    QFont headingFont = m_lblClientName->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    m_lblClientName->setFont(headingFont);

    m_frEntry = new QFrame(this);
    m_frEntry->setObjectName(QStringLiteral("frEntry"));
    m_frEntry->setFrameShape(QFrame::NoFrame);

    m_MsgPanel = makeStatusLine(this);
    m_menuRow = new MenuRow(m_MsgPanel, this);
    m_menuRow->setSpaceActivates(true);
    // The arrows move within the grids only.
    m_menuRow->setArrowsMove(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_menuRow->addChoice(QStringLiteral("Save"), QString::fromLatin1(kSaveHelp)));
    buttonRow->addSpacing(40);
    buttonRow->addWidget(m_menuRow->addChoice(QStringLiteral("Cancel"), QString::fromLatin1(kCancelHelp)));
    buttonRow->addStretch(1);
    m_menuRow->setMinimumButtonWidth(140);
    // Index 0 saves, and any other index cancels.
    connect(m_menuRow, &MenuRow::chosen, this, [this](int index) {
        if (index == kSave)
            saveResponses();
        else
            cancelResponses();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblClientName);
    layout->addSpacing(6);
    layout->addWidget(m_frEntry, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addLayout(buttonRow);
    layout->addSpacing(6);
    layout->addWidget(m_MsgPanel);
}

void frmNewEntry::activateForm()
{
    // While this is set, focus changes only clear the status line and keys are ignored, so a
    // half-built screen takes no answers.
    m_initialising = true;
    m_frEntry->hide();
    setButtonsEnabled(false);
    // Cancel is the only button on while the grids load, and it stays the only one if loading
    // fails.
    cmdMenuChoice(kCancel)->setEnabled(true);
    // A load failure is only stored here; showEvent reports it once the dialog is on screen.
    try {
        buildGrids();
    } catch (const Error& e) {
        m_loadError = errorMessage(e);
    } catch (const std::exception& e) {
        m_loadError = QStringLiteral("The question bank %1 cannot be read: %2")
                          .arg(QString::fromStdString(m_services.session.paths.questionBank), errorMessage(e));
    }
    if (!m_loadError.isEmpty()) {
        // Without grids nothing can be keyed; Cancel stays the way out.
        m_initialising = false;
        return;
    }

    // The buffer is always 147 characters. A shorter stored string fills only its front: a
    // 100-character one leaves items 101 to 147 as '0', and anything beyond 147 is dropped.
    m_buffer.assign(kItemCount, '0');
    const std::string& responses = m_services.session.records.current().Responses.str();
    std::copy_n(responses.begin(), std::min<std::size_t>(responses.size(), kItemCount), m_buffer.begin());
    // At least one grid exists here, since buildGrids throws when the table is empty, so front()
    // in placeGrids is valid.
    paintGrids();
    placeGrids();

    // Tab runs through the grids in the order they were created, then Save, then Cancel.
    std::vector<QWidget*> tabOrder(m_grdResponses.begin(), m_grdResponses.end());
    tabOrder.push_back(cmdMenuChoice(kSave));
    tabOrder.push_back(cmdMenuChoice(kCancel));
    setTabOrderChain(tabOrder);

    m_currentGrid = 0;
    m_grdResponses[0]->setCurrentRow(1);
    // Cleared before enterGrid, so the focus handler shows the legend and highlights row 1.
    m_initialising = false;
    m_busy = false;
    setButtonsEnabled(true);
    m_frEntry->show();
    enterGrid(0, 1);
}

void frmNewEntry::buildGrids()
{
    const std::string& bank = m_services.session.paths.questionBank;
    const std::vector<AnswerForm> rows = readAnswerForms(bank);
    if (rows.empty())
        throw Error("The question bank " + bank + " lists no items in its English table.", bank);
    for (const AnswerForm& row : rows) {
        // An item number outside the sheet has no place in the response string.
        if (row.ID < 1 || row.ID > kItemCount)
            throw Error("The question bank " + bank + " lists item " + std::to_string(row.ID) +
                            " in its English table; items are numbered 1 to " + std::to_string(kItemCount) + ".",
                        bank);
        // Items join their grid in table order. For example, a row whose second choice starts
        // "Somet" goes to the type-3 grid and becomes that grid's next row.
        gridForType(AnswerType::fromAnswer2(row.Answer2))->addItem(row.ID);
    }
}

// Finds the grid for a type by a linear search, or creates it with a section label. Both stay
// hidden until placeGrids. The grid keeps a pointer to the m_buffer object itself, so the assign
// in activateForm is seen by every grid.
AnswerGrid* frmNewEntry::gridForType(int type)
{
    for (AnswerGrid* grid : m_grdResponses)
        if (grid->answerType() == type)
            return grid;
    const auto index = m_grdResponses.size();
    auto* grid = new AnswerGrid(type, &m_buffer, m_frEntry);
    grid->setObjectName(QStringLiteral("grdResponses%1").arg(index));
    grid->hide();
    auto* label = new QLabel(QStringLiteral("Section %1").arg(index + 1), m_frEntry);
    label->setObjectName(QStringLiteral("lblSection%1").arg(index));
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    // The destructor disconnects these same four connections.
    connect(grid, &AnswerGrid::keyPressed, this, &frmNewEntry::gridKeyPress);
    connect(grid, &AnswerGrid::focusEntered, this, &frmNewEntry::gridGotFocus);
    connect(grid, &AnswerGrid::focusLeft, this, &frmNewEntry::gridLostFocus);
    connect(grid, &AnswerGrid::rowClicked, this, &frmNewEntry::gridRowClicked);
    m_grdResponses.push_back(grid);
    m_lblSection.push_back(label);
    return grid;
}

void frmNewEntry::paintGrids()
{
    for (AnswerGrid* grid : m_grdResponses) {
        grid->clearHighlight();
        grid->setCurrentRow(1);
        grid->viewport()->update();
    }
}

void frmNewEntry::placeGrids()
{
    // Grids side by side, a gap of 200 twips between them and at either end; the
    // frame is as wide as the group, so centring the frame centres the group.
    AnswerGrid* first = m_grdResponses.front();
    const int gap = first->twips(kGridGapTwips);
    // Every label uses the first label's height.
    const int labelHeight = m_lblSection.front()->sizeHint().height();
    int x = gap;
    int height = 0;
    // Example: with widths 100 and 120 and a scaled gap of 15, the grids sit at x = 15 and x =
    // 130, and the frame ends up 15+100+15+120+15 = 265 wide.
    for (std::size_t i = 0; i < m_grdResponses.size(); ++i) {
        AnswerGrid* grid = m_grdResponses[i];
        QLabel* label = m_lblSection[i];
        label->setGeometry(x, 0, grid->width(), labelHeight);
        grid->move(x, labelHeight);
        x += grid->width() + gap;
        height = std::max(height, labelHeight + grid->height());
        grid->show();
        label->show();
    }
    m_frEntry->setFixedSize(x, height + 2);
}

// Returns -1 for a grid that is not in the list, and the handlers ignore signals from such a grid.
int frmNewEntry::indexOf(const AnswerGrid* grid) const
{
    const auto it = std::find(m_grdResponses.begin(), m_grdResponses.end(), grid);
    return it == m_grdResponses.end() ? -1 : static_cast<int>(it - m_grdResponses.begin());
}

// The row is set before the focus moves, so the highlight lands on the row just chosen.
void frmNewEntry::enterGrid(int g, int row)
{
    AnswerGrid* grid = m_grdResponses[static_cast<std::size_t>(g)];
    grid->setCurrentRow(row);
    m_currentGrid = g;
    grid->setFocus(Qt::OtherFocusReason);
    // The focus-in handler does the same once the window is active; doing it here
    // keeps the cursor right while it is not (a screen still opening).
    gridGotFocus(grid);
}

void frmNewEntry::gridGotFocus(AnswerGrid* grid)
{
    const int g = indexOf(grid);
    if (g < 0)
        return;
    m_currentGrid = g;
    // While loading, or while Save is off (load error, save in progress), the grid gets focus
    // without a legend or highlight.
    if (m_initialising || !cmdMenuChoice(kSave)->isEnabled()) {
        m_MsgPanel->clear();
        return;
    }
    m_MsgPanel->setText(QString::fromLatin1(AnswerType::legend(grid->answerType())));
    grid->highlightRow(grid->currentRow());
}

void frmNewEntry::gridLostFocus(AnswerGrid* grid)
{
    // The grid keeps its current row, which is where it continues on return.
    grid->clearHighlight();
}

void frmNewEntry::gridRowClicked(AnswerGrid* grid, int row)
{
    grid->setCurrentRow(row);
    if (!m_initialising)
        grid->highlightRow(row);
}

// Down on a grid's last row hands over to advanceStep. Up on row 1 jumps to the last row of the
// previous grid, or beeps in the first grid. Left and Right are swallowed.
void frmNewEntry::gridKeyPress(AnswerGrid* grid, QKeyEvent* event)
{
    const int g = indexOf(grid);
    if (g < 0 || m_initialising || m_closing)
        return;
    const int row = grid->currentRow();
    switch (event->key()) {
    case Qt::Key_Down:
        if (row < grid->rowCount()) {
            grid->setCurrentRow(row + 1);
            grid->highlightRow(row + 1);
        } else {
            advanceStep(g, false);
        }
        return;
    case Qt::Key_Up:
        if (row > 1) {
            grid->setCurrentRow(row - 1);
            grid->highlightRow(row - 1);
        } else if (g > 0) {
            grid->clearHighlight();
            enterGrid(g - 1, m_grdResponses[static_cast<std::size_t>(g - 1)]->rowCount());
        } else {
            m_services.messages.beep();
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return; // a key that types nothing (Shift, F1, Page Down): not an answer
    const QChar c = text.at(0);
    // A digit counts only if it is alone and no higher than the type allows. In a type-1 grid
    // highestDigit is 2, so '3' beeps.
    if (text.size() == 1 && c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        const int digit = c.unicode() - '0';
        if (digit <= AnswerType::highestDigit(grid->answerType())) {
            acceptDigit(g, digit);
            return;
        }
    }
    m_services.messages.beep();
}

void frmNewEntry::acceptDigit(int g, int digit)
{
    AnswerGrid* grid = m_grdResponses[static_cast<std::size_t>(g)];
    const int row = grid->currentRow();
    // Item numbers map to buffer index item-1: if row 3 holds item 12, the digit goes to
    // m_buffer[11].
    m_buffer[static_cast<std::size_t>(grid->itemAt(row) - 1)] = static_cast<char>('0' + digit);
    grid->refreshRow(row);
    advanceStep(g, true);
}

// m_busy stops a nested call, for example one made while enterGrid moves the focus. The last row
// of a grid that is not the last one moves to the next grid's row 1. The last row of the last
// grid, already highlighted, beeps and stays. Otherwise a digit moves down one row, and Down on a
// last row that is not highlighted only highlights it.
void frmNewEntry::advanceStep(int g, bool moveDown)
{
    if (m_busy)
        return;
    m_busy = true;
    AnswerGrid* grid = m_grdResponses[static_cast<std::size_t>(g)];
    const int row = grid->currentRow();
    const bool lastRow = row == grid->rowCount();
    const bool lastGrid = g == static_cast<int>(m_grdResponses.size()) - 1;
    if (lastRow && !lastGrid) {
        grid->clearHighlight();
        enterGrid(g + 1, 1);
    } else if (lastRow && lastGrid && grid->highlightedRow() == row) {
        // The end of the sheet: the cursor stays on the last item.
        grid->highlightRow(row);
        m_services.messages.beep();
    } else {
        if (moveDown && !lastRow)
            grid->setCurrentRow(row + 1);
        grid->highlightRow(grid->currentRow());
    }
    m_busy = false;
}

QPushButton* frmNewEntry::cmdMenuChoice(int index) const
{
    return m_menuRow->cmdMenuChoice(index);
}

void frmNewEntry::setButtonsEnabled(bool enabled)
{
    // lastIndex is inclusive, so both Save and Cancel are covered.
    for (int i = 0; i <= m_menuRow->lastIndex(); ++i)
        m_menuRow->cmdMenuChoice(i)->setEnabled(enabled);
}

void frmNewEntry::saveResponses()
{
    if (m_closing || !m_loadError.isEmpty())
        return;
    setButtonsEnabled(false);
    m_MsgPanel->clear();
    RecordStore& store = m_services.session.records;
    ClientRecord& record = store.current();
    // Kept so that a failed save puts the record back, and the in-memory record stays as it was
    // before Save.
    const FixedText<kItemCount> before = record.Responses;
    record.Responses = m_buffer;
    try {
        store.SaveClientRecord(store.currentRecord());
        // Only a new record (EditMode off) is committed after its save.
        if (!store.EditMode)
            store.CommitNewRecord();
    } catch (const std::exception& e) {
        // Nothing is lost: the keyed answers stay on the screen for another try.
        record.Responses = before;
        m_services.messages.show(this, windowTitle(),
                                 QStringLiteral("The answers could not be saved.\n%1\n\nCorrect the cause and "
                                                "choose Save again, or choose Cancel.")
                                     .arg(errorMessage(e)),
                                 MsgIcon::Critical);
        setButtonsEnabled(true);
        cmdMenuChoice(kSave)->setFocus();
        return;
    }
    m_services.session.flow.continueFlag = true;
    m_closing = true;
    accept();
}

// Only a new client's record is blanked; a record opened in edit mode keeps what it had. The base
// reject is called directly, so the override does not run again.
void frmNewEntry::cancelResponses()
{
    if (m_closing)
        return;
    setButtonsEnabled(false);
    RecordStore& store = m_services.session.records;
    if (!store.EditMode)
        store.ClearCurrentRecord();
    m_services.session.flow.continueFlag = false;
    m_closing = true;
    QDialog::reject();
}

// Escape or closing the window runs the Cancel path, and m_closing keeps it from running twice.
void frmNewEntry::reject()
{
    cancelResponses();
}

void frmNewEntry::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterForm(this);
    // The load error is queued with a zero-delay timer so its message box opens over the dialog
    // once the dialog is shown, and m_loadErrorReported limits this to one report.
    if (!m_loadError.isEmpty() && !m_loadErrorReported) {
        m_loadErrorReported = true;
        QTimer::singleShot(0, this, &frmNewEntry::reportLoadError);
    }
}

void frmNewEntry::reportLoadError()
{
    m_services.messages.show(this, windowTitle(),
                             m_loadError + QStringLiteral("\nThe answers cannot be entered until the question bank "
                                                          "is restored."),
                             MsgIcon::Critical);
    // After the message is dismissed, the screen closes as a Cancel.
    cancelResponses();
}

} // namespace olp::gui
