/*
 * Starts the program: it parses the arguments, answers help and version, fills a new program
 * folder, and keeps one running copy per folder and user through a lock file plus a local socket.
 * runProgram then builds the services, registers the screens and runs the StartupSequence steps in
 * a fixed order: folders and record file, first-start recordings, splash, DOS import, database,
 * main menu. ProgramApplication catches exceptions thrown out of event delivery and reports them
 * through the message service that runProgram sets and clears around the event loop.
 */
#include "gui/shell/Startup.h"

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "Version.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "core/records/PretestDatabase.h"
#include "core/scoring/CarriedScore.h"
#include "core/util/FileIO.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MessageService.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/kit/ScreenOpener.h"
#include "gui/kit/ServerPassword.h"
#include "gui/kit/WindowTitles.h"
#include "gui/onscreen/QtSoundPlayer.h"
#include "gui/reports/PrintReport.h"
#include "gui/scan/SystemSheetSource.h"
#include "gui/shell/FirstStartRecordings.h"
#include "gui/shell/ScreenRegistry.h"
#include "gui/shell/frmAbout.h"
#include "gui/shell/frmMainMenu.h"
#include "gui/supervisor/DosImportRun.h"

namespace olp::gui {

namespace {

// The receiving copy only checks that the bytes it reads contain "show".
const char* const kShowRequest = "show\n";

QString programCaption()
{
    return QStringLiteral("OLP Pre-Post Inventory");
}

} // namespace

// ---- arguments ---------------------------------------------------------------------

QString startupUsage()
{
    return QStringLiteral("Usage: olppp [--home DIR] [--no-splash]\n"
                          "Intake, testing and scored reports of the OLP Pre-Post Inventory, pretest and posttest.\n"
                          "\n"
                          "Options:\n"
                          "  --home DIR    program folder (default: $OLPPP_HOME, else ~/.local/share/olppp)\n"
                          "  --no-splash   start without the splash screen\n"
                          "  -h, --help    print this help and exit\n"
                          "  --version     print the version and exit\n"
                          "\n"
                          "A new program folder is filled from the sample set at the first start, and the spoken\n"
                          "recordings are made then. Keys that the folder's olppp.ini does not set are read from\n"
                          "the agency's settings file: $OLPPP_SETTINGS, else /etc/olppp/olppp.ini.\n"
                          "olppp-cli(1) does the same work from the command line.\n");
}

QString startupVersion()
{
    return QStringLiteral("olppp " OLPPP_VERSION "\n");
}

// Works from the raw argv; returns 0 after printing help or version, and -1 when the program
// should go on. Help wins when both are given.
int answerHelpOrVersion(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartupOptions options = parseStartupArguments(arguments);
    if (options.helpRequested) {
        std::cout << startupUsage().toStdString();
        return 0;
    }
    if (options.versionRequested) {
        std::cout << startupVersion().toStdString();
        return 0;
    }
    return -1;
}

StartupOptions parseStartupArguments(const QStringList& arguments)
{
    StartupOptions options;
    QCommandLineParser parser;
    // With this mode a single dash also gives a long option, so "-home DIR" works like "--home
    // DIR".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption home(QStringLiteral("home"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption noSplash(QStringLiteral("no-splash"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(home);
    parser.addOption(noSplash);
    parser.addOption(help);
    parser.addOption(version);
    // On a parse error the other fields keep their defaults; only error is filled.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    // Any positional argument is an error, and only the first is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        options.error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return options;
    }
    if (parser.isSet(home)) {
        options.homeOption = parser.value(home).toStdString();
        // "--home=" gives an empty value; the error is set but the remaining flags are still read.
        if (options.homeOption.empty())
            options.error = QStringLiteral("--home needs a folder.");
    }
    options.splash = !parser.isSet(noSplash);
    options.helpRequested = parser.isSet(help);
    options.versionRequested = parser.isSet(version);
    return options;
}

// ---- single running copy -----------------------------------------------------------

