// olppp-cli beside a running program, on a folder it may not write, and with outside
// text that must not reach the terminal raw.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

#include "CliRunner.h"

#include "SampleClients.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordFile.h"

using olp::ClientRecord;
using olp::PretestDatabase;
using olp::RecordFile;
using olp::test::runCli;
using olp::test::TempFolder;

namespace {

// Every field but the name, ID and test type is fixed, including 147 responses of '1'. `type`
// fills tadmin, which prepare sets to "1" for the pretest and "2" for the posttest.
ClientRecord client(const std::string& name, const std::string& id, const std::string& type)
{
    return olp::test::clientRecord({.name = name,
                                    .id = id,
                                    .age = "41",
                                    .codes = "2171",
                                    .testDate = "05/06/2024",
                                    .tadmin = type,
                                    .court = {"", "2", "", "", "", ""},
                                    .responses = std::string(147, '1'),
                                    .nameDeleted = "0"});
}

// A program folder with pretest 777 in the database and its posttest in OLPPOST.DAT.
void prepare(const TempFolder& dir, const std::string& id = "777")
{
    // init must run first, so that the database and record files below exist in the folder before
    // they are filled.
    ASSERT_EQ(runCli("init --home " + dir.path()).exitCode, 0);
    // This handle goes out of scope when prepare returns, so the database is not left open by the
    // helper.
    PretestDatabase db;
    db.open(dir.file("OLPPPCln.db"));
    db.addRow(client("Roe, Ann", id, "1"));
    // The pretest and posttest records share `id`, which is what --pretest-id looks for when the
    // posttest is scored.
    RecordFile(dir.file("OLPPRE.DAT")).writeRecord(1, client("Roe, Ann", id, "1"));
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(1, client("Roe, Ann", id, "2"));
}

// Single quotes keep an ID with non-ASCII bytes together as one word on the command line runCli is
// given.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The folder made read-only by a read-only bind mount (root ignores file modes), or by
// its modes for anyone else.
class ReadOnlyFolder
{
public:
    // File modes do not stop root, so a non-root user clears owner write, and root bind-mounts the
    // folder read-only.
    explicit ReadOnlyFolder(const std::string& path) : m_path(path)
    {
        // ok is only true when access() confirms the folder can no longer be written. m_chmod is
        // set either way, so the destructor gives write back.
        if (::geteuid() != 0) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
            m_ok = ::access(path.c_str(), W_OK) != 0;
            m_chmod = true;
            if (!m_ok)
                m_problem = "the folder stays writable";
            return;
        }
        // The folder is bind-mounted onto itself, then that mount is remounted read-only. m_bound
        // is set between the two steps, so a failed remount still gets unmounted.
        if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            m_problem = std::strerror(errno);
            return;
        }
        m_bound = true;
        if (::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            m_problem = std::strerror(errno);
            return;
        }
        m_ok = true;
    }
    ~ReadOnlyFolder()
    {
        // A lazy detach lets the unmount go through even if something still has the folder open.
        if (m_bound)
            ::umount2(m_path.c_str(), MNT_DETACH);
        if (m_chmod)
            std::filesystem::permissions(m_path, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
    }
    bool ok() const { return m_ok; }
    const std::string& problem() const { return m_problem; }

private:
    std::string m_path;
    bool m_ok = false;
    bool m_bound = false;
    bool m_chmod = false;
    std::string m_problem;
};

} // namespace

TEST(CliBesideProgram, ReadingCommandsWorkWhileTheProgramHoldsTheDatabase)
{
    // The program's own handle stays open for the whole test; the commands that only read must
    // still exit 0 beside it.
    TempFolder dir;
    prepare(dir);
    PretestDatabase program;
    program.open(dir.file("OLPPPCln.db"));

    const std::string posttest = " --home " + dir.path() + " --mode posttest --record 1 --pretest-id 777";
    auto r = runCli("report" + posttest + " --comparison");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    r = runCli("score" + posttest);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    r = runCli("list --home " + dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.out;

    // Another copy of the program is still kept out.
    PretestDatabase second;
    // A second PretestDatabase must be refused with kErrDatabaseLocked; if open succeeds, the test
    // fails.
    try {
        second.open(dir.file("OLPPPCln.db"));
        FAIL() << "a second copy must not get the database";
    } catch (const olp::Error& e) {
        EXPECT_EQ(e.number(), olp::kErrDatabaseLocked);
    }
}

TEST(CliBesideProgram, DatabaseTheProgramKeepsBusyIsSaidToBeHeldByIt)
{
    TempFolder dir;
    prepare(dir);
    PretestDatabase program;
    program.open(dir.file("OLPPPCln.db"));
    // An exclusive transaction on a separate connection keeps the database busy. The process
    // holding it is this test, hence getpid() in the expected text.
    SQLite::Database writer(dir.file("OLPPPCln.db"), SQLite::OPEN_READWRITE);
    writer.exec("BEGIN EXCLUSIVE");

    const auto r = runCli("score --home " + dir.path() + " --mode posttest --record 1 --pretest-id 777");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("held by the running program (process " + std::to_string(::getpid())), std::string::npos)
        << r.out;
    // The message must put the failure down to the program holding the database, not to user
    // rights.
    EXPECT_EQ(r.out.find("Run as Administrator"), std::string::npos) << "not a matter of rights: " << r.out;
    // Rolling back releases the lock before `writer` and `program` are destroyed.
    writer.exec("ROLLBACK");
}

