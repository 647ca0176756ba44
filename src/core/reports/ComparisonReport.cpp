/*
 * Builds the pre-post comparison report from a client's two administrations. WriteComparisonReport
 * scores both and converts them to percentiles, then prints the heading, client details,
 * introduction, one index row and paragraph per scale, the significant items side by side, both
 * sets of answers and the fixed closing texts. Each scale's index is its pretest percentile minus
 * its posttest percentile. comparisonParagraphNumber maps that index to one of fifteen paragraphs,
 * which setComparisonLines breaks into lines of at most kLineWidth characters and justifyLine
 * widens. All output goes through m_blocks' ReportText, whose lines counter the sections read and
 * advance to decide page breaks against kLastLine.
 */
#include "core/reports/ComparisonReport.h"

#include <algorithm>
#include <array>

#include "core/testdef/TestDefinition.h"

namespace olp {

namespace {

// Width that paragraph lines are broken at and widened to.
constexpr int kLineWidth = 71;

// Scale names as they appear inside paragraph text, in scale order; the index row heading uses the
// table file's names instead.
const PerScale<const char*> kMixedCaseNames = {"Truthfulness", "Alcohol",  "Control",
                                               "Drugs",        "Violence", "Stress Coping"};

// Each paragraph is three fixed texts; "%" in the first stands for the scale name.
const std::array<std::array<const char*, 3>, 16> kParagraphs = {{
    {"", "", ""},
    {"Comparison of % Scale pretest - posttest scores demonstrates important, ",
     "meaningful and significant improvement. This individual's posttest scale ",
     "score is much lower than their pretest score."},
    {"Comparison of % Scale pretest - posttest scores show solid and substantial ",
     "improvement. This person's posttest scale score is substantially lower than ", "their pretest scale score."},
    {"Noticeable % Scale score improvement over the pretest - posttest interval is ",
     "noticeable. This client's posttest scale score is noticeably lower than ",
     "their pretest score. Improvement is apparent."},
    {"Moderate or average % Scale score improvement over the pretest - posttest interval is ",
     "evidenced. This client's posttest scale score is lower than their pretest score. ",
     "Improvement in the posttest risk range score is noted."},
    {"Comparison of the % Scale pretest - posttest scores shows some improvement. This ",
     "client's posttest scale score is lower than their pretest score. Their pretest ",
     "score was at or above the 70th percentile, consequently there was room for considerable improvement."},
    {"Comparison of the % Scale pretest - posttest scores reveals some improvement, in that this ",
     "person's posttest scale score is lower than their pretest score. However, their pretest ",
     "score was at or below the 69th percentile, consequently there may have been little room for improvement."},
    {"Comparison of the % Scale pretest - posttest scores reveals very little improvement. ",
     "The posttest score is only slightly lower than the pretest score which indicates ",
     "very little, if any, meaningful improvement over the pretest - posttest interval."},
    {"Little, if any change is apparent when the % Scale pretest - posttest scores are compared. ",
     "Since the pretest score was at or below the 69th percentile there may not have been a lot of ",
     "room for change or improvement. The lower the pretest score the more impressive this posttest score is."},
    {"Little, if any change is apparent when the % Scale pretest - posttest scores are compared. Since the ",
     "pretest score was at or above the 70th percentile there should have been a lot of room for improvement or "
     "change. ",
     "The higher the pretest score the more room there is for change or improvement. Might explore reasons for the "
     "lack of greater improvement or positive change."},
    {"Comparison of the % Scale pretest - posttest scores reveals slight deterioration. ",
     "The posttest score is slightly higher than the pretest score which indicates ",
     "little, if any, meaningful change over the pretest - posttest interval."},
    {"Comparison of the % Scale pretest - posttest scores reveals some negative deterioration. The posttest ",
     "score is higher than the pretest scale score. This could occur if the pretest score was relatively low. ",
     "Might explore reasons, e.g., client attitude, relapse, etc. for this lack of positive change."},
    {"Comparison of % Scale pretest and posttest scores shows an increase in posttest risk ",
     "from the pretest risk range score. This client's posttest scale score shows moderate ",
     "deterioration. Might explore reasons, e.g., client attitude, relapse, etc. for this negative change."},
    {"Comparison of the % Scale pretest - posttest scores reveals noticeable deterioration, in that the posttest "
     "score is higher than the pretest score. ",
     "Client retest attitude, possible relapse or motivational factors might be explored. This client's posttest "
     "score is noticeably higher than their ",
     "pretest score. If appropriate might consider retesting or carefully interviewing. This person's test - retest "
     "comparison indicates they have gotten worse."},
    {"Comparison of the % Scale pretest - posttest scores demonstrates substantial deterioration. This means the "
     "client's posttest scale score is substantially ",
     "higher than their pretest score. Clarify if their pretest scale score was very low, e.g., around zero. Other "
     "possible reasons could involve a negative attitude ",
     "change, relapse, non-compliance, or the client not taking the test seriously. This individual's test - retest "
     "comparison reflects substantial negative deterioration."},
    {"Comparison of the % Scale pretest and posttest scores reveals significant deterioration. This client's "
     "posttest scale score is significantly higher than ",
     "their pretest score. Check if the Truthfulness Scale is at or below the 89th percentile. Explore the client's "
     "attitude, ",
     "motivation, possible relapse and program compliance. This person's test - retest comparison shows significant "
     "deterioration."},
}};

// One group of significant items: the heading it prints and how many consecutive comparison items
// it takes.
struct ComparisonGroup
{
    const char* name;
    int size;
};
// The sizes add up to 47, and the groups take the comparison items in this order, numbered 1 to 47
// across them.
constexpr ComparisonGroup kComparisonGroups[] = {{"ALCOHOL", 11}, {"DRUGS", 11}, {"VIOLENCE", 13}, {"CONTROL", 12}};

// Each inner list is one block, printed as it stands and never split across pages by closingTexts.
const std::vector<std::vector<std::string_view>> kClosingBlocks = {
    {"The Olpen Inventory (OLP)  was modified to provide objective",
     "and fair  measures.  The OLP Pre-Post assesses the client's",
     "status  in the  here-and-now.  Rigid or unchangable historical variables",
     "are  deliberately  avoided.  The OLP Pre-Post is  administered at intake",
     "(pretest)  and  administered  again  after  intervention ( counseling or",
     "treatment).   Subsequent  test   administrations  (posttest)  are  auto-",
     "matically  compared  to the  client's intake (pretest) results.  The OLP", "Pre-Post is an outcome measure."},
    {"Test-retest  comparison  permits objective measurement of client change.",
     "It  is the  client's  opinion  with  all  its basis that continues to be",
     "relevant for initiation and continuance of counseling treatment."},
    {"The  OLP Pre-Post  has a Truthfulness Scale  that measures  how truthful",
     "the  client  was  while  completing  the  test.   The Truthfulness Scale",
     "detects  denial,  problem minimization  and  attempts  to  fake good.  A",
     "Truthfulness Scale  score  at or below the 89th percentile  corroberates",
     "and  confirms  accurate, truthful  and valid scale scores.  In contrast,",
     "Truthfulness Scale scores at or  above the 90th percentile show that all", "scale scores are inaccurate."},
    {"No diagnosis or  treatment decision should be based solely upon OLP Pre-",
     "Post  results.  These  results  are a  working hypothesis.  They  are  a",
     "straightforward comparison of pretest and posttest scale scores."},
};

std::string trimBlanks(const std::string& s)
{
    // Trims only spaces, at both ends; an empty or all-space string becomes empty.
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The comparison report's code names are the table file's lists; a code outside
// them prints nothing.
template <std::size_t N> std::string codeName(const std::array<std::string, N>& names, const std::string& code)
{
    // An empty code gives the list's first name.
    if (code.empty())
        return names[0];
    std::size_t index = 0;
    for (char c : code) {
        if (c < '0' || c > '9')
            return {};
        index = index * 10 + static_cast<std::size_t>(c - '0');
        // Checking after each digit keeps index from growing past N: "12" in a ten-name list fails
        // at its second digit.
        if (index >= N)
            return {};
    }
    return names[index];
}

// One row of answers for items first..first+49 (items past 147 add nothing), a blank
// after every tenth item.
std::string answerRow(const std::string& responses, int first)
{
    std::string row;
    for (int item = first; item < first + 50; ++item) {
        // Items past kItemCount add neither an answer nor a blank, so the third row stops at item
        // kItemCount.
        if (item <= kItemCount) {
            const auto position = static_cast<std::size_t>(item);
            // An answer string shorter than the item leaves a blank, which the first and third
            // sections print as '0'.
            const char c = position <= responses.size() ? responses[position - 1] : ' ';
            // First-section answers print as T or F and third-section answers as Y or N, with
            // anything else as 0. Items in other sections print the stored character unchanged.
            if (item <= TestSpec::lastItemOfSection(1))
                row += c == '1' ? 'T' : c == '2' ? 'F' : '0';
            else if (item >= TestSpec::firstItemOfSection(3) && item <= TestSpec::lastItemOfSection(3))
                row += c == '1' ? 'Y' : c == '2' ? 'N' : '0';
            else
                row += c;
        }
        // For first = 51, items 60, 70 and so on are each followed by a blank, but an item past
        // kItemCount is not.
        if ((item - first + 1) % 10 == 0 && item <= kItemCount)
            row += ' ';
    }
    return row;
}

} // namespace

std::string comparisonIndexText(int index)
{
    // Positive values get a plus sign and all others a leading blank, and only the last three
    // characters are kept: 5 gives "+5", -7 gives " -7" and -12 gives "-12".
    std::string text = (index > 0 ? "+" : " ") + std::to_string(index);
    return text.size() > 3 ? text.substr(text.size() - 3) : text;
}

std::string comparisonPercentileText(int percentile)
{
    std::string text = std::to_string(percentile);
    // One-digit percentiles get a trailing blank so the text after them lines up: 7 gives "7 ".
    return text.size() < 2 ? text + ' ' : text;
}

int comparisonParagraphNumber(int index, int pretestPercentile)
{
    using TestSpec::InRange;
    // A negative index means the posttest percentile is higher, so paragraphs 10 to 15 cover
    // worsening, with 15 at -36 and below.
    if (index <= -36)
        return 15;
    if (InRange(index, -35, -29))
        return 14;
    if (InRange(index, -28, -22))
        return 13;
    if (InRange(index, -21, -15))
        return 12;
    if (InRange(index, -14, -8))
        return 11;
    if (InRange(index, -7, -2))
        return 10;
    // Near-zero and moderate improvements depend on the pretest percentile: for index 10, a
    // pretest of 75 gives paragraph 5 and a pretest of 60 gives paragraph 6.
    if (InRange(index, -1, 1))
        return pretestPercentile < 70 ? 8 : 9;
    if (InRange(index, 2, 7))
        return 7;
    if (InRange(index, 8, 14))
        return pretestPercentile < 70 ? 6 : 5;
    if (InRange(index, 15, 21))
        return 4;
    if (InRange(index, 22, 28))
        return 3;
    if (InRange(index, 29, 35))
        return 2;
    // Any index from 36 up gets paragraph 1, the largest improvement.
    return 1;
}

std::string comparisonParagraphText(int paragraph, const std::string& scaleName)
{
    // Clamping keeps every number inside the table, so row 0, the empty placeholder, is never
    // chosen.
    const auto& texts = kParagraphs[static_cast<std::size_t>(std::clamp(paragraph, 1, 15))];
    std::string first = texts[0];
    // Only the first '%' of the first text is replaced.
    if (const auto at = first.find('%'); at != std::string::npos)
        first.replace(at, 1, scaleName);
    return first + texts[1] + texts[2];
}

std::string justifyLine(std::string line)
{
    // From the end leftwards, each blank gets a second one beside it; after the
    // first position the scan starts again at the end.
    bool widened = false;
    // The inserted blank lands at i, so the next step left passes over the pair within the same
    // pass.
    std::size_t i = line.size();
    while (line.size() < static_cast<std::size_t>(kLineWidth)) {
        // Index 0 is never examined. A pass that widened nothing ends the loop, so a line with no
        // inner blank comes back shorter than kLineWidth. A 69-character line gains one blank at
        // each of its two rightmost gaps and stops at 71.
        if (i <= 1) {
            if (!widened)
                break; // no blank to widen
            widened = false;
            i = line.size();
            continue;
        }
        --i;
        if (line[i] == ' ') {
            line.insert(i, 1, ' ');
            widened = true;
        }
    }
    return line;
}

std::vector<std::string> setComparisonLines(std::string text)
{
    std::vector<std::string> lines;
    while (true) {
        std::string line;
        bool last = false;
        // Text of at most kLineWidth characters becomes the last line as it stands.
        if (text.size() < static_cast<std::size_t>(kLineWidth) + 1) {
            line = text;
            last = true;
        } else {
            std::size_t cut = 0; // characters of the line; the rest starts after `next`
            std::size_t next = 0;
            // Searches backwards from character kLineWidth for a break. A blank is dropped from
            // both parts, while a hyphen stays at the end of the line.
            for (std::size_t p = kLineWidth; p >= 1; --p) {
                if (text[p - 1] == ' ') {
                    cut = p - 1;
                    next = p;
                    break;
                }
                if (text[p - 1] == '-') {
                    cut = p;
                    next = p;
                    break;
                }
            }
            // next stays 0 only when no blank or hyphen occurs among the first kLineWidth
            // characters.
            if (next == 0) { // one word longer than a line: cut it at the width
                cut = kLineWidth;
                next = kLineWidth;
            }
            line = text.substr(0, cut);
            text = text.substr(next);
        }
        line = trimBlanks(line);
        // Only lines of 56 to 70 characters are widened; shorter ones stay ragged.
        if (line.size() >= 56 && line.size() <= 70)
            line = justifyLine(line);
        lines.push_back(line);
        // Text that ran out exactly at a break ends the loop without adding an empty line.
        if (last || text.empty())
            break;
    }
    return lines;
}

void ComparisonReport::WriteComparisonReport()
{
    ReportContext& ctx = m_blocks.context();
    ReportText& o = m_blocks.out();
    // Both administrations must be scored and converted before any section reads percentiles or
    // item points.
    for (Administration a : kBothAdministrations) {
        ScoreAdministration(ctx.scores, ctx.tables, a);
        ConvertPercentiles(ctx.scores, ctx.tables, a);
    }
    // The page and line counters start at 1 for a fresh report.
    o.pages = 1;
    o.lines = 1;

    heading();
    clientBlock();
    introduction();
    ComparisonIndexSection();
    // More than 40 lines used means the significant items start on a new page. The footer is
    // printed first only if the page has not yet reached kLastLine.
    if (o.lines > 40) {
        if (o.lines < kLastLine)
            m_blocks.ReportFooter();
        m_blocks.NewPage(ReportKind::Comparison);
    }
    significantItemsIntroduction();
    SignificantItemComparisons();
    answerRows();
    closingTexts();
    // Recommendations are added only while the page has room; the footer follows either way.
    if (o.lines < kLastLine)
        m_blocks.Recommendations(ReportKind::Comparison);
    m_blocks.ReportFooter();
}

void ComparisonReport::heading()
{
    ReportText& o = m_blocks.out();
    const std::string title = "OLP PRE-POST COMPARISON REPORT";
    // The title and its asterisk underline of the same length both start at column 27.
    o.col(27);
    o.text(title);
    o.endLine();
    o.col(27);
    o.text(repeated('*', title.size()));
    o.endLine();
    o.endLine();
}

// The client, with the code names of the table file's lists.
void ComparisonReport::clientBlock()
{
    ReportText& o = m_blocks.out();
    const auto& d = m_blocks.context().scores.demographic;
    const ScoringTables& t = m_blocks.context().tables;
    // Demographic entries 1 to 8 go under the labels beside them; entries 4 to 7 are codes shown
    // through the table file's name lists.
    o.blank(7);
    o.text("NAME : ");
    o.text(d[1]);
    o.col(55);
    o.text("CONFIDENTIAL INFORMATION");
    o.endLine();
    o.blank(7);
    o.text("AGE: ");
    o.text(d[3]);
    o.text("     SEX: ");
    o.text(codeName(t.sexNames, d[4]));
    o.col(55);
    o.text("SSN OR ID# : ");
    o.text(d[2]);
    o.endLine();
    o.blank(7);
    o.text("ETHNICITY/RACE : ");
    o.text(codeName(t.raceNames, d[5]));
    o.col(55);
    o.text("MARITAL STATUS : ");
    o.text(codeName(t.maritalNames, d[7]));
    o.endLine();
    o.blank(7);
    o.text("EDUCATION/GRADE: ");
    o.text(codeName(t.educationNames, d[6]));
    o.col(55);
    o.text("DATE SCORED: ");
    o.text(d[8]);
    o.endLine();
    o.endLine();
}

// What the report compares and what its index means.
void ComparisonReport::introduction()
{
    ReportText& o = m_blocks.out();
    o.writeLines(7, {"The OLP Pre-Post  report  directly compares  pretest  scale scores with",
                     "analogous  posttest scale scores. No diagnosis should be based  on  OLP",
                     "Pre-Post comparison  results.  These  results  are confidential and are", "working hypotheses."});
    o.endLine();

    o.col(28);
    o.text("OLP Pre-Post Comparison Index");
    o.endLine();
    o.col(28);
    o.text("* * * * * * * * * * * * * * *");
    o.endLine();
    o.endLine();
    o.writeLines(7, {"Explanation:  OLP Pre-Post  Comparison Index  is the  difference  score",
                     "(pretest score minus posttest score) for each  OLP Pre-Post scale. When",
                     "the pretest  score is  higher than  the posttest score,  this  index is",
                     "positive and indicates improvement. When the index is negative the pre-",
                     "test score is lower  than the posttest  score which signifies  that the",
                     "client is more at-risk now than at the pretest period."});
    o.endLine();
}

void ComparisonReport::significantItemsIntroduction()
{
    ReportText& o = m_blocks.out();
    o.col(28);
    o.text("SIGNIFICANT ITEM COMPARISONS");
    o.endLine();
    o.col(28);
    o.text("----------------------------");
    o.endLine();
    o.writeLines(7, {"Significant  items consist  of direct  admissions or  unusual responses",
                     "that may help in understanding  the respondent.  Items are printed only",
                     "if they are answered negatively. Significant items are provided for the",
                     "Alcohol, Drugs, Violence and Control scales."});
    o.endLine();
    // Counts the seven lines this section prints: title, underline, four text lines and the blank.
    o.lines += 7;
}

// Both administrations' answers, three rows of 50 items each.
void ComparisonReport::answerRows()
{
    ReportText& o = m_blocks.out();
    // Needs room for 14 more lines, covering this heading and all the answer rows, or else starts
    // a new page.
    if (o.lines + 14 > kLastLine)
        m_blocks.NewPage(ReportKind::Comparison);
    o.endLine();
    o.writeLines(30, {"OLP PRE-POST ANSWERS", "--------------------"});
    o.endLine();

    // After the heading, 9 lines must fit for both administrations' rows and the blank between
    // them.
    if (o.lines + 9 > kLastLine)
        m_blocks.NewPage(ReportKind::Comparison);
    const ScoringState& s = m_blocks.context().scores;
    // Labels for the first two rows of each administration; the third row has none.
    const PerAdministration<std::array<const char*, 2>> labels = {"PRETEST:", "ANSWERS", "POSTTEST:", "ANSWERS"};
    for (Administration a : kBothAdministrations) {
        for (int row = 0; row < 3; ++row) {
            if (row < 2) {
                o.blank(7);
                o.text(labels[a][static_cast<std::size_t>(row)]);
            }
            o.col(19);
            // The three rows start at items 1, 51 and 101.
            o.text(answerRow(s.responses[a], 1 + row * 50));
            o.endLine();
        }
        // A blank line separates the pretest rows from the posttest rows.
        if (a == Administration::Pretest)
            o.endLine();
    }
}

// The fixed closing texts, a block never split across pages.
void ComparisonReport::closingTexts()
{
    ReportText& o = m_blocks.out();
    for (const auto& block : kClosingBlocks) {
        const int count = static_cast<int>(block.size());
        // A block that would not fit together with its trailing blank moves whole to a new page.
        if (o.lines + count + 1 > kLastLine)
            m_blocks.NewPage(ReportKind::Comparison);
        for (std::string_view line : block)
            o.writeLine(7, line);
        o.endLine();
        o.lines += count + 1;
    }
}

void ComparisonReport::ComparisonIndexSection()
{
    ReportContext& ctx = m_blocks.context();
    ReportText& o = m_blocks.out();
    const ScoringState& s = ctx.scores;
    for (Scale scale : kAllScales) {
        const int pre = s.percentile[scale][Administration::Pretest];
        const int post = s.percentile[scale][Administration::Posttest];
        // A positive value means the posttest percentile fell, which the paragraphs treat as
        // improvement.
        const int comparison = pre - post;
        o.col(10);
        o.text(std::to_string(number(scale)));
        o.text(". ");
        o.text(ctx.tables.scaleNames[scale]);
        o.text(" SCALE:");
        o.col(35);
        o.text("Pretest:");
        o.text(comparisonPercentileText(pre));
        o.text("; Posttest:");
        o.text(comparisonPercentileText(post));
        o.col(65);
        o.text("Comparison:");
        o.text(comparisonIndexText(comparison));
        o.endLine();
        o.lines += 1;

        // The pretest percentile chooses between paragraph pairs for small changes.
        const int paragraph = comparisonParagraphNumber(comparison, pre);
        // Paragraph lines start at column 8, one column right of the index row's number.
        for (const std::string& line : setComparisonLines(comparisonParagraphText(paragraph, kMixedCaseNames[scale]))) {
            o.col(8);
            o.text(line);
            o.endLine();
            o.lines += 1;
            // Tested after every line, so a paragraph can continue on the next page. The test is
            // for equality, so it relies on the counter reaching kLastLine one step at a time
            // here.
            if (o.lines == kLastLine)
                m_blocks.NewPage(ReportKind::Comparison);
        }
        if (o.lines >= 3 && o.lines <= 57)
            o.endLine();
    }
}

void ComparisonReport::SignificantItemComparisons()
{
    ReportContext& ctx = m_blocks.context();
    ReportText& o = m_blocks.out();
    const ScoringState& s = ctx.scores;
    const ScoringTables& t = ctx.tables;

    // Prints the group heading with both column titles; it is reused after a page break inside a
    // group.
    auto heading = [&](const char* name) {
        o.blank(7);
        o.text(std::string(name) + ":");
        o.col(18);
        o.text("PRETEST");
        o.col(49);
        o.text("POSTTEST");
        o.endLine();
        o.col(18);
        o.text("-------");
        o.col(49);
        o.text("--------");
        o.endLine();
        o.lines += 2;
    };

    // running keeps counting across groups, so ALCOHOL uses items 1 to 11, DRUGS 12 to 22,
    // VIOLENCE 23 to 35 and CONTROL 36 to 47.
    int running = 1; // comparison items are numbered across the groups
    for (const auto& group : kComparisonGroups) {
        PerAdministration<std::vector<std::string>> lists;
        for (int k = 0; k < group.size; ++k, ++running) {
            const int item = t.comparisonItems[running];
            // An item is listed for an administration when it is a valid item number and scored
            // points there, so the two columns can differ in length.
            for (Administration a : kBothAdministrations)
                if (PerItem<int>::contains(item) && s.ItemPoints[item][a] > 0)
                    lists[a].push_back(t.comparisonTexts[running]);
        }
        // An empty column prints a two-line placeholder instead.
        for (auto& list : lists)
            if (list.empty())
                list = {"No significant items were", "reported for this scale."};

        heading(group.name);
        const auto& pre = lists[Administration::Pretest];
        const auto& post = lists[Administration::Posttest];
        // Rows run to the length of the longer column, with blanks beside the shorter one.
        const std::size_t rows = std::max(pre.size(), post.size());
        for (std::size_t r = 0; r < rows; ++r) {
            if (r < pre.size()) {
                o.col(18);
                o.text(pre[r]);
            }
            if (r < post.size()) {
                o.col(49);
                o.text(post[r]);
            }
            o.endLine();
            o.lines += 1;
            if (o.lines == kLastLine) {
                m_blocks.NewPage(ReportKind::Comparison);
                // Repeats the heading so that the continuation on the new page keeps its column
                // titles.
                heading(group.name);
            }
        }
        if (o.lines >= 3 && o.lines <= 57)
            o.endLine();
        // Fewer than three lines left starts a new page before the next group's heading.
        if (o.lines + 3 > kLastLine)
            m_blocks.NewPage(ReportKind::Comparison);
    }
}

} // namespace olp
