/*
 * Tests TableFileReader's reading of comma-separated fields, whole lines and 16-bit numbers, and
 * LoadScoringTables, which reads the files named in kScoringTableFiles into one ScoringTables.
 * Reader tests write a single file with readerOf and read it back field by field. Table tests
 * build a TableModel, change one value, write every file with writeTo and load the folder. errorOf
 * catches the Error a load throws, and each failure check compares its where() location and looks
 * for fragments of its text().
 */
#include <gtest/gtest.h>

#include "ScoringFixture.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/scoring/ScoringTables.h"
#include "core/scoring/TableFileReader.h"

using olp::Error;
using olp::TableFileReader;
using olp::test::TableModel;
using olp::test::TempFolder;

namespace {

// Writes the content as T.TXT in the given folder and opens a reader on it, so every reader test
// reports locations as "T.TXT, line N, field M".
TableFileReader readerOf(const TempFolder& dir, const std::string& content)
{
    dir.write("T.TXT", content);
    return TableFileReader(dir.path(), "T.TXT");
}

// The error of `load`, or a failure when it does not throw.
template <typename F> Error errorOf(F load)
{
    // Only olp::Error is caught here; any other exception type passes through and fails the test
    // on its own.
    try {
        load();
    } catch (const Error& e) {
        return e;
    }
    // ADD_FAILURE is non-fatal, so the caller goes on. The returned Error has empty text, so the
    // caller's text checks fail as well.
    ADD_FAILURE() << "no error";
    return Error("");
}

} // namespace

TEST(TableFileReader, FieldsSkipLeadingBlanksAndUnquote)
{
    TempFolder dir;
    auto r = readerOf(dir, "  \"a, b\" , plain text ,  \"x\"\r\n 12,-7,  3 \nlast");
    EXPECT_EQ(r.readText("t"), "a, b");
    EXPECT_EQ(r.readText("t"), "plain text "); // unquoted: ends at the comma, trailing blanks kept
    EXPECT_EQ(r.readText("t"), "x");
    EXPECT_EQ(r.line(), 2);
    EXPECT_EQ(r.readNumber("n"), 12);
    EXPECT_EQ(r.readNumber("n"), -7);
    EXPECT_EQ(r.readNumber("n"), 3);
    EXPECT_EQ(r.readLine("l"), "last");
}

TEST(TableFileReader, LineReadTakesTheRestOfTheLineUnchanged)
{
    TempFolder dir;
    // Unlike a field read, readLine keeps leading blanks, quotes and commas. It returns "" for an
    // empty line and, after two fields, takes the rest of their line.
    auto r = readerOf(dir, "1,2\r\nLABEL, with \"quotes\"  \r\n  text line\r\n\r\n5,6,rest \"of\", it\n");
    r.readNumber("n");
    r.readNumber("n");
    r.skipLine("label"); // the field run ended at a line end: the whole next line goes
    EXPECT_EQ(r.readLine("l"), "  text line");
    EXPECT_EQ(r.readLine("l"), "");
    EXPECT_EQ(r.readNumber("n"), 5);
    EXPECT_EQ(r.readNumber("n"), 6);
    EXPECT_EQ(r.readLine("l"), "rest \"of\", it");
    // The file ends with a newline, so no line is left and readLine throws instead of returning
    // "".
    EXPECT_THROW(r.readLine("l"), Error);
}

TEST(TableFileReader, NumbersAreSixteenBitIntegers)
{
    TempFolder dir;
    // The values are the two ends of the 16-bit range, two halves that round to even (2.5 to 2 and
    // 3.5 to 4), and a number with a leading plus sign.
    auto r = readerOf(dir, "32767,-32768,2.5,3.5,+4\n");
    EXPECT_EQ(r.readNumber("n"), 32767);
    EXPECT_EQ(r.readNumber("n"), -32768);
    EXPECT_EQ(r.readNumber("n"), 2); // half to even
    EXPECT_EQ(r.readNumber("n"), 4);
    EXPECT_EQ(r.readNumber("n"), 4);
}