struct IdCase
{
    const char* name;
    // Where `found` is true, the typed ID is the stored one as a UTF-8 terminal gives it. Where it
    // is false, a different or unrepresentable character is typed, and the lookup must fail.
    std::string storedCp1252; // as the record and the database hold it
    std::string typedUtf8;    // as a terminal gives it
    bool found;
};

class CliPretestId : public ::testing::TestWithParam<IdCase>
{
};

TEST_P(CliPretestId, TypedInUtf8MatchesTheStoredId)
{
    const IdCase c = GetParam();
    TempFolder dir;
    prepare(dir, c.storedCp1252);
    const auto r =
        runCli("score --home " + dir.path() + " --mode posttest --record 1 --pretest-id " + quoted(c.typedUtf8));
    if (c.found) {
        EXPECT_EQ(r.exitCode, 0) << r.out;
    } else {
        EXPECT_NE(r.exitCode, 0);
        // On a failed lookup, the message must quote the ID exactly as it was typed.
        EXPECT_NE(r.out.find("\"" + c.typedUtf8 + "\""), std::string::npos) << "the ID as typed: " << r.out;
    }
}

// The test names come from each case's `name` field.
INSTANTIATE_TEST_SUITE_P(CliBesideProgram, CliPretestId,
                         ::testing::Values(IdCase{"AccentedLetter", "Jos\xE9-1", "Jos\xC3\xA9-1", true},
                                           IdCase{"EnyeAndUmlaut",
                                                  "\xD1\xFC"
                                                  "12",
                                                  "\xC3\x91\xC3\xBC"
                                                  "12",
                                                  true},
                                           IdCase{"EuroSign",
                                                  "\x80"
                                                  "5",
                                                  "\xE2\x82\xAC"
                                                  "5",
                                                  true},
                                           IdCase{"OtherAccent", "Jos\xE9-1", "Jos\xC3\xA8-1", false},
                                           IdCase{"NotInTheCodePage", "Jos\xE9-1", "\xD0\x96-1", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CliBesideProgram, BadBytesInAFileAreShownEscapedOnOneLine)
{
    TempFolder dir;
    prepare(dir);
    std::string table = dir.read("OLPPPB1.TXT");
    // An escape sequence and a byte that is not valid UTF-8 are put at the front of a table file,
    // so that scoring fails on that file.
    table.insert(0, "\x1b[2J\xff");
    dir.write("OLPPPB1.TXT", table);

    const auto r = runCli("score --home " + dir.path() + " --mode pretest --record 1");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no raw escape sequence";
    EXPECT_EQ(r.out.find('\xff'), std::string::npos) << "no invalid UTF-8";
    EXPECT_NE(r.out.find("\\x1b[2J\\xff"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("OLPPPB1.TXT"), std::string::npos) << r.out;
    // The message's only newline must be its last character.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
}

TEST(CliBesideProgram, ReadOnlyProgramFolderListsScoresAndReportsElsewhere)
{
    TempFolder dir;
    TempFolder elsewhere;
    prepare(dir);
    const std::string home = " --home " + dir.path();
    // Scored once while writable: the posttest keeps its carried score.
    ASSERT_EQ(runCli("score" + home + " --mode posttest --record 1 --pretest-id 777").exitCode, 0);
    // Posttest record 2 for ID 888 is never scored, so scoring it once the folder is read-only
    // must write OLPPOST.DAT.
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(2, client("New, Post", "888", "2"));
    {
        PretestDatabase db;
        db.open(dir.file("OLPPPCln.db"));
        db.addRow(client("New, Post", "888", "1"));
    }
    // The folder's files as they stand before it goes read-only, compared byte for byte at the
    // end.
    const std::string before = dir.read("OLPPRE.DAT") + dir.read("OLPPOST.DAT") + dir.read("olppp.ini");

    ReadOnlyFolder readOnly(dir.path());
    // Without a read-only folder there is nothing to test, so the test is skipped with the reason.
    if (!readOnly.ok())
        GTEST_SKIP() << "cannot make a read-only folder here: " << readOnly.problem();

    auto r = runCli("list" + home);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("1-Roe, Ann"), std::string::npos) << r.out;
    r = runCli("score" + home + " --mode pretest --record 1");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    r = runCli("score" + home + " --mode posttest --record 1 --pretest-id 777");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // --out sends the report to a writable folder, so a report still works while the home folder
    // is read-only.
    r = runCli("report" + home + " --mode pretest --record 1 --out " + elsewhere.file("Roe.PRN"));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(elsewhere.read("Roe.PRN").find("OLPEN INVENTORY - PRETEST"), std::string::npos);

    // What needs writing says which file it could not write.
    r = runCli("report" + home + " --mode pretest --record 1");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find(dir.file("REPORT.PRN")), std::string::npos) << r.out;
    r = runCli("score" + home + " --mode posttest --record 2 --pretest-id 888");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find(dir.file("OLPPOST.DAT")), std::string::npos) << r.out;

    // No command may have changed the records or the ini file, even the ones that failed.
    EXPECT_EQ(dir.read("OLPPRE.DAT") + dir.read("OLPPOST.DAT") + dir.read("olppp.ini"), before);
}
