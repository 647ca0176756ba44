/*
 * Checks the olppp-cli command line through runCli: the version line, the top-level help, each
 * command's help, and the exit code 2 and messages for wrong usage. The helper explains looks in a
 * help text for a line indented by two spaces that names an option and requires a capitalised
 * description after it, with "(required)" allowed in between. kCommands lists each command with
 * the options its help must describe. The tests read only the exit code and output that runCli
 * returns.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "CliRunner.h"
#include "Version.h"

using olp::test::runCli;

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The help has a line "  OPTION [(required)]  Description".
bool explains(const std::string& help, const std::string& option)
{
    // The option counts only at the start of a line with two spaces of indent and a following
    // space, so a mention inside another option's description does not count.
    const std::size_t at = help.find("\n  " + option + " ");
    if (at == std::string::npos)
        return false;
    // The +3 skips the newline and the two spaces, so rest is the text after the option up to the
    // end of its line. For "\n  --out FILE  Writes...", rest is "  Writes...". On the last line,
    // find returns npos, the length wraps to a huge value, and substr stops at the end of the
    // text.
    std::string rest = help.substr(at + 3 + option.size(), help.find('\n', at + 1) - at - 3 - option.size());
    rest.erase(0, rest.find_first_not_of(' '));
    // "(required)" is 10 characters, so the search for the next non-space starts just after it. If
    // nothing follows, find_first_not_of gives npos, erase empties rest and the check fails.
    if (rest.rfind("(required)", 0) == 0)
        rest.erase(0, rest.find_first_not_of(' ', 10));
    // Casting to unsigned char keeps isupper defined for bytes above 127.
    return !rest.empty() && std::isupper(static_cast<unsigned char>(rest[0]));
}

// Every command with every option its help must explain.
const struct
{
    const char* command;
    // Options are written as the help shows them, value placeholder included, because explains
    // matches the whole string followed by a space.
    std::vector<std::string> options;
} kCommands[] = {
    {"init", {"--home DIR", "--no-recordings"}},
    {"list", {"--home DIR", "--mode pretest|posttest"}},
    {"score", {"--home DIR", "--mode pretest|posttest", "--record N", "--pretest-id ID"}},
    {"report",
     {"--home DIR", "--mode pretest|posttest", "--record N", "--pretest-id ID", "--post-report", "--summary",
      "--comparison", "--out FILE"}},
    {"read-sheet", {"--home DIR", "IMAGE|FOLDER"}},
    {"answer-sheet", {"--home DIR", "OUT.pdf"}},
};

TEST(CliCommandLine, VersionIsTheProjectVersion)
{
    const auto r = runCli("--version");
    EXPECT_EQ(r.exitCode, 0);
    // The output must be exactly this one line, with no extra text after the version.
    EXPECT_EQ(r.out, std::string("olppp-cli ") + OLPPP_VERSION + "\n");
}

TEST(CliCommandLine, HelpListsEveryCommandAndEachCommandExplainsEveryOption)
{
    const auto top = runCli("--help");
    ASSERT_EQ(top.exitCode, 0) << top.out;
    EXPECT_TRUE(contains(top.out, "Exit status:")) << top.out;
    for (const auto& c : kCommands) {
        // Each command must appear in the top-level help as its own line with a capitalised
        // summary; this reuses explains with the command name as the option.
        EXPECT_TRUE(explains(top.out, c.command)) << c.command << " with a summary in:\n" << top.out;
        // Both help spellings must exit 0 and show the usage line and every listed option.
        for (const char* help : {" --help", " -h"}) {
            const auto r = runCli(std::string(c.command) + help);
            EXPECT_EQ(r.exitCode, 0) << c.command;
            EXPECT_TRUE(contains(r.out, std::string("Usage: olppp-cli ") + c.command)) << r.out;
            for (const std::string& option : c.options)
                EXPECT_TRUE(explains(r.out, option)) << c.command << " explains " << option << " in:\n" << r.out;
        }
        // Fits a terminal.
        const auto r = runCli(std::string(c.command) + " --help");
        // Each line's length is end - start, without its newline, and must be at most 80. Text
        // after the last newline is never measured.
        for (std::size_t start = 0, end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 80u) << r.out.substr(start, end - start);
    }
}

TEST(CliCommandLine, WrongUsageExitsWithTwoNamingTheFix)
{
    // Each case pairs arguments with a piece of the expected message. The "frobnicate" case ends
    // in ".\n", so no suggestion may follow a name that is close to no command.
    const struct
    {
        std::string args;
        std::string message;
    } cases[] = {
        {"", "Usage: olppp-cli"},
        {"reprot --record 1", "unknown command \"reprot\". Did you mean \"report\"?"},
        {"answersheet", "Did you mean \"answer-sheet\"?"},
        {"frobnicate", "unknown command \"frobnicate\".\n"},
        {"--home /tmp list", "--home belongs after a command"},
        {"report --sumary --record 1", "The option --sumary is not one this command takes. Did you mean --summary?"},
        {"score --pretest 5 --record 1", "Did you mean --pretest-id?"},
        {"init --no-recording", "Did you mean --no-recordings?"},
        {"list --xyzzy", "The option --xyzzy is not one this command takes.\n"},
        {"list --home", "The option --home needs a value (DIR)."},
        {"score --record --home /tmp", "The option --record needs a value (N)."},
        {"score --home /tmp", "The option --record is required."},
        {"report --summary=0 --record 1", "The option --summary takes no value"},
        {"list --mode weekly", "The option --mode must be \"pretest\" or \"posttest\", not \"weekly\"."},
        {"answer-sheet", "Give exactly one PDF file"},
        {"answer-sheet a.pdf b.pdf", "The argument \"b.pdf\" is not one this command takes."},
        {"read-sheet", "Give the answer sheet image file"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(c.args);
        // Every case, including an empty command line, must exit with exactly 2.
        EXPECT_EQ(r.exitCode, 2) << c.args << " -> " << r.out;
        EXPECT_TRUE(contains(r.out, c.message)) << c.args << " -> " << r.out;
    }
    // The message points at the help of the command in hand.
    EXPECT_TRUE(contains(runCli("report --sumary").out, "olppp-cli report --help"));
}

} // namespace
