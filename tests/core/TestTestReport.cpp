/*
 * Tests the text report written by TestReport, section by section and page by page. Each test
 * fills a ReportFixture's state (answers, item points, percentiles, omitted counts, court data),
 * then runs one report method through f.run with an administration and a starting line count. It
 * compares the lines produced and the fixture's line and page counters. Full reports are compared
 * line by line with golden files. Other tests cover page breaks near the page bottom, and the
 * Error, naming the file and line, raised by a paragraph text file that is missing, incomplete or
 * has lines too long for the report.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ReportFixture.h"
#include "core/Error.h"
#include "core/reports/TestReport.h"

using namespace olp;
using namespace olp::test;

namespace {

// Reads in binary so the CR LF bytes are kept. If the file cannot be opened, the stream yields
// nothing and the result is empty.
std::string readGolden(const std::string& name)
{
    std::ifstream in(reportFixtures() + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares with a golden file; OLPPP_UPDATE_GOLDEN=1 rewrites it (then read it by eye).
void expectGolden(const std::string& bytes, const std::string& name)
{
    // With the variable set, the golden file is overwritten with the new output and nothing is
    // compared, so that run always passes.
    if (std::getenv("OLPPP_UPDATE_GOLDEN")) {
        std::ofstream(reportFixtures() + "/" + name, std::ios::binary) << bytes;
        return;
    }
    const auto expected = splitLines(readGolden(name));
    const auto actual = splitLines(bytes);
    ASSERT_FALSE(expected.empty()) << name << " is missing";
    // Only the shared prefix is compared first, so the first differing line is reported with its
    // 1-based number. The size check then catches lines missing or added at the end.
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual[i], expected[i]) << name << " line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size()) << name;
}

} // namespace

TEST(TestReport, PretestReportMatchesGolden)
{
    ReportFixture f;
    // Answers to items 122 and 125, item points on significant items 1 and 12, court arrest counts
    // and the Alcohol minimum flag make the golden file cover the treatment needs, significant
    // items and chart marks.
    f.state.Answers[122][Administration::Pretest] = 1;
    f.state.Answers[125][Administration::Pretest] = 1;
    f.state.Answers[140][Administration::Pretest] = 0;
    f.state.ItemPoints[f.tables.significantItems[1]][Administration::Pretest] = 1;
    f.state.ItemPoints[f.tables.significantItems[12]][Administration::Pretest] = 2;
    f.state.courtCounts.alcoholArrests = 1;
    f.state.courtCounts.totalArrests = 3;
    f.state.courtMinimumFlag[Scale::Alcohol] = 1;
    f.run([](TestReport& r) { r.WritePrePostReport(ReportKind::Pretest); });
    expectGolden(f.out.bytes(), "pretest.golden");
}

TEST(TestReport, HeadingColumnsAndCodeNames)
{
    ReportFixture f;
    // The heading is ten lines and all ten count, empty ones included. The asterisk rule is
    // exactly as long as the title above it.
    const auto lines = f.run([](TestReport& r) { r.ReportHeading(ReportKind::Summary); }, Administration::Pretest, 0);
    const std::vector<std::string> expected = {
        "",
        sp(23) + "OLPEN INVENTORY - PRETEST",
        sp(23) + "*************************",
        sp(33) + "ONE-PAGE SUMMARY",
        "",
        "       NAME           : DOE, JOHN" + sp(16) + "SSN OR ID# : 123-45-6789",
        "       AGE: 35     SEX: Male  " + sp(19) + "MARITAL STATUS : Divorced       ",
        "       ETHNICITY/RACE : Black" + sp(20) + "FIRST TEST ADMINISTRATION",
        "       EDUCATION/GRADE: Partial College          DATE SCORED: 03/14/2024",
        "",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(f.out.lines, 10);
}

TEST(TestReport, HeadingOfAPosttestSaysSecondAdministration)
{
    ReportFixture f;
    f.state.demographic[9] = "2";
    // A posttest heading: "OLPEN INVENTORY - POSTTEST" is 26 characters, hence the 26 asterisks,
    // and the administration text starts at column 49.
    const auto lines = f.run([](TestReport& r) { r.ReportHeading(ReportKind::Posttest); }, Administration::Posttest, 1);
    EXPECT_EQ(lines[1], sp(23) + "OLPEN INVENTORY - POSTTEST");
    EXPECT_EQ(lines[2], sp(23) + std::string(26, '*'));
    EXPECT_EQ(lines[6].substr(49), "SECOND TEST ADMINISTRATION");
    EXPECT_EQ(f.out.lines, 10);
}

// One profile chart case. Scale numbers are cast to Scale. In this chart 1 is Truthfulness, 2
// Alcohol, 3 Control and 4 Drugs. Percentiles are indexed the same way, and entry 0 is unused.
struct ChartCase
{
    const char* what;
    std::array<int, 7> percentiles;
    int omittedScale;  // scale with 5 omitted items, 0 for none
    int minimumScale;  // scale whose court minimum flag is set, 0 for none
    int scale;         // the row checked
    std::string row;   // expected profile row of `scale`
    std::string note1; // text before column 38 of the first note line
    std::string note2;
};

TEST(TestReport, ProfileChartRowsAndNotes)
{
    // The bar is 40 cells plus a closing '-'. By these cases 45 fills 19 cells, 5 fills 3, 30
    // fills 13, 99 fills all 40, and even 0 shows one asterisk.
    const std::string bar45 = "*******************.........-.......-...-";
    // A Truthfulness percentile of 90 or more adds '*' to every row, and a court minimum adds one
    // more, giving "**". The Truthfulness note then replaces the minimum note. A scale with 5
    // omitted items prints "**" for its percentile and a text instead of a bar.
    const ChartCase cases[] = {
        {"two digits at column 29",
         {0, 20, 45, 30, 30, 30, 30},
         0,
         0,
         2,
         "       ALCOHOL              45 " + sp(6) + bar45,
         "",
         ""},
        {"one digit lines up at column 30",
         {0, 20, 5, 30, 30, 30, 30},
         0,
         0,
         2,
         "       ALCOHOL               5 " + sp(6) + "***.............-...........-.......-...-",
         "",
         ""},
        {"percentile 0 still prints one asterisk",
         {0, 20, 0, 30, 30, 30, 30},
         0,
         0,
         2,
         "       ALCOHOL               0 " + sp(6) + "*...............-...........-.......-...-",
         "",
         ""},
        {"percentile 99 fills the bar",
         {0, 20, 99, 30, 30, 30, 30},
         0,
         0,
         2,
         "       ALCOHOL              99 " + sp(6) + std::string(40, '*') + "-",
         "",
         ""},
        {"court minimum",
         {0, 20, 45, 30, 30, 30, 30},
         0,
         2,
         2,
         "       ALCOHOL              45 *" + sp(5) + bar45,
         "       * Minimum Scale Score",
         ""},
        {"truthfulness 92 marks every row",
         {0, 92, 45, 30, 30, 30, 30},
         0,
         2,
         2,
         "       ALCOHOL              45 **" + sp(4) + bar45,
         "       * Truthfulness Scale score",
         "         is elevated (90+%)"},
        {"truthfulness 95",
         {0, 95, 45, 30, 30, 30, 30},
         0,
         0,
         3,
         "       CONTROL              30 *" + sp(5) + "*************...-...........-.......-...-",
         "       * Truthfulness Scale score",
         "         is excessively high"},
        {"five omitted",
         {0, 20, 45, 30, 99, 30, 30},
         4,
         0,
         4,
         "       DRUGS                **" + sp(7) + "Scale not scored, insufficient answers",
         "       ** Too many omitted items",
         "          to score this scale"},
    };
    for (const auto& c : cases) {
        ReportFixture f;
        f.setPercentiles(Administration::Pretest, c.percentiles);
        if (c.omittedScale)
            f.state.omittedCount[static_cast<Scale>(c.omittedScale)] = 5;
        if (c.minimumScale)
            f.state.courtMinimumFlag[static_cast<Scale>(c.minimumScale)] = 1;
        const auto lines = f.run([](TestReport& r) { r.ProfileChart(Scale::Truthfulness, Scale::StressCoping); },
                                 Administration::Pretest, 10);
        ASSERT_EQ(lines.size(), 19u) << c.what;
        EXPECT_EQ(lines[4 + (c.scale - 1) * 2], c.row) << c.what;
        // The notes are padded to column 37 so the scale labels line up under the bar.
        EXPECT_EQ(lines[16], c.note1 + sp(37 - static_cast<int>(c.note1.size())) + "0" + sp(15) + "40" + sp(10) + "70" +
                                 sp(6) + "90 100")
            << c.what;
        EXPECT_EQ(lines[17],
                  c.note2 + sp(37 - static_cast<int>(c.note2.size())) + "----------- PERCENTILE SCORES -----------")
            << c.what;
        EXPECT_EQ(lines[15], sp(37) + "+---------------+-----------+-------+---+") << c.what;
        EXPECT_EQ(lines[18], "") << c.what;
        EXPECT_EQ(f.out.lines, 10 + 19) << c.what;
    }
}

TEST(TestReport, ProfileChartOfOneScaleCountsNineLines)
{
    ReportFixture f;
    const auto lines =
        f.run([](TestReport& r) { r.ProfileChart(Scale::Alcohol, Scale::Alcohol); }, Administration::Pretest, 0);
    EXPECT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[5], sp(37) + "+---------------+-----------+-------+---+") << "the rule bar closes the last scale";
    EXPECT_EQ(f.out.lines, 9);
}

TEST(TestReport, AdditionalInformationShowsNForNotApplicable)
{
    ReportFixture f;
    // The fields run in this order: age of first conviction, total arrests, domestic violence,
    // alcohol, drug, assault. "N" prints as N/A and an empty field stays blank. All six lines
    // count: 20 + 6 = 26.
    f.state.court = {"17", "3", "N", "1", "", "12"};
    const auto lines = f.run([](TestReport& r) { r.AdditionalInformation(); }, Administration::Pretest, 20);
    const std::vector<std::string> expected = {
        sp(21) + "ADDITIONAL INFORMATION PROVIDED BY CLIENT",
        sp(21) + std::string(41, '-'),
        "       Age of first conviction...... 17    Alcohol-related arrests.......... 1 ",
        "       Total number of arrests...... 3     Drug-related arrests.............  ",
        "       Domestic violence arrests.... N/A   Assault (not D.V.) arrests....... 12",
        "",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(f.out.lines, 26);
}

TEST(TestReport, TreatmentNeedsInTwoColumns)
{
    struct Case
    {
        std::vector<int> yesItems;
        std::vector<std::string> rows;
    };
    ReportFixture probe;
    // The text for treatment item 122 is significant text 57; each later item takes the next text.
    auto need = [&](int item) { return probe.tables.significantTexts[57 + item - 122]; };
    // The left column starts at column 7 and the right one at column 43.
    auto row = [&](int left, int right) {
        std::string r = "       " + need(left);
        return r + sp(43 - static_cast<int>(r.size())) + need(right);
    };
    // Chosen items fill the left column first, which takes the larger half. Three items give
    // (122|130) then 125, and four give (122|124) and (123|125). With none chosen, two fallback
    // lines appear.
    const Case cases[] = {
        {{}, {"       No treatment needs selected.", "       Review other scale scores."}},
        {{124}, {"       " + need(124)}},
        {{122, 131}, {"       " + need(122), "       " + need(131)}},
        {{122, 125, 130}, {row(122, 130), "       " + need(125)}},
        {{122, 123, 124, 125}, {row(122, 124), row(123, 125)}},
    };
    for (const auto& c : cases) {
        ReportFixture f;
        // Every treatment item is answered 2 and the chosen ones 1, so only the items answered 1
        // appear in the list.
        for (int item = 122; item <= 131; ++item)
            f.state.Answers[item][Administration::Pretest] = 2;
        for (int item : c.yesItems)
            f.state.Answers[item][Administration::Pretest] = 1;
        auto lines = f.run([](TestReport& r) { r.TreatmentNeeds(ReportKind::Pretest); }, Administration::Pretest, 30);
        // The lines are a heading, a second heading line, the rows and a closing empty line. Only
        // the first two and the rows count: 30 + 2 + rows.
        ASSERT_EQ(lines.size(), c.rows.size() + 3);
        EXPECT_EQ(lines[0], sp(24) + "TREATMENT NEEDS (PROGRAMS) SELECTED");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end() - 1), c.rows);
        EXPECT_EQ(lines.back(), "") << "closing empty line";
        EXPECT_EQ(f.out.lines, 30 + 2 + static_cast<int>(c.rows.size())) << "the closing empty line is not counted";
    }
}

TEST(TestReport, TreatmentNeedsContinueOnANewPageAtLine58)
{
    ReportFixture f;
    for (int item = 122; item <= 131; ++item)
        f.state.Answers[item][Administration::Posttest] = 1;
    const auto lines =
        f.run([](TestReport& r) { r.TreatmentNeeds(ReportKind::Posttest); }, Administration::Posttest, 54);
    // 54 + 2 heading lines = 56; rows 1 and 2 reach 58, the new page follows row 2.
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[4], "\f");
    EXPECT_EQ(lines[5].substr(0, 22), "       NAME: DOE, JOHN");
    EXPECT_EQ(lines[7], "       TREATMENT NEEDS (PROGRAMS) SELECTED, continued");
    EXPECT_EQ(lines[8], "       " + std::string(46, '-'));
    // Starting at 54, the heading ends at 56 and two rows reach 58, then the form feed. The new
    // page counts 2 header lines, 2 continued-heading lines and the 3 rows left of the 5 (10 items
    // in two columns): 7 in all.
    EXPECT_EQ(f.out.lines, 2 + 2 + 3);
    EXPECT_EQ(f.out.pages, 2);
}

TEST(TestReport, RecommendationsSignatureByKind)
{
    struct Case
    {
        ReportKind kind;
        int lines;
        int underscoreRows;
        std::string signatureEnd;
    };
    const Case cases[] = {
        {ReportKind::Pretest, 20, 3, "(OLP PRETEST # 3 )"},
        {ReportKind::Posttest, 20, 3, "(OLP POSTTEST # 3 )"},
        {ReportKind::Pretest, 50, 2, "(OLP PRETEST # 3 )"}, // 51 after the first line
        {ReportKind::Comparison, 20, 5, ""},
        {ReportKind::Summary, 20, 3, ""},
    };
    for (const auto& c : cases) {
        ReportFixture f;
        // Pretest, Posttest and Summary get 3 underscore rows and Comparison gets 5. A pretest
        // starting at 50 gets only 2. Only Pretest and Posttest name the test in the signature
        // line.
        const auto lines = f.run([&](TestReport& r) { r.Recommendations(c.kind); }, Administration::Pretest, c.lines);
        EXPECT_EQ(lines[0], "       RECOMMENDATIONS:" + std::string(55, '_'));
        int underscores = 0;
        for (const auto& l : lines)
            underscores += l == "       " + std::string(71, '_');
        EXPECT_EQ(underscores, c.underscoreRows) << number(c.kind) << " at " << c.lines;
        const std::string signature = "       STAFF MEMBER SIGNATURE             DATE" + sp(12) + c.signatureEnd;
        const auto at = std::find(lines.begin(), lines.end(), signature);
        EXPECT_NE(at, lines.end()) << number(c.kind);
        // The count is the header line, two lines per underscore row, two signature lines and one
        // more. For example, 20 + 1 + 6 + 2 + 1 = 30.
        EXPECT_EQ(f.out.lines, c.lines + 1 + 2 * c.underscoreRows + 2 + 1) << number(c.kind);
    }
}

TEST(TestReport, RecommendationsOfTheComparisonStartANewPageWhenFourteenLinesDoNotFit)
{
    ReportFixture f;
    const auto lines =
        f.run([](TestReport& r) { r.Recommendations(ReportKind::Comparison); }, Administration::Posttest, 45);
    EXPECT_EQ(lines[0], "\f");
    EXPECT_EQ(lines[1], "       NAME: DOE, JOHN" + sp(18) + "-2-" + sp(18) + "COMPARISON REPORT");
}

TEST(TestReport, FooterPadsToLine55AndWritesItsLinesBelow57)
{
    struct Case
    {
        int lines;
        int emptyLines;
        int footerLines;
    };
    for (const Case& c : {Case{50, 5, 2}, Case{55, 0, 2}, Case{56, 0, 1}, Case{57, 0, 0}, Case{60, 0, 0}}) {
        ReportFixture f;
        const auto lines = f.run([](TestReport& r) { r.ReportFooter(); }, Administration::Pretest, c.lines);
        ASSERT_EQ(static_cast<int>(lines.size()), c.emptyLines + c.footerLines) << c.lines;
        for (int i = 0; i < c.emptyLines; ++i)
            EXPECT_EQ(lines[i], "");
        if (c.footerLines > 0) {
            // The first footer line carries the fixed footer text.
            EXPECT_NE(lines[c.emptyLines].find("Northfield Assessment Software"), std::string::npos);
        }
        EXPECT_EQ(f.out.lines, std::max(c.lines, 55) + c.footerLines) << c.lines;
    }
}

TEST(TestReport, NewPageHeaderByKindAndPageDigit)
{
    struct Case
    {
        ReportKind kind;
        int pagesBefore;
        std::string header;
    };
    const std::string name = "       NAME: DOE, JOHN" + sp(18);
    // The page digit is the new page number modulo 10: 9 pages before gives "-0-" and 10 gives
    // "-1-".
    const Case cases[] = {
        {ReportKind::Pretest, 1, name + "-2-" + sp(17) + "OLP PRETEST REPORT"},
        {ReportKind::Posttest, 1, name + "-2-" + sp(16) + "OLP POSTTEST REPORT"},
        {ReportKind::Comparison, 1, name + "-2-" + sp(18) + "COMPARISON REPORT"},
        {ReportKind::Summary, 1, name + "-2-" + sp(18) + "ONE PAGE REPORT"},
        {ReportKind::Pretest, 9, name + "-0-" + sp(17) + "OLP PRETEST REPORT"},
        {ReportKind::Pretest, 10, name + "-1-" + sp(17) + "OLP PRETEST REPORT"},
    };
    for (const auto& c : cases) {
        ReportFixture f;
        f.out.pages = c.pagesBefore;
        auto ctx = f.context();
        TestReport r(ctx, f.out);
        // The line count is set only after the report object is built. NewPage resets it to 2 and
        // adds one page, whatever it was before.
        f.out.lines = 40;
        r.NewPage(c.kind);
        const auto lines = splitLines(f.out.bytes());
        EXPECT_EQ(lines, (std::vector<std::string>{"\f", c.header, ""}));
        EXPECT_EQ(f.out.lines, 2);
        EXPECT_EQ(f.out.pages, c.pagesBefore + 1);
    }
}

TEST(TestReport, TruthfulnessAt95GivesTheInvalidTextAndTheAnswersOnly)
{
    ReportFixture f;
    f.setPercentiles(Administration::Pretest, {0, 95, 99, 99, 99, 99, 99});
    f.run([](TestReport& r) { r.WritePrePostReport(ReportKind::Pretest); });
    const auto lines = splitLines(f.out.bytes());
    const auto feed = std::find(lines.begin(), lines.end(), "\f");
    ASSERT_NE(feed, lines.end());
    // A single form feed means exactly two pages. Page 2 holds the invalid-test text and the
    // responses listing, with no scale paragraphs.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\f"), 1) << "two pages";
    const std::vector<std::string> page2(feed + 1, lines.end());
    const std::vector<std::string> expectedStart = {
        "       NAME: DOE, JOHN" + sp(18) + "-2-" + sp(17) + "OLP PRETEST REPORT",
        "",
        "       * * INVALID TEST * *",
        "       ",
        "       Invalid test text, line one.",
        "       Invalid test text, line two.",
        "",
        sp(31) + "OLP PRETEST RESPONSES",
    };
    EXPECT_EQ(std::vector<std::string>(page2.begin(), page2.begin() + 8), expectedStart);
    for (const auto& l : page2)
        EXPECT_EQ(l.find("SCALE:"), std::string::npos) << "no paragraphs: " << l;
    // The second-to-last line of page 2 is the footer, so the footer closes that page.
    EXPECT_EQ(page2[page2.size() - 2].find("       Northfield"), 0u) << "footer closes the page";
}

TEST(TestReport, ScaleNotScoredTextsReplaceTheParagraphs)
{
    ReportFixture f;
    f.setPercentiles(Administration::Pretest, {0, 50, 45, 99, 75, 60, 30});
    // The Truthfulness paragraph becomes its inaccurate text. Control, with 5 omitted items, gets
    // its not-scorable text two lines below its name. Neither gets a "SCALE:" heading, while
    // Alcohol at 45 still gets its MEDIUM-LOW heading.
    f.state.rawPoints[Scale::Truthfulness][Administration::Pretest] = 99; // the invalid-Truthfulness marker
    f.state.omittedCount[Scale::Control] = 5;
    f.run([](TestReport& r) { r.WritePrePostReport(ReportKind::Pretest); });
    const auto lines = splitLines(f.out.bytes());
    const auto truth = std::find(lines.begin(), lines.end(),
                                 "        The Truthfulness Scale is  inaccurate because there  were an excessive");
    ASSERT_NE(truth, lines.end());
    EXPECT_EQ(*(truth - 1), "");
    EXPECT_EQ(*(truth + 1), "        number of True responses in Section 1.");
    const auto control = std::find(lines.begin(), lines.end(), "       CONTROL");
    ASSERT_NE(control, lines.end());
    EXPECT_EQ(*(control + 2), "        This scale  is inaccurate  and  not  scorable  because  the respondent");
    EXPECT_EQ(*(control + 3), "        omitted or skipped an excessive number of items.");
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("TRUTHFULNESS SCALE:"), std::string::npos);
        EXPECT_EQ(l.find("CONTROL SCALE:"), std::string::npos);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "       ALCOHOL SCALE: MEDIUM-LOW RISK RANGE" + sp(17) + "RISK PERCENTILE:45"),
              lines.end());
}

TEST(TestReport, SignificantItemsListsAnsweredItemsAndArrests)
{
    ReportFixture f;
    const auto& t = f.tables;
    // Alcohol's first item earned points; the first two-text item (an Alcohol item in
    // the fixture, answered 4) takes its second text; the Drugs items are quiet.
    f.state.ItemPoints[t.significantItems[1]][Administration::Pretest] = 1;
    int twoTextPosition = 0;
    int textNumber = 1;
    int twoTextNumber = 0;
    // The loop stops at the first two-text item, so each earlier item has one text and this item's
    // texts are numbered k and k+1. Its answer of 4 selects k+1.
    for (int k = 1; k <= 50 && twoTextPosition == 0; ++k) {
        if (ScoringTables::hasTwoTexts(t.significantItems[k])) {
            twoTextPosition = k;
            twoTextNumber = textNumber;
        }
        textNumber += 1;
    }
    ASSERT_TRUE(twoTextPosition >= 2 && twoTextPosition <= 10) << "the fixture has a two-text Alcohol item";
    f.state.Answers[t.significantItems[twoTextPosition]][Administration::Pretest] = 4;
    f.state.courtCounts.alcoholArrests = 1;
    f.state.courtCounts.totalArrests = 2;
    f.state.courtCounts.domesticArrests = 1;
    f.state.courtCounts.assaultArrests = 3;
    const auto lines =
        f.run([](TestReport& r) { r.SignificantItems(ReportKind::Pretest); }, Administration::Pretest, 10);
    // Same layout as the treatment list. An empty left side leaves padding only, and an empty
    // right side adds nothing.
    auto row = [](const std::string& left, const std::string& right) {
        std::string r = left.empty() ? "" : "       " + left;
        return right.empty() ? r : r + sp(43 - static_cast<int>(r.size())) + right;
    };
    // Arrest lines appear under Alcohol and Domestic Violence, singular for 1 and plural for more.
    // Drugs and Control, with no items, show the two-line "No Significant Items" text.
    const std::vector<std::string> expected = {
        "       SIGNIFICANT ITEMS: The following self-report responses represent topics",
        "       that may help in understanding the respondent's situation.",
        "",
        row("ALCOHOL", "DRUGS"),
        row("-------", "-----"),
        row(t.significantTexts[1], "No Significant Items were"),
        row(t.significantTexts[twoTextNumber + 1], "reported for this scale."),
        row("* 1 alcohol arrest", ""),
        "",
        row("DOMESTIC VIOLENCE", "CONTROL"),
        row("-----------------", "-------"),
        row("* 2 total times arrested", "No Significant Items were"),
        row("* 1 domestic violence arrest", "reported for this scale."),
        row("* 3 assault arrests", ""),
        "",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(f.out.lines, 13) << "only the three opening lines are counted";
}

TEST(TestReport, StructuredInterviewShowsUnansweredItems)
{
    ReportFixture f;
    for (int item = 132; item <= 147; ++item)
        f.state.Answers[item][Administration::Pretest] = static_cast<std::int16_t>((item - 132) % 4 + 1);
    f.state.Answers[132][Administration::Pretest] = 0;
    f.state.Answers[147][Administration::Pretest] = 0;
    const auto lines =
        f.run([](TestReport& r) { r.StructuredInterview(ReportKind::Pretest); }, Administration::Pretest, 10);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "       STRUCTURED INTERVIEW (CLIENT'S SELF-REPORT):");
    // An unanswered item prints its number and "No response given". An answered item prints
    // interview text (item-132)*4 + answer: item 140 with answer 1 takes text 33, and item 133
    // with answer 2 takes text 6.
    EXPECT_EQ(lines[2].substr(0, 43), "       132. No response given" + sp(14));
    EXPECT_EQ(lines[2].substr(43), f.tables.interviewTexts[(140 - 132) * 4 + 1]);
    EXPECT_EQ(lines[3].substr(7, 36), f.tables.interviewTexts[1 * 4 + 2] +
                                          sp(36 - static_cast<int>(f.tables.interviewTexts[1 * 4 + 2].size())));
    EXPECT_EQ(lines[9].substr(43), "147. No response given");
    // Heading, empty line and 8 rows count, giving 10 + 10 = 20. The closing empty line does not
    // count.
    EXPECT_EQ(f.out.lines, 20);
}

TEST(TestReport, ResponsesListingLines)
{
    ReportFixture f;
    for (int item = 1; item <= 147; ++item)
        f.state.Answers[item][Administration::Posttest] = 0;
    f.state.Answers[1][Administration::Posttest] = 1;
    f.state.Answers[2][Administration::Posttest] = 2;
    f.state.Answers[89][Administration::Posttest] = 3;
    f.state.Answers[122][Administration::Posttest] = 1;
    f.state.Answers[123][Administration::Posttest] = 2;
    f.state.Answers[147][Administration::Posttest] = 4;
    const auto lines =
        f.run([](TestReport& r) { r.ResponsesListing(ReportKind::Posttest); }, Administration::Posttest, 10);
    const std::string zeros = "0000000000  ";
    // Section 1 answers print T/F, section 3 Y/N, and sections 2 and 4 their digit, with 0 for no
    // answer. Rows hold 50 items in groups of ten, so item 89 is the ninth character of the fourth
    // group of the second row. All six lines count: 10 + 6 = 16.
    const std::vector<std::string> expected = {
        sp(31) + "OLP POSTTEST RESPONSES",
        sp(31) + std::string(22, '-'),
        "         1- 50   TF00000000  " + zeros + zeros + zeros + zeros,
        "        51-100   " + zeros + zeros + zeros + "0000000030  " + zeros,
        "       101-147   " + zeros + zeros + "0YN0000000  " + zeros + "0000004",
        "",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(f.out.lines, 16);
}

TEST(TestReport, BrokenParagraphFilesStopTheReportNamingTheFile)
{
    struct Case
    {
        const char* content; // nullptr: file missing
        const char* needle;
    };
    // The fixture's default scores make the report read the MEDIUM-LOW section of OLPAL.TXT. Each
    // case breaks that lookup, and the Error names the file through where().
    const Case cases[] = {
        {nullptr, "OLPAL.TXT is missing"},
        {"LOW\r\ntext\r\nEND\r\n", "OLPAL.TXT has no section \"MEDIUM-LOW\""},
        {"MEDIUM-LOW\r\ntext without its end\r\n", "does not end with a line END"},
    };
    for (const auto& c : cases) {
        ReportFixture f;
        std::filesystem::remove(f.home.file("OLPAL.TXT"));
        if (c.content)
            f.home.write("OLPAL.TXT", c.content);
        try {
            f.run([](TestReport& r) { r.WritePrePostReport(ReportKind::Pretest); });
            ADD_FAILURE() << "no error for " << c.needle;
        } catch (const Error& e) {
            EXPECT_NE(e.text().find(c.needle), std::string::npos) << e.text();
            EXPECT_EQ(e.where(), f.home.file("OLPAL.TXT"));
        }
    }
}

// A line longer than the report has room for is refused naming its file and line;
// one that just fits, or a long line outside the printed section, is not.
TEST(TestReport, TextLinesLongerThanAReportLineAreRefused)
{
    // OLPAL.TXT lines may be 72 characters but not 73, while OLPINVAL.TXT allows 73 but not 74.
    // Lines before a section's name or after its END are not checked. where() adds ", line N" to
    // the path.
    const std::string fits(72, 'p');
    const std::string tooLong(73, 'p');
    const struct
    {
        const char* file;
        std::string content;
        bool invalidTest;
        const char* line; // nullptr: accepted
    } cases[] = {
        {"OLPAL.TXT", "MEDIUM-LOW\r\n" + fits + "\r\n" + tooLong + "\r\nEND\r\n", false, "line 3"},
        {"OLPAL.TXT", std::string(500, 'x') + "\r\nMEDIUM-LOW\r\n" + fits + "\r\nEND\r\n", false, nullptr},
        {"OLPINVAL.TXT", "ok\r\n" + std::string(74, 'v') + "\r\nEND\r\n", true, "line 2"},
        {"OLPINVAL.TXT", std::string(73, 'v') + "\r\nEND\r\n" + std::string(500, 'x') + "\r\n", true, nullptr},
    };
    for (const auto& c : cases) {
        ReportFixture f;
        if (c.invalidTest)
            f.setPercentiles(Administration::Pretest, {0, 97, 99, 99, 99, 99, 99});
        f.home.write(c.file, c.content);
        try {
            f.run([](TestReport& r) { r.WritePrePostReport(ReportKind::Pretest); });
            EXPECT_EQ(c.line, nullptr) << c.file << ": no error";
        } catch (const Error& e) {
            ASSERT_NE(c.line, nullptr) << e.text();
            EXPECT_EQ(e.where(), f.home.file(c.file) + ", " + c.line);
            EXPECT_NE(e.text().find(std::string(c.line) + " of " + c.file), std::string::npos) << e.text();
            EXPECT_NE(e.text().find("room for"), std::string::npos) << e.text();
        }
    }
}

TEST(TestReport, MissingInvalidTestTextStopsTheReport)
{
    ReportFixture f;
    // A Truthfulness percentile of 97 takes the invalid-test path, which needs OLPINVAL.TXT.
    f.setPercentiles(Administration::Pretest, {0, 97, 99, 99, 99, 99, 99});
    std::filesystem::remove(f.home.file("OLPINVAL.TXT"));
    EXPECT_THROW(f.run([](TestReport& r) { r.WritePrePostReport(ReportKind::Pretest); }), Error);
}

// Table texts as long as their columns allow, all of them printed: every line still fits.
TEST(TestReport, TextsThatFillTheirColumnsFitTheLine)
{
    // Every text is set to its largest allowed length, every significant item earns points and
    // every treatment item is answered yes, so each text is printed.
    ReportFixture f;
    auto& t = f.tables;
    for (int i = 1; i <= ScoringTables::kSignificantTextCount + ScoringTables::kTreatmentTextCount; ++i)
        t.significantTexts[i] = std::string(ScoringTables::kMaxItemTextLength, 's');
    for (int i = 1; i <= ScoringTables::kInterviewTextCount; ++i)
        t.interviewTexts[i] =
            std::string(i >= ScoringTables::kFirstRightColumnInterviewText ? ScoringTables::kMaxRightColumnTextLength
                                                                           : ScoringTables::kMaxItemTextLength,
                        'i');
    for (int k = 1; k <= ScoringTables::kSignificantItemCount; ++k)
        f.state.ItemPoints[t.significantItems[k]][Administration::Pretest] = 1;
    for (int item = 122; item <= 131; ++item)
        f.state.Answers[item][Administration::Pretest] = 1;
    const auto lines = f.run([](TestReport& r) { r.WritePrePostReport(ReportKind::Pretest); });
    // Two left-column texts side by side reach column 79, and the interview row with its longer
    // right-column text reaches 80.
    const std::string both = std::string(7, ' ') + std::string(36, 's') + std::string(36, 's');
    EXPECT_NE(std::find(lines.begin(), lines.end(), both), lines.end()) << "two full texts side by side";
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(7, ' ') + std::string(36, 'i') + std::string(37, 'i')),
              lines.end());
    for (const std::string& line : lines)
        EXPECT_LE(line.find_last_not_of(' ') + 1, 80u) << line;
}

TEST(TestReport, SummaryPageMatchesGolden)
{
    ReportFixture f;
    f.state.Answers[130][Administration::Pretest] = 1;
    f.run([](TestReport& r) { r.WriteSummaryPage(); });
    expectGolden(f.out.bytes(), "summary.golden");
    // The summary page starts with a form feed and CR LF, so it always opens a new page.
    EXPECT_EQ(f.out.bytes().substr(0, 3), "\f\r\n");
}
