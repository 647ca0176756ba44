#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <stdexcept>
#include <string>

namespace olp::cli {

// Wrong usage that only the command itself can see (a value of the wrong kind, a missing
// file argument): printed like a parse error, exit status 2.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Exit statuses, as the help and the manual page promise.
constexpr int kExitDone = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

// Adds the command `name` under `parent` (the program, or a command that groups others);
// the caller declares its options on the returned App. `run` is called once the whole
// command line has parsed and returns the exit status; it throws olp::Error to refuse.
CLI::App* addCommand(CLI::App& parent, const std::string& name, const std::string& description,
                     std::function<int()> run);

// Options that most commands share, with one wording everywhere.
CLI::Option* addHomeOption(CLI::App& command, std::string& home);
CLI::Option* addModeOption(CLI::App& command, std::string& mode);

// The command line of olppp-cli with every command declared.
void declareProgram(CLI::App& program);

// Parses, runs the chosen command and turns every failure into a message on stderr and
// the documented exit status.
int runCommandLine(int argc, char** argv);

} // namespace olp::cli
