/*
 * Writes the pretest or posttest report, its one-page summary and the blocks the comparison report
 * shares, as fixed-column text in a ReportText. Blocks add their own line counts to o.lines.
 * Paging compares that count with kLastLine before or after a block and calls NewPage, which
 * writes a form feed and a two-line running header and then sets the count to 2. Scores, answers
 * and percentiles are read for the context's administration. Paragraph and invalid-test texts are
 * read from files only when a block needs them, so a bad file throws partway through the report.
 */
#include "core/reports/TestReport.h"

#include <algorithm>
#include <cstdio>

#include "core/Error.h"
#include "core/app/Maker.h"
#include "core/reports/ParagraphFiles.h"
#include "core/testdef/TestDefinition.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp {

namespace {

// Positions 1-41 of the chart stand for percentiles 0-100.
const std::string kDottedBar = "-...............-...........-.......-...-";
// Both bars share the dotted bar's 41 positions and place their marks at positions 1, 17, 29, 37
// and 41. These are where percentiles 0, 40, 70, 90 and 100 fall in profileBar.
const std::string kRuleBar = "+---------------+-----------+-------+---+";
const std::string kBlankBar = "-               -           -       -   -";

// The treatment items are section 3, the structured interview section 4.
constexpr int kFirstTreatmentItem = TestSpec::firstItemOfSection(3);
constexpr int kLastTreatmentItem = TestSpec::lastItemOfSection(3);
constexpr int kFirstInterviewItem = TestSpec::firstItemOfSection(4);
constexpr int kLastInterviewItem = TestSpec::lastItemOfSection(4);

// A group heading, plus how many consecutive entries of the significant-item table belong to it.
struct SignificantGroup
{
    const char* name;
    int size;
};
// The 50 significant items of the table file, in its order.
constexpr SignificantGroup kSignificantGroups[] = {
    {"ALCOHOL", 10}, {"DRUGS", 14}, {"DOMESTIC VIOLENCE", 15}, {"CONTROL", 11}};

// Example: a count of 1 gives "* 1 drug arrest", and a count of 3 gives "* 3 drug arrests".
std::string countLine(int count, const char* plural, const char* singular)
{
    return "* " + std::to_string(count) + (count == 1 ? singular : plural);
}

// Example: 7 gives "007" and 125 gives "125".
std::string threeDigits(int item)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%03d", item);
    return buffer;
}

// Example: rightAligned(1, 3) gives "  1". A value wider than `width` is returned whole, not cut.
std::string rightAligned(int value, std::size_t width)
{
    std::string digits = std::to_string(value);
    return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

} // namespace

std::string profileBar(int percentile)
{
    // Maps percentiles 0-100 onto positions 0-40, and stars fill through position n+1. Example: 55
    // gives 550/25 = 22, so 23 stars followed by the rest of the dotted bar. 100 gives 41 stars
    // and no dots. Any percentile below 10 still shows one star.
    const int n = std::clamp(percentile * 10 / 25, 0, 40);
    return std::string(static_cast<std::size_t>(n) + 1, '*') + kDottedBar.substr(static_cast<std::size_t>(n) + 1);
}

int TestReport::percentile(Scale scale) const
{
    // Percentiles are kept per scale and per administration. Only this report's administration is
    // read here.
    return m_ctx.scores.percentile[scale][m_ctx.administration];
}

int TestReport::answer(int item) const
{
    return m_ctx.scores.Answers[item][m_ctx.administration];
}

