/*
 * Declares the db group, with its setup and copy commands, and the audit command. All of them work
 * on a program folder's pretest store: the local pretest database file or a server named in
 * olppp.ini. Each run function builds its Session through session(), which refuses a folder
 * without olppp.ini, derives the folders and gives the database askPassword as its password
 * prompt. auditText renders the change history either as two-space-separated plain lines or as CSV
 * with CR LF line ends. The db group requires exactly one of its subcommands.
 */
#include "cli/DbCommands.h"

#include <memory>

#include <termios.h>
#include <unistd.h>

#include <iostream>

#include "core/Error.h"
#include "core/app/Paths.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp::cli {

namespace {

// Asks on the terminal with the typing hidden; none when there is no terminal.
std::optional<std::string> askPassword(const std::string& question)
{
    // With no terminal there is no prompt: the caller gets nullopt instead of a password read from
    // a pipe.
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    // The question goes to stderr, so stdout keeps only the command's own output.
    std::cerr << question << " " << std::flush;
    termios before{};
    ::tcgetattr(STDIN_FILENO, &before);
    termios hidden = before;
    // Only ECHO is cleared, so the line is still read in canonical mode and ends at Enter.
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    std::string line;
    std::getline(std::cin, line);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &before);
    // The Enter the user typed was not echoed, so a newline is printed to move past the question.
    std::cerr << "\n";
    return line;
}

// Unlike openSession, this parses no mode, loads no record file and opens no store; each run
// function opens what it needs.
std::unique_ptr<Session> session(const std::string& homeOption)
{
    const std::string home = resolveHome(homeOption);
    if (!fileExists(joinPath(home, "olppp.ini")))
        throw Error("The folder " + home + " is not a program folder (it has no olppp.ini). Check --home.", home);
    auto s = std::make_unique<Session>(home);
    s->deriveFolders();
    s->database.setPasswordPrompt(askPassword);
    return s;
}

