/*
 * Drives RecordStore, which keeps the client list in memory, writes entries to the record file
 * and, for pretests, mirrors them into a PretestDatabase. The fixture starts each test from a
 * fresh database template and an empty record file. addClient follows the order the intake uses:
 * it picks the next free entry, fills it through current(), saves it and commits it. Tests reload
 * the file into a second store to see what reached disk and read db rows to see what reached the
 * database, covering edits, cancellation, the 51-client limit and failed saves.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordStore.h"

using namespace olp;
using olp::test::TempFolder;

namespace {

class RecordStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The template is created before open() so each test works on its own empty database in
        // the temporary folder.
        PretestDatabase::createTemplate(dir.file("OLPPPCln.db"));
        db.open(dir.file("OLPPPCln.db"));
        store.setRecordFile(dir.file("OLPPRE.DAT"));
        store.LoadClientRecords();
    }

    // Fills entry recordCount()+1 the way the intake screens do, then saves and commits.
    int addClient(const std::string& name, const std::string& id, const std::string& tadmin = "1")
    {
        // The next entry number is one past the count, so with 2 clients the third goes to entry
        // 3.
        const int n = store.recordCount() + 1;
        store.setCurrentRecord(n);
        ClientRecord& r = store.current();
        // Clears whatever an earlier use of that entry left before the fields are set.
        r = ClientRecord{};
        r.Name = name;
        r.SSN = id;
        r.TAdmin = tadmin;
        r.NameDeleted = "0";
        r.Responses = std::string(147, '0');
        store.SaveClientRecord(n);
        store.CommitNewRecord();
        return n;
    }

    // Members are destroyed in reverse order, so store goes before the db it points to, and dir,
    // holding both files, goes last.
    TempFolder dir;
    PretestDatabase db;
    RecordStore store{&db};
};

} // namespace

TEST_F(RecordStoreTest, EmptyFileGivesEmptyListAndNoCurrentRecord)
{
    EXPECT_EQ(store.recordCount(), 0);
    EXPECT_EQ(store.currentRecord(), 0);
}

TEST_F(RecordStoreTest, NewPretestGoesToFileAndDatabase)
{
    addClient("Doe, Jane", "111");
    addClient("Roe, Rick", "222");
    EXPECT_EQ(store.recordCount(), 2);
    EXPECT_EQ(db.rowCount(), 2);

    RecordStore reloaded;
    reloaded.setRecordFile(dir.file("OLPPRE.DAT"));
    reloaded.LoadClientRecords();
    ASSERT_EQ(reloaded.recordCount(), 2);
    // After loading a non-empty file the first entry becomes current; with an empty file it stays
    // 0.
    EXPECT_EQ(reloaded.currentRecord(), 1);
    EXPECT_EQ(reloaded.entry(2).Name.trimmed(), "Roe, Rick");

    const auto rows = db.rows();
    ASSERT_EQ(rows.size(), 2u);
    // Name is kept padded to its field width: the 9 characters of "Doe, Jane" plus 16 spaces make
    // 25.
    EXPECT_EQ(rows[0].record.Name.str(), "Doe, Jane" + std::string(16, ' ')) << "stored with its full width";
    EXPECT_EQ(rows[1].record.SSN.trimmed(), "222");
}

TEST_F(RecordStoreTest, OnlyPretestsWithTheirNameReachTheDatabase)
{
    // TAdmin "2" is not a pretest, and the second client has NameDeleted "1", so neither becomes a
    // row.
    addClient("Post, Paul", "333", "2");
    const int n = store.recordCount() + 1;
    store.setCurrentRecord(n);
    store.current().Name = "Gone, Name";
    store.current().SSN = "444";
    store.current().TAdmin = "1";
    store.current().NameDeleted = "1";
    store.SaveClientRecord(n);
    EXPECT_EQ(db.rowCount(), 0);
    EXPECT_TRUE(db.rows().empty());
}

TEST_F(RecordStoreTest, EditUpdatesOnlyTheFirstRowWithTheId)
{
    addClient("First, Twin", "555");
    // A second row with SSN 555 is added straight to the database, bypassing the store.
    db.addRow([] {
        ClientRecord r;
        r.Name = "Second, Twin";
        r.SSN = "555";
        return r;
    }());
    store.EditMode = true;
    store.setCurrentRecord(1);
    store.current().Name = "First, Edited";
    store.current().Age = "40";
    store.SaveClientRecord(1);

    const auto rows = db.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].record.Name.trimmed(), "First, Edited");
    EXPECT_EQ(rows[0].record.Age.trimmed(), "40");
    EXPECT_EQ(rows[1].record.Name.trimmed(), "Second, Twin");
}

TEST_F(RecordStoreTest, EditWithAnUnknownIdWritesOnlyTheFile)
{
    addClient("Doe, Jane", "111");
    store.EditMode = true;
    // The id is changed to one the database does not hold, so no row matches.
    store.current().SSN = "999";
    store.SaveClientRecord(1);
    EXPECT_EQ(db.rows().at(0).record.SSN.trimmed(), "111");
    EXPECT_EQ(db.rowCount(), 1);

    RecordStore reloaded;
    reloaded.setRecordFile(dir.file("OLPPRE.DAT"));
    reloaded.LoadClientRecords();
    EXPECT_EQ(reloaded.entry(1).SSN.trimmed(), "999");
}

TEST_F(RecordStoreTest, CancelledNewClientIsReusedByTheNext)
{
    addClient("Kept, One", "1");
    store.setCurrentRecord(2);
    store.current().Name = "Cancelled, Two";
    // Clearing the uncommitted entry 2 keeps the count at 1, so the next client reuses entry 2 and
    // the file holds only two records.
    store.ClearCurrentRecord();
    EXPECT_EQ(store.recordCount(), 1);
    const int n = addClient("Next, Two", "2");
    EXPECT_EQ(n, 2);
    EXPECT_EQ(dir.read("OLPPRE.DAT").size(), 2u * 217);
}

TEST_F(RecordStoreTest, ClearCurrentRecordKeepsAdminCourtAndCarriedScore)
{
    store.setCurrentRecord(1);
    ClientRecord& r = store.current();
    r.Name = "X";
    r.SSN = "1";
    r.Age = "30";
    r.Gender = "1";
    r.TestDate = "01/01/2026";
    r.TAdmin = "2";
    r.TotalArrests = "05";
    r.AssaultArrests = "02";
    r.Responses = std::string(147, '1');
    r.EditCount = "1";
    r.NameDeleted = "0";
    r.CarriedScore = "12";
    store.ClearCurrentRecord();
    // Identity, answers and the deletion flag are blanked, while TAdmin, both arrest counts and
    // the carried score survive.
    EXPECT_EQ(r.Name.trimmed(), "");
    EXPECT_EQ(r.SSN.trimmed(), "");
    EXPECT_EQ(r.Gender.trimmed(), "");
    EXPECT_EQ(r.Responses.trimmed(), "");
    EXPECT_EQ(r.NameDeleted.trimmed(), "");
    EXPECT_EQ(r.TAdmin.str(), "2");
    EXPECT_EQ(r.TotalArrests.str(), "05");
    EXPECT_EQ(r.AssaultArrests.str(), "02");
    EXPECT_EQ(r.CarriedScore.str(), "12");
}

TEST_F(RecordStoreTest, FiftySecondClientIsRefused)
{
    for (int i = 1; i <= 51; ++i)
        addClient("Client " + std::to_string(i), std::to_string(i), "2");
    EXPECT_TRUE(store.isFull());
    // The refusal text names the 51-client limit, and committing a 52nd throws without growing the
    // list.
    EXPECT_NE(store.addRefusal().find("51"), std::string::npos);
    EXPECT_THROW(store.CommitNewRecord(), Error);
    EXPECT_EQ(store.recordCount(), 51);
}

TEST_F(RecordStoreTest, OverCapacityFileBlocksSaves)
{
    std::string bytes;
    // 53 default records exceed the limit, so loading throws, leaves an empty list and sets a
    // refusal reason.
    for (int i = 0; i < 53; ++i)
        bytes += ClientRecord{}.toBytes();
    dir.write("OLPPOST.DAT", bytes);
    store.setRecordFile(dir.file("OLPPOST.DAT"));
    EXPECT_THROW(store.LoadClientRecords(), Error);
    EXPECT_EQ(store.recordCount(), 0);
    EXPECT_FALSE(store.addRefusal().empty());
    store.entry(1).Name = "Would overwrite";
    // Saving over such a file throws and leaves every byte as it was.
    EXPECT_THROW(store.SaveClientRecord(1), Error);
    EXPECT_EQ(dir.read("OLPPOST.DAT"), bytes);
}

TEST_F(RecordStoreTest, FailedFileWriteLeavesNoDatabaseRow)
{
    addClient("Kept, One", "1");
    // The record file's folder disappears: the save fails, and the row it would have
    // added must not stay behind.
    store.setRecordFile(dir.file("gone/OLPPRE.DAT"));
    store.setCurrentRecord(2);
    // Entry 2 starts as a copy of entry 1 with a new id, making it a new pretest client.
    store.current() = store.entry(1);
    store.current().SSN = "2";
    EXPECT_THROW(store.SaveClientRecord(2), Error);
    EXPECT_EQ(db.rowCount(), 1);
    ASSERT_EQ(db.rows().size(), 1u);
    EXPECT_EQ(db.rows()[0].record.SSN.trimmed(), "1");
}
