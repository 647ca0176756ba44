#include <cstring>
#include <iostream>

#include "cli/Commands.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/util/Text.h"

namespace {

using Runner = int (*)(const olp::cli::CliArgs&);

struct Command
{
    const char* name;
    Runner run;
    const char* usage;
};

// Options that take a value; every other "--x" is a switch.
const std::set<std::string> kValuedOptions = {"home", "mode", "record", "pretest-id", "out"};

const Command kCommands[] = {
    {"init", olp::cli::runInit, "init   --home DIR [--no-recordings]"},
    {"list", olp::cli::runList, "list   --home DIR --mode pretest|posttest"},
    {"score", olp::cli::runScore, "score  --home DIR --mode pretest|posttest --record N [--pretest-id ID]"},
    {"report", olp::cli::runReport,
     "report --home DIR --mode pretest|posttest --record N\n"
     "                   [--post-report] [--summary] [--comparison] [--pretest-id ID] [--out FILE]"},
    {"read-sheet", olp::cli::runReadSheet, "read-sheet --home DIR IMAGE"},
    {"answer-sheet", olp::cli::runAnswerSheet, "answer-sheet --home DIR OUT.pdf"},
};

void printUsage()
{
    std::cerr << "usage: olppp-cli COMMAND [options]\n";
    for (const auto& c : kCommands)
        std::cerr << "  olppp-cli " << c.usage << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage();
        return argc < 2 ? 2 : 0;
    }
    for (const auto& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        try {
            return c.run(olp::cli::CliArgs::parse(argc, argv, 2, kValuedOptions));
        } catch (const olp::Error& e) {
            // A database held by a running copy gets both of the screens' messages.
            if (e.number() == olp::kErrDatabaseLocked)
                std::cerr << "olppp-cli: " << olp::kMsgInsufficientPermissions << "\n";
            // One line each, and nothing from a bad file reaches the terminal raw.
            std::cerr << "olppp-cli: " << olp::oneLine(e.text()) << "\n";
            return 1;
        } catch (const std::exception& e) {
            std::cerr << "olppp-cli: " << olp::oneLine(e.what()) << "\n";
            return 1;
        }
    }
    std::cerr << "olppp-cli: unknown command \"" << olp::printableText(argv[1]) << "\"\n";
    printUsage();
    return 2;
}
