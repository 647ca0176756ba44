/*
 * Asks whether a new client takes a pretest or a posttest and, for a posttest, which pretest
 * client from the pretest database it follows. The type frame (a MenuPanel) and the name frame (a
 * list plus an OK/Cancel MenuRow) share one status line, and only one of the two frames is visible
 * at a time. The outcome goes back through session state: finish() sets flow.continueFlag,
 * chooseName sets flow.pretestChosen, and the new client's entry (record count + 1) gets TAdmin
 * and, once a pretest is picked, a carried Truthfulness score. With flow.nameListOnly set, the
 * constructor goes straight to the name list.
 */
#include "gui/shell/frmTypeTest.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Error.h"
#include "core/scoring/CarriedScore.h"
#include "core/scoring/ScaleScoring.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MenuPanel.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

const char* const kTypeHelp = "Use up or down arrow keys or mouse to select the type of test to "
                              "enter. Select Cancel to quit and return to the main menu.";
const char* const kNamesHelp = "Use up or down arrow keys or mouse to select client.";
const char* const kOkHelp = "Click OK or press Enter to select this client for Posttest entry. "
                            "Select Cancel to quit and return to the main menu.";
// The number of characters pretestSelected reads after the entry's dash as the ID; it is also the
// width the heading pads "ID Number" to.
constexpr int kIdWidth = 11;

} // namespace

frmTypeTest::frmTypeTest(AppServices& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmTypeTest"));
    setWindowTitle(QStringLiteral("Type of Test"));
    m_MsgPanel = makeStatusLine(this);

    m_fraType = new MenuPanel(QStringLiteral("Select Type of Test"), m_MsgPanel, this);
    m_fraType->setObjectName(QStringLiteral("fraTypeTest"));
    const QString typeHelp = QString::fromLatin1(kTypeHelp);
    m_fraType->addChoices({{QStringLiteral("Pre-Test"), typeHelp},
                           {QStringLiteral("Post-Test"), typeHelp},
                           {QStringLiteral("Cancel"), typeHelp}});
    m_typeRow = m_fraType->row();
    connect(m_typeRow, &MenuRow::chosen, this, &frmTypeTest::chooseType);

    m_fraNames = new CaptionPanel(QStringLiteral("Select Client from Pretest Database"), this);
    m_fraNames->setObjectName(QStringLiteral("fraPretestNames"));
    // The list and its headings use the same fixed-pitch font so their columns line up; its size
    // is never smaller than the dialog's own font.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(qMax(fixed.pointSize(), font().pointSize()));
    auto* headings = new QLabel(m_fraNames);
    headings->setFont(fixed);
    // Over the entries' "n-" the ID column starts.
    headings->setText(QStringLiteral("  %1 %2").arg(QStringLiteral("ID Number").leftJustified(kIdWidth),
                                                    QStringLiteral("Client Name")));
    // A strip in the list's own colours, readable on the blue and the cyan frame alike.
    headings->setAutoFillBackground(true);
    headings->setBackgroundRole(QPalette::Base);
    headings->setForegroundRole(QPalette::Text);
    headings->setContentsMargins(4, 2, 4, 2);
    m_names = new QListWidget(m_fraNames);
    m_names->setObjectName(QStringLiteral("lstPretestNames"));
    m_names->setFont(fixed);
    m_names->setSelectionMode(QAbstractItemView::SingleSelection);
    // Wide enough for 44 of the font's widest letters, and at least 260 pixels high.
    m_names->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QString(44, QLatin1Char('M'))), 260);
    // The filter highlights the frame on focus and handles the first arrow key and Enter (see
    // eventFilter).
    m_names->installEventFilter(this);
    connect(m_names, &QListWidget::itemSelectionChanged, this, &frmTypeTest::pretestSelected);
    m_fraNames->contentLayout()->addWidget(headings);
    m_fraNames->contentLayout()->addWidget(m_names);
    // The name row writes its help text to the same status line as the type panel.
    m_nameRow = new MenuRow(m_MsgPanel, this);
    auto* nameButtons = new QHBoxLayout;
    m_nameRow->addChoices(nameButtons,
                          {{QStringLiteral("OK"), QString::fromLatin1(kOkHelp)}, {QStringLiteral("Cancel"), typeHelp}});
    m_fraNames->contentLayout()->addLayout(nameButtons);
    connect(m_nameRow, &MenuRow::chosen, this, &frmTypeTest::chooseName);
    // Hidden until showPretestNames has filled the list.
    m_fraNames->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->addWidget(m_fraType, 0, Qt::AlignHCenter);
    layout->addWidget(m_fraNames);
    layout->addSpacing(12);
    layout->addWidget(m_MsgPanel);
    m_MsgPanel->setText(QString::fromLatin1(kTypeHelp));
    // Widened through the status line rather than the window, so that the window's
    // height is worked out for the width it gets and no empty space opens in the frame.
    m_MsgPanel->setMinimumWidth(488);

    m_nameRow->chainTabOrder(m_names);

    // If the list cannot be shown, finish(false) is queued with a zero-delay timer, so it runs
    // once the event loop is going, after the caller has shown or executed the dialog, rather than
    // inside the constructor.
    if (m_services.session.flow.nameListOnly) {
        setWindowTitle(QStringLiteral("Select Pretest Name"));
        if (!showPretestNames())
            QTimer::singleShot(0, this, [this] { finish(false); });
    }
}

