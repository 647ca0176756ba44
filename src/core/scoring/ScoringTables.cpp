/*
 * Loads the four scoring table files into one ScoringTables value and turns percentiles into risk
 * ranges and their names. LoadScoringTables opens each file through a TableFileReader and then
 * three helpers read them strictly in file order: the report texts, the treatment texts, and the
 * numeric tables. The comparison texts are read from the fourth file, one line for each comparison
 * item, alongside the numeric tables. Every read gets a lambda that builds a field name only when
 * the read fails, so a bad field throws an error saying what was expected. riskRange and
 * riskRangeName map a 0-99 percentile to range 1-4 and a label.
 */
#include "core/scoring/ScoringTables.h"

#include "core/Error.h"
#include "core/scoring/TableFileReader.h"
#include "core/testdef/TestDefinition.h"

namespace olp {

namespace {

// Used only in failure messages, indexed by the gender group 1-2 and race group 1-3 that the
// tables count with.
const Numbered<const char*, 1, 2> kGenderWords = {"male", "female"};
const Numbered<const char*, 1, 3> kRaceWords = {"Caucasian", "Black", "Hispanic"};

std::string n(int value)
{
    return std::to_string(value);
}

// Percentiles are 0-99 everywhere the reports use them.
std::int16_t readPercentile(TableFileReader& file, const FieldName& what)
{
    return file.readNumber(what, 0, 99);
}

// Item numbers run from 1 to kItemCount, so a table entry of 0, or one past the last item, is
// refused.
std::int16_t readItem(TableFileReader& file, const FieldName& what)
{
    return file.readNumber(what, 1, kItemCount);
}

// The reader has a single cursor, so these reads must follow the file's exact order; the 25 code
// names are skipped only by reading them.
void readReportTexts(TableFileReader& rpt, ScoringTables& t)
{
    // The file's code names are read to keep its order, then replaced by ours.
    for (int i = 0; i < 3; ++i)
        rpt.readText([&] { return "the name of sex code " + n(i); });
    for (int i = 0; i < 7; ++i)
        rpt.readText([&] { return "the name of race code " + n(i); });
    for (int i = 0; i < 9; ++i)
        rpt.readText([&] { return "the name of education code " + n(i); });
    for (int i = 0; i < 6; ++i)
        rpt.readText([&] { return "the name of marital code " + n(i); });
    // Each list is indexed by code with "N/A" at 0; for example, raceNames[2] is "Black".
    t.sexNames = {"N/A", "Male", "Female"};
    t.raceNames = {"N/A", "Caucasian", "Black", "Hispanic", "Asian", "Native American", "Other"};
    t.educationNames = {"N/A",
                        "8th Grade or less",
                        "Partial H.S.",
                        "G.E.D.",
                        "H. S. graduate",
                        "Partial college",
                        "Tech./business school",
                        "College graduate",
                        "Prof./grad school"};
    t.maritalNames = {"N/A", "Single", "Married", "Divorced", "Separated", "Widowed"};

    // Range names 1 and 3 head the scale paragraphs; 2 and 4 are not printed.
    for (int r = 1; r <= 4; ++r)
        t.rangeNames[r] = rpt.readText([&] { return "risk range name " + n(r); },
                                       r % 2 == 1 ? ScoringTables::kMaxRangeNameLength : std::string::npos);
    // Fills texts 1-56 only; readTreatmentTexts later fills 57-66 from the other file, so the two
    // ranges never overlap.
    for (int i = 1; i <= ScoringTables::kSignificantTextCount; ++i)
        t.significantTexts[i] =
            rpt.readLine([&] { return "significant-item text " + n(i) + " of 56"; }, ScoringTables::kMaxItemTextLength);
    for (int i = 1; i <= ScoringTables::kInterviewTextCount; ++i)
        t.interviewTexts[i] = rpt.readLine(
            [&] {
                // There are four texts per item: text i belongs to item 131 + (i + 3) / 4, answer
                // (i - 1) % 4 + 1. So i = 1 is item 132, answer 1; i = 4 is item 132, answer 4; i
                // = 5 is item 133, answer 1.
                return "structured-interview text " + n(i) + " of 64 (item " + n(131 + (i + 3) / 4) + ", answer " +
                       n((i - 1) % 4 + 1) + ")";
            },
            i >= ScoringTables::kFirstRightColumnInterviewText ? ScoringTables::kMaxRightColumnTextLength
                                                               : ScoringTables::kMaxItemTextLength);
}

void readTreatmentTexts(TableFileReader& file, ScoringTables& t)
{
    // Text i is stored at 56 + i and names item 121 + i, so i = 1 is text 57 for item 122 and i =
    // 10 is text 66 for item 131.
    for (int i = 1; i <= ScoringTables::kTreatmentTextCount; ++i)
        t.significantTexts[ScoringTables::kSignificantTextCount + i] = file.readLine(
            [&] { return "the treatment program text of item " + n(121 + i); }, ScoringTables::kMaxItemTextLength);
}

// The order of these loops is the layout of b1. com is read one line for each comparison item, in
// step with b1.
void readScoringTables(TableFileReader& b1, TableFileReader& com, ScoringTables& t)
{
    for (int i = 1; i <= ScoringTables::kSignificantItemCount; ++i)
        t.significantItems[i] = readItem(b1, [&] { return "significant item number " + n(i) + " of 50"; });
    b1.skipLine("a label line before the answer points");

    // Answers run from 0 to choiceCountOfSection(s) inclusive, so a section with four choices
    // reads five strings.
    for (int s = 1; s <= TestSpec::kSectionCount; ++s)
        for (int a = 0; a <= TestSpec::choiceCountOfSection(s); ++a)
            t.AnswerPoints[s][a] =
                b1.readText([&] { return "the answer points of section " + n(s) + ", answer " + n(a); });

    // The file nests race inside gender and scale inside race, while PercentileTable is indexed
    // scale first. The loop order, not the array shape, fixes the file layout.
    for (int g = 1; g <= 2; ++g) {
        for (int r = 1; r <= 3; ++r) {
            auto group = [&] { return std::string(kGenderWords[g]) + " " + kRaceWords[r]; };
            b1.skipLine([&] { return "a label line before the " + group() + " percentiles"; });
            for (Scale s : kTabledScales) {
                auto row = [&] { return "the " + group() + " percentile row of scale " + n(number(s)); };
                // The length says how many percentiles follow; a length of 3 reads entries 1-3,
                // and entries 4-98 keep their zero from value-initialisation.
                const int length =
                    b1.readNumber([&] { return "the length (0-98) of " + row(); }, 0, ScoringTables::kMaxRaw);
                t.PercentileLength[s][r][g] = static_cast<std::int16_t>(length);
                for (int k = 1; k <= length; ++k)
                    t.PercentileTable[s][k][r][g] =
                        readPercentile(b1, [&] { return "percentile " + n(k) + " of " + row(); });
            }
        }
    }

    for (int c = 1; c <= ScoringTables::kStressCopingBands + 1; ++c)
        t.StressCopingCuts[c] = b1.readNumber([&] { return "Stress Coping cut point " + n(c) + " of 45"; });
    b1.skipLine("a label line before the Stress Coping percentiles");
    for (int g = 1; g <= 2; ++g)
        for (int r = 1; r <= 3; ++r)
            for (int b = 1; b <= ScoringTables::kStressCopingBands; ++b)
                t.StressCopingPercentiles[r][b][g] = readPercentile(b1, [&] {
                    return "Stress Coping percentile of band " + n(b) + " (" + kGenderWords[g] + " " + kRaceWords[r] +
                           ")";
                });

    // Each tabled scale is a count of 0-31 followed by that many item numbers; entries past the
    // count stay 0.
    for (Scale s : kTabledScales) {
        const int count = b1.readNumber([&] { return "the item count (0-31) of scale " + n(number(s)); }, 0,
                                        ScoringTables::kMaxScaleItems);
        t.ScaleItems[s][0] = static_cast<std::int16_t>(count);
        for (int k = 1; k <= count; ++k)
            t.ScaleItems[s][k] = readItem(b1, [&] { return "item " + n(k) + " of scale " + n(number(s)); });
    }
    // The Stress Coping items are set here rather than read: k = 1 gives item 89 and k = 30 gives
    // item 118.
    t.ScaleItems[Scale::StressCoping][0] = 30;
    for (int k = 1; k <= 30; ++k)
        t.ScaleItems[Scale::StressCoping][k] = static_cast<std::int16_t>(88 + k);

    for (int i = 1; i <= ScoringTables::kKeyItemCount; ++i)
        t.KeyItems[i] = readItem(b1, [&] { return "key item " + n(i) + " of 59"; });
    for (Scale s : kCorrectedScales)
        for (int c = 1; c <= 10; ++c)
            t.TruthCorrection[s][c] =
                b1.readNumber([&] { return "truth correction column " + n(c) + " of scale " + n(number(s)); });
    for (Scale s : {Scale::Alcohol, Scale::Control, Scale::Drugs, Scale::Violence})
        for (int c = 1; c <= 12; ++c)
            t.MinimumPercentiles[s][c] =
                readPercentile(b1, [&] { return "minimum percentile column " + n(c) + " of scale " + n(number(s)); });

    // total numbers the items across all four groups, so each group may use only the room left.
    // With 11, 11 and 13 already read, group 4 may hold at most 47 - 35 = 12.
    int total = 0;
    for (int g = 1; g <= 4; ++g) {
        const int room = ScoringTables::kMaxComparisonItems - total;
        const int count = b1.readNumber(
            [&] { return "the count of comparison group " + n(g) + " (at most " + n(room) + " more)"; }, 0, room);
        t.comparisonGroupCounts[g] = static_cast<std::int16_t>(count);
        for (int k = 1; k <= count; ++k) {
            ++total;
            // The text is the next line of com, so com's lines pair with b1's items in order. The
            // message lambda reads total after it was incremented, so it names this item.
            t.comparisonItems[total] = readItem(b1, [&] { return "comparison item " + n(k) + " of group " + n(g); });
            t.comparisonTexts[total] =
                com.readLine([&] { return "the comparison text of comparison item " + n(total); },
                             ScoringTables::kMaxComparisonTextLength);
        }
    }
    t.comparisonItemCount = total;
}

} // namespace

bool ScoringTables::hasTwoTexts(int item)
{
    return item == 113 || item == 116 || (item >= 118 && item <= 121);
}

// All four readers are built first, so a missing file fails before any parsing starts.
ScoringTables LoadScoringTables(const std::string& programFolder)
{
    TableFileReader rpt(programFolder, kScoringTableFiles[0]);
    TableFileReader treatment(programFolder, kScoringTableFiles[1]);
    TableFileReader b1(programFolder, kScoringTableFiles[2]);
    TableFileReader com(programFolder, kScoringTableFiles[3]);

    ScoringTables t;
    readReportTexts(rpt, t);
    readTreatmentTexts(treatment, t);
    readScoringTables(b1, com, t);

    t.scaleNames = {"TRUTHFULNESS", "ALCOHOL", "CONTROL", "DRUGS", "VIOLENCE", "STRESS COPING"};
    t.paragraphFiles = {"OLPVA.TXT", "OLPAL.TXT", "OLPCL.TXT", "OLPDG.TXT", "OLPVI.TXT", "OLPSC.TXT"};
    return t;
}

// Each limit is exclusive: 39 gives 1, 40 and 69 give 2, 70 gives 3, and 90 gives 4. Values below
// 0 give 1 and values above 99 give 4.
int riskRange(int percentile)
{
    if (percentile < 40)
        return 1;
    if (percentile < 70)
        return 2;
    if (percentile < 90)
        return 3;
    return 4;
}

std::string riskRangeName(const ScoringTables& tables, int percentile)
{
    // For example, 72 lands in range 3 and returns rangeNames[3]. 60 lands in range 2 and, being
    // at least 56, returns "MEDIUM-HIGH".
    switch (riskRange(percentile)) {
    case 1:
        return tables.rangeNames[1];
    case 2:
        return percentile >= 56 ? "MEDIUM-HIGH" : "MEDIUM-LOW";
    case 3:
        return tables.rangeNames[3];
    default:
        return percentile >= 95 ? "MAXIMUM-HIGH" : "MAXIMUM-LOW";
    }
}

} // namespace olp
