/*
 * Checks that saving a client record keeps the record file and the pretest database in step as one
 * unit. The fixture creates a template database and an empty record file setting in a temporary
 * folder, and its store writes through that database; add appends a record the way a new entry is
 * saved. The interrupted-save tests lay out an intent file, the record file and a database
 * transaction stamped with the intent's token, then check that the next load settles the leftover
 * by following the database. Further tests cover a failing or absent database, a damaged intent, a
 * store without a database, an unchanged save, and start-up cleanup and settings.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/Session.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordStore.h"
#include "core/records/SaveJournal.h"

using namespace olp;
using olp::test::TempFolder;

namespace {

// Builds a pretest record (TAdmin "1", not deleted) whose 147 answers all carry the same digit, so
// only the name and id tell records apart.
ClientRecord pretest(const std::string& name, const std::string& id, char answer = '1')
{
    ClientRecord r;
    r.Name = name;
    r.SSN = id;
    r.TAdmin = "1";
    r.NameDeleted = "0";
    r.Responses = std::string(147, answer);
    return r;
}

class SaveUnitTest : public ::testing::Test
{
protected:
    // The database template must exist before open, and the store must know its record file before
    // LoadClientRecords; each test starts from this loaded, empty state.
    void SetUp() override
    {
        PretestDatabase::createTemplate(dir.file("OLPPPCln.db"));
        db.open(dir.file("OLPPPCln.db"));
        store.setRecordFile(dir.file("OLPPRE.DAT"));
        store.LoadClientRecords();
    }

    void add(const ClientRecord& record)
    {
        // The new record goes one past the current count, so the first add fills slot 1 and the
        // second slot 2.
        const int n = store.recordCount() + 1;
        // EditMode is cleared before saving, and CommitNewRecord runs only after SaveClientRecord,
        // the order a new entry takes here.
        store.EditMode = false;
        store.entry(n) = record;
        store.SaveClientRecord(n);
        store.CommitNewRecord();
    }

    std::vector<std::string> tableIds()
    {
        // Collects the id of every database row with padding trimmed, in the order rows returns
        // them, so tests compare against plain ids such as "1".
        std::vector<std::string> ids;
        for (const auto& row : db.rows())
            ids.push_back(row.record.SSN.trimmed());
        return ids;
    }

    std::string recordFile() const
    {
        return std::filesystem::exists(dir.file("OLPPRE.DAT")) ? dir.read("OLPPRE.DAT") : "<none>";
    }

    TempFolder dir;
    PretestDatabase db;
    // store holds a pointer to db, and because db is declared first it is fully built before store
    // is.
    RecordStore store{&db};
};

} // namespace

// What a crash can leave between the intent file and the database's commit, and what
// the next load makes of it: the database decides.
struct CrashState
{
    const char* name;
    // True when the crash came after the record file was replaced with the intent's after bytes.
    bool recordFileWritten;
    // True when the database transaction carrying the intent's row and token was committed.
    bool databaseCommitted;
};

class InterruptedSave : public SaveUnitTest, public ::testing::WithParamInterface<CrashState>
{
};

// Each crash state starts from one saved record and an intent to add record 2. Whatever the record
// file holds, the load follows the database: BothWritten and DatabaseOnly end with the after bytes
// and ids 1 and 2, while IntentOnly and RecordFileWritten end with the before bytes and id 1
// alone. In every case the intent file is gone afterwards.
TEST_P(InterruptedSave, NextLoadPutsTheRecordFileWhereTheDatabaseIs)
{
    const CrashState state = GetParam();
    add(pretest("Kept, One", "1"));
    const std::string before = recordFile();

    // Lay out the stores as a crash at that moment leaves them.
    const ClientRecord second = pretest("New, Two", "2");
    SaveIntent intent;
    intent.token = 4242;
    intent.databasePath = db.path();
    intent.recordNumber = 2;
    intent.before = before;
    // after is the before bytes with the second record placed at record number 2, so the two byte
    // strings differ only by that record.
    intent.after = RecordFile(dir.file("OLPPRE.DAT")).withRecord(before, 2, second);
    SaveJournal(dir.file("OLPPRE.DAT")).write(intent);
    if (state.recordFileWritten)
        RecordFile(dir.file("OLPPRE.DAT")).replaceBytes(intent.after);
    if (state.databaseCommitted) {
        PretestDatabase::Transaction transaction(db);
        db.addRow(second);
        // The save mark stamps the commit with the intent's token 4242, which ties this row to the
        // intent written above.
        transaction.setSaveMark(intent.token);
        transaction.commit();
    }

    // A fresh store on the same database stands in for the program starting again.
    RecordStore restarted{&db};
    restarted.setRecordFile(dir.file("OLPPRE.DAT"));
    restarted.LoadClientRecords();

    EXPECT_EQ(recordFile(), state.databaseCommitted ? intent.after : before);
    EXPECT_EQ(restarted.recordCount(), state.databaseCommitted ? 2 : 1);
    const std::vector<std::string> expectedIds =
        state.databaseCommitted ? std::vector<std::string>{"1", "2"} : std::vector<std::string>{"1"};
    EXPECT_EQ(tableIds(), expectedIds);
    EXPECT_FALSE(std::filesystem::exists(SaveJournal::pathFor(dir.file("OLPPRE.DAT")))) << "settled, so cleared";
}

// The lambda names each instance after its CrashState, so results read as the four state names.
INSTANTIATE_TEST_SUITE_P(SaveUnit, InterruptedSave,
                         ::testing::Values(CrashState{"IntentOnly", false, false},
                                           CrashState{"RecordFileWritten", true, false},
                                           CrashState{"BothWritten", true, true},
                                           CrashState{"DatabaseOnly", false, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// An intent for record 1 whose before was never set describes the first save of a file that did
// not exist yet. The file was written but the database never committed, so the load removes the
// file and leaves the store empty.
TEST_F(SaveUnitTest, InterruptedFirstSaveOfANewFileLeavesNoFile)
{
    SaveIntent intent;
    intent.token = 99;
    intent.databasePath = db.path();
    intent.recordNumber = 1;
    intent.after = pretest("First, Ever", "1").toBytes();
    SaveJournal(dir.file("OLPPRE.DAT")).write(intent);
    RecordFile(dir.file("OLPPRE.DAT")).replaceBytes(intent.after);

    // SetUp already loaded the store once; this second load is the one that finds and settles the
    // intent.
    store.LoadClientRecords();
    EXPECT_EQ(recordFile(), "<none>");
    EXPECT_EQ(store.recordCount(), 0);
}

// With the table dropped the database half of the save fails; the error text must say Nothing was
// saved., the record file must hold its earlier bytes, and no intent file may remain.
TEST_F(SaveUnitTest, FailedDatabaseHalfPutsTheRecordFileBackAndSaysNothingWasSaved)
{
    add(pretest("Kept, One", "1"));
    const std::string before = recordFile();
    {
        // Another hand removes the table: the row cannot be added.
        SQLite::Database other(dir.file("OLPPPCln.db"), SQLite::OPEN_READWRITE);
        other.exec("DROP TABLE ClientTable");
    }
    store.entry(2) = pretest("Lost, Two", "2");
    try {
        store.SaveClientRecord(2);
        FAIL() << "the database half cannot succeed";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("Nothing was saved."), std::string::npos) << e.text();
    }
    EXPECT_EQ(recordFile(), before);
    EXPECT_FALSE(std::filesystem::exists(SaveJournal::pathFor(dir.file("OLPPRE.DAT"))));
}

// A pretest save throws while the database is closed and leaves the record file as it was; a
// posttest record, TAdmin "2", is still written into slot 2 without the database.
TEST_F(SaveUnitTest, PretestWithoutTheDatabaseIsRefusedAndChangesNothing)
{
    add(pretest("Kept, One", "1"));
    const std::string before = recordFile();
    db.close();
    store.entry(2) = pretest("Refused, Two", "2");
    EXPECT_THROW(store.SaveClientRecord(2), Error);
    EXPECT_EQ(recordFile(), before);

    // A posttest needs no database and is still saved.
    ClientRecord posttest = pretest("Post, Three", "3");
    posttest.TAdmin = "2";
    store.entry(2) = posttest;
    EXPECT_NO_THROW(store.SaveClientRecord(2));
    // readAll is indexed from 0, so at(1) is record 2.
    EXPECT_EQ(RecordFile(dir.file("OLPPRE.DAT")).readAll().at(1).Name, posttest.Name);
}

// An intent file holding only a header line and a token cannot be settled: the load throws an
// error naming its path, a later save is refused, the record file keeps its bytes and the intent
// file stays in place.
TEST_F(SaveUnitTest, DamagedIntentFileIsNamedAndBlocksSavesWithoutChangingAnything)
{
    add(pretest("Kept, One", "1"));
    const std::string before = recordFile();
    const std::string intent = SaveJournal::pathFor(dir.file("OLPPRE.DAT"));
    // dir.write takes a name inside the temporary folder, so only the file name part of the intent
    // path is passed.
    dir.write(std::filesystem::path(intent).filename().string(), "OLPPP interrupted save 1\ntoken=12\n");
    try {
        store.LoadClientRecords();
        FAIL() << "a damaged intent cannot be settled";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find(intent), std::string::npos) << e.text();
    }
    store.entry(1) = pretest("Changed, One", "1");
    EXPECT_THROW(store.SaveClientRecord(1), Error);
    EXPECT_EQ(recordFile(), before);
    EXPECT_TRUE(std::filesystem::exists(intent)) << "kept for whoever looks into it";
}

// Sets up an interrupted save of record 2 whose record file was written but whose database was
// never committed with token 7.
TEST_F(SaveUnitTest, AnotherProcessHoldingTheDatabaseSettlesItsOwnInterruptedSave)
{
    add(pretest("Kept, One", "1"));
    const std::string before = recordFile();
    SaveIntent intent;
    intent.token = 7;
    intent.databasePath = db.path();
    intent.recordNumber = 2;
    intent.before = before;
    intent.after = RecordFile(dir.file("OLPPRE.DAT")).withRecord(before, 2, pretest("Half, Two", "2"));
    SaveJournal(dir.file("OLPPRE.DAT")).write(intent);
    RecordFile(dir.file("OLPPRE.DAT")).replaceBytes(intent.after);

    // A reader beside the program (no hold of its own) leaves it alone ...
    RecordStore reader;
    reader.setRecordFile(dir.file("OLPPRE.DAT"));
    reader.LoadClientRecords();
    EXPECT_EQ(recordFile(), intent.after);
    EXPECT_TRUE(std::filesystem::exists(SaveJournal::pathFor(dir.file("OLPPRE.DAT"))));
    // ... and the program holding the database settles it.
    store.LoadClientRecords();
    // The store tied to the database finds no commit for token 7, so the before bytes come back
    // and the intent is cleared.
    EXPECT_EQ(recordFile(), before);
    EXPECT_FALSE(std::filesystem::exists(SaveJournal::pathFor(dir.file("OLPPRE.DAT"))));
}

// Saves the same posttest record twice; the second save finds nothing to change, which the
// unchanged back-dated write time proves.
TEST_F(SaveUnitTest, SaveThatChangesNothingWritesNothing)
{
    add(pretest("Kept, One", "1"));
    ClientRecord posttest = pretest("Post, One", "1");
    posttest.TAdmin = "2";
    store.entry(1) = posttest;
    store.SaveClientRecord(1);
    const auto written = std::filesystem::last_write_time(dir.file("OLPPRE.DAT"));
    // Moving the write time back an hour makes any rewrite visible even where timestamps are
    // coarse.
    std::filesystem::last_write_time(dir.file("OLPPRE.DAT"), written - std::chrono::hours(1));
    store.SaveClientRecord(1);
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("OLPPRE.DAT")), written - std::chrono::hours(1));
}

// Start-up must delete leftovers of interrupted saves and keep other files. Each leftover is a
// leading dot, a known file name and six letters or digits, the intent file carrying its own extra
// leading dot. Each kept name breaks that pattern: seven characters at the end, no leading dot, an
// unknown base name, or nothing alike at all.
TEST(SaveAtStart, TemporaryFilesOfInterruptedSavesAreRemovedAndOthersKept)
{
    TempFolder dir;
    Settings settings(dir.file("olppp.ini"));
    // All three folder settings point at the temporary folder, so the session looks for its files
    // there.
    for (const char* key : {"FilePath", "NetPath", "SndPath"})
        settings.write("Path", key, dir.path());
    PretestDatabase::createTemplate(dir.file("OLPPPCln.db"));
    const std::vector<std::string> leftBehind = {".OLPPRE.DAT.Ab12Cd", ".OLPPOST.DAT.x9Y8z7",
                                                 "..OLPPRE.DAT.intent.q1w2e3", ".olppp.ini.ZZ00aa"};
    const std::vector<std::string> notOurs = {".OLPPRE.DAT.toolong7", "OLPPRE.DAT.Ab12Cd", ".notes.Ab12Cd",
                                              "report.txt"};
    for (const auto& name : leftBehind)
        dir.write(name, "partial");
    for (const auto& name : notOurs)
        dir.write(name, "kept");

    // The start-up steps run in this order, and the cleanup must be done once they return.
    Session session(dir.path());
    session.deriveFolders();
    session.loadRecordFile(Mode::Pretest);
    session.openPretestDatabase();
    for (const auto& name : leftBehind)
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    for (const auto& name : notOurs)
        EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
}

// deriveFolders leaves the settings file alone, byte for byte and by write time, when the SystemDB
// it derives matches the stored one, comment line included; an older path is replaced by the
// derived one.
TEST(SaveAtStart, SettingsFileIsWrittenOnlyWhenSystemDBChanges)
{
    TempFolder dir;
    const std::string systemDB = dir.file("vornco.mda");
    const std::string kept = "[Options]\r\nSystemDB=" + systemDB + "\r\n; a note the staff keep\r\n";
    dir.write("olppp.ini", kept);
    // The write time is moved back an hour so a rewrite, even with identical bytes, would change
    // it.
    const auto written = std::filesystem::last_write_time(dir.file("olppp.ini")) - std::chrono::hours(1);
    std::filesystem::last_write_time(dir.file("olppp.ini"), written);
    Session session(dir.path());
    session.deriveFolders();
    EXPECT_EQ(dir.read("olppp.ini"), kept);
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("olppp.ini")), written);

    dir.write("olppp.ini", "[Options]\r\nSystemDB=C:\\old\\vornco.mda\r\n");
    session.deriveFolders();
    EXPECT_EQ(Settings(dir.file("olppp.ini")).read("Options", "SystemDB"), systemDB);
}
