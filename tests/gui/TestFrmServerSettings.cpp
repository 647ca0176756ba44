/*
 * Drives the supervisor's server settings form and its history list by their named child widgets,
 * then checks the boolean each action returns, the last message shown and what the settings store
 * holds. save() either refuses and writes nothing, or stores the chosen server; a yes/no answer
 * decides whether to copy the existing data, and a failed copy keeps the file store.
 * testConnection() reports an unreachable server as a critical message. The history checks first
 * add two committed pretest records through addPretest, then filter the list with refresh().
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "GuiTestSupport.h"
#include "core/app/Session.h"
#include "gui/supervisor/frmHistory.h"
#include "gui/supervisor/frmServerSettings.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

// Finds a form control of type T by its object name, for example "txtHost".
template <typename T> T* child(QWidget& form, const char* name)
{
    return control<T>(&form, QString::fromLatin1(name));
}

// Adds the next record number with EditMode off, saves it and then commits it, so each call leaves
// one committed record and one "add pretest" row in the history.
void addPretest(Session& session, const std::string& id, const std::string& age)
{
    RecordStore& store = session.records;
    const int n = store.recordCount() + 1;
    store.EditMode = false;
    store.setCurrentRecord(n);
    ClientRecord& r = store.current();
    r.Name = "CLIENT " + id;
    r.SSN = id;
    r.Age = age;
    r.TAdmin = "1";
    store.SaveClientRecord(n);
    store.CommitNewRecord();
}

} // namespace

class TestFrmServerSettings : public QObject
{
    Q_OBJECT

private slots:
    // The file store is chosen by default, the host field and the test button stay disabled until
    // the server option is checked, and the SSL mode starts at "prefer".
    void fileIsTheDefaultAndServerFieldsWaitForTheChoice()
    {
        TestHome home;
        frmServerSettings form(*home.services);
        QVERIFY(child<QRadioButton>(form, "optFile")->isChecked());
        QVERIFY(!child<QLineEdit>(form, "txtHost")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cmdTest")->isEnabled());
        child<QRadioButton>(form, "optServer")->setChecked(true);
        QVERIFY(child<QLineEdit>(form, "txtHost")->isEnabled());
        QCOMPARE(child<QComboBox>(form, "cboSslMode")->currentText(), QStringLiteral("prefer"));
    }

    void remoteServerWithoutTlsIsRefusedAndNothingIsWritten()
    {
        TestHome home;
        frmServerSettings form(*home.services);
        child<QRadioButton>(form, "optServer")->setChecked(true);
        child<QLineEdit>(form, "txtHost")->setText(QStringLiteral("db.agency.org"));
        child<QLineEdit>(form, "txtDatabase")->setText(QStringLiteral("olppp"));
        child<QComboBox>(form, "cboSslMode")->setCurrentText(QStringLiteral("prefer"));
        // A remote host with "prefer" is refused; the message names verify-full, and Store still
        // reads "file".
        QVERIFY(!form.save());
        QVERIFY(home.messages.lastText().contains(QStringLiteral("verify-full")));
        QCOMPARE(home.session->settings.read("Server", "Store", "file"), std::string("file"));

        // Declared trusted, it is the supervisor's call; no copy wanted.
        child<QCheckBox>(form, "chkTrusted")->setChecked(true);
        // Marked trusted, save asks whether to copy the existing data; answering No saves the
        // server settings without a copy.
        home.messages.answers = {MsgAnswer::No};
        QVERIFY(form.save());
        QCOMPARE(home.session->settings.read("Server", "Store", ""), std::string("server"));
        QCOMPARE(home.session->settings.read("Server", "Host", ""), std::string("db.agency.org"));
        QCOMPARE(home.session->settings.read("Server", "TrustedNetwork", ""), std::string("yes"));
        // No Password key is written to the settings.
        QVERIFY(!home.session->settings.read("Server", "Password").has_value());
    }

    void testConnectionSaysPlainlyThatTheServerCannotBeReached()
    {
        TestHome home;
        frmServerSettings form(*home.services);
        child<QRadioButton>(form, "optServer")->setChecked(true);
        // A socket folder with no server in it.
        child<QLineEdit>(form, "txtHost")->setText(home.path(QStringLiteral("nowhere")));
        child<QLineEdit>(form, "txtDatabase")->setText(QStringLiteral("olppp"));
        QVERIFY(!form.testConnection());
        QCOMPARE(home.messages.shown.back().icon, MsgIcon::Critical);
        QVERIFY2(home.messages.lastText().contains(QStringLiteral("cannot be reached")),
                 qPrintable(home.messages.lastText()));
    }

    void failedCopyKeepsTheOldStore()
    {
        TestHome home;
        frmServerSettings form(*home.services);
        child<QRadioButton>(form, "optServer")->setChecked(true);
        child<QLineEdit>(form, "txtHost")->setText(home.path(QStringLiteral("nowhere")));
        child<QLineEdit>(form, "txtDatabase")->setText(QStringLiteral("olppp"));
        // Answering Yes asks for a copy, which cannot reach the server, so save returns false and
        // the file store stays.
        home.messages.answers = {MsgAnswer::Yes};
        QVERIFY(!form.save());
        QVERIFY(home.messages.lastText().contains(QStringLiteral("not copied")));
        QCOMPARE(home.session->settings.read("Server", "Store", "file"), std::string("file"));
    }

    void historyListsEveryChangeAndFiltersByIdAndDate()
    {
        TestHome home;
        addPretest(*home.session, "111", "30");
        addPretest(*home.session, "222", "40");
        frmHistory form(*home.services);
        auto* table = child<QTableWidget>(form, "tblHistory");
        // Two pretests give two rows; the first row's action column reads "add pretest", and the
        // second row holds id 222 in column 5 and 2 in column 4.
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("add pretest"));
        QCOMPARE(table->item(1, 5)->text(), QStringLiteral("222"));
        QCOMPARE(table->item(1, 4)->text(), QStringLiteral("2"));

        // Filtering by id 111 leaves one row, and a start date far in the future leaves none.
        child<QLineEdit>(form, "txtId")->setText(QStringLiteral("111"));
        QVERIFY(form.refresh());
        QCOMPARE(table->rowCount(), 1);
        child<QLineEdit>(form, "txtId")->clear();
        child<QLineEdit>(form, "txtSince")->setText(QStringLiteral("2999-01-01"));
        QVERIFY(form.refresh());
        QCOMPARE(table->rowCount(), 0);
        // Text that is not a date makes refresh return false and show a message.
        child<QLineEdit>(form, "txtSince")->setText(QStringLiteral("last week"));
        QVERIFY(!form.refresh());
        QVERIFY(home.messages.lastText().contains(QStringLiteral("not a date")));
    }
};

QTEST_MAIN(TestFrmServerSettings)
#include "TestFrmServerSettings.moc"
