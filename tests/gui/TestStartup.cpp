// Start-up: arguments, the single running copy, the steps around the splash and what
// each leaves on disk, and the splash's own timing.

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "GuiTestSupport.h"
#include "core/app/ProgramFolder.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordFile.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/shell/Startup.h"
#include "gui/shell/frmAbout.h"
#include "gui/shell/frmMainMenu.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

namespace fs = std::filesystem;

// A new program folder and a session on it that has not been through start-up.
struct FreshHome
{
    // The temporary folder is built before this body runs, because members are made in declaration
    // order, so its path is ready for initialiseProgramFolder. The Session is only created after
    // the folder has been filled from the sample folder.
    FreshHome()
    {
        initialiseProgramFolder(dir.path().toStdString(), sampleFolder());
        session = std::make_unique<Session>(dir.path().toStdString());
    }
    // Parent folders are created first because QFile::open makes no directories. The short content
    // makes the file exist with a non-zero size, which is all the callers rely on.
    void touch(const std::string& path)
    {
        fs::create_directories(fs::path(path).parent_path());
        QFile f(QString::fromStdString(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("dos data");
    }

    // This folder is deleted when the helper goes out of scope, so each test starts on an empty
    // program folder.
    QTemporaryDir dir;
    std::unique_ptr<Session> session;
    // The tests queue answers in this and read back what was shown, so dialogs never block.
    RecordingMessages messages;
};

} // namespace

// Each private slot is one Qt test. A slot ending in _data supplies the rows for the test of the
// same name, which reads them with QFETCH.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test, so the widget tests below all see the program's look.
    void initTestCase() { applyProgramLook(); }

