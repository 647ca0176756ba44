/*
 * Imports DOS client data and runs the external DOS converter. parseDosRecord cuts one
 * fixed-length record into a ClientRecord and its two flags. importDosRecords feeds every written
 * record of a data file to the pretest database and commits them with one audit entry in a single
 * transaction. runDosConversion copies the converter and any helpers into the drive folder and
 * starts it there in its own process group, with its standard streams on /dev/null. It then polls
 * until the converter exits or the time limit kills the whole group.
 */
#include "core/supervisor/DosImport.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/util/FileIO.h"

extern char** environ;

namespace olp {

DosRecord parseDosRecord(std::string_view bytes)
{
    // A short input is padded with spaces to kDosRecordLength, so the fixed offsets below read
    // spaces instead of running past the end.
    std::string whole(bytes.substr(0, kDosRecordLength));
    whole.resize(kDosRecordLength, ' ');
    // The DOS layout is the client record's up to the responses (213 bytes), then the
    // two flags.
    DosRecord dos;
    dos.record = ClientRecord::fromBytes(std::string_view(whole).substr(0, 213));
    // These fields have no place in the DOS layout, so whatever fromBytes made of them from the
    // 213-byte view is cleared.
    dos.record.EditCount = "";
    dos.record.NameDeleted = "";
    dos.record.CarriedScore = "";
    dos.edit = whole.substr(213, 1);
    dos.deleted = whole.substr(214, 1);
    return dos;
}

DosImportResult importDosRecords(const std::string& dataFile, PretestDatabase& database)
{
    const auto bytes = readFileBytes(dataFile);
    if (!bytes)
        throw Error("The DOS data file " + dataFile + " is missing, so nothing was imported.", dataFile);

    DosImportResult result;
    // Only whole records are read. With a record length L, a file of 2L + 5 bytes gives two
    // records and 5 leftover bytes, which are counted and ignored.
    const std::size_t whole = bytes->size() / kDosRecordLength;
    result.leftoverBytes = bytes->size() % kDosRecordLength;
    PretestDatabase::Transaction transaction(database);
    for (std::size_t i = 0; i < whole; ++i) {
        const std::string_view record = std::string_view(*bytes).substr(i * kDosRecordLength, kDosRecordLength);
        // A record whose name starts with a zero byte was never written.
        if (record[0] == '\0') {
            ++result.skipped;
            continue;
        }
        const DosRecord dos = parseDosRecord(record);
        database.addRow(dos.record, dos.edit, dos.deleted);
        ++result.imported;
    }
    // Written even when nothing was imported, inside the transaction, so the rows and the entry
    // are committed together.
    database.appendAudit("DOS import", 0, {}, std::to_string(result.imported) + " clients imported from " + dataFile);
    transaction.commit();
    return result;
}

DosImportResult importDosDataFile(const std::string& dataFile, const std::string& databasePath)
{
    PretestDatabase database;
    database.open(databasePath);
    return importDosRecords(dataFile, database);
}

namespace {

namespace fs = std::filesystem;

ConversionResult failed(std::string message)
{
    return {ConversionOutcome::Failed, std::move(message)};
}

// Owns the file actions and attributes of one spawn.
class SpawnSetup
{
public:
    // Pairs each init with its destroy, so every return path below releases both.
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

} // namespace

ConversionResult runDosConversion(const std::string& programFolder, const std::string& driveFolder,
                                  std::chrono::milliseconds limit, const std::function<void()>& whileWaiting)
{
    // A missing converter gives ConverterMissing, an outcome apart from Failed, and nothing is
    // copied or started.
    const std::string converter = findInFolder(programFolder, kDosConverter);
    if (!fileExists(converter))
        return {ConversionOutcome::ConverterMissing, std::string("The converter ") + kDosConverter +
                                                         " is not in the program folder " + programFolder +
                                                         ", so the DOS database could not be converted."};

    // The converter and its helpers run from the drive folder, as they always have.
    std::error_code ec;
    const std::string target = joinPath(driveFolder, kDosConverter);
    // Copies replace whatever has the name there, a link included, and never write through it.
    try {
        copyFileAtomically(converter, target);
    } catch (const Error& e) {
        return failed("The converter could not be copied to " + driveFolder + ": " + e.text());
    }
    // A helper absent from the program folder is skipped; one that exists but cannot be copied
    // stops the conversion before the converter runs.
    for (const char* helper : kDosConverterHelpers) {
        const std::string source = findInFolder(programFolder, helper);
        if (!fileExists(source))
            continue;
        try {
            copyFileAtomically(source, joinPath(driveFolder, helper));
        } catch (const Error& e) {
            return failed(std::string("The converter's program ") + helper + " could not be copied to " + driveFolder +
                          ": " + e.text());
        }
    }

    SpawnSetup setup;
    // The child changes into the drive folder before it runs, so it resolves relative names
    // against that folder.
    posix_spawn_file_actions_addchdir_np(&setup.actions, driveFolder.c_str());
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing else of this program's (its sockets and pipes) reaches the converter.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    // Its own process group, so that a converter that runs too long is stopped with
    // every program it started.
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group whose ID is its own pid, which is the
    // group kill(-pid) below targets.
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    std::string program = target;
    // posix_spawn takes non-const argument strings, hence the copy; the converter gets only its
    // own path, as argv[0].
    char* arguments[] = {program.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno.
    const int spawnError = posix_spawn(&pid, target.c_str(), &setup.actions, &setup.attributes, arguments, environ);
    if (spawnError != 0)
        return failed("The converter " + target + " could not be started: " + std::strerror(spawnError) +
                      ". It must be a program (or a script with a #! line) that may be run.");

    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        // With WNOHANG, waitpid returns 0 while the converter runs, so each pass checks the
        // deadline, calls whileWaiting and sleeps 20 ms; an EINTR simply polls again.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return failed(std::string("Waiting for the converter failed: ") + std::strerror(errno) + ".");
        if (std::chrono::steady_clock::now() >= deadline) {
            // The whole group is killed, then the converter is waited for without WNOHANG so that
            // it does not linger as a zombie.
            kill(-pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            // Reported in whole seconds, truncated: a 1500 ms limit reads as 1.
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
            return failed("The converter did not finish within " + std::to_string(seconds) +
                          " seconds and was stopped.");
        }
        if (whileWaiting)
            whileWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Only a normal exit with status 0 counts as converted; a nonzero exit and a signal each get
    // their own failure text.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {ConversionOutcome::Converted, {}};
    if (WIFEXITED(status))
        return failed("The converter ended with the error code " + std::to_string(WEXITSTATUS(status)) + ".");
    return failed("The converter was ended by signal " + std::to_string(WTERMSIG(status)) + ".");
}

} // namespace olp
