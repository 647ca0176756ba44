/*
 * Declares the init and list commands and holds the helpers that other commands share: parsing
 * --mode, declaring the per-record options, opening a session on a program folder and making the
 * spoken recordings. Each add*Command function keeps its option values in a struct held by a
 * shared_ptr that the run lambda captures, so CLI11 writes into the same struct the lambda reads
 * once parsing is done. openSession refuses a folder without olppp.ini, then derives the folders,
 * optionally opens the pretest database for reading and loads the record file of the mode, in that
 * order. init sets up the folder and the database, then makes the recordings unless
 * --no-recordings is given.
 */
#include "cli/Commands.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/records/PretestDatabase.h"
#include "core/testdef/Recordings.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp::cli {

// Exact, case-sensitive comparison: "Pretest" or " pretest" is refused with a UsageError, so exit
// status 2.
Mode parseMode(const std::string& text)
{
    if (text == "pretest")
        return Mode::Pretest;
    if (text == "posttest")
        return Mode::Posttest;
    throw UsageError("The option --mode must be \"pretest\" or \"posttest\", not \"" + printableText(text) + "\".");
}

// CLI11 writes the values into `options` during the parse, so the struct must outlive the parse of
// `command`.
void addRecordOptions(CLI::App& command, RecordOptions& options)
{
    addHomeOption(command, options.home);
    addModeOption(command, options.mode);
    command.add_option("--record", options.record, "Record number in the record file, from 1 to its number of clients")
        ->type_name("N")
        ->required();
    // An empty --pretest-id value is still a given option, so the each() callback sets
    // hasPretestId whenever the option appears rather than relying on pretestId being non-empty.
    command
        .add_option("--pretest-id", options.pretestId,
                    "Fill the pretest column from the first pretest database row with this ID (for a posttest); "
                    "without it that column is blank")
        ->type_name("ID")
        ->each([&options](const std::string&) { options.hasPretestId = true; });
}

std::unique_ptr<Session> openSession(const std::string& homeOption, const std::string& modeOption, bool openDatabase)
{
    // The mode is parsed before the disk is touched, so a bad --mode is a usage error even when
    // --home is also wrong.
    const Mode mode = parseMode(modeOption);
    const std::string home = resolveHome(homeOption);
    // Only init makes a program folder: a mistyped --home must not become a new one.
    if (!fileExists(joinPath(home, "olppp.ini")))
        throw Error("The folder " + home + " is not a program folder" +
                        (folderExists(home) ? " (it has no olppp.ini)" : " (it does not exist)") +
                        ". Check --home, or set one up with: olppp-cli init --home " + home,
                    home);
    auto session = std::make_unique<Session>(home);
    session->deriveFolders();
    // Reading only: the program may be running on the same folder meanwhile.
    if (openDatabase)
        session->openPretestDatabaseForReading();
    session->loadRecordFile(mode);
    return session;
}

// Does nothing when the folder has no question bank. A missing sound folder is only reported on
// stderr, so the caller carries on and init still succeeds.
void makeRecordings(const Session& session)
{
    const Paths& paths = session.paths;
    if (!fileExists(paths.questionBank))
        return;
    if (!folderExists(paths.soundFolder)) {
        std::cerr << "olppp-cli: the recordings were not made: the sound folder " << paths.soundFolder
                  << " (SndPath) does not exist. Create it or correct SndPath, then run init again.\n";
        return;
    }
    // locate() may return an empty path. The synthesizer is still built, and the progress callback
    // refuses on its first call instead.
    const std::string espeak = EspeakSynthesizer::locate();
    EspeakSynthesizer synthesizer(espeak);
    const std::string soundRoot = joinPath(joinPath(paths.soundFolder, "OLPPrePost"), "sound");

    // On a terminal the count is rewritten in place with a carriage return. Into a file or pipe a
    // line is printed only when the tenth changes, and tenth runs from 0 to 10, so a log gets at
    // most eleven lines.
    const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    int lastTenth = -1;
    bool noSynthesizer = false;
    const auto progress = [&](int done, int total) {
        // With total 0 nothing is printed and a missing espeak-ng is not reported.
        if (total == 0)
            return;
        if (done == 0) {
            // Without a synthesizer the test still runs, silently where a recording is missing.
            if (espeak.empty()) {
                // The flag lets the catch below tell this refusal apart from an Error thrown by
                // makeMissingRecordings itself.
                noSynthesizer = true;
                throw Error("espeak-ng is not installed, so " + std::to_string(total) +
                            " recordings are missing and the on-screen test reads those texts silently. Install "
                            "espeak-ng (scripts/deps.sh) and run init again, or copy the licensed recordings into " +
                            soundRoot + ".");
            }
            std::cout << "Making " << total << " recordings with espeak-ng in " << soundRoot << "\n";
        }
        if (terminal) {
            std::cout << "\r  " << done << " of " << total << std::flush;
            if (done == total)
                std::cout << "\n";
        } else if (const int tenth = done * 10 / total; tenth != lastTenth) {
            lastTenth = tenth;
            std::cout << "  " << done << " of " << total << "\n" << std::flush;
        }
    };
    const auto start = std::chrono::steady_clock::now();
    RecordingSummary summary;
    try {
        summary = makeMissingRecordings(paths.questionBank, paths.soundFolder, synthesizer, progress);
    } catch (const Error& e) {
        // Any other Error goes on to the caller. The missing synthesizer is only reported, and the
        // function returns normally so init keeps its success status.
        if (!noSynthesizer)
            throw;
        std::cerr << "olppp-cli: " << e.text() << "\n";
        return;
    }
    // Nothing is printed when no file was written, so running init again on a complete folder
    // stays quiet here.
    if (summary.made + summary.shared == 0)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char took[32];
    std::snprintf(took, sizeof took, "%.1f", seconds);
    // Shared recordings reuse the file of an identical text but are counted as written together
    // with the newly made ones.
    const int written = summary.made + summary.shared;
    std::cout << "Made " << written << (written == 1 ? " recording" : " recordings") << " (" << summary.shared
              << " sharing the file of an identical text) in " << took << " s\n";
}