bool frmTypeTest::isShowingNames() const
{
    // Uses isHidden rather than isVisible, so it gives the right answer before the dialog itself
    // is shown.
    return !m_fraNames->isHidden();
}

// Size, position and focus are set on every show, because the frame on show may have changed since
// the dialog was built.
void frmTypeTest::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    adjustSize();
    CenterForm(this);
    if (isShowingNames())
        m_names->setFocus(Qt::OtherFocusReason);
    else
        m_typeRow->setFocusTo(PreTest);
}

// For example, with 4 records and a capacity above 4 this gives 5; with the store at capacity it
// gives 0.
int frmTypeTest::newEntry() const
{
    const auto& records = m_services.session.records;
    return records.recordCount() < records.kCapacity ? records.recordCount() + 1 : 0;
}

// On cancel the base QDialog::reject is called rather than this class's reject(), which would go
// back into cancelType or chooseName and call finish again.
void frmTypeTest::finish(bool continued)
{
    m_services.session.flow.continueFlag = continued;
    if (continued)
        done(QDialog::Accepted);
    else
        QDialog::reject();
}

void frmTypeTest::chooseType(int index)
{
    switch (index) {
    case PreTest:
        choosePreTest();
        break;
    case PostTest:
        choosePostTest();
        break;
    default:
        cancelType();
        break;
    }
}

// Loads the pretest record file. A load error or a full record list ends the dialog as cancelled,
// after telling the user why.
void frmTypeTest::choosePreTest()
{
    auto& session = m_services.session;
    try {
        BusyPointer busy;
        session.loadRecordFile(Mode::Pretest);
    } catch (const Error& e) {
        m_services.messages.show(this, QStringLiteral("Type of Test"), errorMessage(e), MsgIcon::Critical);
        finish(false);
        return;
    }
    const int n = newEntry();
    if (n == 0) {
        m_services.messages.show(this, QStringLiteral("Type of Test"),
                                 QString::fromStdString(session.records.addRefusal()), MsgIcon::Information);
        finish(false);
        return;
    }
    // The new client's entry is marked "1" here, against "0" in cancelType.
    session.records.entry(n).TAdmin = "1";
    finish(true);
}

// Loads the posttest record file, then swaps to the name list. It does not finish: the dialog
// stays open until a name is chosen or cancelled.
void frmTypeTest::choosePostTest()
{
    auto& session = m_services.session;
    try {
        BusyPointer busy;
        session.loadRecordFile(Mode::Posttest);
    } catch (const Error& e) {
        m_services.messages.show(this, QStringLiteral("Type of Test"), errorMessage(e), MsgIcon::Critical);
        finish(false);
        return;
    }
    if (newEntry() == 0) {
        m_services.messages.show(this, QStringLiteral("Type of Test"),
                                 QString::fromStdString(session.records.addRefusal()), MsgIcon::Information);
        finish(false);
        return;
    }
    // Cleared so that closing the dialog from the name list reads as cancelled until OK is chosen.
    session.flow.continueFlag = false;
    if (!showPretestNames())
        return; // the type frame stays for another choice
    setWindowTitle(QStringLiteral("Select Pretest Name"));
}

// There are three refusals: the database is closed, it is empty, or its rows cannot be read. Each
// tells the user, clears the flag and leaves the type frame on show.
bool frmTypeTest::showPretestNames()
{
    auto& session = m_services.session;
    if (!session.database.isOpen()) {
        m_services.messages.show(
            this, QStringLiteral("Pretest Database"),
            QStringLiteral("The pretest database is not open, so no pretest client can be chosen. Start "
                           "the program again; if this comes back, check NetPath in the settings file."),
            MsgIcon::Critical);
        session.flow.continueFlag = false;
        return false;
    }
    if (session.database.rowCount() == 0) {
        m_services.messages.show(this, QStringLiteral("Pretest Database"),
                                 QStringLiteral("Database empty.\nCannot perform this function."),
                                 MsgIcon::Information);
        session.flow.continueFlag = false;
        return false;
    }
    std::vector<PretestRow> rows;
    try {
        rows = session.database.rows();
    } catch (const Error& e) {
        m_services.messages.show(this, QStringLiteral("Pretest Database"), errorMessage(e), MsgIcon::Critical);
        session.flow.continueFlag = false;
        return false;
    }
    {
        // The blocker keeps clear, addItem and setCurrentRow from firing pretestSelected while the
        // list is rebuilt.
        const QSignalBlocker block(m_names);
        m_names->clear();
        int number = 0;
        // Entries are numbered from 1 and read "1-<ID> <name>"; pretestSelected relies on the
        // first dash to find the ID.
        for (const PretestRow& row : rows)
            m_names->addItem(QStringLiteral("%1-%2 %3")
                                 .arg(++number)
                                 .arg(QString::fromStdString(row.record.SSN.utf8()),
                                      QString::fromStdString(row.record.Name.utf8())));
        // No row is current, so the first arrow key is handled by eventFilter.
        m_names->setCurrentRow(-1);
    }
    // OK stays disabled until pretestSelected has accepted a client.
    m_nameRow->cmdMenuChoice(NameOk)->setEnabled(false);
    m_fraType->hide();
    m_fraNames->show();
    // Resized only when already on screen; in the constructor path showEvent does the resizing
    // later.
    if (isVisible()) {
        adjustSize();
        CenterForm(this);
    }
    m_names->setFocus(Qt::OtherFocusReason);
    m_MsgPanel->setText(QString::fromLatin1(kNamesHelp));
    return true;
}