TEST(TableFileReader, BadFieldsNameTheFileLineAndField)
{
    TempFolder dir;
    const struct
    {
        std::string content;
        int skipNumbers;
        std::string where;
        std::string problem;
    } cases[] = {
        {"1,2\n3,x4,5\n", 3, "T.TXT, line 2, field 2", "\"x4\" is not a number"},
        {"1,,3\n", 1, "T.TXT, line 1, field 2", "an empty field"},
        {"1\n32768\n", 1, "T.TXT, line 2, field 1", "beyond -32768 to 32767"},
        {"1,2", 2, "T.TXT, line 1, field 3", "ends early"},
        {"1,2\n", 2, "T.TXT, line 2, field 1", "ends early"},
    };
    for (const auto& c : cases) {
        auto r = readerOf(dir, c.content);
        for (int i = 0; i < c.skipNumbers; ++i)
            r.readNumber("n");
        // The description given to readNumber must show up in the error text, as the check two
        // lines down requires.
        const Error e = errorOf([&] { r.readNumber("the count of something"); });
        EXPECT_EQ(e.where(), c.where) << c.content;
        EXPECT_NE(e.text().find(c.problem), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("the count of something"), std::string::npos) << e.text();
    }
}

TEST(TableFileReader, RangeCheckReportsTheBound)
{
    TempFolder dir;
    // The bounds are inclusive. 7 lies within 0 to 98, and 99 fails with the bound named in the
    // text.
    auto r = readerOf(dir, "7,99\n");
    EXPECT_EQ(r.readNumber("n", 0, 98), 7);
    const Error e = errorOf([&] { r.readNumber("the length", 0, 98); });
    EXPECT_EQ(e.where(), "T.TXT, line 1, field 2");
    EXPECT_NE(e.text().find("outside 0 to 98"), std::string::npos) << e.text();
}

TEST(ScoringTables, LoadsEveryTableInFileOrder)
{
    TempFolder dir;
    TableModel model;
    // The checks below still expect the program's own names, whatever the file holds for them.
    model.codeNames[0] = "Sex, zero";  // the file's names are read, then replaced by ours
    // An empty row must not pull in the fields of the next row. The Drugs and Violence checks
    // further down confirm this.
    model.percentileRow[2][3][4] = {}; // a row of length 0
    model.writeTo(dir);

    const olp::ScoringTables t = olp::LoadScoringTables(dir.path());
    EXPECT_EQ(t.sexNames[2], "Female");
    EXPECT_EQ(t.raceNames[5], "Native American");
    EXPECT_EQ(t.educationNames[4], "H. S. graduate");
    EXPECT_EQ(t.maritalNames[5], "Widowed");
    EXPECT_EQ(t.rangeNames[1], "LOW");
    EXPECT_EQ(t.rangeNames[4], "MAXIMUM");
    // Text tables are indexed from 1. The 10 treatment texts follow the 56 significant texts, at
    // indices 57 to 66.
    EXPECT_EQ(t.significantTexts[1], "Significant text 1");
    EXPECT_EQ(t.significantTexts[56], "Significant text 56");
    EXPECT_EQ(t.significantTexts[57], "Treatment program 1");
    EXPECT_EQ(t.significantTexts[66], "Treatment program 10");
    EXPECT_EQ(t.interviewTexts[64], "Interview text 64");
    EXPECT_EQ(t.significantItems[50], 50);
    EXPECT_EQ(t.AnswerPoints[2][4], std::string(33, '3'));
    EXPECT_EQ(t.AnswerPoints[4][0], std::string(16, '0'));
    EXPECT_EQ(t.PercentileLength[olp::Scale::Truthfulness][1][1], 40);
    // The indices are scale, a row, race and sex, as the trailing comments give them.
    EXPECT_EQ(t.PercentileTable[olp::Scale::Truthfulness][5][2][1], 15); // race 2, male
    EXPECT_EQ(t.PercentileTable[olp::Scale::Control][5][1][2], 35);      // race 1, female
    EXPECT_EQ(t.PercentileLength[olp::Scale::Drugs][3][2], 0);
    EXPECT_EQ(t.PercentileLength[olp::Scale::Violence][3][2], 40); // the rows after the empty one stay in step
    EXPECT_EQ(t.StressCopingCuts[1], 10);
    EXPECT_EQ(t.StressCopingCuts[45], 230);
    EXPECT_EQ(t.StressCopingPercentiles[3][44][2], 94);
    EXPECT_EQ(t.StressCopingPercentiles[2][1][1], 11);
    // In ScaleItems, element 0 holds the item count and the items follow from index 1. Alcohol has
    // 13, so its last item sits at [13].
    EXPECT_EQ(t.ScaleItems[olp::Scale::Alcohol][0], 13);
    EXPECT_EQ(t.ScaleItems[olp::Scale::Alcohol][13], 91);
    EXPECT_EQ(t.ScaleItems[olp::Scale::StressCoping][0], 30);
    EXPECT_EQ(t.ScaleItems[olp::Scale::StressCoping][1], 89);
    EXPECT_EQ(t.ScaleItems[olp::Scale::StressCoping][30], 118);
    EXPECT_EQ(t.KeyItems[59], 107);
    EXPECT_EQ(t.TruthCorrection[olp::Scale::StressCoping][10], 10);
    EXPECT_EQ(t.MinimumPercentiles[olp::Scale::Violence][12], 62);
    // The comparison items are also indexed from 1, so the 47th and last one is at [47].
    EXPECT_EQ(t.comparisonItemCount, 47);
    EXPECT_EQ(t.comparisonGroupCounts[3], 13);
    EXPECT_EQ(t.comparisonItems[47], 47);
    EXPECT_EQ(t.comparisonTexts[47], "Comparison text 47");
    EXPECT_EQ(t.scaleNames[olp::Scale::StressCoping], "STRESS COPING");
    EXPECT_EQ(t.paragraphFiles[olp::Scale::Truthfulness], "OLPVA.TXT");
    EXPECT_EQ(t.paragraphFiles[olp::Scale::StressCoping], "OLPSC.TXT");
}

