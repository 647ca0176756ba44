#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

class QLocalServer;
class QLockFile;
class QWidget;

namespace olp {
class Session;
}

namespace olp::gui {

class MessageService;
class frmMainMenu;

struct StartupOptions
{
    std::string homeOption; // --home DIR; empty: OLPPP_HOME, else the per-user folder
    bool splash = true;     // --no-splash leaves the splash screen out and changes nothing else
    QString error;          // what was wrong with the arguments, empty when nothing
    bool helpRequested = false;
    bool versionRequested = false;
};

StartupOptions parseStartupArguments(const QStringList& arguments);
QString startupUsage();
QString startupVersion();
// Answers --help and --version before anything needs a display; -1 when neither was asked.
int answerHelpOrVersion(int argc, char** argv);

// One running copy per program folder: a lock file in the folder, and a local server
// through which a later start asks the running copy to come to the front. A lock left
// behind by a copy that crashed does not count.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString& programFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when no other copy runs on this folder: this copy now holds it and listens.
    bool claim();
    // After a refused claim: why the lock could not be taken when no other copy holds
    // it (a folder that cannot be written); empty when another copy runs.
    QString lockProblem() const { return m_lockProblem; }
    // For a later copy: asks the running one to show itself; false when it did not answer.
    bool askRunningCopyToShow(int timeoutMs = 3000);

signals:
    void showRequested();

private:
    QString m_folder;
    QString m_serverName;
    QString m_lockProblem;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

// The steps of start-up around the splash screen, each reporting its failures through
// the message seam. The order is the caller's: prepare, (splash), offerDosImport,
// openDatabase, (splash closes), showMainMenu.
class StartupSequence
{
public:
    StartupSequence(Session& session, MessageService& messages) : m_session(session), m_messages(messages) {}

    // SystemDB and the folders, the pretest database from its template when missing,
    // the record file of the start mode (pretest). False when the program cannot go on.
    bool prepare(QWidget* parent);
    bool createdDatabase() const { return m_createdDatabase; }

    // Data of the DOS version: asks once whether to convert it, then renames the file
    // so that later starts do not ask again.
    void offerDosImport(QWidget* parent);

    // Opens the pretest database for the whole run. False when another copy or user
    // holds it: the program must end.
    bool openDatabase(QWidget* parent);

    // Shows the main window centred, fills the code tables, activates the main menu and
    // reads its options, and only then loads the tables that may fail, so that their
    // messages come over a main menu that is ready.
    void showMainMenu(frmMainMenu& menu);

    // Scoring and report tables, database row count.
    void loadTables(QWidget* parent);

private:
    void report(QWidget* parent, const std::string& text, int icon);
    void report(QWidget* parent, const QString& text, int icon);

    Session& m_session;
    MessageService& m_messages;
    bool m_createdDatabase = false;
};

// The application object: an error escaping a screen's event handler ends that handler
// with the "Unexpected Error:" message instead of ending the program.
class ProgramApplication : public QApplication
{
public:
    ProgramApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    void setMessages(MessageService* messages) { m_messages = messages; }

private:
    MessageService* m_messages = nullptr;
};

// Everything from the arguments to the end of the main menu's event loop.
int runProgram(ProgramApplication& app);

} // namespace olp::gui