SingleInstance::SingleInstance(const QString& programFolder, QObject* parent)
    : QObject(parent), m_folder(QDir(programFolder).absolutePath())
{
    // canonicalPath resolves links, so two spellings of one folder share a server name; it is
    // empty for a folder that does not exist yet, and the absolute path is used instead.
    const QString canonical = QDir(m_folder).canonicalPath().isEmpty() ? m_folder : QDir(m_folder).canonicalPath();
    // The user's home folder joins the key, so other users get their own server. The name is
    // "olppp-" plus the first 16 hex digits of the SHA-1.
    const QByteArray key =
        QCryptographicHash::hash((canonical + QLatin1Char('|') + QDir::homePath()).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    m_serverName = QStringLiteral("olppp-") + QString::fromLatin1(key);
}

SingleInstance::~SingleInstance()
{
    // The server is closed before the lock is released.
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

bool SingleInstance::claim()
{
    // The folder is made first so that the lock file can be created in it.
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(QStringLiteral("olppp.lock")));
    // Never stale by age: the first copy may run for days. A lock whose process has gone
    // is still recognised as stale and taken over.
    m_lock->setStaleLockTime(0);
    m_lockProblem.clear();
    // tryLock(0) does not wait. LockFailedError means another process holds the lock: the result
    // is false with lockProblem empty, and the caller asks that copy to show itself. Any other
    // lock error fills lockProblem, and the caller ends with it.
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError)
            m_lockProblem = QStringLiteral("The program cannot start: it cannot write its lock file in the program "
                                           "folder %1. Give your user the right to write in that folder, or start "
                                           "the program with --home and a folder you can write to.")
                                .arg(QDir::toNativeSeparators(m_folder));
        m_lock.reset();
        return false;
    }
    m_server = new QLocalServer(this);
    // UserAccessOption limits connections to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // Holding the lock, any server left under this name is from a crashed copy.
        QLocalServer::removeServer(m_serverName);
        m_server->listen(m_serverName);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection; each socket deletes itself once it has disconnected.
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("show"))
                    emit showRequested();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

