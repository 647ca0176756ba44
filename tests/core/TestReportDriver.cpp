/*
 * Runs ProduceReport end to end and checks the REPORT.PRN it writes. Each test builds a
 * DriverHome: a program folder made from the report fixtures, with one pretest and one posttest
 * record of the same client, and a session in the chosen mode with record 1 current. The tests
 * compare whole output against a golden file and list which parts and form feeds each option set
 * yields. They check the comparison header's columns and the carried truthfulness score. They also
 * check error paths that must leave no report or the previous one, court text normalisation, an
 * out-of-range record, LoadReportText, and lower-case data file names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ReportFixture.h"
#include "SampleClients.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "core/records/RecordFile.h"
#include "core/reports/ReportDriver.h"

using namespace olp;
using namespace olp::test;

namespace {

// Answers with a pattern per section; `deviance` moves more answers to the scored side.
std::string responses(int deviance)
{
    std::string r;
    // Builds 147 answers, each '1' to '4', in four sections (1–88, 89–121, 122–131, 132–147);
    // `deviance` must stay 0–8 so that neither modulus below becomes zero.
    for (int item = 1; item <= 147; ++item) {
        // First section: deviance 5 gives item % 4, so items 4, 8, … answer '1' and the rest '2';
        // deviance 1 gives item % 8, so fewer '1's.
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

// Admin "1" gives the pretest date and any other value the posttest date; id, age, codes and court
// texts are the same for every record, so only the answers tell two records apart.
ClientRecord makeRecord(const std::string& name, const std::string& admin, int deviance)
{
    return clientRecord({.name = name,
                         .id = "123-45-6789",
                         .age = "35",
                         .codes = "1342",
                         .testDate = admin == "1" ? "01/10/2024" : "04/02/2024",
                         .tadmin = admin,
                         .court = {"19", "4", "1", "2", "0", "N"},
                         .responses = responses(deviance)});
}

// A program folder from the report fixtures with one pretest and one posttest of
// the same client; the session is in `mode` with record 1 current.
struct DriverHome
{
    // Owns the program folder; it must outlive `session`, which works on files inside it.
    TempFolder dir;
    std::unique_ptr<Session> session;

    // Steps run in order: the folder is seeded before the session opens it, paths are derived
    // before the record files are named, and both records are written before loadRecordFile so the
    // loaded list already holds them.
    explicit DriverHome(Mode mode)
    {
        initialiseProgramFolder(dir.path(), reportFixtures());
        session = std::make_unique<Session>(dir.path());
        session->deriveFolders();
        session->codes.LoadCodeTables();
        // The pretest uses deviance 5 and the posttest deviance 1, so the two scores differ and a
        // comparison has something to show.
        RecordFile(session->paths.pretestFile).writeRecord(1, makeRecord("DOE, JOHN", "1", 5));
        RecordFile(session->paths.posttestFile).writeRecord(1, makeRecord("DOE, JOHN", "2", 1));
        session->loadRecordFile(mode);
        session->records.setCurrentRecord(1);
        // In posttest mode the session also gets the pretest record from the pretest file, as the
        // first record read from it.
        if (mode == Mode::Posttest)
            session->records.pretestCopy = RecordFile(session->paths.pretestFile).readAll().at(0);
    }

    // The report is always read from REPORT.PRN in the program folder.
    std::string report() const { return dir.read("REPORT.PRN"); }
};

} // namespace

TEST(ReportDriver, PosttestWithAllThreeOptionsMatchesGolden)
{
    DriverHome home(Mode::Posttest);
    ProduceReport(*home.session, {true, true, true});
    const std::string bytes = home.report();
    // Setting this environment variable rewrites the golden file from the current output and
    // returns without checking anything.
    if (std::getenv("OLPPP_UPDATE_GOLDEN")) {
        std::ofstream(reportFixtures() + "/posttest-all.golden", std::ios::binary) << bytes;
        return;
    }
    std::ifstream in(reportFixtures() + "/posttest-all.golden", std::ios::binary);
    const std::string golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Comparing line by line makes the first differing line fail with its 1-based number;
    // ASSERT_EQ stops at that line, and the size check after the loop catches output that is only
    // longer or shorter.
    const auto expected = splitLines(golden);
    const auto actual = splitLines(bytes);
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size());
}

namespace {

// The parts of a report file in order, named by their first heading line.
std::vector<std::string> parts(const std::string& bytes)
{
    // Builds a list of part names and form feeds in file order, then drops the entries that only
    // mark later pages of a part.
    std::vector<std::string> found;
    for (const auto& line : splitLines(bytes)) {
        // A line holding only a form feed is a page break; pretest headings that contain '*' are
        // not counted as a part.
        if (line == "\f")
            found.push_back("FF");
        else if (line.find("OLPEN INVENTORY - PRETEST") != std::string::npos && line.find('*') == std::string::npos)
            found.push_back("pretest");
        else if (line.find("OLPEN INVENTORY - POSTTEST") != std::string::npos)
            found.push_back("posttest");
        else if (line.find("ONE-PAGE SUMMARY") != std::string::npos)
            found.back() = "summary"; // under the administration's title
        else if (line.find("OLP PRE-POST COMPARISON REPORT") != std::string::npos)
            found.push_back("comparison");
        else if (line.find("-2-") != std::string::npos || line.find("-3-") != std::string::npos)
            found.back() == "FF" ? found.back() = "page" : found.back();
    }
    // Page breaks inside a part are not of interest here.
    std::vector<std::string> result;
    // Example: {"pretest", "FF", "page"} becomes {"pretest"}, because the form feed before a "-2-"
    // page line was turned into "page".
    for (const auto& p : found)
        if (p != "page")
            result.push_back(p);
    return result;
}

} // namespace

TEST(ReportDriver, OptionsChooseThePartsAndTheirPageBreaks)
{
    // `options` fields are, in order, postReport, sumPage and comparison.
    struct Case
    {
        Mode mode;
        ReportOptions options;
        std::vector<std::string> parts;
    };
    // Each case lists the parts expected for one mode and option set; empty options in pretest
    // mode still give the pretest report.
    const Case cases[] = {
        {Mode::Pretest, {}, {"pretest"}},
        {Mode::Pretest, {false, true, false}, {"pretest", "FF", "FF", "summary"}},
        {Mode::Posttest, {true, false, false}, {"posttest"}},
        {Mode::Posttest, {false, false, true}, {"comparison"}},
        {Mode::Posttest, {true, false, true}, {"posttest", "FF", "comparison"}},
        {Mode::Posttest, {true, true, true}, {"posttest", "FF", "FF", "summary", "FF", "comparison"}},
        // No posttest report above: the comparison report follows the summary directly.
        {Mode::Posttest, {false, true, true}, {"FF", "FF", "summary", "comparison"}},
    };
    for (const auto& c : cases) {
        DriverHome home(c.mode);
        ProduceReport(*home.session, c.options);
        const std::string bytes = home.report();
        EXPECT_EQ(parts(bytes), c.parts) << "mode " << static_cast<int>(c.mode) << " options " << c.options.postReport
                                         << c.options.sumPage << c.options.comparison;
        // Every report, whatever its parts, ends with CR LF.
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    }
}

TEST(ReportDriver, ComparisonStartsTheFileWithoutAFormFeed)
{
    DriverHome home(Mode::Posttest);
    ProduceReport(*home.session, {false, false, true});
    const auto lines = splitLines(home.report());
    EXPECT_EQ(lines[0], sp(26) + "OLP PRE-POST COMPARISON REPORT");
    EXPECT_EQ(lines[1], sp(26) + std::string(30, '*'));
    EXPECT_EQ(lines[3], "       NAME : DOE, JOHN" + sp(31) + "CONFIDENTIAL INFORMATION");
    EXPECT_EQ(lines[5], "       ETHNICITY/RACE : Hispanic" + sp(22) + "MARITAL STATUS : Married");
    EXPECT_EQ(lines[6], "       EDUCATION/GRADE: H. S. graduate" + sp(16) + "DATE SCORED: 04/02/2024")
        << "the comparison report uses the table file's code names, unpadded";
    // Looks for the scale heading starting at column 9; the pretest and comparison labels must
    // then start at columns 34 and 64.
    const auto heading = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return l.find("1. TRUTHFULNESS SCALE:") == 9; });
    ASSERT_NE(heading, lines.end());
    EXPECT_EQ(heading->substr(34, 8), "Pretest:");
    EXPECT_EQ(heading->substr(64, 11), "Comparison:");
}

TEST(ReportDriver, PosttestReportCarriesThePretestTruthfulnessScore)
{
    DriverHome home(Mode::Posttest);
    ProduceReport(*home.session, {true, false, false});
    // Two blanks would mean no carried score; the test then checks that the same value was written
    // back to the posttest file.
    EXPECT_NE(home.session->records.current().CarriedScore, "  ") << "LoadAnswers stored the pretest's raw points";
    const auto saved = RecordFile(home.session->paths.posttestFile).readAll().at(0);
    EXPECT_EQ(saved.CarriedScore, home.session->records.current().CarriedScore);
}

TEST(ReportDriver, MissingTableFileLeavesNoReport)
{
    DriverHome home(Mode::Pretest);
    // With the table file gone the report must fail, naming the file in its text or its location,
    // and must not create REPORT.PRN.
    std::filesystem::remove(home.dir.file("OLPPPCOM.TXT"));
    try {
        ProduceReport(*home.session, {});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE((e.text() + e.where()).find("OLPPPCOM.TXT"), std::string::npos) << e.text();
    }
    EXPECT_FALSE(std::filesystem::exists(home.dir.file("REPORT.PRN")));
}

// A report that fails half-way leaves the previous report file exactly as it was,
// whichever input breaks it.
TEST(ReportDriver, FailedReportLeavesTheReportFileAsItWas)
{
    // Three ways to break one input file, each run on a fresh folder.
    const struct
    {
        const char* brokenFile;
        bool remove;      // else replaced by a file without the needed section
        bool invalidTest; // Truthfulness 95+: only OLPINVAL.TXT is read
    } cases[] = {{"OLPCL.TXT", true, false}, {"OLPSC.TXT", false, false}, {"OLPINVAL.TXT", true, true}};
    for (const auto& c : cases) {
        DriverHome home(Mode::Pretest);
        // Replaces the first 88 answers with '1' and keeps items 89 to 147 as they were.
        if (c.invalidTest) {
            ClientRecord& r = home.session->records.current();
            r.Responses = std::string(88, '1') + r.Responses.str().substr(88);
        }
        // A first run that succeeds gives the report the failed run must leave untouched.
        ProduceReport(*home.session, {false, true, false});
        const std::string before = home.report();
        if (c.remove)
            std::filesystem::remove(home.dir.file(c.brokenFile));
        else
            home.dir.write(c.brokenFile, "NO SECTIONS HERE\r\n");
        try {
            ProduceReport(*home.session, {false, true, false});
            ADD_FAILURE() << c.brokenFile << ": no error";
        } catch (const Error& e) {
            EXPECT_NE((e.text() + e.where()).find(c.brokenFile), std::string::npos) << e.text();
        }
        // The report must match byte for byte, and no file whose name starts with ".REPORT.PRN"
        // may stay in the folder.
        EXPECT_EQ(home.report(), before) << c.brokenFile;
        for (const auto& entry : std::filesystem::directory_iterator(home.dir.path()))
            EXPECT_NE(entry.path().filename().string().rfind(".REPORT.PRN", 0), 0u) << "a temporary file was left";
    }
}

// The court texts are normalised where they are kept, so the summary after the
// pretest report sees them normalised once already: an empty text that became one
// blank gets a second one there.
TEST(ReportDriver, SummaryAfterThePretestReportNormalisesTheCourtTextsAgain)
{
    // Pretest mode with only the summary option writes the pretest report and then the summary, so
    // each label appears twice in file order.
    DriverHome home(Mode::Pretest);
    ClientRecord& r = home.session->records.current();
    r.AlcoholArrests = "";
    r.DrugArrests = "3";
    r.AssaultArrests = "N";
    ProduceReport(*home.session, {false, true, false});
    // The right-hand column ends each line, so its text's blanks show.
    const std::string alcohol = "Alcohol-related arrests.......... ";
    const std::string drug = "Drug-related arrests............. ";
    const std::string assault = "Assault (not D.V.) arrests....... ";
    std::vector<std::string> ends;
    for (const auto& line : splitLines(home.report()))
        for (const std::string& label : {alcohol, drug, assault})
            if (line.size() >= 43 + label.size() && line.compare(43, label.size(), label) == 0)
                ends.push_back(line.substr(43));
    const std::vector<std::string> expected = {
        alcohol + " ",  drug + "3 ", assault + "N/A", // the pretest report
        alcohol + "  ", drug + "3 ", assault + "N/A", // the summary: the empty text's second blank
    };
    EXPECT_EQ(ends, expected);
}

// The list holds one record, so record 2 is out of range: ProduceReport throws and writes no
// report file.
TEST(ReportDriver, RecordOutsideTheListIsRefused)
{
    DriverHome home(Mode::Pretest);
    home.session->records.setCurrentRecord(2);
    EXPECT_THROW(ProduceReport(*home.session, {}), Error);
    EXPECT_FALSE(std::filesystem::exists(home.dir.file("REPORT.PRN")));
}

TEST(ReportDriver, LoadReportTextDropsTheLastCharacter)
{
    TempFolder dir;
    dir.write("REPORT.PRN", "line one\r\n\f\r\nline two\r\n");
    // Only the final "\n" is removed; the "\r" before it and the inner form-feed line stay. Empty
    // and missing files both throw Error.
    EXPECT_EQ(LoadReportText(dir.file("REPORT.PRN")), "line one\r\n\f\r\nline two\r");
    dir.write("EMPTY.PRN", "");
    EXPECT_THROW(LoadReportText(dir.file("EMPTY.PRN")), Error);
    EXPECT_THROW(LoadReportText(dir.file("MISSING.PRN")), Error);
}

TEST(ReportDriver, DataFilesNamedInAnyLetterCaseAreFound)
{
    // A folder with the fixture names as they are gives the reference report.
    DriverHome exact(Mode::Pretest);
    ProduceReport(*exact.session, {false, true, false});

    DriverHome lower(Mode::Pretest);
    std::vector<std::filesystem::path> dataFiles;
    // The extension test is case-sensitive, so only files named with an upper-case ".TXT" are
    // collected and renamed.
    for (const auto& entry : std::filesystem::directory_iterator(lower.dir.path()))
        if (entry.path().extension() == ".TXT")
            dataFiles.push_back(entry.path());
    ASSERT_FALSE(dataFiles.empty());
    for (const auto& path : dataFiles) {
        std::string renamed = path.filename().string();
        // Lower-cases the whole file name, extension included; the report must still equal the
        // reference byte for byte.
        for (char& c : renamed)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::filesystem::rename(path, path.parent_path() / renamed);
    }
    ProduceReport(*lower.session, {false, true, false});
    EXPECT_EQ(lower.report(), exact.report());
}
