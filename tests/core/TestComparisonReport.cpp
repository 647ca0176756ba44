/*
 * Tests the comparison report: the signed index text and paragraph number chosen from a pretest
 * and posttest score, justifying lines to 71 columns, setting a paragraph into lines, and the
 * side-by-side list of significant items. The pure functions are checked against tables of cases.
 * SignificantItemComparisons runs through ReportFixture, which holds the scoring tables, the item
 * points for each administration, and the printed lines with their running count.
 */
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "core/reports/ComparisonReport.h"

using namespace olp;
using namespace olp::test;

TEST(ComparisonReport, IndexTextsAndParagraphBands)
{
    struct Case
    {
        int pre;
        int post;
        std::string index;
        int paragraph;
    };
    // The index is pre minus post: 85 and 40 give "+45", and 50 and 57 give " -7". The cases sit
    // on both sides of each band edge: -7 gives 10 and -8 gives 11, +21 gives 4 and +22 gives 3.
    // The pretest score also counts, because +10 gives 5 from 72 but 6 from 65, and 0 gives 8 from
    // 60 but 9 from 80.
    const Case cases[] = {
        {85, 40, "+45", 1},  {60, 60, " 0", 8},   {80, 80, " 0", 9},   {72, 62, "+10", 5},  {65, 55, "+10", 6},
        {20, 99, "-79", 15}, {5, 3, "+2", 7},     {50, 57, " -7", 10}, {50, 58, " -8", 11}, {50, 85, "-35", 14},
        {50, 86, "-36", 15}, {40, 61, "-21", 12}, {40, 62, "-22", 13}, {61, 40, "+21", 4},  {62, 40, "+22", 3},
        {69, 40, "+29", 2},  {76, 40, "+36", 1},  {70, 69, "+1", 9},   {69, 70, " -1", 8},  {77, 70, "+7", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comparisonIndexText(c.pre - c.post), c.index) << c.pre << " " << c.post;
        EXPECT_EQ(comparisonParagraphNumber(c.pre - c.post, c.pre), c.paragraph) << c.pre << " " << c.post;
    }
    // A one-digit percentile gets a trailing blank so the text is always two characters.
    EXPECT_EQ(comparisonPercentileText(5), "5 ");
    EXPECT_EQ(comparisonPercentileText(3), "3 ");
    EXPECT_EQ(comparisonPercentileText(45), "45");
}

TEST(ComparisonReport, JustificationWidensFromTheEnd)
{
    const std::string sixty = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll"; // 59
    const std::string line = sixty + "m";                                                    // 60 characters
    ASSERT_EQ(line.size(), 60u);
    const std::string justified = justifyLine(line);
    // Justification fills a line out to 71 columns.
    EXPECT_EQ(justified.size(), 71u);
    // A 60-character line gets 11 more blanks: here every one of its 11 gaps doubles.
    EXPECT_EQ(justified, "aaaa  bbbb  cccc  dddd  eeee  ffff  gggg  hhhh  iiii  jjjj  kkkk  llllm");
    // 64 characters with 12 gaps: only the 7 rightmost gaps widen.
    std::string words;
    // Thirteen four-letter words with single blanks make 13×4+12 = 64 characters. That is 7 short
    // of 71, so only the 7 rightmost gaps get a second blank.
    for (char c = 'a'; c <= 'm'; ++c)
        words += (words.empty() ? "" : " ") + std::string(4, c);
    ASSERT_EQ(words.size(), 64u);
    EXPECT_EQ(justifyLine(words), "aaaa bbbb cccc dddd eeee ffff  gggg  hhhh  iiii  jjjj  kkkk  llll  mmmm");

    // A line that is already 71 characters comes back unchanged as the only line.
    const std::string seventyOne(71, 'x');
    EXPECT_EQ(setComparisonLines(seventyOne), std::vector<std::string>{seventyOne}) << "71 is already full";
    // Fewer blanks than missing characters: the scan wraps around to the end again.
    EXPECT_EQ(justifyLine(std::string(28, 'a') + " " + std::string(28, 'b')),
              std::string(28, 'a') + std::string(15, ' ') + std::string(28, 'b'));
    EXPECT_EQ(justifyLine(std::string(60, 'a')), std::string(60, 'a')) << "a line without blanks stays";
}

