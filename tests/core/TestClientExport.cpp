/*
 * Exercises exportClients on a small agency built by ExportHome, whose pretest and posttest record
 * files and pretest database are written in its constructor. Each test exports from one source and
 * inspects the CSV and its dictionary file. Whole files are compared with golden fixtures line by
 * line, and single values are picked out by header name with cell(). Scores are checked against
 * the report driver's own scoring of the same record. The deidentified runs check that IDs become
 * stable, keyed codes. Setting OLPPP_UPDATE_GOLDEN rewrites the fixtures instead of comparing
 * against them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ReportFixture.h"
#include "SampleClients.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "core/dataout/ClientExport.h"
#include "core/dataout/Outcomes.h"
#include "core/records/RecordFile.h"
#include "core/scoring/ScaleScoring.h"

using namespace olp;
using namespace olp::test;

namespace {

// Answers with a pattern per section; `deviance` moves more answers to the scored side.
std::string responses(int deviance)
{
    // Section 1 (items 1 to 88) marks every (9 - deviance)th item True, section 3 (items 122 to
    // 131) every (4 - deviance / 3)th, and sections 2 and 4 cycle through answers 1 to 4. For
    // example, deviance 5 makes items 4, 8, ... True in section 1 and uses a step of 3 in section
    // 3. A deviance of 9 or more makes a divisor zero, and the tests use 0 to 5.
    std::string r;
    for (int item = 1; item <= 147; ++item) {
        if (item <= 88)
            r += item % (9 - deviance) == 0 ? '1' : '2';
        else if (item <= 121)
            r += static_cast<char>('1' + (item + deviance) % 4);
        else if (item <= 131)
            r += item % (4 - deviance / 3) == 0 ? '1' : '2';
        else
            r += static_cast<char>('1' + (item * (deviance + 1)) % 4);
    }
    return r;
}

ClientRecord client(const std::string& name, const std::string& id, const std::string& tadmin, int deviance,
                    const std::string& date)
{
    // Apart from the arguments, every client gets the same age, codes and court fields, so only
    // the answers, the ID and the date tell the rows apart.
    return clientRecord({.name = name,
                         .id = id,
                         .age = "35",
                         .codes = "1342",
                         .testDate = date,
                         .tadmin = tadmin,
                         .court = {"19", "4", "1", "2", "0", "N"},
                         .responses = responses(deviance),
                         .editCount = "0",
                         .nameDeleted = "0"});
}

// The small agency of the golden files: four pretests (a name with a comma and a
// quote, a Latin-1 name, a deleted name, answers that cannot be scored) and two
// posttests, one with its pretest in the database and one without.
struct ExportHome
{
    TempFolder dir;
    std::unique_ptr<Session> session;

    ExportHome()
    {
        initialiseProgramFolder(dir.path(), reportFixtures());
        session = std::make_unique<Session>(dir.path());
        session->deriveFolders();
        session->ensurePretestDatabase();
        session->openPretestDatabase();

        ClientRecord quoted = client("SMITH, ANN \"JO\"", "111-11-1111", "1", 5, "01/10/2024");
        ClientRecord latin = client("MU\xD1OZ, JOS\xC9", "222-22-2222", "1", 2, "01/11/2024");
        latin.Gender = "2";
        latin.Race = "5";
        ClientRecord deleted = client("NAME DELETED", "333-33-3333", "1", 1, "01/12/2024");
        deleted.NameDeleted = "1";
        ClientRecord broken = client("BAD ANSWERS", "444-44-4444", "1", 0, "01/13/2024");
        // Index 9 is item 10, and 7 lies outside the 1 and 2 that section 1 uses. The
        // unscorable-row test looks for "item 10" in the reason.
        broken.Responses.setChar(9, '7');
        const std::vector<ClientRecord> pretests = {quoted, latin, deleted, broken};
        // Record numbers start at 1, so pretest i goes to record i + 1.
        for (std::size_t i = 0; i < pretests.size(); ++i)
            RecordFile(session->paths.pretestFile).writeRecord(static_cast<int>(i + 1), pretests[i]);
        // The database keeps the names as first saved; the deleted one too.
        ClientRecord deletedAsSaved = deleted;
        deletedAsSaved.Name = "DOE, JANE";
        // The unscorable pretest is left out, so the database holds three rows.
        for (const ClientRecord& r : {quoted, latin, deletedAsSaved})
            session->database.addRow(r);

        // Posttest 1 shares its ID with the first pretest. Posttest 2's ID has no pretest
        // anywhere.
        RecordFile(session->paths.posttestFile)
            .writeRecord(1, client("SMITH, ANN \"JO\"", "111-11-1111", "2", 1, "04/02/2024"));
        RecordFile(session->paths.posttestFile)
            .writeRecord(2, client("NEW, PERSON", "555-55-5555", "2", 3, "04/03/2024"));
    }

    // With the defaults, the export is identified, in plain CSV, and written to out.csv in the
    // home folder.
    ExportSummary run(ExportSource source, bool deidentify = false, bool excel = false,
                      const std::string& name = "out.csv")
    {
        return exportClients(*session, {source, dir.file(name), deidentify, excel});
    }
};

// Splits on "\n" only, so in the spreadsheet form each line keeps its "\r". A trailing newline
// adds no empty line, and a last line without one is still counted.
std::vector<std::string> csvLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string readFixture(const std::string& name)
{
    // A missing fixture reads as empty, which then fails the line count check.
    std::ifstream in(std::string(OLPPP_FIXTURES) + "/export/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expectGolden(const std::string& actual, const std::string& name)
{
    // In update mode the actual text becomes the fixture, and nothing is compared.
    if (std::getenv("OLPPP_UPDATE_GOLDEN")) {
        std::ofstream(std::string(OLPPP_FIXTURES) + "/export/" + name, std::ios::binary) << actual;
        return;
    }
    const auto expected = csvLines(readFixture(name));
    const auto lines = csvLines(actual);
    // ASSERT stops at the first differing line so that the message names it. The counts are
    // compared only when the shared lines all match.
    for (std::size_t i = 0; i < std::min(expected.size(), lines.size()); ++i)
        ASSERT_EQ(lines[i], expected[i]) << name << " line " << i + 1;
    EXPECT_EQ(lines.size(), expected.size()) << name;
}

// The value of `column` in data row `row` (1-based), for rows without quoted commas.
std::string cell(const std::string& csv, int row, const std::string& column)
{
    const auto lines = csvLines(csv);
    std::vector<std::string> header;
    std::string field;
    for (char c : lines.at(0) + ",") {
        if (c == ',') {
            header.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    const auto at = std::find(header.begin(), header.end(), column);
    EXPECT_NE(at, header.end()) << column;
    std::vector<std::string> values;
    bool quoted = false;
    for (char c : lines.at(static_cast<std::size_t>(row)) + ",") {
        if (c == '"') {
            quoted = !quoted;
            field += c;
        } else if (c == ',' && !quoted) {
            values.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    return values.at(static_cast<std::size_t>(at - header.begin()));
}

} // namespace

TEST(ClientExport, PretestFileMatchesGoldenCsvAndDictionary)
{
    ExportHome home;
    const ExportSummary summary = home.run(ExportSource::Pretest);
    EXPECT_EQ(summary.rows, 4);
    EXPECT_EQ(summary.unscored, 1);
    EXPECT_EQ(summary.dictionaryPath, home.dir.file("out.dictionary.csv"));
    expectGolden(home.dir.read("out.csv"), "pretest.csv");
    expectGolden(home.dir.read("out.dictionary.csv"), "pretest.dictionary.csv");
}

TEST(ClientExport, PosttestFileMatchesGoldenCsv)
{
    ExportHome home;
    home.run(ExportSource::Posttest);
    expectGolden(home.dir.read("out.csv"), "posttest.csv");
}

TEST(ClientExport, NamesAreQuotedConvertedAndDeletedNamesStayDeleted)
{
    ExportHome home;
    home.run(ExportSource::Pretest);
    const std::string csv = home.dir.read("out.csv");
    // The comma forces quoting, and each inner quote is doubled.
    EXPECT_EQ(cell(csv, 1, "name"), "\"SMITH, ANN \"\"JO\"\"\"");
    // The stored Latin-1 name comes out in UTF-8, with each accented letter as two bytes.
    EXPECT_EQ(cell(csv, 2, "name"), "\"MU\xC3\x91OZ, JOS\xC3\x89\"");
    EXPECT_EQ(cell(csv, 2, "gender_label"), "Female");
    EXPECT_EQ(cell(csv, 2, "race"), "5");
    EXPECT_EQ(cell(csv, 2, "race_label"), "Native American");
    // The deleted name is exported as an empty field, and its placeholder text appears nowhere.
    EXPECT_EQ(cell(csv, 3, "name"), "");
    EXPECT_EQ(cell(csv, 3, "name_deleted"), "1");
    EXPECT_EQ(csv.find("NAME DELETED"), std::string::npos);

    // The database still holds the name as saved; the export keeps it deleted.
    home.run(ExportSource::Database, false, false, "db.csv");
    const std::string db = home.dir.read("db.csv");
    // The database source still blanks the name, because the row is marked deleted.
    EXPECT_EQ(db.find("DOE, JANE"), std::string::npos);
    EXPECT_EQ(cell(db, 3, "id"), "333-33-3333");
    EXPECT_EQ(cell(db, 3, "name_deleted"), "1");
    EXPECT_EQ(cell(db, 1, "name_deleted"), "0");
}

TEST(ClientExport, ScoresAreTheReportDriversScores)
{
    ExportHome home;
    home.run(ExportSource::Posttest);
    const std::string csv = home.dir.read("out.csv");

    // The report driver on posttest 1 with its pretest copy from the database.
    const ScoringTables tables = LoadScoringTables(home.dir.path());
    Session& s = *home.session;
    s.loadRecordFile(Mode::Posttest);
    s.records.setCurrentRecord(1);
    s.records.pretestCopy = s.database.findFirstBySSN("111-11-1111")->record;
    ScoringState state;
    scoreCurrentRecord(state, tables, s.records);
    const auto post = Administration::Posttest;
    EXPECT_EQ(cell(csv, 1, "alcohol_raw"), std::to_string(state.rawPoints[Scale::Alcohol][post]));
    EXPECT_EQ(cell(csv, 1, "violence_percentile"), std::to_string(state.percentile[Scale::Violence][post]));
    EXPECT_EQ(cell(csv, 1, "stress_coping_omitted"), std::to_string(state.omittedCount[Scale::StressCoping]));
    EXPECT_EQ(cell(csv, 1, "pretest_found"), "1");
    // The attached pretest is then scored as the pretest administration. Each _comparison column
    // must equal the pretest percentile minus the posttest percentile.
    ScoreAdministration(state, tables, Administration::Pretest);
    ConvertPercentiles(state, tables, Administration::Pretest);
    for (Scale scale : kAllScales) {
        const int index = state.percentile[scale][Administration::Pretest] - state.percentile[scale][post];
        EXPECT_EQ(cell(csv, 1, std::string(scaleColumnName(scale)) + "_comparison"), std::to_string(index));
    }
    // No pretest with the second posttest's ID: scored alone, no comparison.
    EXPECT_EQ(cell(csv, 2, "pretest_found"), "0");
    // With no pretest, the comparison is empty, but the posttest's own scores are still filled in.
    EXPECT_EQ(cell(csv, 2, "alcohol_comparison"), "");
    EXPECT_NE(cell(csv, 2, "alcohol_percentile"), "");
}

TEST(ClientExport, UnscorableClientKeepsItsRowWithAReason)
{
    ExportHome home;
    home.run(ExportSource::Pretest);
    const std::string csv = home.dir.read("out.csv");
    EXPECT_EQ(cell(csv, 4, "id"), "444-44-4444");
    // The unscorable row keeps its ID and leaves its score and validity fields empty.
    EXPECT_EQ(cell(csv, 4, "alcohol_raw"), "");
    EXPECT_EQ(cell(csv, 4, "valid"), "");
    EXPECT_NE(cell(csv, 4, "reason").find("item 10"), std::string::npos) << cell(csv, 4, "reason");

    // Without scoring tables every row is still there, each saying why.
    std::filesystem::remove(home.dir.file("OLPPPB1.TXT"));
    const ExportSummary summary = home.run(ExportSource::Pretest);
    EXPECT_EQ(summary.rows, 4);
    EXPECT_EQ(summary.unscored, 4);
    EXPECT_NE(cell(home.dir.read("out.csv"), 1, "reason").find("OLPPPB1.TXT"), std::string::npos);
}

TEST(ClientExport, DeidentifiedExportHasNoNameOrIdAndStableCodes)
{
    ExportHome home;
    home.run(ExportSource::Pretest, true, false, "a.csv");
    home.run(ExportSource::Pretest, true, false, "b.csv");
    const std::string a = home.dir.read("a.csv");
    // Two exports of the same data must be identical, so the codes contain no random part.
    EXPECT_EQ(a, home.dir.read("b.csv")) << "the same ID gives the same code in every export";
    // The ID is also checked without its dashes, so it cannot appear in any digit form.
    for (const char* secret : {"SMITH", "MU\xC3\x91OZ", "111-11-1111", "222-22-2222", "111111111"})
        EXPECT_EQ(a.find(secret), std::string::npos) << secret;
    EXPECT_EQ(csvLines(a).at(0).find(",name,"), std::string::npos);
    const std::string code = cell(a, 1, "id");
    // The code is 24 characters long and differs between clients.
    EXPECT_EQ(code.size(), 24u);
    EXPECT_NE(cell(a, 2, "id"), code);

    // The posttest of the same client gets the same code.
    home.run(ExportSource::Posttest, true, false, "post.csv");
    EXPECT_EQ(cell(home.dir.read("post.csv"), 1, "id"), code);

    // Another key, another code.
    home.session->settings.write("Export", "KeyFile", home.dir.file("other.key"));
    home.run(ExportSource::Pretest, true, false, "c.csv");
    EXPECT_NE(cell(home.dir.read("c.csv"), 1, "id"), code);
    EXPECT_NE(home.dir.read("a.dictionary.csv").find("HMAC-SHA-256"), std::string::npos);
}

TEST(ClientExport, SpreadsheetFormHasByteOrderMarkAndCrLf)
{
    ExportHome home;
    home.run(ExportSource::Pretest, false, true);
    const std::string csv = home.dir.read("out.csv");
    // The spreadsheet form begins with the UTF-8 byte order mark, followed directly by the
    // header's first column.
    EXPECT_EQ(csv.substr(0, 10), "\xEF\xBB\xBFrecord,");
    EXPECT_NE(csv.find("\r\n1,111-11-1111,"), std::string::npos);
    // The "\n" ending the second line sits right after a "\r", so data lines end in CR LF, not
    // just the first line.
    EXPECT_EQ(csv.find("\n", csv.find("\r\n") + 2) - 1, csv.find("\r\n", csv.find("\r\n") + 2));
    EXPECT_EQ(home.dir.read("out.dictionary.csv").substr(0, 3), "\xEF\xBB\xBF");
}

TEST(ClientExport, TargetThatCannotBeWrittenLeavesNoHalfFile)
{
    ExportHome home;
    // A folder named taken.csv makes the target impossible to write. Counting the folder's entries
    // before and after shows that no temporary or partial file is left.
    std::filesystem::create_directory(home.dir.file("taken.csv"));
    const auto before = std::distance(std::filesystem::directory_iterator(home.dir.path()), {});
    EXPECT_THROW(home.run(ExportSource::Pretest, false, false, "taken.csv"), Error);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.dir.path()), {}), before);
    // A target inside a folder that does not exist fails in the same way.
    EXPECT_THROW(home.run(ExportSource::Pretest, false, false, "missing/folder/out.csv"), Error);
}
