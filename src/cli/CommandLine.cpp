/*
 * Declares the command tree in CLI11, checks the raw arguments for usage slips that CLI11 would
 * report poorly, parses them, and then runs the chosen command. A command's callback only stores
 * its run function in chosenCommand. runCommandLine clears that function before parsing and calls
 * it after parsing, so parse errors and command errors are mapped separately: usage problems give
 * kExitUsage with a pointer to the right help, while olp::Error and other exceptions give
 * kExitRefused. All messages go to standard error as single lines. Help text is wrapped to 80
 * columns once, after every command has been declared.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

#include "Version.h"
#include "cli/Commands.h"
#include "cli/DbCommands.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/util/Text.h"

namespace olp::cli {

namespace {

// The run of the command that the last parse chose; set only once parsing has succeeded.
std::function<int()>& chosenCommand()
{
    // A function-local static, so addCommand's callbacks and runCommandLine share one slot.
    static std::function<int()> run;
    return run;
}

const char kHelpHint[] = "Run \"olppp-cli --help\" for the commands, or \"olppp-cli COMMAND --help\" for the "
                         "options of one.";

const char kProgramFooter[] = R"(Exit status:
  0  done
  1  refused: the message on standard error says why and what to do
  2  wrong usage: an unknown command or option, or a missing or wrong value

Environment:
  OLPPP_HOME        program folder when --home is not given
                    (else $XDG_DATA_HOME/olppp, else ~/.local/share/olppp)
  OLPPP_SAMPLE_DIR  folder that init copies a new program folder from
  OLPPP_SETTINGS    the agency's settings file, read for every key that a
                    program folder's olppp.ini does not set
                    (default /etc/olppp/olppp.ini)
  PGPASSFILE        PostgreSQL password file for a database server
                    (else ~/.pgpass)

See the manual page olppp-cli(1) for examples.)";

// Levenshtein distance kept in a single row. `diagonal` holds the previous row's value at j-1
// before it is overwritten. For example, "lst" and "list" are 1 apart.
std::size_t editDistance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The candidate nearest to `typed`, when it is near enough to be a slip of the keyboard
// or a word left out ("--pretest" for "--pretest-id").
std::optional<std::string> nearest(const std::string& typed, const std::vector<std::string>& candidates)
{
    std::optional<std::string> best;
    std::size_t bestDistance = 0;
    for (const std::string& candidate : candidates) {
        std::size_t distance = editDistance(typed, candidate);
        // A candidate that the typed text begins counts as at most 1 away, so "--pretest" is near
        // "--pretest-id" even though 3 characters are missing.
        if (candidate.size() > typed.size() && candidate.compare(0, typed.size(), typed) == 0)
            distance = std::min<std::size_t>(distance, 1);
        // The comparison is strict, so among equally near candidates the first listed wins.
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    // The allowance is 2, or a third of the typed length when that is more: "--pretst" (8) allows
    // 2 and a 12-character typo allows 4.
    const std::size_t allowed = std::max<std::size_t>(2, typed.size() / 3);
    if (best && bestDistance <= allowed)
        return best;
    return std::nullopt;
}

std::string didYouMean(const std::string& typed, const std::vector<std::string>& candidates)
{
    const auto suggestion = nearest(typed, candidates);
    return suggestion ? " Did you mean " + *suggestion + "?" : std::string();
}

std::vector<std::string> commandNames(const CLI::App& app)
{
    std::vector<std::string> names;
    // With this filter CLI11 lists every declared subcommand, not just the parsed ones.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App* s) { return !s->get_name().empty(); }))
        names.push_back(sub->get_name());
    return names;
}

std::vector<std::string> optionNames(const CLI::App& app)
{
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options())
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
    return names;
}

// "olppp-cli db setup" for a nested command.
std::string commandPath(const CLI::App& app)
{
    std::string path = app.get_name();
    for (const CLI::App* up = app.get_parent(); up != nullptr; up = up->get_parent())
        path = up->get_name() + " " + path;
    return path;
}

bool takesValue(const CLI::Option* option)
{
    // Positionals and switches, which expect no items, take no value of their own.
    return option != nullptr && !option->get_positional() && option->get_items_expected_min() > 0;
}

// A blank line after a description, and positional arguments named once ("IMAGE", not
// "IMAGE TEXT ...").
class HelpFormatter : public CLI::Formatter
{
public:
    std::string make_description(const CLI::App* app) const override
    {
        const std::string description = CLI::Formatter::make_description(app);
        // An empty description stays empty, so no blank line appears where there is no text.
        return description.empty() ? description : description + "\n";
    }
    std::string make_option_opts(const CLI::Option* option) const override
    {
        // Positionals have their option text left out, so their name appears once.
        return option->get_positional() ? std::string() : CLI::Formatter::make_option_opts(option);
    }
};

constexpr std::size_t kHelpWidth = 80;
constexpr std::size_t kOptionColumn = 30;

// Breaks each line of `text` at blanks so that it fits `width`; a continuation keeps the
// line's own indent. The help formatter indents after each line break by itself.
std::string wrapped(const std::string& text, std::size_t width)
{
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // For a blank-only line find_first_not_of gives npos; min clamps the indent to the line's
        // length.
        const std::string indent(std::min(line.find_first_not_of(' '), line.size()), ' ');
        while (line.size() > width) {
            // The break is the last blank at or before `width`. With no blank there, or only
            // blanks inside the indent, the line is left over-long rather than cut mid-word.
            std::size_t cut = line.rfind(' ', width);
            if (cut == std::string::npos || cut <= indent.size())
                break;
            out += line.substr(0, cut) + "\n";
            line = indent + line.substr(cut + 1);
        }
        out += line;
        if (end < text.size())
            out += "\n";
        start = end + 1;
    }
    return out;
}

// Every description and footer of `app` and its commands fitted to the terminal width.
void wrapHelp(CLI::App& app)
{
    // Option descriptions start after the 30-column name column and 2 spaces, so they wrap at 48
    // columns; descriptions and footers use the full 80.
    const std::size_t column = kOptionColumn + 2;
    for (CLI::Option* option : app.get_options())
        option->description(wrapped(option->get_description(), kHelpWidth - column));
    app.description(wrapped(app.get_description(), kHelpWidth));
    app.footer(wrapped(app.get_footer(), kHelpWidth));
    for (CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        wrapHelp(*command);
}

struct UsageProblem
{
    std::string message;
    const CLI::App* command; // whose help the message points to
};

// What the parser would report less helpfully or not at all: an unknown command, an option
// whose value is missing (CLI11 says only "1 required TEXT missing"), and a value given to
// a switch (CLI11 would take "--summary=0" as on).
std::optional<UsageProblem> findUsageProblem(const CLI::App& program, const std::vector<std::string>& args)
{
    // `app` follows the command names consumed so far, so each option is looked up in the command
    // it follows.
    const CLI::App* app = &program;
    const auto problem = [&app](const std::string& message) { return UsageProblem{message, app}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" the rest are arguments, not options, so checking stops.
        if (arg == "--")
            break;
        if (arg.size() > 1 && arg[0] == '-') {
            const std::string name = arg.substr(0, arg.find('='));
            const CLI::Option* option = app->get_option_no_throw(name);
            // An unknown long option before any command is taken to belong to a command, since the
            // top level has only its own options such as --help.
            if (option == nullptr && app == &program && !commandNames(*app).empty() && name.rfind("--", 0) == 0)
                return problem("The option " + printableText(name) +
                               " belongs after a command: give the command first, for example olppp-cli list " +
                               printableText(name) + " ...");
            // A value given with "=": a switch rejects it, and any other case is left to CLI11.
            if (name.size() != arg.size()) {
                if (option != nullptr && !option->get_positional() && option->get_items_expected_min() == 0)
                    return problem("The option " + name + " takes no value: give " + name + " alone.");
                continue;
            }
            if (!takesValue(option))
                continue;
            // A following argument that starts with "--" is not taken as the value, but a
            // single-dash one such as "-5" is.
            const bool valueFollows = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
            if (!valueFollows)
                return problem("The option " + arg + " needs a value (" + option->get_type_name() + ").");
            ++i;
            continue;
        }
        const auto names = commandNames(*app);
        // A command with no subcommands takes the word as one of its arguments.
        if (names.empty())
            continue; // an argument of the command
        if (std::find(names.begin(), names.end(), arg) != names.end()) {
            app = app->get_subcommand(arg);
            continue;
        }
        const std::string where = app == &program ? "" : " of \"" + commandPath(*app) + "\"";
        const auto suggestion = nearest(arg, names);
        return problem("unknown command \"" + printableText(arg) + "\"" + where + "." +
                       (suggestion ? " Did you mean \"" + *suggestion + "\"?" : ""));
    }
    return std::nullopt;
}

// The most deeply chosen command of the last parse.
const CLI::App* chosenApp(const CLI::App& program)
{
    const CLI::App* app = &program;
    // Without a filter, get_subcommands gives the commands chosen in the last parse, and the first
    // one is followed down at each level.
    while (!app->get_subcommands().empty())
        app = app->get_subcommands().front();
    return app;
}

// The first argument a command did not take, named with the nearest option it does take.
std::string extrasMessage(const CLI::App& program, const CLI::ExtrasError& error)
{
    // The extras are looked for from the deepest command up to the program, and the first command
    // holding any is reported.
    for (const CLI::App* app = chosenApp(program); app != nullptr; app = app->get_parent()) {
        const auto extras = app->remaining();
        if (extras.empty())
            continue;
        const std::string& first = extras.front();
        if (first.rfind("-", 0) == 0 && first.size() > 1) {
            const std::string name = first.substr(0, first.find('='));
            const bool known = app->get_option_no_throw(name) != nullptr;
            // A name this command knows, found among the extras, means it was given a value that
            // it does not take.
            if (known)
                return "The option " + printableText(name) + " takes no value.";
            return "The option " + printableText(name) + " is not one this command takes." +
                   didYouMean(name, optionNames(*app));
        }
        return "The argument \"" + printableText(first) + "\" is not one this command takes.";
    }
    return error.what();
}

int usageFailure(const std::string& message, const CLI::App* command = nullptr)
{
    std::cerr << "olppp-cli: " << oneLine(message) << "\n";
    // A nested command's message points to that command's help; the top level, or no command, gets
    // the general hint.
    if (command != nullptr && command->get_parent() != nullptr)
        std::cerr << "Run \"" << commandPath(*command) << " --help\" for its options.\n";
    else
        std::cerr << kHelpHint << "\n";
    return kExitUsage;
}

} // namespace

CLI::App* addCommand(CLI::App& parent, const std::string& name, const std::string& description,
                     std::function<int()> run)
{
    CLI::App* command = parent.add_subcommand(name, description);
    command->group("Commands");
    // The callback runs during parsing but only stores `run`; the command itself runs after a
    // successful parse.
    command->callback([run = std::move(run)] { chosenCommand() = run; });
    return command;
}

CLI::Option* addHomeOption(CLI::App& command, std::string& home)
{
    return command.add_option("--home", home, "Program folder (default: $OLPPP_HOME, else ~/.local/share/olppp)")
        ->type_name("DIR");
}

CLI::Option* addModeOption(CLI::App& command, std::string& mode)
{
    return command
        .add_option("--mode", mode, "Record file: pretest (OLPPRE.DAT, the default) or posttest (OLPPOST.DAT)")
        ->type_name("pretest|posttest");
}

void declareProgram(CLI::App& program)
{
    program.description("Batch work on an OLP Pre-Post program folder: set it up, list, score and report clients, "
                        "read scanned answer sheets, export clients with their scores, compare posttests with "
                        "pretests.");
    program.set_version_flag("--version", std::string("olppp-cli ") + OLPPP_VERSION, "Print the version and exit");
    program.set_help_flag("-h,--help", "Print this help and exit");
    // Exactly one top-level command must be given.
    program.require_subcommand(1);
    program.formatter(std::make_shared<HelpFormatter>());
    program.get_formatter()->column_width(kOptionColumn);
    program.get_formatter()->label("REQUIRED", "(required)");
    program.get_formatter()->label("SUBCOMMAND", "COMMAND");
    program.get_formatter()->label("Positionals", "Arguments");

    addInitCommand(program);
    addListCommand(program);
    addScoreCommand(program);
    addReportCommand(program);
    addReadSheetCommand(program);
    addAnswerSheetCommand(program);
    addExportCommand(program);
    addOutcomesCommand(program);
    addDbCommand(program);
    addAuditCommand(program);

    // Set after the commands, which would inherit them.
    program.footer(kProgramFooter);
    program.set_help_all_flag("--help-all", "Print the help of every command and exit");
    // Wrapping happens last, once every command's descriptions and options exist.
    wrapHelp(program);
}

int runCommandLine(int argc, char** argv)
{
    CLI::App program{"", "olppp-cli"};
    declareProgram(program);
    // Cleared so that a command chosen by an earlier parse cannot run again.
    chosenCommand() = nullptr;

    // With no arguments at all, the full help is printed, as a usage failure.
    if (argc < 2) {
        std::cerr << program.help();
        return kExitUsage;
    }
    // Without the program name, as findUsageProblem walks the arguments from the first command on.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto problem = findUsageProblem(program, args))
        return usageFailure(problem->message, problem->command);

    try {
        program.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // program.exit prints the help that was asked for and returns CLI11's exit code for it.
        return program.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return program.exit(e);
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return kExitDone;
    } catch (const CLI::ExtrasError& e) {
        return usageFailure(extrasMessage(program, e), chosenApp(program));
    } catch (const CLI::RequiredError& e) {
        // "A subcommand is required" for a group without its command.
        const CLI::App* app = chosenApp(program);
        if (!commandNames(*app).empty())
            return usageFailure("\"" + commandPath(*app) + "\" needs a command: one of " +
                                CLI::detail::join(commandNames(*app), ", ") + ".");
        // "--record is required"
        const std::string what = e.what();
        // A message beginning with "--" names an option, so it is turned into a sentence.
        return usageFailure(what.rfind("--", 0) == 0 ? "The option " + what + "." : what, app);
    } catch (const CLI::ParseError& e) {
        return usageFailure(e.what(), chosenApp(program));
    }

    const auto run = chosenCommand();
    // Parsing succeeded without any command callback storing a run function.
    if (!run)
        return usageFailure("Give a command.");
    try {
        // Exceptions from the command map to exit codes: UsageError is a usage failure, and
        // anything else is a refusal.
        return run();
    } catch (const UsageError& e) {
        return usageFailure(e.what(), chosenApp(program));
    } catch (const Error& e) {
        // A database held by a running copy gets both of the screens' messages.
        if (e.number() == kErrDatabaseLocked)
            std::cerr << "olppp-cli: " << kMsgInsufficientPermissions << "\n";
        // One line each, and nothing from a bad file reaches the terminal raw.
        std::cerr << "olppp-cli: " << oneLine(e.text()) << "\n";
        return kExitRefused;
    } catch (const std::exception& e) {
        std::cerr << "olppp-cli: " << oneLine(e.what()) << "\n";
        return kExitRefused;
    }
}

} // namespace olp::cli
