#include "cli/Commands.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/testdef/Recordings.h"
#include "core/util/FileIO.h"

namespace olp::cli {

Mode parseMode(const std::string& text)
{
    if (text == "pretest")
        return Mode::Pretest;
    if (text == "posttest")
        return Mode::Posttest;
    throw Error("The option --mode must be \"pretest\" or \"posttest\", not \"" + text + "\".");
}

std::unique_ptr<Session> openSession(const CliArgs& args, bool openDatabase)
{
    const std::string home = resolveHome(args.value("home"));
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
    session->loadRecordFile(parseMode(args.value("mode", "pretest")));
    return session;
}

int runInit(const CliArgs& args)
{
    args.expectOnly({"home"}, {"no-recordings"});
    const std::string home = resolveHome(args.value("home"));
    if (initialiseProgramFolder(home, sampleFolder()))
        std::cout << "Initialised the program folder " << home << "\n";
    else
        std::cout << "The program folder " << home << " is already set up\n";
    Session session(home);
    session.deriveFolders();
    if (session.ensurePretestDatabase())
        std::cout << "Created the pretest database " << session.paths.pretestDatabase << "\n";
    if (!args.has("no-recordings"))
        makeRecordings(session);
    return 0;
}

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
    const std::string espeak = EspeakSynthesizer::locate();
    EspeakSynthesizer synthesizer(espeak);
    const std::string soundRoot = joinPath(joinPath(paths.soundFolder, "OLPPrePost"), "sound");

    const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    int lastTenth = -1;
    bool noSynthesizer = false;
    const auto progress = [&](int done, int total) {
        if (total == 0)
            return;
        if (done == 0) {
            // Without a synthesizer the test still runs, silently where a recording is missing.
            if (espeak.empty()) {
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
        if (!noSynthesizer)
            throw;
        std::cerr << "olppp-cli: " << e.text() << "\n";
        return;
    }
    if (summary.made + summary.shared == 0)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char took[32];
    std::snprintf(took, sizeof took, "%.1f", seconds);
    const int written = summary.made + summary.shared;
    std::cout << "Made " << written << (written == 1 ? " recording" : " recordings") << " (" << summary.shared
              << " sharing the file of an identical text) in " << took << " s\n";
}

int runList(const CliArgs& args)
{
    auto session = openSession(args, false);
    for (const auto& problem : session->missingFolders())
        std::cerr << "olppp-cli: " << problem << "\n";
    for (const auto& entry : session->clientListEntries())
        std::cout << entry << "\n";
    return 0;
}

} // namespace olp::cli