void TestReport::WritePrePostReport(ReportKind kind)
{
    ReportText& o = m_out;
    // Both counters are reset, so this report starts at page 1 even when other text is already in
    // the same ReportText.
    o.pages = 1;
    o.lines = 1;
    ReportHeading(kind);
    ConfidentialityNotice();
    ProfileChart(Scale::Truthfulness, Scale::StressCoping);
    AdditionalInformation();
    TreatmentNeeds(kind);
    Recommendations(kind);
    ReportFooter();
    NewPage(kind);

    // A Truthfulness percentile of 95 or more makes the test invalid. The first page is still
    // written, but only the invalid-test text and the responses follow it, and invalidTestPages
    // writes the final footer.
    if (percentile(Scale::Truthfulness) >= 95) {
        invalidTestPages(kind);
        return;
    }
    paragraphsOfScales(kind);
    // Each check starts a new page when the opening lines of the next block (6, 9 and 6 lines)
    // would pass kLastLine.
    if (o.lines + 6 > kLastLine)
        NewPage(kind);
    SignificantItems(kind);
    if (o.lines + 9 > kLastLine)
        NewPage(kind);
    StructuredInterview(kind);
    if (o.lines + 6 > kLastLine)
        NewPage(kind);
    ResponsesListing(kind);
    ReportFooter();
}

// An invalid test gets no paragraphs: the explanation and the answers only.
void TestReport::invalidTestPages(ReportKind kind)
{
    InvalidTestText(kind);
    m_out.endLine();
    // The blank line after the explanation is counted by hand, like every other line.
    m_out.lines += 1;
    ResponsesListing(kind);
    ReportFooter();
}

// A paragraph per scale, or the reason it was not scored.
void TestReport::paragraphsOfScales(ReportKind kind)
{
    ReportText& o = m_out;
    o.writeLines(7, {" * * SUMMARY PARAGRAPHS EXPLAINING CLIENT'S ATTAINED SCALE SCORES * *",
                     "     ------------------------------------------------------------"});
    o.endLine();
    // Counts the two heading lines and the blank line.
    o.lines += 3;
    const ScoringState& s = m_ctx.scores;
    for (Scale scale : kAllScales) {
        // With more than four omitted answers the scale name is printed here, because
        // ScaleNotScoredText does not print it. A raw Truthfulness score of 99 gets the
        // excessive-True-responses text, with no name line.
        if (s.omittedCount[scale] > 4) {
            o.writeLine(7, m_ctx.tables.scaleNames[scale]);
            o.lines += 1;
            ScaleNotScoredText(NotScoredReason::Omitted);
        } else if (scale == Scale::Truthfulness && s.rawPoints[Scale::Truthfulness][m_ctx.administration] == 99) {
            ScaleNotScoredText(NotScoredReason::TrueResponses);
        } else {
            ScaleParagraph(scale, kind);
        }
        // Skips the separating blank line when nothing has been written since NewPage set the
        // count to 2.
        if (o.lines > 2) {
            o.endLine();
            o.lines += 1;
        }
        // With fewer than three lines left, the next scale starts on a new page.
        if (o.lines + 3 > kLastLine)
            NewPage(kind);
    }
}

void TestReport::WriteSummaryPage()
{
    ReportText& o = m_out;
    o.formFeedLine();
    // Counted from 0 here, while the full report starts at 1, so the summary's lines are counted
    // one lower.
    o.lines = 0;
    ReportHeading(ReportKind::Summary);
    ConfidentialityNotice();
    ProfileChart(Scale::Truthfulness, Scale::StressCoping);
    AdditionalInformation();
    // A page break inside this block would print the ONE PAGE REPORT header.
    TreatmentNeeds(ReportKind::Summary);
    // The signature line names the administration's own test.
    Recommendations(reportKindOf(m_ctx.administration));
    ReportFooter();
}