TEST(ScoringTables, MissingFileIsNamed)
{
    // Each pass writes a full set into a new folder and removes just one file. The error location
    // is then the bare file name, with no line or field.
    for (const char* name : olp::kScoringTableFiles) {
        TempFolder dir;
        TableModel().writeTo(dir);
        std::filesystem::remove(dir.file(name));
        const Error e = errorOf([&] { olp::LoadScoringTables(dir.path()); });
        EXPECT_EQ(e.where(), name);
        EXPECT_NE(e.text().find(name), std::string::npos);
    }
}

TEST(ScoringTables, FilesBeyondTheBoundsAreRefused)
{
    struct Case
    {
        const char* label;
        void (*change)(TableModel&);
        std::string where; // prefix of Error::where()
        std::string problem;
    };
    // Each case makes one change to an otherwise valid model. Too many entries or too large a
    // number fails with a range text. Too few texts fails with "ends early" at the line where the
    // next text was expected.
    const Case cases[] = {
        {"percentile row longer than 98", [](TableModel& m) { m.percentileRow[1][1][1] = std::vector<int>(99, 1); },
         "OLPPPB1.TXT, line 20, field 1", "outside 0 to 98"},
        {"scale with 32 items", [](TableModel& m) { m.scaleItems[3] = std::vector<int>(32, 5); },
         "OLPPPB1.TXT, line 65, field 1", "outside 0 to 31"},
        {"item number 148", [](TableModel& m) { m.keyItems[4] = 148; }, "OLPPPB1.TXT, line 68, field 5",
         "outside 1 to 147"},
        {"significant item 0", [](TableModel& m) { m.significantItems[0] = 0; }, "OLPPPB1.TXT, line 1, field 1",
         "outside 1 to 147"},
        {"percentile above 99", [](TableModel& m) { m.minimum[3][2] = 100; }, "OLPPPB1.TXT, line 75, field 2",
         "outside 0 to 99"},
        {"48 comparison items", [](TableModel& m) { m.comparisonGroups[4].push_back(48); },
         "OLPPPB1.TXT, line 81, field 1", "outside 0 to 12"},
        {"too few comparison texts", [](TableModel& m) { m.comparisonTexts.resize(46); }, "OLPPPCOM.TXT, line 47",
         "ends early"},
        {"too few interview texts", [](TableModel& m) { m.interviewTexts.resize(63); }, "OLPPPRPT.TXT, line 122",
         "ends early"},
        {"too few treatment texts", [](TableModel& m) { m.treatmentTexts.resize(9); }, "OLPPP.TXT, line 10",
         "ends early"},
        {"cut point not a number", [](TableModel& m) { m.cuts.resize(44); }, "OLPPPB1.TXT, line 56, field 1",
         "not a number"},
        // Texts longer than the room of their report column: 36 for item texts (37 for the
        // interview texts that only stand on the right), 31 for comparison texts, 21 for
        // the range names that head a paragraph.
        {"significant-item text of 37", [](TableModel& m) { m.significantTexts[2] = std::string(37, 's'); },
         "OLPPPRPT.TXT, line 5, field 1", "37 characters, longer than the 36"},
        {"left-hand interview text of 37", [](TableModel& m) { m.interviewTexts[31] = std::string(37, 'i'); },
         "OLPPPRPT.TXT, line 90, field 1", "longer than the 36"},
        {"right-hand interview text of 38", [](TableModel& m) { m.interviewTexts[63] = std::string(38, 'i'); },
         "OLPPPRPT.TXT, line 122, field 1", "longer than the 37"},
        {"treatment text of 37", [](TableModel& m) { m.treatmentTexts[9] = std::string(37, 't'); },
         "OLPPP.TXT, line 10, field 1", "longer than the 36"},
        {"comparison text of 32", [](TableModel& m) { m.comparisonTexts[46] = std::string(32, 'c'); },
         "OLPPPCOM.TXT, line 47, field 1", "longer than the 31"},
        {"range name 3 of 22", [](TableModel& m) { m.rangeNames[2] = std::string(22, 'R'); },
         "OLPPPRPT.TXT, line 2, field 3", "longer than the 21"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        TableModel model;
        c.change(model);
        model.writeTo(dir);
        const Error e = errorOf([&] { olp::LoadScoringTables(dir.path()); });
        // rfind with position 0 matches only at the start, so this tests that where() begins with
        // the expected prefix.
        EXPECT_EQ(e.where().rfind(c.where, 0), 0u) << c.label << ": " << e.where();
        EXPECT_NE(e.text().find(c.problem), std::string::npos) << c.label << ": " << e.text();
    }
}

// Each text is exactly as long as its column allows and must still load. Model index 0 lands at
// table index 1, so each check reads one place higher.
TEST(ScoringTables, TextsThatFitTheirColumnsAreKept)
{
    TempFolder dir;
    TableModel model;
    model.significantTexts[0] = std::string(36, 's');
    model.interviewTexts[31] = std::string(36, 'i');
    model.interviewTexts[32] = std::string(37, 'r');
    model.treatmentTexts[0] = std::string(36, 't');
    model.comparisonTexts[0] = std::string(31, 'c');
    // Range names 1 and 3 are held to 21 characters, while names 2 and 4 are 40 long and still
    // accepted.
    model.rangeNames = {std::string(21, 'L'), std::string(40, 'M'), "PROBLEM", std::string(40, 'X')};
    model.writeTo(dir);
    const auto t = olp::LoadScoringTables(dir.path());
    EXPECT_EQ(t.significantTexts[1], std::string(36, 's'));
    EXPECT_EQ(t.interviewTexts[32], std::string(36, 'i'));
    EXPECT_EQ(t.interviewTexts[33], std::string(37, 'r'));
    // Treatment texts start right after the significant texts, so treatment text 0 comes out at
    // kSignificantTextCount + 1.
    EXPECT_EQ(t.significantTexts[olp::ScoringTables::kSignificantTextCount + 1], std::string(36, 't'));
    EXPECT_EQ(t.comparisonTexts[1], std::string(31, 'c'));
    EXPECT_EQ(t.rangeNames[2], std::string(40, 'M')) << "names 2 and 4 are never printed";
}

TEST(ScoringTables, RiskRangeNames)
{
    TempFolder dir;
    TableModel().writeTo(dir);
    const auto t = olp::LoadScoringTables(dir.path());
    const struct
    {
        int percentile;
        int range;
        const char* name;
    } cases[] = {{0, 1, "LOW"},          {39, 1, "LOW"},         {40, 2, "MEDIUM-LOW"},   {55, 2, "MEDIUM-LOW"},
                 {56, 2, "MEDIUM-HIGH"}, {69, 2, "MEDIUM-HIGH"}, {70, 3, "PROBLEM"},      {89, 3, "PROBLEM"},
                 {90, 4, "MAXIMUM-LOW"}, {94, 4, "MAXIMUM-LOW"}, {95, 4, "MAXIMUM-HIGH"}, {99, 4, "MAXIMUM-HIGH"}};
    for (const auto& c : cases) {
        EXPECT_EQ(olp::riskRange(c.percentile), c.range) << c.percentile;
        EXPECT_EQ(olp::riskRangeName(t, c.percentile), c.name) << c.percentile;
    }
}
