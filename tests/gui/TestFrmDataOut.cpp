/*
 * Tests the supervisor's data-out screens: the database tab of supervisor options opening the
 * chosen screen, the export screen writing a CSV with a dictionary file beside it, and the
 * outcomes screen working out figures over pretest and posttest pairs, checking its period,
 * printing and saving them. Each test builds a SupervisorHome whose messages, screen opener and
 * output records are read back after the form acts. A Chooser is handed to a form through
 * setFileChooser so that each save returns a fixed path and counts how many times it was asked.
 * OutcomesHome adds posttest records on top of the home's pretests.
 */
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "SupervisorTestSupport.h"
#include "gui/dataout/DatabaseChoices.h"
#include "gui/dataout/frmExport.h"
#include "gui/dataout/frmOutcomes.h"
#include "gui/kit/MenuRow.h"
#include "gui/supervisor/frmSupervisorOptions.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

QByteArray readAll(const QString& path)
{
    // Returns an empty array when the file cannot be opened, so a missing file compares the same
    // as an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A save dialog that answers `path` and counts the questions.
struct Chooser
{
    QString path;
    int asked = 0;
    frmExport::FileChooser function()
    {
        // The lambda captures this, so the Chooser must outlive every export that uses it; with an
        // empty path the form sees the dialog as cancelled.
        return [this](QWidget*, const QString&, const QString&, const QString&) {
            ++asked;
            return path;
        };
    }
};

// Pretests of CLIENT ONE.. with posttests of the first `posttests` of them.
struct OutcomesHome : SupervisorHome
{
    OutcomesHome(int clients, int posttests) : SupervisorHome(clients)
    {
        // Posttest n is written at record number n with ID 100+n, so it pairs with pretest n; the
        // first posttest gets an earlier date than the rest, which the period test relies on.
        for (int n = 1; n <= posttests; ++n) {
            ClientRecord post = makeClient(name(n).toStdString(), std::to_string(100 + n));
            post.TAdmin = "2";
            post.TestDate = n == 1 ? "03/01/2024" : "06/01/2024";
            // 88 + 33 + 26 = 147 response characters, with the middle block '1' for odd n and '3'
            // for even n, so the clients' posttests differ.
            post.Responses = std::string(88, '2') + std::string(33, n % 2 ? '1' : '3') + std::string(26, '2');
            RecordFile(session->paths.posttestFile).writeRecord(n, post);
        }
    }
};

} // namespace