void TestReport::ReportHeading(ReportKind kind)
{
    ReportText& o = m_out;
    // Demographic field 9 decides this label on its own: "1" gives FIRST and any other value gives
    // SECOND. The title comes from the context's administration instead.
    const std::string adminText = demographic(9) == "1" ? "FIRST TEST ADMINISTRATION" : "SECOND TEST ADMINISTRATION";
    const std::string title =
        m_ctx.administration == Administration::Pretest ? "OLPEN INVENTORY - PRETEST" : "OLPEN INVENTORY - POSTTEST";
    o.endLine();
    o.lines += 1;
    // After endLine the column is 1, so col(24) writes 23 blanks. The asterisk underline below
    // matches the title's length.
    o.col(24);
    o.text(title);
    o.endLine();
    o.col(24);
    o.text(repeated('*', title.size()));
    o.endLine();
    o.lines += 2;
    if (kind == ReportKind::Summary) {
        o.col(34);
        o.text("ONE-PAGE SUMMARY");
        o.endLine();
        o.lines += 1;
    }
    o.endLine();
    o.lines += 1;

    const CodeTables& codes = m_ctx.codes;
    // Each left label is 17 characters after a 7-blank margin, so values start at column 25. If a
    // value runs past column 49, col(50) adds only one blank.
    o.blank(7);
    o.text("NAME           : ");
    o.text(demographic(1));
    o.col(50);
    o.text("SSN OR ID# : ");
    o.text(demographic(2));
    o.endLine();

    o.blank(7);
    o.text("AGE: ");
    o.text(demographic(3));
    o.text("     SEX: ");
    o.text(codes.gender.reportText(demographic(4)));
    o.col(50);
    o.text("MARITAL STATUS : ");
    o.text(codes.marital.reportText(demographic(7)));
    o.endLine();

    o.blank(7);
    o.text("ETHNICITY/RACE : ");
    o.text(codes.race.reportText(demographic(5)));
    o.col(50);
    o.text(adminText);
    o.endLine();

    o.blank(7);
    o.text("EDUCATION/GRADE: ");
    o.text(codes.education.reportText(demographic(6)));
    o.col(50);
    o.text("DATE SCORED: ");
    o.text(demographic(8));
    o.endLine();
    o.endLine();
    // Counts the four data lines and the blank line. The heading lines were counted above.
    o.lines += 5;
}

void TestReport::ConfidentialityNotice()
{
    m_out.writeLines(7, {"OLP Pre-Post  results  are  confidential  and  are  considered  working",
                         "hypotheses. No diagnosis or decision should be based  solely upon these",
                         "results. The OLP Pre-Post is to be used in conjunction with experienced", "staff judgment."});
    m_out.endLine();
    // Counts the four notice lines and the blank line.
    m_out.lines += 5;
}

void TestReport::ProfileChart(Scale first, Scale last)
{
    ReportText& o = m_out;
    // The chart's bars start at column 38. This matches the 37-blank margin of the lines below and
    // col(38) in profileRow.
    o.blank(7);
    o.text("MEASURES");
    o.blank(12);
    o.text("%ile");
    o.blank(6);
    o.text("          OLP PRE-POST PROFILE");
    o.endLine();
    o.blank(7);
    o.text("--------");
    o.blank(12);
    o.text("----");
    o.blank(6);
    o.text(kRuleBar);
    o.endLine();
    o.writeLines(37, {"-   LOW RISK    -  MEDIUM   -PROBLEM-MAX-", kBlankBar});

    bool omittedNote = false;
    bool minimumNote = false;
    // Scales are walked by number, so every scale numbered from `first` to `last` gets a row.
    for (int scale = number(first); scale <= number(last); ++scale)
        profileRow(static_cast<Scale>(scale), last, omittedNote, minimumNote);
    profileNotes(omittedNote, minimumNote);
    // The count is 4 heading lines, 2 per scale and 3 note and blank lines, which is
    // 2*(last-first)+9. For example, 6 scales give 19.
    o.lines += (number(last) - number(first)) * 2 + 9;
}