// Only the YYYY-MM-DD shape and the ranges month 1 to 12 and day 1 to 31 are checked; the text is
// then passed on unchanged.
bool isDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    // Positions 4 and 7 are the dashes checked above; every other position must be an ASCII digit.
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9')
            return false;
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Quotes a field only when it holds a comma, a quote, CR or LF, and doubles each inner quote: a"b
// becomes "a""b".
std::string csvField(const std::string& value)
{
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (const char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

std::string auditText(const std::vector<AuditEntry>& entries, bool csv)
{
    std::string out;
    if (csv)
        out += "when_utc,desk,user,operation,record,id,details\r\n";
    for (const AuditEntry& e : entries) {
        // A record number of 0 or below leaves the record column empty in both forms.
        const std::string record = e.recordNumber > 0 ? std::to_string(e.recordNumber) : std::string();
        if (csv) {
            out += csvField(e.at) + "," + csvField(e.desk) + "," + csvField(e.osUser) + "," + csvField(e.operation) +
                   "," + record + "," + csvField(e.clientId) + "," + csvField(e.details) + "\r\n";
            continue;
        }
        // Fields are joined with two spaces. Record, ID and details are added only when present,
        // each with its label.
        std::string line = e.at + "  " + e.desk + "  " + e.osUser + "  " + e.operation;
        if (!record.empty())
            line += "  record " + record;
        if (!e.clientId.empty())
            line += "  ID " + e.clientId;
        if (!e.details.empty())
            line += "  " + e.details;
        // Text from the database reaches the terminal only made printable.
        out += oneLine(line) + "\n";
    }
    return out;
}

int runDbSetup(const DbSetupOptions& options)
{
    auto s = session(options.home);
    if (!s->usesServer() && s->database.serverSettings().database.empty() &&
        s->database.serverSettings().service.empty())
        throw Error("No database server is named in section [Server] of " + s->paths.settingsFile +
                        ": fill in Host, Database and User (or Service) first.",
                    s->paths.settingsFile);
    s->setUpServer(options.deskRole);
    std::cout << "The database " << s->database.serverSettings().where() << " is set up"
              << (options.deskRole.empty() ? std::string() : " for the desk role " + options.deskRole) << "\n";
    return 0;
}

int runDbCopy(const DbCopyOptions& options)
{
    // Only two combinations pass: file to server and server to file. The same value twice, or any
    // other word, exits with status 2 before any folder is read.
    const bool fromServer = options.from == "server";
    if ((options.from != "file" && options.from != "server") || (options.to != "file" && options.to != "server") ||
        options.from == options.to)
        throw UsageError("Copy either --from file --to server, or --from server --to file.");
    auto s = session(options.home);
    // Progress is drawn on stderr with a carriage return, so stdout gets only the final summary
    // line.
    const auto result = s->copyStore(fromServer, options.append, [](int done, int total) {
        std::cerr << "\rCopied " << done << " of " << total << std::flush;
        if (done == total)
            std::cerr << "\n";
    });
    // The summary names the target: the local pretest database file, or the server by its where()
    // text.
    std::cout << "Copied " << result.rows << " pretests from " << (fromServer ? "the server" : "the file") << " to "
              << (fromServer ? "the file " + s->paths.pretestDatabase
                             : "the server " + s->database.serverSettings().where())
              << "; row count and checksum agree\n";
    return 0;
}

int runAudit(const AuditOptions& options)
{
    if (!options.since.empty() && !isDate(options.since))
        throw UsageError("The date \"" + printableText(options.since) +
                         "\" of --since is not a date: write YYYY-MM-DD.");
    auto s = session(options.home);
    // Reads from whichever store the folder uses, opened for reading only.
    if (s->usesServer())
        s->database.openServerForReading(s->database.serverSettings());
    else
        s->database.openForReading(s->paths.pretestDatabase);
    AuditFilter filter;
    filter.clientId = options.id;
    filter.since = options.since;
    std::cout << auditText(s->database.audit(filter), options.csv);
    return 0;
}

void addDbCommand(CLI::App& program)
{
    // Added directly rather than through addCommand because it only groups. require_subcommand(1)
    // makes db alone, or db with two subcommands, a parse error.
    CLI::App* db = program.add_subcommand("db", "Set up the database server, or move pretests between stores");
    db->group("Commands");
    db->require_subcommand(1);

    auto setup = std::make_shared<DbSetupOptions>();
    CLI::App* setupCommand = addCommand(*db, "setup", "Create the program's tables on the server the settings name",
                                        [setup] { return runDbSetup(*setup); });
    addHomeOption(*setupCommand, setup->home);
    setupCommand
        ->add_option("--desk-role", setup->deskRole,
                     "Give this database role what a desk needs: read and write pretests, add to the "
                     "history, never change it")
        ->type_name("ROLE");
    setupCommand->footer("Uses [Server] of the folder's olppp.ini. Running it again changes nothing; a database\n"
                         "that holds other tables is refused.");

    auto copy = std::make_shared<DbCopyOptions>();
    CLI::App* copyCommand = addCommand(*db, "copy", "Copy ClientTable between this computer's file and the server",
                                       [copy] { return runDbCopy(*copy); });
    addHomeOption(*copyCommand, copy->home);
    copyCommand->add_option("--from", copy->from, "Where the pretests are now")->type_name("file|server")->required();
    copyCommand->add_option("--to", copy->to, "Where they go")->type_name("server|file")->required();
    copyCommand->add_flag("--append", copy->append, "Add after the rows the target already holds");
    copyCommand->footer("Copies every row in one transaction, then checks the row count and a checksum of every\n"
                        "row; on any difference nothing is kept. A target holding rows is refused without\n"
                        "--append.");
}

void addAuditCommand(CLI::App& program)
{
    auto options = std::make_shared<AuditOptions>();
    CLI::App* command = addCommand(program, "audit", "Print the history of changes to client data",
                                   [options] { return runAudit(*options); });
    addHomeOption(*command, options->home);
    command->add_option("--id", options->id, "Only the changes to this client ID")->type_name("ID");
    command->add_option("--since", options->since, "Only changes on or after this day (UTC)")->type_name("YYYY-MM-DD");
    command->add_flag("--csv", options->csv, "CSV with a heading line, for a spreadsheet");
    command->footer("One change a line: when (UTC), desk, user, operation, record, ID and what changed.\n"
                    "Deleted names are never shown.");
}

} // namespace olp::cli
