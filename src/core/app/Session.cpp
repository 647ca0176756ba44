/*
 * Implements the run-wide session that screens and commands share. The constructor knows only the
 * home folder and the settings file, so deriveFolders has to run before anything that uses another
 * path or the server settings. ensurePretestDatabase then provides a local pretest database from
 * the empty template, and openPretestDatabase opens the chosen store and clears temporaries left
 * by an interrupted save. copyStore and setUpServer act on the server named in the settings.
 * missingFolders and clientListEntries report on the folders and on the loaded records.
 */
#include "core/app/Session.h"

#include <filesystem>

#include "core/Error.h"
#include "core/records/SaveJournal.h"
#include "core/scan/SheetImage.h"
#include "core/store/ServerClientStore.h"
#include "core/store/SqliteClientStore.h"
#include "core/util/FileIO.h"

namespace olp {

namespace fs = std::filesystem;

// The record store gets the address of database, which is declared before records and so is built
// first. Until deriveFolders runs, only the home and settings-file paths are filled in.
Session::Session(const std::string& home) : settings((fs::path(home) / "olppp.ini").string()), records(&database)
{
    paths.home = home;
    paths.settingsFile = settings.path();
}

void Session::deriveFolders()
{
    // The read goes through Settings::read, which falls back to the agency file. A matching value
    // there therefore also avoids the write.
    const std::string systemDB = (fs::path(paths.home) / "vornco.mda").string();
    if (settings.read("Options", "SystemDB") != systemDB)
        settings.write("Options", "SystemDB", systemDB);
    // Paths::derive is called after the write, so any SystemDB it reads is the current one. It
    // replaces every path, including home and settingsFile.
    paths = Paths::derive(paths.home, settings);
    ServerSettings server = ServerSettings::read(settings);
    // An empty desk name is derived from the data folder, so this needs the paths derived just
    // above.
    if (server.desk.empty())
        server.desk = defaultDeskName(paths.dataFolder);
    database.setServerSettings(server);
}

bool Session::usesServer() const
{
    return database.serverSettings().useServer;
}

bool Session::ensurePretestDatabase(std::vector<std::string>* notes)
{
    // With a server store no local file is needed, so nothing is checked or copied.
    if (usesServer())
        return false;
    const auto note = [notes](const std::string& text) {
        if (notes)
            notes->push_back(text);
    };
    using Contents = PretestDatabase::Contents;
    // A file that exists but holds no tables is treated like a missing one. Any other contents,
    // including an unreadable file, are left alone and false is returned.
    const bool present = fileExists(paths.pretestDatabase);
    const Contents found = present ? PretestDatabase::contentsOf(paths.pretestDatabase) : Contents::Empty;
    if (present && found != Contents::Empty)
        return false;
    // Without the template there is nothing to copy from, so this is an error rather than a silent
    // return.
    if (!fileExists(paths.pretestTemplate))
        throw Error("The pretest database " + paths.pretestDatabase + " is missing and its empty template " +
                        paths.pretestTemplate +
                        " was not found. Run \"olppp-cli init\" on a new folder or restore "
                        "the template.",
                    paths.pretestTemplate);
    // The template holds no client's data, so one that cannot serve is simply made again.
    if (const Contents templateContents = PretestDatabase::contentsOf(paths.pretestTemplate);
        templateContents != Contents::Ready) {
        // The template is rebuilt in place before being copied. An unreadable one is reported as
        // "not a database"; every other state that is not Ready is reported as lacking
        // ClientTable.
        PretestDatabase::createTemplate(paths.pretestTemplate);
        note("Made the empty template " + paths.pretestTemplate + " again: the one found " +
             (templateContents == Contents::Unreadable ? std::string("was not a database")
                                                       : "had no table ClientTable") +
             ".");
    }
    // A failure to create the folder is ignored here; it shows up as the copy's error, which
    // points at NetPath.
    std::error_code ec;
    fs::create_directories(paths.networkFolder, ec);
    try {
        // Errors from the copy are rethrown with both paths named, so the message says where
        // things went wrong.
        copyFileAtomically(paths.pretestTemplate, paths.pretestDatabase);
    } catch (const Error& e) {
        throw Error("Cannot copy " + paths.pretestTemplate + " to " + paths.pretestDatabase + ": " + e.text() +
                        " Check NetPath in the settings file.",
                    paths.pretestDatabase);
    }
    // Reaching here with present set means the file existed but was Empty, since any other
    // contents returned early.
    if (present)
        note("Replaced the pretest database " + paths.pretestDatabase +
             ", which held no tables (a set-up cut short), with a copy of the empty template.");
    else
        note("Created the pretest database " + paths.pretestDatabase + ".");
    return true;
}

void Session::loadRecordFile(Mode mode)
{
    // The mode is stored in the flow state first, then the record store is switched to that mode's
    // file and loaded.
    flow.mode = mode;
    records.setRecordFile(paths.recordFile(mode));
    records.LoadClientRecords();
}

void Session::openPretestDatabase()
{
    // The server open also receives the data folder; the local open needs only the database file.
    if (usesServer())
        database.openServer(database.serverSettings(), paths.dataFolder);
    else
        database.open(paths.pretestDatabase);
    // Holding the database, no other copy is saving now: what is left is from a crash.
    const std::vector<std::string> recordFiles = {fs::path(paths.pretestFile).filename().string(),
                                                  fs::path(paths.posttestFile).filename().string()};
    // The list holds the two record-file names followed by the journal name of each, giving four
    // names for the data folder.
    std::vector<std::string> names = recordFiles;
    for (const auto& file : recordFiles)
        names.push_back(fs::path(SaveJournal::pathFor(file)).filename().string());
    removeStaleTemporaries(paths.dataFolder, names);
    // The home folder's files are handled separately: the settings file, both scan files, the
    // template and the report file.
    removeStaleTemporaries(paths.home, {fs::path(paths.settingsFile).filename().string(), scan::kRawScanFile,
                                        scan::kPreparedScanFile, fs::path(paths.pretestTemplate).filename().string(),
                                        fs::path(paths.reportFile).filename().string()});
}

void Session::openPretestDatabaseForReading()
{
    if (usesServer())
        database.openServerForReading(database.serverSettings());
    else
        database.openForReading(paths.pretestDatabase);
}

StoreCopyResult Session::copyStore(bool fromServer, bool append, const std::function<void(int, int)>& progress)
{
    ServerSettings server = database.serverSettings();
    // Either a database name or a service name is enough to proceed; only when both are empty is
    // there no server to reach.
    if (server.database.empty() && server.service.empty())
        throw Error("No database server is named in section [Server] of " + paths.settingsFile +
                        ": fill in Host, Database and User (or Service) first.",
                    paths.settingsFile);
    // Copying to the server needs an existing local file; copying from the server can create it.
    if (!fromServer && !fileExists(paths.pretestDatabase))
        throw Error("There is no pretest database file " + paths.pretestDatabase + " to copy from.",
                    paths.pretestDatabase);
    // A missing destination file is made from the template with a plain copy. The call has already
    // checked that the destination does not exist.
    if (fromServer && !fileExists(paths.pretestDatabase)) {
        if (!fileExists(paths.pretestTemplate))
            throw Error("The empty template " + paths.pretestTemplate +
                            " is missing, so no file can be made to copy "
                            "into.",
                        paths.pretestTemplate);
        std::error_code ec;
        fs::create_directories(paths.networkFolder, ec);
        fs::copy_file(paths.pretestTemplate, paths.pretestDatabase, ec);
        if (ec)
            throw Error("Cannot copy " + paths.pretestTemplate + " to " + paths.pretestDatabase + ": " + ec.message() +
                            ".",
                        paths.pretestDatabase);
    }
    SqliteClientStore file(paths.pretestDatabase, fromServer);
    ServerClientStore onServer(server, ServerClientStore::Use::Reading, database.passwordPrompt(),
                               database.passwordOfThisRun());
    // The audit stamp records the desk from the settings and the operating-system user for the
    // rows that are copied.
    AuditEntry stamp;
    stamp.desk = server.desk;
    stamp.osUser = operatingSystemUser();
    // The direction decides which store is the source and which is the destination; append and
    // progress are passed through unchanged.
    return fromServer ? copyClientTable(onServer, file, append, stamp, progress)
                      : copyClientTable(file, onServer, append, stamp, progress);
}

void Session::setUpServer(const std::string& deskRole)
{
    ServerClientStore::setUp(database.serverSettings(), deskRole, database.passwordPrompt(),
                             database.passwordOfThisRun());
}

void Session::close()
{
    database.close();
}

std::vector<std::string> Session::missingFolders() const
{
    std::vector<std::string> problems;
    // Each missing folder adds one message naming the settings key to correct. An empty result
    // means both folders exist.
    if (!folderExists(paths.dataFolder))
        problems.push_back("The data folder " + paths.dataFolder +
                           " (FilePath in the settings file) does not exist, so no client can be saved. Create the "
                           "folder or correct FilePath in " +
                           paths.settingsFile + ", then start the program again.");
    if (!folderExists(paths.soundFolder))
        problems.push_back("The sound folder " + paths.soundFolder +
                           " (SndPath in the settings file) does not exist, so the on-screen test will be silent. "
                           "Correct SndPath in " +
                           paths.settingsFile + " to hear the recordings.");
    return problems;
}

std::vector<std::string> Session::clientListEntries() const
{
    std::vector<std::string> entries;
    // Records are numbered from 1, so a store of three records gives entries 1 to 3. The name is
    // converted but not trimmed.
    for (int n = 1; n <= records.recordCount(); ++n)
        entries.push_back(std::to_string(n) + "-" + records.entry(n).Name.utf8());
    return entries;
}

} // namespace olp