// A scale's row of the chart and the bar line under it.
void TestReport::profileRow(Scale scale, Scale last, bool& omittedNote, bool& minimumNote)
{
    ReportText& o = m_out;
    const ScoringState& s = m_ctx.scores;
    const int p = percentile(scale);
    o.blank(7);
    o.text(m_ctx.tables.scaleNames[scale]);
    // number() writes a sign position first. Starting one-digit values a column later keeps the
    // units digit at column 30: 5 gives sign 29 and digit 30, and 45 gives sign 28 and digits
    // 29-30.
    o.col(p < 10 ? 29 : 28);
    if (s.omittedCount[scale] > 4) {
        o.text(" **");
        o.col(38);
        o.text("Scale not scored, insufficient answers");
        omittedNote = true;
    } else {
        o.number(p);
        // The minimum-score flag adds one "*". A Truthfulness percentile of 90 or more adds
        // another "*" to every row.
        if (s.courtMinimumFlag[scale] == 1) {
            o.text("*");
            minimumNote = true;
        }
        if (percentile(Scale::Truthfulness) >= 90)
            o.text("*");
        o.col(38);
        o.text(profileBar(p));
    }
    o.endLine();
    // Each row is followed by a blank bar, and the last scale closes the chart with the rule bar.
    o.writeLine(37, scale < last ? kBlankBar : kRuleBar);
}

// The two note lines under the chart, beside its percentile scale.
void TestReport::profileNotes(bool omittedNote, bool minimumNote)
{
    ReportText& o = m_out;
    const int truth = percentile(Scale::Truthfulness);
    // Only one first note is printed. An omitted scale outranks an elevated Truthfulness score,
    // which outranks a minimum score. The minimum-score note has no second line.
    if (omittedNote) {
        o.blank(7);
        o.text("** Too many omitted items");
    } else if (truth >= 90) {
        o.blank(7);
        o.text("* Truthfulness Scale score");
    } else if (minimumNote) {
        o.blank(7);
        o.text("* Minimum Scale Score");
    }
    // Puts the labels 0, 40, 70, 90 at columns 38, 54, 66 and 74, which are chart positions 1, 17,
    // 29 and 37.
    o.col(38);
    o.text("0");
    o.blank(15);
    o.text("40");
    o.blank(10);
    o.text("70");
    o.blank(6);
    o.text("90 100");
    o.endLine();

    if (omittedNote) {
        o.blank(7);
        o.text("   to score this scale");
    } else if (truth >= 90 && truth <= 94) {
        o.blank(7);
        o.text("  is elevated (90+%)");
    } else if (truth >= 95) {
        o.blank(7);
        o.text("  is excessively high");
    }
    o.col(38);
    o.text("----------- PERCENTILE SCORES -----------");
    o.endLine();
    o.endLine();
}

void TestReport::AdditionalInformation()
{
    ReportText& o = m_out;
    // Normalised where they are kept: a later block of the same report (the summary
    // after the pretest report) prints them as this one left them, normalised again.
    auto& court = m_ctx.scores.court;
    // Any value containing 'N' becomes "N/A", and one-character values are widened to two. For
    // example, "5" becomes "5 ".
    for (std::string& text : court) {
        if (text.find('N') != std::string::npos)
            text = "N/A";
        else if (text.size() < 2)
            text += ' ';
    }
    o.col(22);
    o.text("ADDITIONAL INFORMATION PROVIDED BY CLIENT");
    o.endLine();
    o.col(22);
    o.text("-----------------------------------------");
    o.endLine();

    const struct
    {
        const char* left;
        int leftField;
        const char* right;
        int rightField;
    } rows[] = {
        {"Age of first conviction...... ", 1, "Alcohol-related arrests.......... ", 4},
        {"Total number of arrests...... ", 2, "Drug-related arrests............. ", 5},
        {"Domestic violence arrests.... ", 3, "Assault (not D.V.) arrests....... ", 6},
    };
    for (const auto& row : rows) {
        o.blank(7);
        o.text(row.left);
        o.text(court[row.leftField]);
        o.col(44);
        o.text(row.right);
        o.text(court[row.rightField]);
        o.endLine();
    }
    o.endLine();
    // Counts the two heading lines, the three rows and the blank line.
    o.lines += 6;
}

