/*
 * Tests a Session built over a program folder that initialiseProgramFolder has filled from the
 * sample folder. Session reads its settings from that folder, and deriveFolders turns them into
 * paths. That is why each test calls deriveFolders after any settings.write and before it touches
 * a database or record file. ensurePretestDatabase copies the template database into the network
 * folder, and loadRecordFile reads the record file that the mode selects.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"

using namespace olp;
using olp::test::TempFolder;

// Both set-up calls report whether they did anything: the first initialise returns true and a
// repeat returns false. Likewise ensurePretestDatabase returns true only on the call that makes
// the copy.
TEST(Session, NewProgramFolderStartsWithAnEmptyPretestDatabase)
{
    TempFolder dir;
    ASSERT_TRUE(initialiseProgramFolder(dir.path(), sampleFolder()));
    EXPECT_FALSE(initialiseProgramFolder(dir.path(), sampleFolder())) << "set up once";

    Session session(dir.path());
    session.deriveFolders();
    EXPECT_EQ(session.settings.read("Options", "SystemDB", ""), dir.file("vornco.mda"));
    EXPECT_TRUE(session.ensurePretestDatabase());
    EXPECT_FALSE(session.ensurePretestDatabase());
    session.openPretestDatabase();
    EXPECT_EQ(session.database.rowCount(), 0);
    session.loadRecordFile(Mode::Pretest);
    EXPECT_EQ(session.records.recordCount(), 0);
}

// The NetPath n:\shared is mapped under drives/n/shared inside the program folder, and that folder
// does not exist beforehand, so making the copy has to create it.
TEST(Session, MissingNetworkFolderIsCreatedForTheDatabaseCopy)
{
    TempFolder dir;
    initialiseProgramFolder(dir.path(), sampleFolder());
    Session session(dir.path());
    session.settings.write("Path", "NetPath", "n:\\shared");
    session.deriveFolders();
    EXPECT_TRUE(session.ensurePretestDatabase());
    EXPECT_TRUE(std::filesystem::exists(dir.file("drives/n/shared/OLPPPCln.db")));
}

// With the template deleted, ensurePretestDatabase throws an Error, and the text must name the
// missing file.
TEST(Session, MissingTemplateIsReported)
{
    TempFolder dir;
    initialiseProgramFolder(dir.path(), sampleFolder());
    std::filesystem::remove(dir.file("OrgOLPPPCln.db"));
    Session session(dir.path());
    session.deriveFolders();
    try {
        session.ensurePretestDatabase();
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("OrgOLPPPCln.db"), std::string::npos);
    }
}

// The record is written to the posttest file only, so Pretest mode lists nothing. The entry is the
// record number, a dash and the name, padded with trailing spaces.
TEST(Session, ModeSelectsTheRecordFileAndListEntriesKeepTheNameWidth)
{
    TempFolder dir;
    initialiseProgramFolder(dir.path(), sampleFolder());
    Session session(dir.path());
    session.deriveFolders();
    ClientRecord r;
    r.Name = "Lee-Smith, Ann";
    RecordFile(session.paths.posttestFile).writeRecord(1, r);
    session.loadRecordFile(Mode::Pretest);
    EXPECT_TRUE(session.clientListEntries().empty());
    session.loadRecordFile(Mode::Posttest);
    ASSERT_EQ(session.clientListEntries().size(), 1u);
    EXPECT_EQ(session.clientListEntries()[0], "1-Lee-Smith, Ann           ");
}

// A q: drive that nobody made gives exactly one problem, naming the FilePath key. Loading then
// finds zero records, and the drives/q folder is still absent afterwards.
TEST(Session, MissingFoldersAreReportedNotCreated)
{
    TempFolder dir;
    initialiseProgramFolder(dir.path(), sampleFolder());
    Session session(dir.path());
    session.settings.write("Path", "FilePath", "q:\\clients");
    session.deriveFolders();
    const auto problems = session.missingFolders();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("FilePath"), std::string::npos);
    session.loadRecordFile(Mode::Pretest);
    EXPECT_EQ(session.records.recordCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("drives/q")));
}
