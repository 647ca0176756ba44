// The language choice before the on-screen test: one button per language table of the
// question bank, the help texts, choosing and cancelling.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include "OnScreenTestSupport.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/onscreen/frmSelectLanguage.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

QPushButton* button(QWidget* s, int index)
{
    return menuChoice(s, index);
}

QString status(QWidget* s)
{
    return msgPanel(s)->text();
}

// Creates a bank that holds only the named tables, each with a single ID column; the quotes keep
// each name exactly as written, case included, and the session is then pointed at this bank.
void useBankWithTables(TestHome& home, const QStringList& tables)
{
    const QString bank = home.path(QStringLiteral("Languages.db"));
    SQLite::Database db(bank.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const QString& t : tables)
        db.exec(QStringLiteral("CREATE TABLE \"%1\" (ID INTEGER)").arg(t).toStdString());
    home.session->paths.questionBank = bank.toStdString();
}

} // namespace

class TestFrmSelectLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }

    // With the home's default bank, English and Spanish are offered, the unused third button is
    // hidden, and Cancel is the fourth.
    void offersEachLanguageAndSaysWhatEachButtonDoes()
    {
        TestHome home;
        frmSelectLanguage screen(*home.services);
        QCOMPARE(screen.windowTitle(), QStringLiteral("Select Presentation Language"));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(button(&screen, 0)->text(), QStringLiteral("English"));
        QCOMPARE(button(&screen, 1)->text(), QStringLiteral("Spanish"));
        QVERIFY(!button(&screen, 2)->isVisible());
        QCOMPARE(button(&screen, 3)->text(), QStringLiteral("Cancel Presentation"));
        QVERIFY(button(&screen, 0)->hasFocus());
        QCOMPARE(status(&screen), QStringLiteral("Present in English"));
        QTest::keyClick(button(&screen, 0), Qt::Key_Down);
        QCOMPARE(status(&screen), QStringLiteral("Present in Spanish"));
        // The hidden third button is skipped, so Down from Spanish lands on Cancel.
        QTest::keyClick(button(&screen, 1), Qt::Key_Down); // the hidden third button is passed over
        QVERIFY(button(&screen, 3)->hasFocus());
        QCOMPARE(status(&screen), QStringLiteral("Cancel presentation"));
        QTest::keyClick(button(&screen, 3), Qt::Key_Up);
        QTest::keyClick(button(&screen, 1), Qt::Key_S); // other keys do nothing
        QVERIFY(screen.isVisible());
        // Space presses the focused Spanish button, which closes the screen, stores the language
        // and leaves the continue flag set.
        QTest::keyClick(button(&screen, 1), Qt::Key_Space);
        QVERIFY(!screen.isVisible());
        QCOMPARE(home.session->flow.language, std::string("Spanish"));
        QVERIFY(home.session->flow.continueFlag);
    }

    // Other tables such as ScanItem and French are never offered, and a language table counts only
    // when its name matches exactly in case; in the "both" row, Spanish is created first and is
    // offered first, so buttons follow the bank's table order.
    void languageCountTakesExactNamesOnly_data()
    {
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("both") << QStringList{QStringLiteral("ScanItem"), QStringLiteral("Spanish"),
                                             QStringLiteral("English")}
                              << QStringList{QStringLiteral("Spanish"), QStringLiteral("English")};
        QTest::newRow("only English") << QStringList{QStringLiteral("English"), QStringLiteral("ScanItem")}
                                      << QStringList{QStringLiteral("English")};
        QTest::newRow("one in other case") << QStringList{QStringLiteral("english"), QStringLiteral("Spanish")}
                                           << QStringList{QStringLiteral("Spanish")};
        QTest::newRow("both in other case")
            << QStringList{QStringLiteral("ENGLISH"), QStringLiteral("spanish")} << QStringList{};
        QTest::newRow("none") << QStringList{QStringLiteral("French"), QStringLiteral("ScanItem")} << QStringList{};
    }
    void languageCountTakesExactNamesOnly()
    {
        QFETCH(QStringList, tables);
        QFETCH(QStringList, offered);
        TestHome home;
        useBankWithTables(home, tables);
        frmSelectLanguage screen(*home.services);
        // The count and the button labels must both match the expected list, in order.
        QCOMPARE(screen.LanguageCount(), offered.size());
        for (int i = 0; i < offered.size(); ++i)
            QCOMPARE(button(&screen, i)->text(), offered[i]);
    }

    // The Escape row calls reject() directly rather than sending the key.
    void cancelDropsTheNewClient_data()
    {
        QTest::addColumn<int>("how"); // 0 the button, 1 Escape, 2 closing the window
        QTest::addColumn<bool>("editMode");
        QTest::newRow("button") << 0 << false;
        QTest::newRow("Escape") << 1 << false;
        QTest::newRow("close") << 2 << false;
        QTest::newRow("button, editing") << 0 << true;
    }
    void cancelDropsTheNewClient()
    {
        QFETCH(int, how);
        QFETCH(bool, editMode);
        TestHome home;
        // Starts from a new client made current, remembering its record number so it can be looked
        // at after cancelling.
        newClient(*home.session);
        const int entry = home.session->records.currentRecord();
        home.session->records.EditMode = editMode;
        home.session->flow.continueFlag = true;
        frmSelectLanguage screen(*home.services);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        if (how == 0)
            QTest::keyClick(button(&screen, 3), Qt::Key_Return);
        else if (how == 1)
            screen.reject();
        else
            screen.close();
        QVERIFY(!screen.isVisible());
        QVERIFY(!home.session->flow.continueFlag);
        const QString name = QString::fromStdString(home.session->records.entry(entry).Name.str()).trimmed();
        // Cancelling a new entry empties its name, while in edit mode the existing client keeps
        // it.
        QCOMPARE(name.isEmpty(), !editMode);
        // After a dropped new client, record 1 becomes current.
        if (!editMode)
            QCOMPARE(home.session->records.currentRecord(), 1);
    }

    void unreadableBankIsReportedAndCancels()
    {
        TestHome home;
        newClient(*home.session);
        // A bank path with no file behind it: the screen reports it in one message naming the file
        // and closes on its own, so QTRY waits for the screen to disappear.
        home.session->paths.questionBank = home.path(QStringLiteral("missing.db")).toStdString();
        home.session->flow.continueFlag = true;
        frmSelectLanguage screen(*home.services);
        screen.show();
        QTRY_VERIFY(!screen.isVisible());
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QVERIFY(home.messages.lastText().contains(QStringLiteral("missing.db")));
        QVERIFY(!home.session->flow.continueFlag);
    }
};

QTEST_MAIN(TestFrmSelectLanguage)
#include "TestFrmSelectLanguage.moc"