void TestReport::TreatmentNeeds(ReportKind kind)
{
    ReportText& o = m_out;
    std::vector<std::string> needs;
    // A treatment item answered 1 adds a text. These texts follow the significant-item texts, so
    // the first treatment item's text is at kSignificantTextCount + 1.
    for (int item = kFirstTreatmentItem; item <= kLastTreatmentItem; ++item)
        if (answer(item) == 1)
            needs.push_back(
                m_ctx.tables.significantTexts[ScoringTables::kSignificantTextCount + 1 + item - kFirstTreatmentItem]);
    if (needs.empty())
        needs = {"No treatment needs selected.", "Review other scale scores."};

    o.col(25);
    o.text("TREATMENT NEEDS (PROGRAMS) SELECTED");
    o.endLine();
    o.col(25);
    o.text("-----------------------------------");
    o.endLine();
    o.lines += 2;

    const int count = static_cast<int>(needs.size());
    // Up to two needs go one per row in the left column. More are split into two columns, with the
    // left column taking any odd one. Example: 5 needs give 3 rows, with needs 0-2 on the left and
    // 3-4 at column 44.
    const int rows = count <= 2 ? count : (count + 1) / 2;
    for (int r = 0; r < rows; ++r) {
        o.blank(7);
        o.text(needs[static_cast<std::size_t>(r)]);
        if (r + rows < count) {
            o.col(44);
            o.text(needs[static_cast<std::size_t>(r) + static_cast<std::size_t>(rows)]);
        }
        o.endLine();
        o.lines += 1;
        // The count rises by one per row, so the equality test catches a page that has just filled
        // up. The continuation heading then repeats on the new page.
        if (o.lines == kLastLine) {
            NewPage(kind);
            o.writeLines(7, {"TREATMENT NEEDS (PROGRAMS) SELECTED, continued",
                             "----------------------------------------------"});
            o.lines += 2;
        }
    }
    // Adds the trailing blank line only while the page still has room.
    if (o.lines < kLastLine)
        o.endLine();
}

void TestReport::Recommendations(ReportKind kind)
{
    ReportText& o = m_out;
    // The comparison's block is 14 lines: the heading line, 5 pairs of blank and rule lines, the
    // signature rule pair and the caption. It moves to a new page as a whole.
    if (kind == ReportKind::Comparison && o.lines + 14 > kLastLine)
        NewPage(kind);
    o.writeLine(7, "RECOMMENDATIONS:_______________________________________________________");
    o.lines += 1;
    // Once the count has reached 51, one rule pair is dropped, which shortens the block by two
    // lines.
    const int blankLines = kind == ReportKind::Comparison ? 5 : (o.lines >= 51 ? 2 : 3);
    for (int i = 0; i < blankLines; ++i) {
        o.endLine();
        o.writeLine(7, repeated('_', 71));
        o.lines += 2;
    }
    o.endLine();
    o.writeLine(7, "______________________        ______________");
    o.lines += 2;

    o.blank(7);
    o.text("STAFF MEMBER SIGNATURE             DATE");
    o.col(59);
    // Only the pretest and posttest kinds print the record number, through number(). For example,
    // record 12 gives "(OLP PRETEST # 12 )".
    if (kind == ReportKind::Pretest || kind == ReportKind::Posttest) {
        o.text(kind == ReportKind::Pretest ? "(OLP PRETEST #" : "(OLP POSTTEST #");
        o.number(m_ctx.recordNumber);
        o.text(")");
    }
    o.endLine();
    o.lines += 1;
    if (o.lines < kLastLine)
        o.endLine();
}

void TestReport::ReportFooter()
{
    ReportText& o = m_out;
    // Pads with blank lines until the count reaches 55. Footer lines are then written while the
    // count is below 57: a count of 56 gets only the owner line, and 57 or more gets none.
    while (o.lines < 55) {
        o.endLine();
        o.lines += 1;
    }
    for (const char* line : {maker::kFooterOwnerLine, maker::kFooterRightsLine}) {
        if (o.lines >= 57)
            break;
        o.writeLine(7, line);
        o.lines += 1;
    }
}

