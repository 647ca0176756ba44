/*
 * Tests the DOS data import and conversion. parseDosRecord must place each field at its fixed
 * offset. importDosDataFile must skip unwritten records, report a short tail as leftover and keep
 * every byte through SQLite and the record file. If one row is refused or another holder has the
 * database open, it must leave the database unchanged. runDosConversion must run a copy of the
 * converter in the drive folder under a time limit and report failures rather than import.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <chrono>
#include <filesystem>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordFile.h"
#include "core/supervisor/DosImport.h"

using namespace olp;
using namespace olp::test;
using namespace std::chrono_literals;

namespace {

// One DOS record of 215 bytes, each field as given (padded to its width).
std::string dosRecord(const std::string& name, const std::string& id, char edit = 'E', char deleted = 'D')
{
    // Widths are name 25, ID 11, age 3, codes 4, date 10, admin 1, six court fields of 2,
    // responses 147, then the edit and deleted flags: 25+11+3+4+10+1+12+147+2 = 215.
    std::string r = fitWidth(name, 25) + fitWidth(id, 11) + "42 " + "1234" + "03/04/1995" + "1" + "17" + "05" + "01" +
                    "02" + "03" + "04" + std::string(147, '2');
    r += edit;
    r += deleted;
    return r;
}

class DosImportTest : public ::testing::Test
{
protected:
    void SetUp() override { PretestDatabase::createTemplate(databasePath()); }
    std::string databasePath() const { return dir.file("OLPPPCln.db"); }
    // Opens its own PretestDatabase on each call, so it sees only what the import left in the
    // file.
    std::vector<PretestRow> rows()
    {
        PretestDatabase db;
        db.open(databasePath());
        return db.rows();
    }

    TempFolder dir;
};

} // namespace

TEST(DosRecord, FieldsSitAtTheirOffsets)
{
    const DosRecord dos = parseDosRecord(dosRecord("DOE, JANE", "123-45-6789", 'E', 'D'));
    const ClientRecord& r = dos.record;
    struct Field
    {
        std::string value;
        std::string expected;
    };
    // NameDeleted and CarriedScore have no place in the DOS layout, so they come back as blanks of
    // their widths, one and two spaces.
    const Field fields[] = {
        {r.Name.str(), fitWidth("DOE, JANE", 25)},
        {r.SSN.str(), "123-45-6789"},
        {r.Age.str(), "42 "},
        {r.Gender.str(), "1"},
        {r.Race.str(), "2"},
        {r.Education.str(), "3"},
        {r.Marital.str(), "4"},
        {r.TestDate.str(), "03/04/1995"},
        {r.TAdmin.str(), "1"},
        {r.FirstConviction.str(), "17"},
        {r.TotalArrests.str(), "05"},
        {r.DomesticArrests.str(), "01"},
        {r.AlcoholArrests.str(), "02"},
        {r.DrugArrests.str(), "03"},
        {r.AssaultArrests.str(), "04"},
        {r.Responses.str(), std::string(147, '2')},
        {dos.edit, "E"},
        {dos.deleted, "D"},
        {r.NameDeleted.str(), " "},
        {r.CarriedScore.str(), "  "},
    };
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fields[i].value, fields[i].expected);
    }
}

TEST_F(DosImportTest, ImportsWholeRecordsAndSkipsUnwrittenOnes)
{
    struct Case
    {
        const char* what;
        std::string file;
        int imported;
        int skipped;
        std::size_t leftover;
    };
    // A NUL first byte marks a record as never written; the rest keeps its 215-byte length so the
    // record after it stays aligned.
    const std::string unwritten = std::string(1, '\0') + dosRecord("GONE", "000").substr(1);
    const Case cases[] = {
        {"zero-name record", dosRecord("A", "1") + unwritten + dosRecord("C", "3"), 2, 1, 0},
        {"short tail", dosRecord("A", "1") + dosRecord("B", "2") + std::string(100, 'x'), 2, 0, 100},
        {"empty file", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new template so rows from an earlier case don't count.
        std::filesystem::remove(databasePath());
        PretestDatabase::createTemplate(databasePath());
        dir.write("DATAOLP.PP", c.file);

        const DosImportResult result = importDosDataFile(dir.file("DATAOLP.PP"), databasePath());

        EXPECT_EQ(result.imported, c.imported);
        EXPECT_EQ(result.skipped, c.skipped);
        EXPECT_EQ(result.leftoverBytes, c.leftover);
        const auto stored = rows();
        ASSERT_EQ(static_cast<int>(stored.size()), c.imported);
        for (const PretestRow& row : stored)
            EXPECT_NE(row.record.Name.trimmed(), "GONE");
    }
}

TEST_F(DosImportTest, RowsHoldTheRecordsInFileOrder)
{
    // Flags other than the defaults show that edit and deleted are kept per row, while the record
    // compares equal to one parsed with the defaults.
    dir.write("DATAOLP.PP", dosRecord("FIRST", "111", 'x', 'y') + dosRecord("SECOND", "222"));
    importDosDataFile(dir.file("DATAOLP.PP"), databasePath());
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].record, parseDosRecord(dosRecord("FIRST", "111")).record);
    EXPECT_EQ(stored[0].edit, "x");
    EXPECT_EQ(stored[0].deleted, "y");
    EXPECT_EQ(stored[1].record.Name.trimmed(), "SECOND");
}

TEST_F(DosImportTest, EveryByteComesBackFromTheDatabaseAndTheRecordFile)
{
    // The five bytes Windows-1252 leaves undefined, beside ones it defines, in a name,
    // an ID and the flags.
    const std::string name = "NA\x81"
                             "E \x8D\x8F\x90\x9D \x80\xE9\xFF";
    const std::string id = "\x90\x81-\x9D";
    dir.write("DATAOLP.PP", dosRecord(name, id, '\x8D', '\x9D'));
    importDosDataFile(dir.file("DATAOLP.PP"), databasePath());
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    // The name and ID come back exactly, padded by fitWidth to 25 and 11 bytes.
    EXPECT_EQ(stored[0].record.Name.str(), fitWidth(name, 25));
    EXPECT_EQ(stored[0].record.SSN.str(), fitWidth(id, 11));
    EXPECT_EQ(stored[0].edit, "\x8D");
    EXPECT_EQ(stored[0].deleted, "\x9D");
    {
        // The column text is the characters' UTF-8, as a screen shows it.
        SQLite::Database db(databasePath(), SQLite::OPEN_READONLY);
        // The name is 13 bytes, so fitWidth adds 12 spaces to reach 25.
        EXPECT_EQ(db.execAndGet("SELECT Name FROM ClientTable").getString(),
                  "NA\u0081E \u008D\u008F\u0090\u009D \u20AC\u00E9\u00FF" + std::string(12, ' '));
    }

    // Writing the stored record through RecordFile and reading it back shows the bytes also
    // survive the second path.
    RecordFile file(dir.file("OLPPRE.DAT"));
    file.writeRecord(1, stored[0].record);
    ASSERT_EQ(file.readAll().size(), 1u);
    EXPECT_EQ(file.readAll()[0].Name.str(), fitWidth(name, 25));
    EXPECT_EQ(file.readAll()[0].SSN.str(), fitWidth(id, 11));
}

TEST_F(DosImportTest, RefusedRowLeavesTheDatabaseAsItWas)
{
    {
        // The trigger refuses any row whose SSN starts with 999, so record B of three fails; the
        // raw connection closes at the end of the block, before the import opens the file.
        SQLite::Database raw(databasePath(), SQLite::OPEN_READWRITE);
        raw.exec("INSERT INTO ClientTable (Name, SSN) VALUES ('KEPT', '555')");
        raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON ClientTable WHEN NEW.SSN LIKE '999%' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    dir.write("DATAOLP.PP", dosRecord("A", "111") + dosRecord("B", "999") + dosRecord("C", "333"));

    EXPECT_THROW(importDosDataFile(dir.file("DATAOLP.PP"), databasePath()), Error);

    const auto stored = rows();
    // Only the earlier KEPT row remains, so record A, inserted before B was refused, was rolled
    // back as well.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].record.Name.trimmed(), "KEPT");
}

TEST_F(DosImportTest, DatabaseHeldElsewhereIsRefused)
{
    dir.write("DATAOLP.PP", dosRecord("A", "111"));
    // The holder keeps the database open for the whole import, which must fail with
    // kErrDatabaseLocked and add nothing the holder can see.
    PretestDatabase holder;
    holder.open(databasePath());
    try {
        importDosDataFile(dir.file("DATAOLP.PP"), databasePath());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrDatabaseLocked);
    }
    EXPECT_EQ(holder.countRows(), 0);
}

TEST_F(DosImportTest, MissingDataFileIsAnError)
{
    // With no data file the import throws and the database stays empty.
    EXPECT_THROW(importDosDataFile(dir.file("DATAOLP.PP"), databasePath()), Error);
    EXPECT_TRUE(rows().empty());
}

namespace {

class ConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(program());
        std::filesystem::create_directories(drive());
    }
    std::string program() const { return dir.file("program"); }
    std::string drive() const { return dir.file("drive"); }
    // Writes script as a shell program under the converter's name in the program folder and makes
    // it executable by its owner.
    void converter(const std::string& script) const
    {
        const std::string path = program() + "/" + kDosConverter;
        dir.write("program/" + std::string(kDosConverter), "#!/bin/sh\n" + script);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    TempFolder dir;
};

} // namespace

TEST_F(ConversionTest, RunsTheCopyInTheDriveFolderWithoutArguments)
{
    // The script records its argument count and the folder listing and then writes DATAOLP.PP,
    // which shows it ran in the drive folder without arguments.
    converter("echo \"$#\" > args.txt\nls > listing.txt\nprintf 'data' > DATAOLP.PP\n");
    dir.write("program/newdbfil.exe", "helper");

    const ConversionResult result = runDosConversion(program(), drive(), 10s);

    EXPECT_EQ(result.outcome, ConversionOutcome::Converted) << result.message;
    EXPECT_EQ(dir.read("drive/args.txt"), "0\n");
    EXPECT_EQ(dir.read("drive/DATAOLP.PP"), "data");
    const std::string listing = dir.read("drive/listing.txt");
    // The listing holds both the converter and newdbfil.exe, so the helper is copied beside it.
    EXPECT_NE(listing.find(kDosConverter), std::string::npos);
    EXPECT_NE(listing.find("newdbfil.exe"), std::string::npos);
}

TEST_F(ConversionTest, FailuresAreReportedNotImported)
{
    struct Case
    {
        const char* what;
        std::string script; // empty: no converter at all
        ConversionOutcome outcome;
        const char* says;
    };
    const Case cases[] = {
        {"missing", "", ConversionOutcome::ConverterMissing, "is not in the program folder"},
        {"error code", "exit 3\n", ConversionOutcome::Failed, "error code 3"},
        {"runs too long", "sleep 30 &\nwait\n", ConversionOutcome::Failed, "was stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(program() + "/" + kDosConverter);
        if (!c.script.empty())
            converter(c.script);
        // The callback counts how often runDosConversion calls it; only the too-long case must
        // have called it at least once.
        int waits = 0;
        const auto start = std::chrono::steady_clock::now();

        const ConversionResult result = runDosConversion(program(), drive(), 300ms, [&waits] { ++waits; });

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
        // Stopping a converter that runs too long does not wait for what it started.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        if (std::string(c.what) == "runs too long") {
            EXPECT_GT(waits, 0);
        }
    }
}