TEST(ComparisonReport, ParagraphsAreSetIn71Columns)
{
    // Paragraph 12 filled with the scale name "Drugs".
    const std::string text = comparisonParagraphText(12, "Drugs");
    EXPECT_EQ(text.substr(0, 28), "Comparison of Drugs Scale pr");
    const auto lines = setComparisonLines(text);
    ASSERT_GE(lines.size(), 3u);
    std::string rejoined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 71u);
        // Lines of 56 characters or more must be stretched to the full 71; shorter lines are left
        // as they are.
        if (lines[i].size() >= 56) {
            EXPECT_EQ(lines[i].size(), 71u) << "line " << i << " is justified";
        }
        EXPECT_NE(lines[i].front(), ' ');
        EXPECT_NE(lines[i].back(), ' ');
        // Runs of blanks shrink to one and each line break becomes one blank, so the rejoined text
        // must equal the paragraph minus its trailing blanks. A lost or split word would break
        // that match.
        for (char c : lines[i])
            if (c != ' ' || (!rejoined.empty() && rejoined.back() != ' '))
                rejoined += c;
        rejoined += ' ';
    }
    EXPECT_EQ(rejoined.substr(0, rejoined.size() - 1), text.substr(0, text.find_last_not_of(' ') + 1))
        << "no word lost or split";

    // A hyphen ends a line after it; a word longer than a line is cut, not looped on.
    const auto hyphen = setComparisonLines(std::string(60, 'a') + " bb-" + std::string(30, 'c'));
    EXPECT_EQ(hyphen[0].substr(hyphen[0].size() - 3), "bb-");
    const auto longWord = setComparisonLines(std::string(100, 'x'));
    // A 100-character word is cut into 71 and 29 characters.
    EXPECT_EQ(longWord, (std::vector<std::string>{std::string(71, 'x'), std::string(29, 'x')}));
}

TEST(ComparisonReport, SignificantItemComparisonsSideBySide)
{
    ReportFixture f;
    auto& t = f.tables;
    // The first Alcohol comparison item in the pretest only, the second in both.
    f.state.ItemPoints[t.comparisonItems[1]][Administration::Pretest] = 1;
    f.state.ItemPoints[t.comparisonItems[2]][Administration::Pretest] = 2;
    f.state.ItemPoints[t.comparisonItems[2]][Administration::Posttest] = 1;
    // The line count starts at 10, which is why the final count adds to 10.
    const auto lines = f.run(
        [](TestReport& r) {
            ComparisonReport c(r);
            c.SignificantItemComparisons();
        },
        Administration::Posttest, 10);
    // Pretest text starts at column 18. Posttest text is padded out to start at column 49 and is
    // left off when it is empty.
    auto row = [](const std::string& pre, const std::string& post) {
        std::string r = sp(17) + pre;
        return post.empty() ? r : r + sp(48 - static_cast<int>(r.size())) + post;
    };
    std::vector<std::string> expected = {
        "       ALCOHOL:  PRETEST" + sp(24) + "POSTTEST",
        sp(17) + "-------" + sp(24) + "--------",
        row(t.comparisonTexts[1], t.comparisonTexts[2]),
        row(t.comparisonTexts[2], ""),
        "",
        "       DRUGS:    PRETEST" + sp(24) + "POSTTEST",
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), expected);
    // A scale with no significant items prints the same two-line message in both columns.
    EXPECT_EQ(lines[7], row("No significant items were", "No significant items were"));
    EXPECT_EQ(lines[8], row("reported for this scale.", "reported for this scale."));
    // 4 groups x 2 heading lines, 2 + 2 + 2 + 2 rows; empty lines are not counted.
    EXPECT_EQ(f.out.lines, 10 + 8 + 8);
}

// A comparison text that fills its column (18 to 48) sits beside the same text from 49.
TEST(ComparisonReport, TextsThatFillTheirColumnFitTheLine)
{
    ReportFixture f;
    auto& t = f.tables;
    // Every comparison text is given the maximum length in a single letter. Items that PerItem
    // holds get a point in both administrations, so each text appears on both sides.
    for (int k = 1; k <= ScoringTables::kMaxComparisonItems; ++k) {
        t.comparisonTexts[k] = std::string(ScoringTables::kMaxComparisonTextLength, static_cast<char>('a' + k % 26));
        if (PerItem<int>::contains(t.comparisonItems[k]))
            for (Administration a : kBothAdministrations)
                f.state.ItemPoints[t.comparisonItems[k]][a] = 1;
    }
    const auto lines = f.run(
        [](TestReport& r) {
            ComparisonReport c(r);
            c.SignificantItemComparisons();
        },
        Administration::Posttest, 10);
    // A full-width text reaches column 48, so its posttest copy starts at 49 with no blank between
    // the two.
    EXPECT_EQ(lines.at(2), sp(17) + t.comparisonTexts[1] + t.comparisonTexts[1]);
    for (const std::string& line : lines)
        EXPECT_LE(line.find_last_not_of(' ') + 1, 80u) << line;
}