void TestReport::NewPage(ReportKind kind)
{
    ReportText& o = m_out;
    o.pages += 1;
    o.formFeedLine();
    o.blank(7);
    o.text("NAME: ");
    o.text(demographic(1));
    o.col(41);
    o.text("-");
    // Only the last digit of the page number is shown, so page 12 prints "-2-".
    o.text(std::string(1, static_cast<char>('0' + o.pages % 10)));
    o.text("-");
    switch (kind) {
    case ReportKind::Pretest:
        o.col(61);
        o.text("OLP PRETEST REPORT");
        break;
    case ReportKind::Posttest:
        o.col(60);
        o.text("OLP POSTTEST REPORT");
        break;
    case ReportKind::Comparison:
        o.col(62);
        o.text("COMPARISON REPORT");
        break;
    case ReportKind::Summary:
        o.col(62);
        o.text("ONE PAGE REPORT");
        break;
    default:
        break;
    }
    o.endLine();
    o.endLine();
    // The header line and the blank line after it make up the two lines counted.
    o.lines = 2;
}

void TestReport::InvalidTestText(ReportKind kind)
{
    // Lines are written at margin 7. A page that has just filled up gets a new page before the
    // next line.
    for (const std::string& line : readInvalidTestText(m_ctx.programFolder)) {
        m_out.writeLine(7, line);
        m_out.lines += 1;
        if (m_out.lines == kLastLine)
            NewPage(kind);
    }
}

void TestReport::ScaleNotScoredText(NotScoredReason reason)
{
    ReportText& o = m_out;
    // A blank line comes before the two text lines, and all three are counted below.
    o.endLine();
    const bool omitted = reason == NotScoredReason::Omitted;
    if (omitted)
        o.writeLines(8, {"This scale  is inaccurate  and  not  scorable  because  the respondent",
                         "omitted or skipped an excessive number of items."});
    else
        o.writeLines(8, {"The Truthfulness Scale is  inaccurate because there  were an excessive",
                         "number of True responses in Section 1."});
    o.lines += 3;
    if (o.lines < kLastLine)
        o.endLine();
}

void TestReport::ScaleParagraph(Scale scale, ReportKind kind)
{
    ReportText& o = m_out;
    const int p = percentile(scale);
    // The risk range name of the percentile chooses both the section marker in the scale's own
    // paragraph file and the heading text.
    const std::string rangeName = riskRangeName(m_ctx.tables, p);
    const auto paragraph = readParagraphSection(m_ctx.programFolder, m_ctx.tables.paragraphFiles[scale], rangeName);

    o.blank(7);
    o.text(m_ctx.tables.scaleNames[scale]);
    o.text(" SCALE: ");
    o.text(rangeName);
    o.text(" RISK RANGE");
    o.col(61);
    o.text("RISK PERCENTILE:");
    // Printed with to_string, so there is no sign blank or trailing blank as number() would add.
    o.text(std::to_string(p));
    o.endLine();
    o.lines += 1;
    for (const std::string& line : paragraph) {
        o.writeLine(8, line);
        o.lines += 1;
        // Only the paragraph lines are checked for a full page. The heading line is counted but
        // not checked.
        if (o.lines == kLastLine)
            NewPage(kind);
    }
}

