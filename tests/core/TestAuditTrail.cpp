// Each change to client data leaves its row in the audit trail, saying what changed
// and never what a deleted name was.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "SampleClients.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordStore.h"
#include "core/supervisor/DeleteNames.h"
#include "core/supervisor/DosImport.h"

using namespace olp;
using namespace olp::test;

namespace {

// Gives each test a fresh pretest database made from the template and a RecordStore bound to that
// database and to the pretest record file.
class AuditTrailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PretestDatabase::createTemplate(dir.file("OLPPPCln.db"));
        db.open(dir.file("OLPPPCln.db"));
        store.setRecordFile(dir.file("OLPPRE.DAT"));
        store.LoadClientRecords();
    }

    // Appends a pretest as the next record number. EditMode false makes the save an add, and
    // CommitNewRecord completes it. The first test expects each call to leave an "add pretest"
    // row.
    void addPretest(const std::string& name, const std::string& id)
    {
        const int n = store.recordCount() + 1;
        store.EditMode = false;
        store.setCurrentRecord(n);
        store.current() = clientRecord({.name = name, .id = id, .age = "30", .tadmin = "1", .nameDeleted = "0"});
        store.SaveClientRecord(n);
        store.CommitNewRecord();
    }

    TempFolder dir;
    PretestDatabase db;
    // store is given db's address, so db must be declared, and therefore built, before store.
    RecordStore store{&db};
};

} // namespace

TEST_F(AuditTrailTest, EachOperationLeavesItsRow)
{
    addPretest("GARCIA, ANA", "111");
    addPretest("LEE, BO", "222");

    store.EditMode = true;
    store.setCurrentRecord(2);
    store.current().Age = "31";
    std::string answers = store.current().Responses.str();
    // Flips item 5 between answers 1 and 2, so exactly one item changes whatever its stored answer
    // was.
    answers[4] = answers[4] == '1' ? '2' : '1';
    store.current().Responses = answers;
    store.SaveClientRecord(2);

    deleteNames(store);

    const auto rows = db.rows();
    // Deletes the first database row, client 111, by its row ID and client ID.
    db.deleteClient(rows[0].rowId, rows[0].record.SSN.str());

    // A fixed-width DOS record: the name is padded to 25 characters and the ID to 11, followed by
    // the other fields, 147 answers and a closing "ED".
    std::string dos = fitWidth("DOS, CLIENT", 25) + fitWidth("999", 11) + "42 " + "1234" + "03/04/1995" + "1" +
                      "1705010203" + "04" + std::string(147, '2') + "ED";
    dir.write("DATAOLP.PP", dos);
    importDosRecords(dir.file("DATAOLP.PP"), db);

    const auto trail = db.audit();
    // One row for each operation, in the order they were done: two adds, one edit, one name
    // deletion, one maintenance delete and one import.
    ASSERT_EQ(trail.size(), 6u);
    struct Expected
    {
        const char* operation;
        int record;
        const char* id;
    } expected[] = {
        {"add pretest", 1, "111"}, {"add pretest", 2, "222"},        {"edit pretest", 2, "222"},
        {"delete names", 0, ""},   {"maintenance delete", 0, "111"}, {"DOS import", 0, ""},
    };
    for (std::size_t i = 0; i < trail.size(); ++i) {
        EXPECT_EQ(trail[i].operation, expected[i].operation) << i;
        EXPECT_EQ(trail[i].recordNumber, expected[i].record) << i;
        EXPECT_EQ(trail[i].clientId, expected[i].id) << i;
        EXPECT_EQ(trail[i].desk, db.desk());
    }
    // Changed fields are listed as old -> new values. The answers are summarised as a count with
    // the item numbers.
    EXPECT_EQ(trail[2].details, "Age: \"30\" -> \"31\"; Responses: 1 item changed (5)");
    // The delete-names row gives the count, the file and the record numbers, but none of the
    // names.
    EXPECT_EQ(trail[3].details, "2 names deleted in " + dir.file("OLPPRE.DAT") + " (records 1, 2)");
    EXPECT_NE(trail[5].details.find("1 clients imported"), std::string::npos) << trail[5].details;
    // What a deleted name was is nowhere in the trail.
    for (const auto& entry : trail)
        for (const char* name : {"GARCIA", "LEE"})
            EXPECT_EQ(entry.details.find(name), std::string::npos) << entry.details;
}

TEST_F(AuditTrailTest, FailedSaveLeavesNoRow)
{
    addPretest("A", "1");
    // With the database closed, the save throws before any audit row can be written.
    db.close(); // a save now fails before it reaches the database
    store.setCurrentRecord(1);
    store.EditMode = true;
    EXPECT_THROW(store.SaveClientRecord(1), Error);
    db.open(dir.file("OLPPPCln.db"));
    // Only the first add's row remains, so the failed edit left nothing behind.
    EXPECT_EQ(db.audit().size(), 1u);
}

TEST(AuditTrailFile, DatabaseMadeBeforeTheTrailGainsItWhenOpened)
{
    TempFolder dir;
    {
        SQLite::Database old(dir.file("old.db"), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // The database has only ClientTable and no audit table.
        old.exec("CREATE TABLE ClientTable (Name TEXT, SSN TEXT, Age TEXT, Gender TEXT, Race TEXT, Education TEXT, "
                 "Marital TEXT, TestDate TEXT, TAdmin TEXT, FirstConviction TEXT, TotalArrests TEXT, "
                 "DomesticArrests TEXT, AlcoholArrests TEXT, DrugArrests TEXT, AssaultArrests TEXT, Responses TEXT, "
                 "Edit TEXT, \"Delete\" TEXT)");
    }
    PretestDatabase reader;
    reader.openForReading(dir.file("old.db"));
    EXPECT_TRUE(reader.audit().empty()) << "a reader leaves the file as it is";
    reader.close();
    PretestDatabase db;
    // Opening for writing gives the file an audit table, so the append succeeds and is read back.
    db.open(dir.file("old.db"));
    db.appendAudit("add pretest", 1, "5", "");
    EXPECT_EQ(db.audit().size(), 1u);
}