class TestFrmDataOut : public QObject
{
    Q_OBJECT

private slots:
    void databaseTabOpensTheChosenScreen_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("clients");
        QTest::addColumn<int>("screen");
        // Export is opened even with no clients in the database.
        QTest::newRow("export, empty database") << int(DatabaseChoices::Export) << 0 << int(ScreenId::Export);
        QTest::newRow("outcomes") << int(DatabaseChoices::Outcomes) << 2 << int(ScreenId::Outcomes);
        QTest::newRow("maintain") << int(DatabaseChoices::Maintain) << 2 << int(ScreenId::Maintain);
    }
    void databaseTabOpensTheChosenScreen()
    {
        QFETCH(int, choice);
        QFETCH(int, clients);
        QFETCH(int, screen);
        SupervisorHome home(clients);
        frmSupervisorOptions form(*home.services);
        form.show();
        auto* tabs = control<QTabWidget>(&form, QStringLiteral("sstSupervisorOperations"));
        auto* choices = control<DatabaseChoices>(&form, QStringLiteral("DatabaseChoices"));
        QVERIFY(tabs && choices);
        tabs->setCurrentIndex(frmSupervisorOptions::DatabaseTab);
        choices->setChoice(static_cast<DatabaseChoices::Choice>(choice));
        // Choice 0 of the menu row opens the screen picked in DatabaseChoices, and the opener
        // records exactly one screen.
        menuChoice(&form, 0)->click();
        QCOMPARE(home.opener->opened.size(), std::size_t(1));
        QCOMPARE(int(home.opener->opened.front()), screen);
        QVERIFY(home.messages.shown.empty());
    }

    void exportWritesTheFileAndItsDictionary()
    {
        SupervisorHome home(3);
        frmExport form(*home.services);
        Chooser chooser{home.path(QStringLiteral("clients.csv"))};
        form.setFileChooser(chooser.function());
        form.show();
        auto* exportButton = form.findChild<QPushButton*>();
        QVERIFY(exportButton);
        QVERIFY(form.exportNow());
        QCOMPARE(chooser.asked, 1);
        const QByteArray csv = readAll(chooser.path);
        QVERIFY(csv.startsWith("\xEF\xBB\xBFrecord,id,name,"));
        // Three clients give four line breaks: one after the header and one after each client row;
        // the file starts with a fixed byte prefix before the header.
        QCOMPARE(csv.count("\r\n"), 4);
        QVERIFY(csv.contains("CLIENT THREE"));
        // The dictionary is written beside the export, named from the CSV's base name.
        QVERIFY(!readAll(home.path(QStringLiteral("clients.dictionary.csv"))).isEmpty());
        QCOMPARE(form.findChild<QProgressBar*>()->value(), 100);
        QVERIFY(control<QLabel>(&form, QStringLiteral("lblStatus"))->text().startsWith(QStringLiteral("3 clients")));
        QVERIFY(home.messages.shown.empty());
    }

    void exportDeidentifiedLeavesNamesOut()
    {
        SupervisorHome home(2);
        frmExport form(*home.services);
        Chooser chooser{home.path(QStringLiteral("plain.csv"))};
        form.setFileChooser(chooser.function());
        // Only the de-identify box is checked; all others are cleared, so the header starts with
        // age and no name appears.
        for (QCheckBox* box : form.findChildren<QCheckBox*>())
            box->setChecked(box->text().contains(QStringLiteral("de-identify")));
        QVERIFY(form.exportNow());
        const QByteArray csv = readAll(chooser.path);
        QVERIFY(csv.startsWith("record,id,age,"));
        QVERIFY(!csv.contains("CLIENT"));
        QVERIFY(!csv.contains("\r\n"));
    }

    void exportCancelledOrRefusedWritesNothing()
    {
        SupervisorHome home(1);
        frmExport form(*home.services);
        Chooser cancelled;
        form.setFileChooser(cancelled.function());
        QVERIFY(!form.exportNow());
        QVERIFY(home.messages.shown.empty());

        // A folder that does not exist makes the export fail with one critical message naming the
        // path, and the button is enabled again for another try.
        Chooser badFolder{home.path(QStringLiteral("missing/clients.csv"))};
        form.setFileChooser(badFolder.function());
        QVERIFY(!form.exportNow());
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown.back().icon, MsgIcon::Critical);
        QVERIFY(home.messages.lastText().contains(QStringLiteral("missing")));
        QVERIFY(form.findChildren<QPushButton*>().front()->isEnabled());
    }

    void outcomesShowPrintAndSaveTheFigures()
    {
        OutcomesHome home(3, 2);
        frmOutcomes form(*home.services);
        form.show();
        QVERIFY(form.calculate());
        QVERIFY(form.report());
        // Three pretests with two posttests give two posttests and two pairs.
        QCOMPARE(form.report()->posttests, 2);
        QCOMPARE(form.report()->figures.pairs, 2);
        const QString shown = control<QPlainTextEdit>(&form, QStringLiteral("txtFigures"))->toPlainText();
        QVERIFY(shown.contains(QStringLiteral("Stress Coping")));
        QVERIFY(shown.contains(QStringLiteral("with their pretest: 2")));

        // The PDF path is set in the home's output record before saving, and printing adds one job
        // file of one page.
        home.output.savedFile = home.path(QStringLiteral("outcomes.pdf"));
        QVERIFY(form.savePdf());
        QVERIFY(readAll(home.output.savedFile).startsWith("%PDF"));
        QVERIFY(form.printPage());
        QCOMPARE(home.output.jobFiles.size(), 1);
        QCOMPARE(pdfPageCount(home.output.jobFiles.front()), 1);

        Chooser chooser{home.path(QStringLiteral("outcomes.csv"))};
        form.setFileChooser(chooser.function());
        QVERIFY(form.saveCsv());
        QVERIFY(readAll(chooser.path).startsWith("scale,pairs,pre_mean,post_mean,mean_change,"));
        QVERIFY(home.messages.shown.empty());
    }

    void outcomesPeriodIsCheckedAndApplied()
    {
        OutcomesHome home(3, 2);
        frmOutcomes form(*home.services);
        auto edits = form.findChildren<QLineEdit*>();
        QCOMPARE(edits.size(), 2);
        // An impossible day fails the date check with one beep and a message naming the mm/dd/yyyy
        // format.
        QTest::keyClicks(edits[0], QStringLiteral("02/30/2024"));
        QVERIFY(!form.calculate());
        QCOMPARE(home.messages.beeps, 1);
        QVERIFY(home.messages.lastText().contains(QStringLiteral("mm/dd/yyyy")));

        edits[0]->setText(QStringLiteral("05/01/2024"));
        edits[1]->setText(QStringLiteral("04/01/2024"));
        QVERIFY(!form.calculate());
        QVERIFY(home.messages.lastText().contains(QStringLiteral("ends before it starts")));

        // With a valid period only the second client's posttest date falls inside, so one posttest
        // is counted.
        edits[1]->setText(QStringLiteral("12/31/2024"));
        QVERIFY(form.calculate());
        QCOMPARE(form.report()->posttests, 1);
    }

    void outcomesWithoutPrinterSaySo()
    {
        OutcomesHome home(1, 1);
        // With no printer, printPage fails and says so instead of printing.
        home.output.noPrinter = true;
        frmOutcomes form(*home.services);
        QVERIFY(!form.printPage());
        QCOMPARE(home.messages.lastText(), QStringLiteral("No printer is installed."));
    }
};

QTEST_MAIN(TestFrmDataOut)
#include "TestFrmDataOut.moc"