namespace {

struct InitOptions
{
    std::string home;
    bool noRecordings = false;
};

// The notes of both the folder setup and ensurePretestDatabase are printed together. The database
// contents are checked before the recordings, so a foreign file stops init before the slow speech
// step.
int runInit(const InitOptions& options)
{
    const std::string home = resolveHome(options.home);
    std::vector<std::string> notes;
    if (initialiseProgramFolder(home, sampleFolder(), &notes))
        std::cout << "Initialised the program folder " << home << "\n";
    else
        std::cout << "The program folder " << home << " is already set up\n";
    // Built directly rather than through openSession, which would also parse a mode and load a
    // record file.
    Session session(home);
    session.deriveFolders();
    session.ensurePretestDatabase(&notes);
    for (const std::string& note : notes)
        std::cout << "  " << note << "\n";
    // A database that is there but unusable is reported, never called ready.
    if (const auto found = PretestDatabase::contentsOf(session.paths.pretestDatabase);
        found != PretestDatabase::Contents::Ready)
        throw Error("The pretest database " + session.paths.pretestDatabase +
                        (found == PretestDatabase::Contents::Unreadable ? " is not a database"
                                                                        : " has tables but no table ClientTable") +
                        ". Move it aside (it may hold another program's data) and run init again.",
                    session.paths.pretestDatabase);
    if (!options.noRecordings)
        makeRecordings(session);
    return kExitDone;
}

struct ListOptions
{
    std::string home;
    std::string mode = "pretest";
};

int runList(const ListOptions& options)
{
    // false: the list needs no pretest database open.
    auto session = openSession(options.home, options.mode, false);
    // Missing folders are warned about on stderr but do not change the exit status.
    for (const auto& problem : session->missingFolders())
        std::cerr << "olppp-cli: " << problem << "\n";
    for (const auto& entry : session->clientListEntries())
        std::cout << entry << "\n";
    return kExitDone;
}

} // namespace

void addInitCommand(CLI::App& program)
{
    // Held by a shared_ptr so the struct outlives this function: CLI11 writes into it during the
    // parse, and the lambda's copy of the pointer reads it afterwards.
    auto options = std::make_shared<InitOptions>();
    CLI::App* command = addCommand(program, "init", "Set up a program folder and make its recordings",
                                   [options] { return runInit(*options); });
    command->footer("Copies the sample files into the program folder, writes its olppp.ini, creates the pretest "
                    "database and speaks the instructions, items and choices into .wav files with espeak-ng. On a "
                    "folder already set up it adds only what is missing (the recordings, a lost database), so it "
                    "is safe to run again.");
    addHomeOption(*command, options->home);
    command->add_flag("--no-recordings", options->noRecordings,
                      "Do not make the recordings now (running init again makes them)");
}

void addListCommand(CLI::App& program)
{
    auto options = std::make_shared<ListOptions>();
    CLI::App* command =
        addCommand(program, "list", "Print the client list of a record file", [options] { return runList(*options); });
    command->footer("One entry a line: the record number, a dash and the 25-character name, as the screens list "
                    "them.");
    addHomeOption(*command, options->home);
    addModeOption(*command, options->mode);
}

} // namespace olp::cli
