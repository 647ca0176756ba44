/*
 * Runs deleteNames over a record file of three clients whose NameDeleted flags are "0", "1" and
 * "0". Each unflagged name is overwritten with kDeletedName and flagged, and each flagged one is
 * skipped. The file and the store's entries must end identical with nothing else changed. A second
 * run must change nothing, and a save that fails must leave the store's record as it was and
 * report how far the run got.
 */
#include <gtest/gtest.h>

#include "SampleClients.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordFile.h"
#include "core/records/RecordStore.h"
#include "core/supervisor/DeleteNames.h"

using namespace olp;
using namespace olp::test;

namespace {

class DeleteNamesTest : public ::testing::Test
{
protected:
    // Makes an empty pretest database from the template, writes the three records through
    // RecordFile, then points the store at that file and loads it, so store entries 1 to 3 mirror
    // the file.
    void SetUp() override
    {
        PretestDatabase::createTemplate(dir.file("OLPPPCln.db"));
        db.open(dir.file("OLPPPCln.db"));
        const RecordFile file(dir.file("OLPPRE.DAT"));
        const ClientValues clients[] = {
            {.name = "ABC",
             .id = "111",
             .age = "30",
             .codes = "1241",
             .tadmin = "1",
             .responses = "12",
             .nameDeleted = "0"},
            {.name = "DOE, JANE", .id = "222", .age = "41", .tadmin = "1", .nameDeleted = "1"},
            {.name = "ROE-SMITH, R",
             .id = "333",
             .tadmin = "2",
             .court = {"17", "3"},
             .nameDeleted = "0",
             .carriedScore = "12"},
        };
        // Record numbers start at 1, so n counts 1, 2, 3 alongside the array.
        for (int n = 1; const ClientValues& c : clients)
            file.writeRecord(n++, clientRecord(c));
        store.setRecordFile(dir.file("OLPPRE.DAT"));
        store.LoadClientRecords();
    }

    TempFolder dir;
    PretestDatabase db;
    // Members are built in declaration order, so db already exists when its address is handed to
    // the store.
    RecordStore store{&db};
};

} // namespace

TEST_F(DeleteNamesTest, NamesGoForGoodAndNothingElseChanges)
{
    const auto before = RecordFile(dir.file("OLPPRE.DAT")).readAll();
    // Set beforehand so the test can show deleteNames leaves edit mode off.
    store.EditMode = true;

    const DeleteNamesResult result = deleteNames(store);

    // Clients 1 and 3 had NameDeleted "0" and are deleted; client 2 was already flagged and is
    // skipped.
    EXPECT_EQ(result.deleted, 2);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_FALSE(store.EditMode);
    const auto after = RecordFile(dir.file("OLPPRE.DAT")).readAll();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // The expected record is the original with only Name and NameDeleted changed, so any other
        // field that moved fails the comparison.
        ClientRecord expected = before[i];
        if (before[i].NameDeleted == "0") {
            expected.Name = kDeletedName;
            expected.NameDeleted = "1";
        }
        EXPECT_EQ(after[i], expected);
        // Store entries are numbered from 1, hence i + 1.
        EXPECT_EQ(store.entry(static_cast<int>(i) + 1), expected);
    }
    // A name once deleted leaves nothing from which it could be worked out again.
    EXPECT_EQ(after[0].Name.trimmed(), kDeletedName);
    EXPECT_EQ(after[2].Name.trimmed(), kDeletedName);
    // Records with deleted names never reach the pretest database.
    EXPECT_EQ(db.countRows(), 0);
}

TEST_F(DeleteNamesTest, SecondRunChangesNothing)
{
    deleteNames(store);
    const std::string once = dir.read("OLPPRE.DAT");

    // After the first run all three records are flagged, so this run skips all three and the
    // file's bytes stay as they were.
    const DeleteNamesResult again = deleteNames(store);

    EXPECT_EQ(again.deleted, 0);
    EXPECT_EQ(again.skipped, 3);
    EXPECT_EQ(dir.read("OLPPRE.DAT"), once);
}

TEST_F(DeleteNamesTest, FailedSaveKeepsTheRecordAndSaysHowFarItGot)
{
    // Copied before the failing run to show the in-memory record is left untouched.
    const ClientRecord first = store.entry(1);
    // A record file whose folder is a plain file cannot be written.
    dir.write("plain", "x");
    // The path runs through a plain file, so saving client 1 fails before any name has been
    // deleted.
    store.setRecordFile(dir.file("plain") + "/OLPPRE.DAT");

    try {
        deleteNames(store);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("client 1"), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("Names deleted before it: 0"), std::string::npos) << e.text();
    }
    EXPECT_EQ(store.entry(1), first);
    EXPECT_EQ(store.entry(1).NameDeleted, "0");
}