// The four groups' lists: the texts of the items answered deviantly, then the court
// lines; an empty list says so.
std::array<std::vector<std::string>, 4> TestReport::significantItemLists() const
{
    const ScoringTables& t = m_ctx.tables;
    const ScoringState& s = m_ctx.scores;
    const Administration a = m_ctx.administration;
    // Text numbers outside 1..kSignificantTextCount give an empty string.
    auto textAt = [&](int number) {
        return number >= 1 && number <= ScoringTables::kSignificantTextCount ? t.significantTexts[number]
                                                                             : std::string();
    };

    std::array<std::vector<std::string>, 4> lists;
    // `item` walks entries 1-50 of the significant-item table in group order. `textNumber`
    // advances separately because two-text items use two texts each.
    int item = 1;
    int textNumber = 1;
    for (std::size_t g = 0; g < lists.size(); ++g) {
        for (int k = 0; k < kSignificantGroups[g].size; ++k, ++item) {
            const int number = t.significantItems[item];
            // `known` limits the ItemPoints lookup to numbers that PerItem holds.
            const bool known = PerItem<int>::contains(number);
            // A two-text item lists its first text for answer 3 and its second for answer 4.
            // Either way it uses both text numbers, so the texts of the items after it stay
            // aligned.
            if (ScoringTables::hasTwoTexts(number)) {
                if (s.Answers[number][a] == 3)
                    lists[g].push_back(textAt(textNumber));
                else if (s.Answers[number][a] == 4)
                    lists[g].push_back(textAt(textNumber + 1));
                textNumber += 2;
            } else {
                if (known && s.ItemPoints[number][a] >= 1)
                    lists[g].push_back(textAt(textNumber));
                textNumber += 1;
            }
        }
    }
    // Court counts follow the item texts. Alcohol counts go to ALCOHOL, drug counts to DRUGS, and
    // total, domestic and assault counts to DOMESTIC VIOLENCE. CONTROL gets none.
    const CourtCounts& court = s.courtCounts;
    if (court.alcoholArrests > 0)
        lists[0].push_back(countLine(court.alcoholArrests, " alcohol arrests", " alcohol arrest"));
    if (court.drugArrests > 0)
        lists[1].push_back(countLine(court.drugArrests, " drug arrests", " drug arrest"));
    if (court.totalArrests > 0)
        lists[2].push_back(countLine(court.totalArrests, " total times arrested", " total time arrested"));
    if (court.domesticArrests > 0)
        lists[2].push_back(countLine(court.domesticArrests, " domestic violence arrests", " domestic violence arrest"));
    if (court.assaultArrests > 0)
        lists[2].push_back(countLine(court.assaultArrests, " assault arrests", " assault arrest"));
    // An empty group gets a two-line note instead.
    for (auto& list : lists)
        if (list.empty())
            list = {"No Significant Items were", "reported for this scale."};
    return lists;
}

void TestReport::SignificantItems(ReportKind kind)
{
    ReportText& o = m_out;
    const auto lists = significantItemLists();
    o.writeLines(7, {"SIGNIFICANT ITEMS: The following self-report responses represent topics",
                     "that may help in understanding the respondent's situation."});
    o.endLine();
    // Counts the two introduction lines and the blank line.
    o.lines += 3;
    // Groups are printed in pairs: ALCOHOL beside DRUGS, then DOMESTIC VIOLENCE beside CONTROL.
    significantItemPair(lists[0], lists[1], kSignificantGroups[0].name, kSignificantGroups[1].name, kind);
    significantItemPair(lists[2], lists[3], kSignificantGroups[2].name, kSignificantGroups[3].name, kind);
}

// Two groups side by side under their names.
void TestReport::significantItemPair(const std::vector<std::string>& left, const std::vector<std::string>& right,
                                     const std::string& leftName, const std::string& rightName, ReportKind kind)
{
    ReportText& o = m_out;
    // The longer list sets the number of rows, and that number decides whether the pair starts on
    // a new page.
    const std::size_t rows = std::max(left.size(), right.size());
    if (o.lines + static_cast<int>(rows) > kLastLine)
        NewPage(kind);
    o.blank(7);
    o.text(leftName);
    o.col(44);
    o.text(rightName);
    o.endLine();
    o.blank(7);
    o.text(repeated('-', leftName.size()));
    o.col(44);
    o.text(repeated('-', rightName.size()));
    o.endLine();
    // Left entries start at column 8 and right entries at column 44. When the left list is
    // shorter, col(44) pads from column 1.
    for (std::size_t r = 0; r < rows; ++r) {
        if (r < left.size()) {
            o.blank(7);
            o.text(left[r]);
        }
        if (r < right.size()) {
            o.col(44);
            o.text(right[r]);
        }
        o.endLine();
    }
    o.endLine();
}