    // Each row gives the full argument list, with the program name first, then the expected home
    // folder, splash flag and whether an error is expected. For example "--home=/tmp/y
    // --no-splash" gives home /tmp/y and no splash. "--home" with no folder, an unknown switch or
    // a stray word must each produce an error.
    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("splash");
        QTest::addColumn<bool>("error");
        QTest::newRow("none") << QStringList{QStringLiteral("olppp")} << QStringLiteral("") << true << false;
        QTest::newRow("home") << QStringList{QStringLiteral("olppp"), QStringLiteral("--home"),
                                             QStringLiteral("/tmp/x")}
                              << QStringLiteral("/tmp/x") << true << false;
        QTest::newRow("home=") << QStringList{QStringLiteral("olppp"), QStringLiteral("--home=/tmp/y"),
                                              QStringLiteral("--no-splash")}
                               << QStringLiteral("/tmp/y") << false << false;
        QTest::newRow("home without folder")
            << QStringList{QStringLiteral("olppp"), QStringLiteral("--home")} << QStringLiteral("") << true << true;
        QTest::newRow("unknown switch") << QStringList{QStringLiteral("olppp"), QStringLiteral("--fast")}
                                        << QStringLiteral("") << true << true;
        QTest::newRow("stray word") << QStringList{QStringLiteral("olppp"), QStringLiteral("extra")}
                                    << QStringLiteral("") << true << true;
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, home);
        QFETCH(bool, splash);
        QFETCH(bool, error);
        const StartupOptions o = parseStartupArguments(args);
        // An error is signalled only by a non-empty error text.
        QCOMPARE(!o.error.isEmpty(), error);
        // Home and splash are only checked when parsing succeeded, because the error rows carry no
        // meaningful values for them.
        if (!error) {
            QCOMPARE(QString::fromStdString(o.homeOption), home);
            QCOMPARE(o.splash, splash);
        }
    }

    // The first claim on a folder succeeds and a second claim on the same folder is refused. The
    // refused copy then asks the first to show itself. The request is sent from a zero-delay timer
    // so that it runs inside the event loop that QTRY_ spins. That loop lets the first copy serve
    // showRequested while the second is still waiting for its answer.
    void secondCopyIsRefusedAndBringsTheFirstToTheFront()
    {
        QTemporaryDir home;
        SingleInstance first(home.path());
        QVERIFY(first.claim());
        // The spy is attached before the second copy asks, so the signal cannot be missed.
        QSignalSpy shown(&first, &SingleInstance::showRequested);

        SingleInstance second(home.path());
        QVERIFY(!second.claim());
        // The first copy serves the request from its event loop while the second waits.
        bool asked = false;
        QTimer::singleShot(0, [&] { asked = second.askRunningCopyToShow(); });
        QTRY_COMPARE(shown.count(), 1);
        QTRY_VERIFY(asked);

        // Another program folder is another copy's business.
        QTemporaryDir other;
        SingleInstance elsewhere(other.path());
        QVERIFY(elsewhere.claim());
    }

    // Starts "true" and waits for it to end, so the recorded process id names no running process.
    // The lock file is then written with three lines: that id, "olppp" and this machine's host
    // name. claim() is expected to treat this lock as stale and succeed.
    void aLockLeftByACrashDoesNotBlock()
    {
        QTemporaryDir home;
        // A process that has ended stands in for a copy that crashed holding the lock.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile lock(QDir(home.path()).filePath(QStringLiteral("olppp.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + "\nolppp\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();

        SingleInstance next(home.path());
        QVERIFY(next.claim());
    }

    // claim() returning false has two causes, and lockProblem tells them apart. When the lock
    // cannot be made, the problem text names the folder. When another copy holds the lock, the
    // problem text is empty.
    void aFolderWithoutRoomForTheLockIsReported()
    {
        QTemporaryDir dir;
        // A file where the program folder should be: no lock file can be made in it.
        const QString notAFolder = QDir(dir.path()).filePath(QStringLiteral("home"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        SingleInstance copy(notAFolder);
        QVERIFY(!copy.claim());
        QVERIFY(copy.lockProblem().contains(notAFolder));

        // A copy refused because another one runs has no problem to report.
        QTemporaryDir home;
        SingleInstance first(home.path());
        QVERIFY(first.claim());
        SingleInstance second(home.path());
        QVERIFY(!second.claim());
        QVERIFY(second.lockProblem().isEmpty());
    }

    // Removes the pretest database before start-up. prepare must then recreate it from the
    // template, and createdDatabase reports that it did. Opening it and loading the tables must
    // give an empty database, loaded scoring tables, Pretest mode and no messages. A second
    // sequence after close finds the file already there and reports nothing created.
    void missingPretestDatabaseIsMadeFromTheTemplate()
    {
        FreshHome h;
        // Paths are derived here because the test needs paths.pretestDatabase before prepare runs.
        h.session->deriveFolders();
        QFile::remove(QString::fromStdString(h.session->paths.pretestDatabase));
        QVERIFY(!fs::exists(h.session->paths.pretestDatabase));

        StartupSequence startup(*h.session, h.messages);
        QVERIFY(startup.prepare(nullptr));
        QVERIFY(startup.createdDatabase());
        QVERIFY(fs::exists(h.session->paths.pretestDatabase));
        QVERIFY(startup.openDatabase(nullptr));
        startup.loadTables(nullptr);
        QCOMPARE(h.session->database.rowCount(), 0);
        QVERIFY(h.session->scoringTables.has_value());
        QCOMPARE(h.session->flow.mode, Mode::Pretest);
        QVERIFY(h.messages.shown.empty());

        // The next start finds it and leaves it alone.
        h.session->close();
        StartupSequence again(*h.session, h.messages);
        QVERIFY(again.prepare(nullptr));
        QVERIFY(!again.createdDatabase());
    }

    // With a DOS database present and the answer No queued, exactly one Yes/No information
    // question appears. Whatever the answer, the DOS file is then moved to the backup name. That
    // is why a second call finds nothing and asks nothing.
    void dosDataIsOfferedOnceThenRenamed()
    {
        FreshHome h;
        StartupSequence startup(*h.session, h.messages);
        QVERIFY(startup.prepare(nullptr));
        h.touch(h.session->paths.dosDatabase);
        h.messages.answers.push_back(MsgAnswer::No);

        startup.offerDosImport(nullptr);
        QCOMPARE(h.messages.shown.size(), std::size_t(1));
        const ShownMessage& q = h.messages.shown[0];
        QCOMPARE(q.title, QStringLiteral("OLP Pretest Data Found"));
        QCOMPARE(q.text, QStringLiteral("A previous OLP Pretest database from the DOS version has been detected.\n\n"
                                        "Would you like to convert it for use with this Windows version?"));
        QCOMPARE(q.icon, MsgIcon::Information);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        QVERIFY(!fs::exists(h.session->paths.dosDatabase));
        QVERIFY(fs::exists(h.session->paths.dosBackup));

        h.messages.clear();
        startup.offerDosImport(nullptr);
        QVERIFY(h.messages.shown.empty());
    }

    // Rows combine the converter script's behaviour, data already on drive C, a database held by
    // another opener and an earlier backup. "imported" is the expected row count, or -1 for
    // nothing. "says" is text expected in the second message, the one that follows the question.
    void dosDataIsImportedIntoThePretestDatabase_data()
    {
        QTest::addColumn<QByteArray>("converter"); // "copy", "fail", or empty: none installed
        QTest::addColumn<bool>("dataBefore");      // converted data already on drive C
        QTest::addColumn<bool>("holdDatabase");    // another program holds the pretest database
        QTest::addColumn<bool>("backupThere");     // OLPPPY.BAK is there from an earlier import
        QTest::addColumn<int>("imported");         // -1: nothing imported, the question comes again
        QTest::addColumn<QString>("says");
        const QByteArray converts = "copy";
        QTest::newRow("converted") << converts << false << false << false << 2 << "Process complete.";
        QTest::newRow("converted, a backup there") << converts << false << false << true << 2 << "Process complete.";
        QTest::newRow("no converter, data there") << QByteArray() << true << false << false << 2 << "imported instead";
        QTest::newRow("no converter, data there, a backup there")
            << QByteArray() << true << false << true << 2 << "imported instead";
        QTest::newRow("no converter, no data")
            << QByteArray() << false << false << false << -1 << "is not in the program folder";
        QTest::newRow("converter fails") << QByteArray("fail") << true << false << false << -1 << "error code 2";
        QTest::newRow("database held") << converts << false << true << false << -1 << "could not be imported";
        QTest::newRow("database held, a backup there")
            << converts << false << true << true << -1 << "could not be imported";
    }
    void dosDataIsImportedIntoThePretestDatabase()
    {
        QFETCH(QByteArray, converter);
        QFETCH(bool, dataBefore);
        QFETCH(bool, holdDatabase);
        QFETCH(bool, backupThere);
        QFETCH(int, imported);
        QFETCH(QString, says);
        FreshHome h;
        StartupSequence startup(*h.session, h.messages);
        QVERIFY(startup.prepare(nullptr));
        h.touch(h.session->paths.dosDatabase);
        // When an earlier backup exists, the renamed DOS file is expected at the backup name with
        // ".1" added, leaving the old backup in place.
        const std::string backup = h.session->paths.dosBackup + (backupThere ? ".1" : "");
        if (backupThere)
            h.touch(h.session->paths.dosBackup);
        // Two clients and a record never written, as the DOS version left them.
        QByteArray data;
        // Each record is 215 bytes: a 25-byte space-padded name, the 11-digit "55500011122", then
        // 215 - 36 = 179 '1' bytes. The middle record's first byte is NUL. The success case
        // expects it skipped ("Empty records skipped: 1."), so three records import as two rows.
        for (const char* name : {"DOS ONE", "", "DOS TWO"}) {
            QByteArray record = QByteArray(name).leftJustified(25, ' ') + "55500011122" + QByteArray(215 - 36, '1');
            if (!*name)
                record[0] = '\0';
            data += record;
        }
        // drives/c inside the program folder holds the converted DATAOLP.PP, as the column
        // "dataBefore" describes.
        const QString drive = QDir(h.dir.path()).filePath(QStringLiteral("drives/c"));
        if (dataBefore) {
            h.touch((drive + QStringLiteral("/DATAOLP.PP")).toStdString());
            QFile f(drive + QStringLiteral("/DATAOLP.PP"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        // importDB.bat is written as a shell script. With "copy" it copies the prepared bytes to
        // DATAOLP.PP in the directory it runs in. With "fail" it exits with status 2, which the
        // message must report as "error code 2".
        if (!converter.isEmpty()) {
            // The converter copies what the DOS version would have converted to.
            const QString source = QDir(h.dir.path()).filePath(QStringLiteral("converted.bin"));
            QFile converted(source);
            QVERIFY(converted.open(QIODevice::WriteOnly));
            converted.write(data);
            converted.close();
            QFile script(QDir(h.dir.path()).filePath(QStringLiteral("importDB.bat")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n" +
                         (converter == "copy" ? "cp '" + source.toUtf8() + "' DATAOLP.PP\n" : QByteArray("exit 2\n")));
            script.close();
            // Owner execute permission is needed for the script to be run at all.
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // A second open of the pretest database stands for another program holding it. It is
        // closed right after the import attempt so the checks below can open the file.
        PretestDatabase holder;
        if (holdDatabase)
            holder.open(h.session->paths.pretestDatabase);
        h.messages.answers.push_back(MsgAnswer::Yes);

        startup.offerDosImport(nullptr);
        holder.close();

        // shown[0] is the question and shown[1] the outcome. The busy cursor set during the import
        // must have been restored on every path.
        QVERIFY(h.messages.shown.size() >= 2);
        QVERIFY2(h.messages.shown[1].text.contains(says), qPrintable(h.messages.shown[1].text));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        PretestDatabase db;
        db.open(h.session->paths.pretestDatabase);
        const auto rows = db.rows();
        // On failure no rows exist and the DOS file stays. The last message tells the user the
        // question will be asked again.
        if (imported < 0) {
            QVERIFY(rows.empty());
            // Kept, so that the import can be tried again once the cause is put right.
            QVERIFY(fs::exists(h.session->paths.dosDatabase));
            QVERIFY(h.messages.lastText().contains(QStringLiteral("comes again at the next start")));
            return;
        }
        // On success exactly the two named clients are present, in file order with the same SSN.
        // Exactly two messages were shown, and the DOS file has moved to the expected backup name.
        QCOMPARE(int(rows.size()), imported);
        QCOMPARE(QString::fromStdString(rows[0].record.Name.trimmed()), QStringLiteral("DOS ONE"));
        QCOMPARE(QString::fromStdString(rows[1].record.Name.trimmed()), QStringLiteral("DOS TWO"));
        QCOMPARE(QString::fromStdString(rows[1].record.SSN.str()), QStringLiteral("55500011122"));
        QVERIFY(h.messages.shown[1].text.contains(QStringLiteral("Empty records skipped: 1.")));
        QVERIFY(!fs::exists(h.session->paths.dosDatabase));
        QVERIFY(fs::exists(backup));
        QCOMPARE(h.messages.shown.size(), std::size_t(2));

        // The next start finds nothing to offer: the clients are never imported twice.
        h.messages.clear();
        startup.offerDosImport(nullptr);
        QVERIFY(h.messages.shown.empty());
        QCOMPARE(int(db.rows().size()), imported);
    }

    // Converted data left from an earlier import are not a newer DOS database's.
    void olderConvertedDataAreNotImported()
    {
        FreshHome h;
        StartupSequence startup(*h.session, h.messages);
        QVERIFY(startup.prepare(nullptr));
        const std::string data = QDir(h.dir.path()).filePath(QStringLiteral("drives/c/DATAOLP.PP")).toStdString();
        h.touch(data);
        {
            std::ofstream(data, std::ios::binary) << std::string(215, 'A');
        }
        h.touch(h.session->paths.dosDatabase);
        // Only the relative age matters, so the time is set from the DOS file's own modification
        // time.
        fs::last_write_time(data, fs::last_write_time(h.session->paths.dosDatabase) - std::chrono::hours(1));
        h.messages.answers.push_back(MsgAnswer::Yes);

        startup.offerDosImport(nullptr);
        QVERIFY2(h.messages.shown.at(1).text.contains(QStringLiteral("are older than the DOS database")),
                 qPrintable(h.messages.shown.at(1).text));
        QVERIFY(fs::exists(h.session->paths.dosDatabase));
        PretestDatabase db;
        db.open(h.session->paths.pretestDatabase);
        QVERIFY(db.rows().empty());
    }

    // With both the backup and ".1" taken, answering No must move the DOS file to ".2". The oldest
    // backup keeps its bytes, and only the question is shown.
    void anOlderDosBackupIsNotOverwritten()
    {
        FreshHome h;
        StartupSequence startup(*h.session, h.messages);
        QVERIFY(startup.prepare(nullptr));
        h.touch(h.session->paths.dosDatabase);
        h.touch(h.session->paths.dosBackup);
        QFile backup(QString::fromStdString(h.session->paths.dosBackup));
        QVERIFY(backup.open(QIODevice::WriteOnly | QIODevice::Truncate));
        backup.write("older backup");
        backup.close();
        h.touch(h.session->paths.dosBackup + ".1");
        h.messages.answers.push_back(MsgAnswer::No);

        startup.offerDosImport(nullptr);
        QVERIFY(!fs::exists(h.session->paths.dosDatabase));
        QVERIFY(fs::exists(h.session->paths.dosBackup + ".2"));
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QCOMPARE(backup.readAll(), QByteArray("older backup"));
        QCOMPARE(h.messages.shown.size(), std::size_t(1));
    }

    // A database already held by another opener makes openDatabase return false, which ends
    // start-up. Two messages are expected: the permissions text, then one starting "Error 3051:".
    void databaseHeldElsewhereEndsTheProgram()
    {
        FreshHome h;
        StartupSequence startup(*h.session, h.messages);
        QVERIFY(startup.prepare(nullptr));
        PretestDatabase holder;
        holder.open(h.session->paths.pretestDatabase);

        QVERIFY(!startup.openDatabase(nullptr));
        QCOMPARE(h.messages.shown.size(), std::size_t(2));
        QCOMPARE(h.messages.shown[0].text, QString::fromUtf8(kMsgInsufficientPermissions));
        QVERIFY(h.messages.shown[1].text.startsWith(QStringLiteral("Error 3051:")));
    }

    // A file of 4096 'x' bytes is not a database. openDatabase still returns true so start-up
    // continues. One "Error " message is shown and the database stays closed.
    void otherDatabaseErrorsAreReportedAndStartUpGoesOn()
    {
        FreshHome h;
        StartupSequence startup(*h.session, h.messages);
        QVERIFY(startup.prepare(nullptr));
        QFile db(QString::fromStdString(h.session->paths.pretestDatabase));
        QVERIFY(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
        db.write(QByteArray(4096, 'x')); // not a database
        db.close();

        QVERIFY(startup.openDatabase(nullptr));
        QCOMPARE(h.messages.shown.size(), std::size_t(1));
        QVERIFY(h.messages.lastText().startsWith(QStringLiteral("Error ")));
        QVERIFY(!h.session->database.isOpen());
    }

    // Writes 52 default records straight into the pretest record file. prepare still succeeds, but
    // one message mentions 52 and no records are loaded.
    void recordFileOverCapacityIsReportedNotFatal()
    {
        FreshHome h;
        h.session->deriveFolders();
        fs::create_directories(fs::path(h.session->paths.pretestFile).parent_path());
        QFile file(QString::fromStdString(h.session->paths.pretestFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int n = 1; n <= 52; ++n)
            file.write(QByteArray::fromStdString(ClientRecord{}.toBytes()));
        file.close();
        StartupSequence startup(*h.session, h.messages);
        QVERIFY(startup.prepare(nullptr));
        QCOMPARE(h.messages.shown.size(), std::size_t(1));
        QVERIFY(h.messages.lastText().contains(QStringLiteral("52")));
        QCOMPARE(h.session->records.recordCount(), 0);
    }

    // Deleting OLPPPCOM.TXT after the database opens makes loadTables leave the scoring tables
    // unset and show one message naming that file.
    void brokenScoringTablesAreReported()
    {
        FreshHome h;
        StartupSequence startup(*h.session, h.messages);
        QVERIFY(startup.prepare(nullptr));
        QVERIFY(startup.openDatabase(nullptr));
        QVERIFY(QFile::remove(QDir(h.dir.path()).filePath(QStringLiteral("OLPPPCOM.TXT"))));
        startup.loadTables(nullptr);
        QVERIFY(!h.session->scoringTables.has_value());
        QCOMPARE(h.messages.shown.size(), std::size_t(1));
        QVERIFY(h.messages.lastText().contains(QStringLiteral("OLPPPCOM.TXT")));
    }

    // Two clients are written and NumLock is set to False before start-up. The scoring file is
    // then removed so showMainMenu has a message to show. The onShow hook records the menu's state
    // at the moment that message appears. The checks prove that the codes, the client list and the
    // Num Lock option were already set up by then.
    void tableMessagesComeOverAReadyMainMenu()
    {
        FreshHome h;
        h.session->deriveFolders();
        RecordFile file(h.session->paths.pretestFile);
        for (int n = 1; n <= 2; ++n) {
            ClientRecord r;
            r.Name = "Client " + std::to_string(n);
            file.writeRecord(n, r);
        }
        h.session->settings.write("Settings", "NumLock", "False");
        StartupSequence startup(*h.session, h.messages);
        QVERIFY(startup.prepare(nullptr));
        QVERIFY(startup.openDatabase(nullptr));
        QVERIFY(QFile::remove(QDir(h.dir.path()).filePath(QStringLiteral("OLPPPCOM.TXT"))));

        NoReportOutput noPrinter;
        NoSheetSource noScanner;
        NoSoundPlayer noSound;
        // Services are built with no report output, no sheet source and no sound, so the menu can
        // be made without devices.
        AppServices services(*h.session, h.messages, noPrinter, noScanner, noSound);
        ScriptedOpener opener(services);
        services.setOpener(&opener);
        frmMainMenu menu(services);
        std::vector<bool> numLockSent;
        // Collects each Num Lock value the menu sends, so the test can check it sent exactly one
        // false.
        menu.setNumLockSetter([&numLockSent](bool on) { numLockSent.push_back(on); });
        // These start at values the hook must overwrite, so a hook that never ran fails the
        // checks.
        int listed = -1;
        bool numLockTicked = true;
        bool codesLoaded = false;
        h.messages.onShow = [&](const ShownMessage&) {
            listed = control<QListWidget>(&menu, QStringLiteral("lbNameDisplay"))->count();
            numLockTicked = control<QAction>(&menu, QStringLiteral("mnuNumLock"))->isChecked();
            codesLoaded = h.session->codes.gender.entryTexts.size() == 3;
            menu.keepNumLock();
        };
        startup.showMainMenu(menu);

        QVERIFY(menu.isVisible());
        QCOMPARE(h.messages.shown.size(), std::size_t(1));
        QVERIFY(h.messages.lastText().contains(QStringLiteral("OLPPPCOM.TXT")));
        // Behind the message: the code tables, the client list and the options are in place,
        // so the Num Lock timer keeps the option the user chose.
        QVERIFY(codesLoaded);
        QCOMPARE(listed, 2);
        QVERIFY(!numLockTicked);
        QCOMPARE(numLockSent, std::vector<bool>{false});
    }

    // Short step intervals keep the test quick. After showSplash the title is "Initializing..."
    // and the fade is not yet done. waitForFadeDone returns once it is, with the window still
    // shown. closeSplash must run all kClosingSteps before hiding the window.
    void splashRunsItsEffects()
    {
        TestHome home;
        frmAbout splash(*home.services);
        splash.setRevealStepInterval(1);
        splash.setClosingStepInterval(5);
        splash.showSplash();
        QCOMPARE(splash.windowTitle(), QStringLiteral("Initializing..."));
        QVERIFY(splash.Splash());
        QVERIFY(!splash.FadeDone());
        splash.waitForFadeDone();
        QVERIFY(splash.FadeDone());
        QVERIFY(splash.isVisible());
        splash.closeSplash();
        QCOMPARE(splash.closingStepsRun(), frmAbout::kClosingSteps);
        QVERIFY(!splash.isVisible());
    }
};

QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
