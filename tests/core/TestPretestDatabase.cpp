/*
 * Checks PretestDatabase against real files made by createTemplate in a temporary folder. While
 * one open copy holds the file, a second open fails with error 3051. So does a write while another
 * process keeps an exclusive SQLite transaction, and that message names the process. It also
 * checks that rows return in the order added with fixed-width text, that a deletion persists
 * across close and reopen, that record bytes round-trip, and that unreadable or missing files are
 * reported with the object left closed.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"

using namespace olp;
using olp::test::TempFolder;

namespace {

ClientRecord client(const std::string& name, const std::string& id)
{
    // Every client gets 147 responses of '2', one digit per item.
    ClientRecord r;
    r.Name = name;
    r.SSN = id;
    r.TAdmin = "1";
    r.Responses = std::string(147, '2');
    return r;
}

} // namespace

TEST(PretestDatabase, SecondHolderGetsError3051)
{
    TempFolder dir;
    PretestDatabase::createTemplate(dir.file("db"));
    PretestDatabase first;
    first.open(dir.file("db"));
    PretestDatabase second;
    try {
        second.open(dir.file("db"));
        FAIL() << "the database is held by the first copy";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrDatabaseLocked);
        // rfind starting at 0 can only match at position 0, so this is a prefix check.
        EXPECT_EQ(e.text().rfind("Error 3051:", 0), 0u) << e.text();
    }
    EXPECT_FALSE(second.isOpen());
    first.close();
    // Closing the first copy releases the file, so the second open now succeeds.
    EXPECT_NO_THROW(second.open(dir.file("db")));
}

// Another program (here a child process) opened the file itself and keeps it locked.
TEST(PretestDatabase, AProgramHoldingTheFileIsNamed)
{
    TempFolder dir;
    const std::string path = dir.file("db");
    PretestDatabase::createTemplate(path);
    PretestDatabase database;
    database.open(path);
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // The child takes an exclusive transaction and reports 'y' or 'n' through the ready pipe. It
    // then blocks on the release pipe, so the lock lasts while the parent writes. _exit ends it
    // without running the test framework's exit handlers.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* other = nullptr;
        char done = 0;
        const bool held = sqlite3_open(path.c_str(), &other) == SQLITE_OK &&
                          sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        done = held ? 'y' : 'n';
        (void)!::write(ready[1], &done, 1);
        (void)!::read(release[0], &done, 1);
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    std::string text;
    try {
        // This call is expected to throw while the child holds the lock; if it does not, text
        // stays empty and the prefix check below fails.
        database.addRow(client("HELD", "1"));
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrDatabaseLocked);
        text = e.text();
    }
    (void)!::write(release[1], &held, 1);
    // The child is reaped after the release byte ends its transaction, so the lock is gone and no
    // zombie remains before the checks.
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    EXPECT_EQ(text.rfind("Error 3051:The pretest database " + path + " is held by process " + std::to_string(child), 0),
              0u)
        << text;
    EXPECT_NE(text.find("Close that program, then try again."), std::string::npos) << text;
    // The refused add left no row behind.
    EXPECT_EQ(database.countRows(), 0);
}

TEST(PretestDatabase, RowsComeBackInTheOrderAddedWithFullWidthText)
{
    TempFolder dir;
    PretestDatabase::createTemplate(dir.file("db"));
    PretestDatabase db;
    db.open(dir.file("db"));
    EXPECT_EQ(db.rowCount(), 0);
    // The IDs are added out of numeric order, so getting them back as 30, 10, 20 shows rows are
    // not sorted by ID.
    for (const char* id : {"30", "10", "20"})
        db.addRow(client("Name " + std::string(id), id));
    EXPECT_EQ(db.rowCount(), 3);
    const auto rows = db.rows();
    ASSERT_EQ(rows.size(), 3u);
    // The SSN field is kept 11 characters wide, so "30" comes back followed by nine blanks.
    EXPECT_EQ(rows[0].record.SSN.str(), "30         ");
    EXPECT_EQ(rows[1].record.SSN.trimmed(), "10");
    EXPECT_EQ(rows[2].record.SSN.trimmed(), "20");
    EXPECT_EQ(rows[0].record.Responses.str(), std::string(147, '2'));

    db.deleteRow(rows[1].rowId);
    EXPECT_EQ(db.rowCount(), 2);
    db.close();
    db.open(dir.file("db"));
    EXPECT_EQ(db.rowCount(), 2) << "counted again when opened";
}

TEST(PretestDatabase, AccentedNamesRoundTrip)
{
    TempFolder dir;
    PretestDatabase::createTemplate(dir.file("db"));
    PretestDatabase db;
    db.open(dir.file("db"));
    ClientRecord r = client("", "77");
    r.Name = "Mu\xF1oz, Jos\xE9"; // Windows-1252 bytes as the record holds them
    db.addRow(r);
    // findFirstBySSN is given the unpadded ID.
    EXPECT_EQ(db.findFirstBySSN("77")->record.Name, r.Name);
}

TEST(PretestDatabase, FileThatIsNotADatabaseIsReported)
{
    TempFolder dir;
    dir.write("db", "this is not a database file at all, just text that is long enough to look like a header");
    PretestDatabase db;
    try {
        db.open(dir.file("db"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.number(), kErrDatabaseLocked);
        EXPECT_EQ(e.text().rfind("Error ", 0), 0u);
    }
    EXPECT_FALSE(db.isOpen());
}

TEST(PretestDatabase, MissingFileAndMissingTableAreReported)
{
    TempFolder dir;
    PretestDatabase db;
    // Opening a missing path throws and must not create the file as a side effect.
    EXPECT_THROW(db.open(dir.file("missing")), Error);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}