void TestReport::StructuredInterview(ReportKind kind)
{
    ReportText& o = m_out;
    std::vector<std::string> entries;
    for (int item = kFirstInterviewItem; item <= kLastInterviewItem; ++item) {
        const int i = item - kFirstInterviewItem + 1;
        const int a = answer(item);
        // Answers 1-4 pick one of four texts per item at (i-1)*4+a. For example, the third item
        // answered 2 uses text 10. Any other answer prints the zero-padded item number with "No
        // response given".
        if (a >= 1 && a <= 4)
            entries.push_back(m_ctx.tables.interviewTexts[(i - 1) * 4 + a]);
        else
            entries.push_back(threeDigits(item) + ". No response given");
    }
    o.writeLines(7, {"STRUCTURED INTERVIEW (CLIENT'S SELF-REPORT):", "--------------------------------------------"});
    o.lines += 2;
    // The rows print entries 0-15, pairing entry r with entry r+8, so section 4 must hold at least
    // 16 items. Any item beyond the sixteenth is not printed.
    for (std::size_t r = 0; r < 8; ++r) {
        o.blank(7);
        o.text(entries[r]);
        o.col(44);
        o.text(entries[r + 8]);
        o.endLine();
        o.lines += 1;
        if (o.lines == kLastLine)
            NewPage(kind);
    }
    if (o.lines < kLastLine)
        o.endLine();
}

void TestReport::ResponsesListing(ReportKind kind)
{
    ReportText& o = m_out;
    // Every kind other than Pretest gets the POSTTEST title.
    const std::string title = kind == ReportKind::Pretest ? "OLP PRETEST RESPONSES" : "OLP POSTTEST RESPONSES";
    o.col(32);
    o.text(title);
    o.endLine();
    o.col(32);
    o.text(repeated('-', title.size()));
    o.endLine();

    // Section 1 answers print as T or F and treatment items as Y or N, with '0' for any other
    // answer. Other items print their answer as one digit, clamped to 0-9.
    auto itemChar = [&](int item) {
        const int a = answer(item);
        if (item <= TestSpec::lastItemOfSection(1))
            return a == 1 ? 'T' : a == 2 ? 'F' : '0';
        if (item >= kFirstTreatmentItem && item <= kLastTreatmentItem)
            return a == 1 ? 'Y' : a == 2 ? 'N' : '0';
        return static_cast<char>('0' + std::clamp(a, 0, 9));
    };
    // Two rows of 50 answers each, labelled like "  1- 50" and " 51-100", with two blanks after
    // each group of ten.
    for (int first : {1, 51}) {
        const int last = first + 49;
        o.blank(7);
        o.text(rightAligned(first, 3) + "-" + rightAligned(last, 3));
        o.blank(3);
        for (int item = first; item <= last; ++item) {
            o.text(std::string(1, itemChar(item)));
            if ((item - first + 1) % 10 == 0)
                o.blank(2);
        }
        o.endLine();
    }
    o.blank(7);
    // The 7-character label plus 3 blanks matches the rows above, so the answers line up in the
    // same columns.
    o.text("101-147   ");
    for (int item = 101; item <= 147; ++item) {
        o.text(std::string(1, itemChar(item)));
        // The same ten-answer grouping as the rows above, cut short at item 147.
        if (item == 110 || item == 120 || item == 130 || item == 140)
            o.blank(2);
    }
    o.endLine();
    o.lines += 6;
    if (o.lines < kLastLine)
        o.endLine();
}

} // namespace olp
