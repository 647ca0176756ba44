#include "core/app/Session.h"

#include <filesystem>

#include "core/Error.h"
#include "core/records/SaveJournal.h"
#include "core/util/FileIO.h"

namespace olp {

namespace fs = std::filesystem;

Session::Session(const std::string& home) : settings((fs::path(home) / "olppp.ini").string()), records(&database)
{
    paths.home = home;
    paths.settingsFile = settings.path();
}

void Session::deriveFolders()
{
    const std::string systemDB = (fs::path(paths.home) / "vornco.mda").string();
    if (settings.read("Options", "SystemDB") != systemDB)
        settings.write("Options", "SystemDB", systemDB);
    paths = Paths::derive(paths.home, settings);
}

bool Session::ensurePretestDatabase()
{
    if (fileExists(paths.pretestDatabase))
        return false;
    if (!fileExists(paths.pretestTemplate))
        throw Error("The pretest database " + paths.pretestDatabase + " is missing and its empty template " +
                        paths.pretestTemplate +
                        " was not found. Run \"olppp-cli init\" on a new folder or restore "
                        "the template.",
                    paths.pretestTemplate);
    std::error_code ec;
    fs::create_directories(paths.networkFolder, ec);
    fs::copy_file(paths.pretestTemplate, paths.pretestDatabase, ec);
    if (ec)
        throw Error("Cannot copy " + paths.pretestTemplate + " to " + paths.pretestDatabase + ": " + ec.message() +
                        ". Check NetPath in the settings file.",
                    paths.pretestDatabase);
    return true;
}

void Session::loadRecordFile(Mode mode)
{
    flow.mode = mode;
    records.setRecordFile(paths.recordFile(mode));
    records.LoadClientRecords();
}

void Session::openPretestDatabase()
{
    database.open(paths.pretestDatabase);
    // Holding the database, no other copy is saving now: what is left is from a crash.
    const std::vector<std::string> recordFiles = {fs::path(paths.pretestFile).filename().string(),
                                                  fs::path(paths.posttestFile).filename().string()};
    std::vector<std::string> names = recordFiles;
    for (const auto& file : recordFiles)
        names.push_back(fs::path(SaveJournal::pathFor(file)).filename().string());
    removeStaleTemporaries(paths.dataFolder, names);
    removeStaleTemporaries(paths.home, {fs::path(paths.settingsFile).filename().string()});
}

void Session::openPretestDatabaseForReading()
{
    database.openForReading(paths.pretestDatabase);
}

void Session::close()
{
    database.close();
}

std::vector<std::string> Session::missingFolders() const
{
    std::vector<std::string> problems;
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
    for (int n = 1; n <= records.recordCount(); ++n)
        entries.push_back(std::to_string(n) + "-" + records.entry(n).Name.utf8());
    return entries;
}

} // namespace olp