bool SingleInstance::askRunningCopyToShow(int timeoutMs)
{
    // Connecting and writing each wait at most timeoutMs. False means no copy answered, for
    // example one that holds the lock but is not yet listening.
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

// ---- start-up steps ----------------------------------------------------------------

void StartupSequence::report(QWidget* parent, const std::string& text, int icon)
{
    // icon is a MsgIcon value passed as int; it is cast back in the other overload.
    report(parent, QString::fromStdString(text), icon);
}

void StartupSequence::report(QWidget* parent, const QString& text, int icon)
{
    m_messages.show(parent, programCaption(), text, static_cast<MsgIcon>(icon));
}

// Only a failure to derive the folders stops the start. Other errors are reported, and the result
// is still true.
bool StartupSequence::prepare(QWidget* parent)
{
    try {
        m_session.deriveFolders();
    } catch (const Error& e) {
        report(parent, errorMessage(e), int(MsgIcon::Critical));
        return false;
    }
    for (const std::string& problem : m_session.missingFolders())
        report(parent, problem, int(MsgIcon::Warning));
    try {
        m_createdDatabase = m_session.ensurePretestDatabase();
    } catch (const Error& e) {
        // Opening it reports the missing database again with the engine's number.
        report(parent, errorMessage(e), int(MsgIcon::Critical));
    }
    try {
        m_session.loadRecordFile(Mode::Pretest);
    } catch (const Error& e) {
        report(parent, errorMessage(e), int(MsgIcon::Critical));
    }
    return true;
}

namespace {

// `name`, or the first of name.1, name.2, ... that does not exist yet.
std::string freeBackupName(const std::string& name)
{
    // With an error_code, exists does not throw; an error counts as "does not exist".
    std::error_code ec;
    if (!std::filesystem::exists(name, ec))
        return name;
    // Example: with dosBackup and dosBackup.1 both present, the loop returns dosBackup.2.
    for (int n = 1;; ++n) {
        const std::string numbered = name + "." + std::to_string(n);
        if (!std::filesystem::exists(numbered, ec))
            return numbered;
    }
}

} // namespace

void StartupSequence::offerDosImport(QWidget* parent)
{
    const Paths& paths = m_session.paths;
    // Asked only when the DOS database file exists; after a rename it no longer does.
    if (!fileExists(paths.dosDatabase))
        return;
    const MsgAnswer answer =
        m_messages.show(parent, QStringLiteral("OLP Pretest Data Found"),
                        QStringLiteral("A previous OLP Pretest database from the DOS version has been detected.\n\n"
                                       "Would you like to convert it for use with this Windows version?"),
                        MsgIcon::Information, MsgButtons::YesNo);
    // The DOS database is renamed whatever the answer, so the question comes once; an
    // older backup is never overwritten, the name takes a number instead. With Yes the
    // rename comes before the first row is added: data that could not be set aside
    // would be offered, and imported, again at every start.
    namespace fs = std::filesystem;
    const std::string backup = freeBackupName(paths.dosBackup);
    bool setAside = false;
    // Given to runDosImport as the step that sets the database aside; setAside records whether the
    // rename happened, so the put-back below only undoes a real rename.
    const auto setAsideDatabase = [&] {
        std::error_code ec;
        fs::rename(paths.dosDatabase, backup, ec);
        if (ec) {
            report(parent,
                   "The DOS database " + paths.dosDatabase + " could not be renamed to " + backup + ": " +
                       ec.message() + ". Nothing was imported; until it is renamed this question comes at every start.",
                   int(MsgIcon::Warning));
            return false;
        }
        setAside = true;
        return true;
    };
    if (answer != MsgAnswer::Yes) {
        // With No there is only the rename; a rename failure is reported inside, and the question
        // comes again next start.
        setAsideDatabase();
        return;
    }
    if (runDosImport(m_session, m_messages, parent, setAsideDatabase))
        return;
    // A failed import puts the DOS database back, so that the question comes again once
    // the cause is put right.
    std::error_code ec;
    // Only a rename that was actually made is reversed.
    if (setAside)
        fs::rename(backup, paths.dosDatabase, ec);
    if (setAside && ec)
        report(parent,
               "Nothing was imported, and the DOS database stays renamed as " + backup + " (" + ec.message() +
                   "). To be asked again, rename it back to " + paths.dosDatabase + ".",
               int(MsgIcon::Information));
    else if (fs::exists(paths.dosDatabase, ec))
        report(parent,
               "The DOS database stays as " + paths.dosDatabase +
                   "; the question comes again at the next start. Answer No then if the data are not wanted.",
               int(MsgIcon::Information));
}

bool StartupSequence::openDatabase(QWidget* parent)
{
    try {
        m_session.openPretestDatabase();
    } catch (const Error& e) {
        // A locked database is the only fatal case here: two messages, then false. Any other open
        // error is reported, and the start goes on without the database.
        if (e.number() == kErrDatabaseLocked) {
            report(parent, QString::fromUtf8(kMsgInsufficientPermissions), int(MsgIcon::Critical));
            report(parent, errorMessage(e), int(MsgIcon::Critical));
            return false;
        }
        report(parent, errorMessage(e), int(MsgIcon::Critical));
    }
    return true;
}

// The menu is shown and centred first. The code tables are loaded before activate and readOptions,
// and the scoring tables come last with the menu as the parent of their messages.
void StartupSequence::showMainMenu(frmMainMenu& menu)
{
    menu.show();
    CenterForm(&menu);
    m_session.codes.LoadCodeTables();
    menu.activate();
    menu.readOptions();
    loadTables(&menu);
}

void StartupSequence::loadTables(QWidget* parent)
{
    try {
        // A failure here is not fatal: the program runs, but reports cannot be printed.
        sessionScoringTables(m_session);
    } catch (const Error& e) {
        report(parent,
               errorMessage(e, ErrorDetail::TextAndWhere) +
                   QStringLiteral("\n\nReports cannot be printed until the table files are corrected."),
               int(MsgIcon::Critical));
    }
    // The database may be closed when openDatabase let the start go on after an error, so rows are
    // counted only when it is open.
    if (m_session.database.isOpen()) {
        try {
            m_session.database.countRows();
        } catch (const Error& e) {
            report(parent, errorMessage(e), int(MsgIcon::Critical));
        }
    }
}

// ---- the program -------------------------------------------------------------------

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // An exception escaping a handler is caught here, so the event loop keeps running.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        // Override cursors stack, so the loop restores until none is left.
        while (overrideCursor())
            restoreOverrideCursor();
        const QString text = unexpectedErrorMessage(e);
        if (m_messages)
            m_messages->show(activeWindow(), programCaption(), text, MsgIcon::Critical);
        else
            std::cerr << text.toStdString() << "\n";
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

int runProgram(ProgramApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("olppp"));
    ProgramNameInTitles titles(programCaption());
    app.installEventFilter(&titles);
    applyProgramLook();
    BoxMessageService messages;
    // notify uses this service for its messages; it is cleared before `messages` is destroyed.
    app.setMessages(&messages);

    const StartupOptions options = parseStartupArguments(QApplication::arguments());
    // Help and version end with 0, and help wins when both are set. Bad arguments end with 2, and
    // a folder that cannot be prepared ends with 1.
    if (options.helpRequested || options.versionRequested) {
        std::cout << (options.helpRequested ? startupUsage() : startupVersion()).toStdString();
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::cerr << "olppp: " << options.error.toStdString() << "\n" << startupUsage().toStdString();
        return 2;
    }

    std::string home;
    bool firstStart = false;
    try {
        home = resolveHome(options.homeOption);
        // firstStart is true only when the folder was just filled from the sample set; it triggers
        // the recordings below.
        firstStart = initialiseProgramFolder(home, sampleFolder());
    } catch (const Error& e) {
        messages.show(nullptr, programCaption(), errorMessage(e), MsgIcon::Critical);
        return 1;
    }

    // One running copy: a later start brings the first to the front and ends.
    SingleInstance instance(QString::fromStdString(home));
    // When the claim fails, a lockProblem ends the program with 1. Otherwise another copy holds
    // the lock: it is asked to show itself, and this copy ends with 0 either way.
    if (!instance.claim()) {
        if (!instance.lockProblem().isEmpty()) {
            messages.show(nullptr, programCaption(), instance.lockProblem(), MsgIcon::Critical);
            return 1;
        }
        if (!instance.askRunningCopyToShow())
            std::cerr << "olppp: another copy is starting on " << home << "; this one ends.\n";
        return 0;
    }

    Session session(home);
    SystemReportOutput printer;
    SystemSheetSource sheets;
    QtSoundPlayer speaker;
    AppServices services(session, messages, printer, sheets, speaker);
    ModalScreenOpener opener(services);
    registerScreens(opener);
    // The opener is built from the services and then given back to them, so screens can open other
    // screens through the services.
    services.setOpener(&opener);
    installServerPasswordPrompt(services);

    // Settings, folders, the pretest database from its template, the record file.
    StartupSequence startup(session, messages);
    // Fails only when the folders cannot be derived.
    if (!startup.prepare(nullptr))
        return 1;
    if (firstStart)
        makeFirstStartRecordings(session.paths, messages, nullptr);

    // The splash, until its opening effect is done.
    std::unique_ptr<frmAbout> splash;
    if (options.splash) {
        splash = std::make_unique<frmAbout>(services);
        splash->showSplash();
        splash->waitForFadeDone();
    }
    // DOS-version data, then the pretest database for the whole run.
    startup.offerDosImport(splash.get());
    if (!startup.openDatabase(splash.get()))
        return 1;
    // The splash's closing effect.
    if (splash) {
        splash->closeSplash();
        splash.reset();
    }

    // The main window, its code and scoring tables, its options.
    frmMainMenu menu(services);
    // Each later start's "show" request raises this window.
    QObject::connect(&instance, &SingleInstance::showRequested, &menu, &frmMainMenu::bringToFront);
    startup.showMainMenu(menu);
    menu.bringToFront();
    // For a script that starts the program and waits until it can be used.
    if (const QString ready = qEnvironmentVariable("OLPPP_READY_FILE"); !ready.isEmpty())
        QTimer::singleShot(0, &menu, [ready] {
            QFile file(ready);
            if (file.open(QIODevice::WriteOnly))
                file.write("main menu\n");
        });
    const int result = app.exec();
    // Cleared before the event loop's objects go, so a late exception falls back to standard
    // error.
    app.setMessages(nullptr);
    session.close();
    return result;
}

} // namespace olp::gui
