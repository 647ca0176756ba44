/*
 * Tests the screen that lists the pretest database's clients and deletes a chosen one after asking
 * for confirmation. Screen builds the form and finds its list, delete, print and cancel controls
 * and status line by object name. addRows seeds the database, and line builds the row text the
 * list is expected to show. Each test seeds rows, shows the form, then drives it with clicks and
 * keys while checking the messages shown, the list and the database. Answers to the confirmation
 * are queued in home.messages before the click that asks for them.
 */
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include "SupervisorTestSupport.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/supervisor/frmMaintain.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

// form is declared before the control pointers, so it is fully built before the constructor body
// looks them up. The pointers refer to widgets inside form.
struct Screen
{
    explicit Screen(AppServices& services) : form(services)
    {
        list = control<QListWidget>(&form, QStringLiteral("lbNames"));
        remove = control<QPushButton>(&form, QStringLiteral("cmdNamesOK"));
        print = control<QPushButton>(&form, QStringLiteral("cmdPrint"));
        cancel = control<QPushButton>(&form, QStringLiteral("cmdNamesCancel"));
        status = msgPanel(&form);
    }
    // Chooses a line the way a click does.
    void choose(int row)
    {
        list->setCurrentRow(row);
        // setCurrentRow does not emit itemClicked, so the signal is emitted by hand to run the
        // screen's click handling.
        emit list->itemClicked(list->item(row));
    }

    frmMaintain form;
    QListWidget* list;
    QPushButton* remove;
    QPushButton* print;
    QPushButton* cancel;
    QLabel* status;
};

void addRows(Session& session, int count)
{
    // Row n gets the name "ROW n" and the SSN 1000+n, so row 7 has the SSN "1007". A count of 0
    // adds nothing.
    for (int n = 1; n <= count; ++n) {
        ClientRecord r;
        r.Name = "ROW " + std::to_string(n);
        r.SSN = std::to_string(1000 + n);
        session.database.addRow(r);
    }
}

// A list line: the number in 3, "- ", the 11-character ID, two blanks, the 25-character name.
QString line(int number, const QString& id, const QString& name)
{
    // For example, line(7, "1007", "ROW 7") gives "  7- ", then "1007" followed by 7 blanks, two
    // more blanks, and "ROW 7" padded to 25.
    return QStringLiteral("%1- %2  %3").arg(number, 3).arg(id.leftJustified(11), name.leftJustified(25));
}

} // namespace