// The ID is cut from the entry's text and looked up again by ID rather than by row, so a pretest
// removed since the list was filled is reported instead of used. A lookup error or a missing row
// leaves OK as it was.
void frmTypeTest::pretestSelected()
{
    const auto selected = m_names->selectedItems();
    if (selected.isEmpty())
        return;
    auto& session = m_services.session;
    const QString entry = selected.first()->text();
    const QString id = entry.mid(entry.indexOf(QLatin1Char('-')) + 1, kIdWidth);
    std::optional<PretestRow> row;
    try {
        row = session.database.findFirstBySSN(id.trimmed().toStdString());
    } catch (const Error& e) {
        m_services.messages.show(this, QStringLiteral("Pretest Database"), errorMessage(e), MsgIcon::Critical);
        return;
    }
    if (!row) {
        m_services.messages.show(
            this, QStringLiteral("Pretest Database"),
            QStringLiteral("The pretest of ID %1 is no longer in the pretest database. Choose another "
                           "client.")
                .arg(id.trimmed()),
            MsgIcon::Information);
        return;
    }
    // The pretest record is kept in the store for the posttest entry that follows.
    session.records.pretestCopy = row->record;

    // The pretest's Truthfulness raw points limit the posttest's; the new client carries them.
    if (const int n = newEntry(); n > 0) {
        // A scoring error does not reject the choice: the carried score is left empty, the user is
        // warned, and OK is still enabled.
        try {
            session.records.entry(n).CarriedScore = carriedScoreText(carriedTruthfulnessScore(session, row->record));
        } catch (const Error& e) {
            session.records.entry(n).CarriedScore = "";
            m_services.messages.show(
                this, QStringLiteral("Pretest Database"),
                QStringLiteral(
                    "The pretest of this client could not be scored, so its Truthfulness score is not carried "
                    "yet; it is scored again when the report is printed.\n\n%1")
                    .arg(errorMessage(e)),
                MsgIcon::Warning);
        }
    }
    m_nameRow->cmdMenuChoice(NameOk)->setEnabled(true);
    // A click hands over to OK at once; arrow keys keep browsing, and Enter moves on.
    if (!m_names->hasFocus() || QGuiApplication::mouseButtons() != Qt::NoButton)
        m_nameRow->setFocusTo(NameOk);
    m_MsgPanel->setText(QString::fromLatin1(kOkHelp));
}

// OK with nothing selected is ignored and the dialog stays open. Any other index cancels and
// clears pretestChosen.
void frmTypeTest::chooseName(int index)
{
    auto& session = m_services.session;
    if (index == NameOk) {
        if (m_names->selectedItems().isEmpty())
            return;
        session.flow.pretestChosen = true;
        finish(true);
        return;
    }
    session.flow.pretestChosen = false;
    finish(false);
}

void frmTypeTest::cancelType()
{
    // TAdmin is set only when the list has room for a new entry.
    if (const int n = newEntry(); n > 0)
        m_services.session.records.entry(n).TAdmin = "0";
    finish(false);
}

void frmTypeTest::reject()
{
    if (isShowingNames())
        chooseName(CancelName);
    else
        cancelType();
}

// Only events for the name list are handled here; the rest go to the base class.
bool frmTypeTest::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_names) {
        if (event->type() == QEvent::FocusIn) {
            m_fraNames->setHighlighted(true);
            // The help text shows what Enter will do next: the OK prompt once a client is
            // selected, the browsing prompt before that.
            m_MsgPanel->setText(m_nameRow->cmdMenuChoice(NameOk)->isEnabled() ? QString::fromLatin1(kOkHelp)
                                                                              : QString::fromLatin1(kNamesHelp));
        } else if (event->type() == QEvent::FocusOut) {
            m_fraNames->setHighlighted(false);
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The first arrow picks the entry under the cursor rather than the one past it.
            if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && m_names->selectedItems().isEmpty() &&
                m_names->count() > 0) {
                // With nothing selected, the current row (-1 in a fresh list) becomes row 0 and
                // that row is selected. In a fresh list, Down therefore picks the first entry
                // instead of the second. Returning true stops the list from moving on by itself.
                m_names->setCurrentRow(qMax(0, m_names->currentRow()), QItemSelectionModel::ClearAndSelect);
                return true;
            }
            // Enter with a selection only moves the focus to OK and is consumed here, so the list
            // never sends it on.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_names->selectedItems().isEmpty()) {
                m_nameRow->setFocusTo(NameOk);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace olp::gui
