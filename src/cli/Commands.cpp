#include "cli/Commands.h"

#include <iostream>

#include "core/Error.h"
#include "core/app/ProgramFolder.h"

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
    initialiseProgramFolder(home, sampleFolder());
    auto session = std::make_unique<Session>(home);
    session->deriveFolders();
    if (openDatabase) {
        session->ensurePretestDatabase();
        session->openPretestDatabase();
    }
    session->loadRecordFile(parseMode(args.value("mode", "pretest")));
    return session;
}

int runInit(const CliArgs& args)
{
    const std::string home = resolveHome(args.value("home"));
    if (initialiseProgramFolder(home, sampleFolder()))
        std::cout << "Initialised the program folder " << home << "\n";
    else
        std::cout << "The program folder " << home << " is already set up\n";
    Session session(home);
    session.deriveFolders();
    if (session.ensurePretestDatabase())
        std::cout << "Created the pretest database " << session.paths.pretestDatabase << "\n";
    return 0;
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