class TestFrmMaintain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }

    void deletingRowSevenRenumbersTheList()
    {
        SupervisorHome home;
        addRows(*home.session, 9);
        Screen s(*home.services);
        QVERIFY(showScreen(s.form));
        QCOMPARE(s.form.windowTitle(), QStringLiteral("Maintain Database"));
        QCOMPARE(s.list->count(), 9);
        QCOMPARE(s.list->item(6)->text(), line(7, QStringLiteral("1007"), QStringLiteral("ROW 7")));
        QVERIFY(!s.remove->isEnabled());

        // Choosing row 6 turns the delete button on, because it is off until a line is chosen.
        s.choose(6);
        QVERIFY(s.remove->isEnabled());
        home.messages.answers.push_back(MsgAnswer::Ok);
        s.remove->click();

        const ShownMessage& q = home.messages.shown.at(0);
        QCOMPARE(q.title, QStringLiteral("Confirm Delete"));
        // The confirmation shows the SSN padded to 11 characters, followed by a newline and the
        // question.
        QCOMPARE(q.text, QStringLiteral("1007       \nAre you sure you want to delete this client?"));
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::OkCancel);
        QCOMPARE(s.list->count(), 8);
        QCOMPARE(s.list->item(6)->text(), line(7, QStringLiteral("1008"), QStringLiteral("ROW 8")));
        QCOMPARE(home.session->database.rowCount(), 8);
        QVERIFY(!home.session->database.findFirstBySSN("1007"));
        QVERIFY(!s.remove->isEnabled());
    }

    void cancelledConfirmationKeepsTheRow()
    {
        SupervisorHome home;
        addRows(*home.session, 3);
        Screen s(*home.services);
        QVERIFY(showScreen(s.form));
        s.choose(1);
        // A Cancel answer leaves both the list and the database at 3 rows.
        home.messages.answers.push_back(MsgAnswer::Cancel);
        s.remove->click();
        QCOMPARE(s.list->count(), 3);
        QCOMPARE(home.session->database.countRows(), 3);
    }

    void enterInTheListChoosesTheEntry()
    {
        SupervisorHome home;
        addRows(*home.session, 3);
        Screen s(*home.services);
        QVERIFY(showScreen(s.form));
        QCOMPARE(focused(), s.list);
        QCOMPARE(s.status->text(),
                 QStringLiteral("Use up or down arrow keys or mouse to select the client you want to delete."));
        s.list->setCurrentRow(0);
        QTest::keyClick(s.list, Qt::Key_Down);
        // Return in the list chooses the highlighted entry, moves focus to the delete button and
        // clears the status line.
        QTest::keyClick(s.list, Qt::Key_Return);
        QCOMPARE(focused(), s.remove);
        QVERIFY(s.status->text().isEmpty());
        home.messages.answers.push_back(MsgAnswer::Ok);
        QTest::keyClick(s.remove, Qt::Key_Return);
        QCOMPARE(home.messages.shown.at(0).text.left(4), QStringLiteral("1002"));
        QCOMPARE(home.session->database.countRows(), 2);
    }

    void theHighlightedRowIsTheOneDeleted()
    {
        SupervisorHome home;
        addRows(*home.session, 4);
        Screen s(*home.services);
        QVERIFY(showScreen(s.form));
        s.list->setCurrentRow(0);
        QTest::keyClick(s.list, Qt::Key_Down);
        QTest::keyClick(s.list, Qt::Key_Return);
        // After focus has gone to the delete button, moving down in the list again makes row 2 the
        // highlighted one. The check below proves that the later highlight, not the first choice,
        // is the row deleted.
        s.list->setFocus();
        QTest::keyClick(s.list, Qt::Key_Down);
        QCOMPARE(s.list->selectedItems().value(0), s.list->item(2));
        home.messages.answers.push_back(MsgAnswer::Ok);
        s.remove->click();
        QCOMPARE(home.messages.shown.at(0).text.left(4), QStringLiteral("1003"));
        QVERIFY(!home.session->database.findFirstBySSN("1003"));
        QVERIFY(home.session->database.findFirstBySSN("1002"));
    }

    void refusedDeleteChangesNothing()
    {
        SupervisorHome home;
        addRows(*home.session, 2);
        Screen s(*home.services);
        QVERIFY(showScreen(s.form));
        s.choose(0);
        // Closing the database makes the delete fail. The confirmation and then a failure message
        // are shown, and the list keeps both rows.
        home.session->database.close();
        home.messages.answers.push_back(MsgAnswer::Ok);
        s.remove->click();
        QCOMPARE(home.messages.shown.size(), std::size_t(2));
        QVERIFY(home.messages.lastText().contains(QStringLiteral("could not be deleted")));
        QCOMPARE(s.list->count(), 2);
        // The database is reopened to prove that the stored rows were not changed.
        home.session->openPretestDatabase();
        QCOMPARE(home.session->database.countRows(), 2);
    }

    void printListWritesTwoPagesForSixtyEntries()
    {
        SupervisorHome home;
        addRows(*home.session, 60);
        QString printed;
        home.keepViewedReport(printed);
        Screen s(*home.services);
        QVERIFY(showScreen(s.form));
        s.print->click();
        QCOMPARE(home.opener->opened, std::vector<ScreenId>{ScreenId::ViewReport});
        // With 60 rows there is exactly one page break, so the report has two pages, and the
        // second page's heading carries today's date.
        QCOMPARE(printed.count(QStringLiteral("\r\n\f\r\n")), 1);
        const QString date = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        QVERIFY(
            printed.contains(QStringLiteral("OLP Pre-Post Client Database, ") + date + QStringLiteral(", Page 2 ")));
        QVERIFY(printed.contains(QString(21, QLatin1Char(' ')) + QStringLiteral("60") + QString(3, QLatin1Char(' ')) +
                                 QStringLiteral("ROW 60")));
    }

    void anUnreadableListIsSaidNotShownEmpty()
    {
        SupervisorHome home;
        addRows(*home.session, 3);
        {
            // Another program changes the database under the running one.
            SQLite::Database other(home.session->paths.pretestDatabase, SQLite::OPEN_READWRITE);
            other.exec("ALTER TABLE ClientTable RENAME TO Elsewhere");
        }
        Screen s(*home.services);
        QVERIFY(showScreen(s.form));
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QVERIFY(home.messages.lastText().startsWith(
            QStringLiteral("The list of clients in the pretest database cannot be read.\n")));
        // When the list cannot be read, it is hidden rather than shown empty, printing is off, the
        // arrow-key hint is absent and Cancel holds the focus.
        QVERIFY(!s.list->isVisible());
        QVERIFY(!s.print->isEnabled());
        QVERIFY(!s.status->text().contains(QStringLiteral("arrow keys")));
        QVERIFY(s.cancel->hasFocus());
    }

    void emptyDatabaseIsSaid()
    {
        SupervisorHome home;
        Screen s(*home.services);
        QVERIFY(showScreen(s.form));
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        // An empty database is reported in a message, the list stays at 0 rows, and Cancel closes
        // the form.
        QCOMPARE(home.messages.lastText(), QStringLiteral("Client pretest database is empty."));
        QCOMPARE(s.list->count(), 0);
        s.cancel->click();
        QVERIFY(!s.form.isVisible());
    }
};

QTEST_MAIN(TestFrmMaintain)
#include "TestFrmMaintain.moc"
