/*
 * Checks how a client's answers and court history become scale scores. ScoreAdministration fills
 * raw points, item points, deviant and omitted counts for one administration; ConvertPercentiles
 * then adds the truth correction, looks raw points up in percentile rows chosen by gender and race
 * group, caps by deviant count and raises to key-item and court-history minimums. Tables come from
 * a TableModel written to a temporary folder and loaded back, and helpers build answer strings and
 * states ready for either step. Later tests cover loading a record with its pretest copy, parsing
 * record texts and the sample folder's tables.
 */
#include <gtest/gtest.h>

#include "SampleClients.h"
#include "ScoringFixture.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/records/RecordFile.h"
#include "core/records/RecordStore.h"
#include "core/scoring/ScaleScoring.h"
#include "core/scoring/ScoringTables.h"
#include "core/testdef/TestDefinition.h"

using namespace olp;
using olp::test::TableModel;
using olp::test::TempFolder;

namespace {

// Loads the tables while the temporary folder still exists; the returned ScoringTables holds what
// was read from it.
ScoringTables tablesOf(const TableModel& model)
{
    TempFolder dir;
    model.writeTo(dir);
    return LoadScoringTables(dir.path());
}

// Percentile rows of length 98 whose entry k is k (plus the group offsets), so that a
// raw score reads back as its own percentile for race 1, male.
TableModel longRows()
{
    TableModel m;
    for (int g = 1; g <= 2; ++g)
        for (int r = 1; r <= 3; ++r)
            for (int s = 1; s <= 5; ++s) {
                m.percentileRow[g][r][s].clear();
                // Entry k becomes k plus 10 per race group and 30 per gender group past the first,
                // capped at 99; for gender 2, race 3 and k = 60 that is 60 + 20 + 30 = 110, stored
                // as 99.
                for (int k = 1; k <= 98; ++k)
                    m.percentileRow[g][r][s].push_back(std::min(99, k + 10 * (r - 1) + 30 * (g - 1)));
            }
    return m;
}

// A response string that earns no item points with the default tables: section 1
// False, section 2 "Rare or Never", section 3 No, section 4 answer 3; then the given
// answers on top.
std::string responses(std::initializer_list<std::pair<int, char>> answers = {})
{
    // 88 + 33 + 10 + 16 = 147 answers, one per item, in the four sections named above.
    std::string r = std::string(88, '2') + std::string(33, '1') + std::string(10, '2') + std::string(16, '3');
    for (const auto& [item, answer] : answers)
        r[item - 1] = answer;
    return r;
}

struct Court
{
    std::string first, total, domestic, alcohol, drug, assault;
};

ScoringState stateOf(const std::string& answers, Administration a = Administration::Pretest, const Court& court = {},
                     std::string sex = "1", std::string race = "1")
{
    ScoringState s;
    // Each answer digit becomes its number, an unanswered '0' becoming 0; only administration a is
    // filled.
    for (int i = 1; i <= 147; ++i)
        s.Answers[i][a] = static_cast<std::int16_t>(answers[i - 1] - '0');
    s.court = {court.first, court.total, court.domestic, court.alcohol, court.drug, court.assault};
    // Demographic slot 4 holds sex and slot 5 race; the defaults "1" and "1" select the first
    // group of each.
    s.demographic[4] = std::move(sex);
    s.demographic[5] = std::move(race);
    return s;
}

// A state ready for ConvertPercentiles: the given raw points, no omissions, three
// deviant answers (no caps) and no key-item points.
ScoringState convertible(std::array<int, 7> raw, const Court& court = {})
{
    ScoringState s = stateOf(responses(), Administration::Pretest, court);
    for (Scale k : kAllScales) {
        // raw is indexed by number(k), so position 1 is Truthfulness, 2 Alcohol and 6 Stress
        // Coping in the calls below; every call leaves position 0 at 0.
        s.rawPoints[k][Administration::Pretest] = static_cast<std::int16_t>(raw[number(k)]);
        s.deviantCount[k] = 3;
    }
    // Stress Coping gets 9, the count the zero-point answer string itself produces, as
    // ItemPointsAndDeviantCounts shows.
    s.deviantCount[Scale::StressCoping] = 9;
    return s;
}

} // namespace

// With no answers the per-scale omitted counts are 10, 13, 12, 16, 18 and 30, and Stress Coping
// still gets 15 because an unanswered item counts 1 in group A and 4 in group B. Conversion then
// marks every percentile 99 and stops before the distribution lookup, so
// percentileFromDistribution stays 0.
TEST(ScaleScoring, AllUnansweredScalesGetTheNinetyNineMarker)
{
    const auto tables = tablesOf(TableModel());
    ScoringState s = stateOf(std::string(147, '0'));
    ScoreAdministration(s, tables, Administration::Pretest);
    EXPECT_EQ(s.omittedCount, (PerScale<std::int16_t>{10, 13, 12, 16, 18, 30}));
    EXPECT_EQ(s.rawPoints[Scale::StressCoping][Administration::Pretest], 15); // (15 x 60) / 60
    EXPECT_EQ(s.rawPoints[Scale::Truthfulness][Administration::Pretest], 0);

    ConvertPercentiles(s, tables, Administration::Pretest);
    for (Scale k : kAllScales)
        EXPECT_EQ(s.percentile[k][Administration::Pretest], 99) << number(k);
    // Truthfulness at 95 or more adds column 10 to every other scale and ends at once.
    EXPECT_EQ(s.rawPoints[Scale::StressCoping][Administration::Pretest], 25);
    EXPECT_EQ(s.rawPoints[Scale::Control][Administration::Pretest], 10);
    EXPECT_EQ(s.percentileFromDistribution[Scale::Alcohol], 0);
}

// Starting from the zero-point string, the first n items are turned True. Up to 83 True answers
// Truthfulness is scored normally; from 84 on, raw Truthfulness becomes the 99 marker and every
// scale's percentile becomes 99.
TEST(ScaleScoring, EightyFourTrueAnswersMakeTruthfulnessInvalid)
{
    const auto tables = tablesOf(TableModel());
    for (int trueAnswers : {83, 84, 88}) {
        std::string r = responses();
        for (int i = 1; i <= trueAnswers; ++i)
            r[i - 1] = '1';
        ScoringState s = stateOf(r);
        ScoreAdministration(s, tables, Administration::Pretest);
        ConvertPercentiles(s, tables, Administration::Pretest);
        if (trueAnswers <= 83) {
            EXPECT_EQ(s.rawPoints[Scale::Truthfulness][Administration::Pretest], 10);
            EXPECT_EQ(s.percentile[Scale::Truthfulness][Administration::Pretest], 10);
            EXPECT_LT(s.percentile[Scale::Control][Administration::Pretest], 99);
        } else {
            EXPECT_EQ(s.rawPoints[Scale::Truthfulness][Administration::Pretest], 99) << trueAnswers;
            for (Scale k : kAllScales)
                EXPECT_EQ(s.percentile[k][Administration::Pretest], 99) << trueAnswers << " scale " << number(k);
        }
    }
}

// Each case comment gives raw and excess, raw minus the carried score. As the cases show, excess 5
// or 7 gives carried + 1, 8 or 14 gives carried + 3, 15 through 64 gives carried + 5, and 65 keeps
// raw; a raw score not above carried is kept, and a pretest is never touched.
TEST(ScaleScoring, PosttestTruthfulnessIsLimitedByTheCarriedScore)
{
    // Truthfulness items 1-10: True earns 9, False earns 1.
    TableModel model;
    model.answerPoints[1][1].replace(0, 10, std::string(10, '9'));
    model.answerPoints[1][2].replace(0, 10, std::string(10, '1'));
    const auto tables = tablesOf(model);

    const struct
    {
        int trueCount, falseCount, carried;
        Administration administration;
        int expected;
    } cases[] = {
        {1, 1, 5, Administration::Posttest, 6},   // raw 10, excess 5
        {1, 3, 5, Administration::Posttest, 6},   // raw 12, excess 7
        {1, 4, 5, Administration::Posttest, 8},   // raw 13, excess 8
        {2, 1, 5, Administration::Posttest, 8},   // raw 19, excess 14
        {2, 2, 5, Administration::Posttest, 10},  // raw 20, excess 15
        {7, 2, 1, Administration::Posttest, 6},   // raw 65, excess 64
        {7, 3, 1, Administration::Posttest, 66},  // raw 66, excess 65: left alone
        {0, 5, 5, Administration::Posttest, 5},   // raw 5, not above the carried score
        {0, 3, 5, Administration::Posttest, 3},   // raw 3
        {2, 2, 5, Administration::Pretest, 20},   // a pretest is never limited
        {1, 1, -9, Administration::Posttest, -4}, // a negative carried score limits too: excess 19
    };
    for (const auto& c : cases) {
        // Items 1-10 start unanswered so only the True and False set below earn points; 2 True and
        // 2 False make 2 x 9 + 2 x 1 = 20.
        std::string r = std::string(10, '0') + responses().substr(10);
        for (int i = 0; i < c.trueCount; ++i)
            r[i] = '1';
        for (int i = c.trueCount; i < c.trueCount + c.falseCount; ++i)
            r[i] = '2';
        ScoringState s = stateOf(r, c.administration);
        s.carriedScore = static_cast<std::int16_t>(c.carried);
        ScoreAdministration(s, tables, c.administration);
        EXPECT_EQ(s.rawPoints[Scale::Truthfulness][c.administration], c.expected)
            << c.trueCount << " True, " << c.falseCount << " False, carried " << c.carried;
    }
}

// Adding item 89 to scale 3's list, which the checks below show is Control, scores it there too:
// its answer 3 earns 2, so Control gets 2 points and one deviant answer. Alcohol gets 1 + 2 + 3 =
// 6 from items 11, 89 and 90, three deviant answers and one omission for item 91.
TEST(ScaleScoring, ItemPointsAndDeviantCounts)
{
    const auto tables = tablesOf(TableModel());
    // Alcohol: item 11 True (1), item 89 "Often" (2), item 90 "Very Often" (3); item 91
    // unanswered. An item listed in two scales is scored in each.
    TableModel twice;
    twice.scaleItems[3].push_back(89);
    const auto twiceTables = tablesOf(twice);
    ScoringState s = stateOf(responses({{11, '1'}, {89, '3'}, {90, '4'}, {91, '0'}}));
    ScoreAdministration(s, twiceTables, Administration::Pretest);
    EXPECT_EQ(s.rawPoints[Scale::Alcohol][Administration::Pretest], 6);
    EXPECT_EQ(s.deviantCount[Scale::Alcohol], 3);
    EXPECT_EQ(s.omittedCount[Scale::Alcohol], 1);
    EXPECT_EQ(s.ItemPoints[90][Administration::Pretest], 3);
    EXPECT_EQ(s.rawPoints[Scale::Control][Administration::Pretest], 2);
    EXPECT_EQ(s.deviantCount[Scale::Control], 1);
    EXPECT_EQ(s.deviantCount[Scale::StressCoping], 9);

    // A point string shorter than its section: items past its end earn 0.
    TableModel shortString;
    // True now earns 1 only for section-1 positions 1-15, so item 15 adds 1 to Alcohol while items
    // 16 and 20, past the string's end, add 0.
    shortString.answerPoints[1][1] = std::string(15, '1');
    ScoringState t = stateOf(responses({{15, '1'}, {16, '1'}, {20, '1'}}));
    ScoreAdministration(t, tablesOf(shortString), Administration::Pretest);
    EXPECT_EQ(t.rawPoints[Scale::Alcohol][Administration::Pretest], 1);
    EXPECT_EQ(t.ItemPoints[16][Administration::Pretest], 0);
}

// Items 11 and 12 give Alcohol 2 and item 31 gives Drugs 1. Answer 1 to item 146 takes 2 points
// and one deviant answer off Drugs (1 becomes -1); answer 2 does the same to Alcohol (2 becomes
// 0); answer 3 or no answer changes neither.
TEST(ScaleScoring, Item146LowersDrugsOrAlcohol)
{
    const auto tables = tablesOf(TableModel());
    const struct
    {
        char answer;
        int alcohol, alcoholDeviant, drugs, drugsDeviant;
    } cases[] = {{'1', 2, 2, -1, 0}, {'2', 0, 1, 1, 1}, {'3', 2, 2, 1, 1}, {'0', 2, 2, 1, 1}};
    for (const auto& c : cases) {
        ScoringState s = stateOf(responses({{11, '1'}, {12, '1'}, {31, '1'}, {146, c.answer}}));
        ScoreAdministration(s, tables, Administration::Pretest);
        EXPECT_EQ(s.rawPoints[Scale::Alcohol][Administration::Pretest], c.alcohol) << c.answer;
        EXPECT_EQ(s.deviantCount[Scale::Alcohol], c.alcoholDeviant) << c.answer;
        EXPECT_EQ(s.rawPoints[Scale::Drugs][Administration::Pretest], c.drugs) << c.answer;
        EXPECT_EQ(s.deviantCount[Scale::Drugs], c.drugsDeviant) << c.answer;
    }
}

// Stress Coping raw is group A's points times 60 over group B's, truncated. In these cases an
// answer earns its own digit, and an unanswered item counts 1 in group A and 4 in group B while
// also counting as omitted; fourteen 2s plus item 89 at 3 give 31, fifteen 3s give 45, and 31 x 60
// / 45 = 41.
TEST(ScaleScoring, StressCopingRatioOfTheTwoItemGroups)
{
    const auto tables = tablesOf(TableModel());
    const int groupA[] = {89, 90, 92, 96, 97, 98, 101, 104, 106, 108, 109, 112, 114, 115, 117};
    const int groupB[] = {91, 93, 94, 95, 99, 100, 102, 103, 105, 107, 110, 111, 113, 116, 118};
    const struct
    {
        char a, b;
        int aFirst; // answer of the first group-A item
        int raw, omitted;
    } cases[] = {
        {'4', '1', 4, 240, 0}, // 60 x 60 / 15
        {'1', '4', 1, 15, 0},  // 15 x 60 / 60
        {'2', '3', 3, 41, 0},  // 31 x 60 / 45 = 41.3, truncated
        {'0', '0', 0, 15, 30}, // unanswered: 1 in group A, 4 in group B
        {'0', '1', 0, 60, 15}, // 15 x 60 / 15
    };
    for (const auto& c : cases) {
        std::string r = responses();
        for (int i : groupA)
            r[i - 1] = c.a;
        for (int i : groupB)
            r[i - 1] = c.b;
        // Item 89 opens group A and is set on its own after the loops.
        r[89 - 1] = static_cast<char>('0' + c.aFirst);
        ScoringState s = stateOf(r);
        ScoreAdministration(s, tables, Administration::Pretest);
        EXPECT_EQ(s.rawPoints[Scale::StressCoping][Administration::Pretest], c.raw) << c.a << c.b;
        EXPECT_EQ(s.omittedCount[Scale::StressCoping], c.omitted) << c.a << c.b;
    }
}

// Violence gets points from age at first arrest (1-14 give 5, 15-16 give 4, 17-18 give 3, 19-20
// give 2, 21 and up give 1, blank, 0 or N give 0, a negative age counts as itself), from total
// arrests capped at 5, domestic arrests doubled and capped at 10, and 2 per assault arrest after
// the first, capped at 8. Alcohol arrests go to Alcohol capped at 10 and drug arrests to Drugs;
// the last case sums 3 + 3 + 4 + 6.
TEST(ScaleScoring, CourtHistoryPoints)
{
    const auto tables = tablesOf(TableModel());
    const struct
    {
        Court court;
        int violence, alcohol, drugs;
    } cases[] = {
        {{"", "", "", "", "", ""}, 0, 0, 0},       {{"0", "0", "0", "0", "0", "0"}, 0, 0, 0},
        {{"1", "", "", "", "", ""}, 5, 0, 0},      {{"14", "", "", "", "", ""}, 5, 0, 0},
        {{"15", "", "", "", "", ""}, 4, 0, 0},     {{"16", "", "", "", "", ""}, 4, 0, 0},
        {{"17", "", "", "", "", ""}, 3, 0, 0},     {{"18", "", "", "", "", ""}, 3, 0, 0},
        {{"19", "", "", "", "", ""}, 2, 0, 0},     {{"20", "", "", "", "", ""}, 2, 0, 0},
        {{"21", "", "", "", "", ""}, 1, 0, 0},     {{"99", "", "", "", "", ""}, 1, 0, 0},
        {{"-3", "", "", "", "", ""}, -3, 0, 0}, // any other age counts as itself
        {{"N", "", "", "", "", ""}, 0, 0, 0},      {{"", "4", "", "", "", ""}, 4, 0, 0},
        {{"", "5", "", "", "", ""}, 5, 0, 0},      {{"", "40", "", "", "", ""}, 5, 0, 0},
        {{"", "", "3", "", "", ""}, 6, 0, 0},      {{"", "", "5", "", "", ""}, 10, 0, 0},
        {{"", "", "9", "", "", ""}, 10, 0, 0},     {{"", "", "", "", "", "2"}, 2, 0, 0},
        {{"", "", "", "", "", "3"}, 4, 0, 0},      {{"", "", "", "", "", "5"}, 8, 0, 0},
        {{"", "", "", "", "", "12"}, 8, 0, 0},     {{"", "", "", "7", "3", ""}, 0, 7, 3},
        {{"", "", "", "12", "10", ""}, 0, 10, 10}, {{"17", "3", "2", "1", "1", "4"}, 3 + 3 + 4 + 6, 1, 1},
    };
    for (const auto& c : cases) {
        ScoringState s = stateOf(responses(), Administration::Pretest, c.court);
        ScoreAdministration(s, tables, Administration::Pretest);
        const std::string label = c.court.first + "/" + c.court.total + "/" + c.court.domestic + "/" + c.court.alcohol +
                                  "/" + c.court.drug + "/" + c.court.assault;
        EXPECT_EQ(s.rawPoints[Scale::Violence][Administration::Pretest], c.violence) << label;
        EXPECT_EQ(s.rawPoints[Scale::Alcohol][Administration::Pretest], c.alcohol) << label;
        EXPECT_EQ(s.rawPoints[Scale::Drugs][Administration::Pretest], c.drugs) << label;
    }
}

// The default Alcohol row reads back its raw score: 7 and 40 are found, 41 lies past the row's end
// and gives 99, and 0 or a negative raw gives 0. Three omissions keep 7 while four give 99.
// Control's row is emptied, so raw 0 gives 0 and raw 1 gives 99.
TEST(ScaleScoring, PercentileLookupBounds)
{
    TableModel model;
    model.percentileRow[1][1][number(Scale::Control)] = {}; // length 0
    const auto tables = tablesOf(model);
    const struct
    {
        Scale scale;
        int raw, omitted, expected;
    } cases[] = {
        {Scale::Alcohol, 7, 0, 7},    {Scale::Alcohol, 40, 0, 40}, {Scale::Alcohol, 41, 0, 99},
        {Scale::Alcohol, -2, 0, 0},   {Scale::Alcohol, 0, 0, 0},   {Scale::Alcohol, 7, 3, 7},
        {Scale::Alcohol, 7, 4, 99},   {Scale::Control, 0, 0, 0},   {Scale::Control, 1, 0, 99},
        {Scale::Violence, 20, 5, 99},
    };
    for (const auto& c : cases) {
        // Truthfulness 5 keeps the truth correction at column 0 and Stress Coping 100 stays inside
        // its bands; only the scale under test changes.
        std::array<int, 7> raw{0, 5, 0, 0, 0, 0, 100};
        raw[number(c.scale)] = c.raw;
        ScoringState s = convertible(raw);
        s.omittedCount[c.scale] = static_cast<std::int16_t>(c.omitted);
        ConvertPercentiles(s, tables, Administration::Pretest);
        EXPECT_EQ(s.percentile[c.scale][Administration::Pretest], c.expected) << number(c.scale) << " raw " << c.raw;
    }
}

// The Truthfulness percentile picks a correction column: below 10 column 0, 10-19 column 1, 20
// column 2, 39 column 3, 40-55 column 4, 56-59 column 5, 60 column 6, 75 column 7, 89 column 8, 94
// column 9. Default column n adds n points, so Alcohol 20 at percentile 40 becomes 24 and, through
// longRows, percentile 24.
TEST(ScaleScoring, TruthCorrectionColumns)
{
    const auto tables = tablesOf(longRows());
    const struct
    {
        int truthPercentile, column;
    } cases[] = {{0, 0},  {9, 0},  {10, 1}, {19, 1}, {20, 2}, {39, 3}, {40, 4}, {45, 4}, {50, 4},
                 {52, 4}, {55, 4}, {56, 5}, {59, 5}, {60, 6}, {75, 7}, {89, 8}, {94, 9}};
    for (const auto& c : cases) {
        ScoringState s = convertible({0, c.truthPercentile, 20, 20, 20, 20, 100});
        s.deviantCount[Scale::Control] = 1; // below 2: not corrected
        ConvertPercentiles(s, tables, Administration::Pretest);
        EXPECT_EQ(s.percentile[Scale::Truthfulness][Administration::Pretest], c.truthPercentile);
        EXPECT_EQ(s.rawPoints[Scale::Alcohol][Administration::Pretest], 20 + c.column) << c.truthPercentile;
        EXPECT_EQ(s.rawPoints[Scale::Control][Administration::Pretest], 20) << c.truthPercentile;
        EXPECT_EQ(s.rawPoints[Scale::StressCoping][Administration::Pretest], 100 + c.column) << c.truthPercentile;
        EXPECT_EQ(s.percentile[Scale::Alcohol][Administration::Pretest], 20 + c.column)
            << "looked up after the correction";
    }
}

// Court counts are given, but Truthfulness 95 stops conversion after the correction, so no court
// minimum, flag or count is set.
TEST(ScaleScoring, TruthfulnessOf95EndsTheConversion)
{
    const auto tables = tablesOf(longRows());
    ScoringState s = convertible({0, 95, 20, 20, 20, 20, 100}, {"", "8", "4", "5", "4", "4"});
    s.deviantCount[Scale::Control] = 1;
    ConvertPercentiles(s, tables, Administration::Pretest);
    for (Scale k : kCorrectedScales)
        EXPECT_EQ(s.percentile[k][Administration::Pretest], 99) << number(k);
    EXPECT_EQ(s.rawPoints[Scale::Control][Administration::Pretest], 30); // column 10 regardless of the deviant count
    EXPECT_EQ(s.rawPoints[Scale::StressCoping][Administration::Pretest], 110);
    EXPECT_EQ(s.courtMinimumFlag[Scale::Violence], 0);
    EXPECT_EQ(s.courtCounts.totalArrests, 0); // the court rules never ran
    EXPECT_EQ(s.percentileFromDistribution[Scale::Alcohol], 0);
}

// Two deviant answers cap the percentile at 38 and one at 28; zero or three leave it alone, and a
// value already under the cap is kept. percentileFromDistribution records the capped value.
TEST(ScaleScoring, DeviantCountCaps)
{
    const auto tables = tablesOf(longRows());
    const struct
    {
        int deviant, table, expected;
    } cases[] = {{2, 60, 38}, {2, 38, 38}, {2, 30, 30}, {1, 60, 28},
                 {1, 29, 28}, {1, 25, 25}, {3, 60, 60}, {0, 60, 60}};
    for (const auto& c : cases) {
        ScoringState s = convertible({0, 5, c.table, 0, 0, 0, 100});
        s.deviantCount[Scale::Alcohol] = static_cast<std::int16_t>(c.deviant);
        ConvertPercentiles(s, tables, Administration::Pretest);
        EXPECT_EQ(s.percentile[Scale::Alcohol][Administration::Pretest], c.expected) << c.deviant << " " << c.table;
        EXPECT_EQ(s.percentileFromDistribution[Scale::Alcohol], c.expected);
    }
}

// Counts of 2-point and 3-point answers among Alcohol's key items pick a minimum column, which
// with these tables lifts the percentile to 50 + column; 1-point answers add nothing, and a single
// 2 alone raises nothing. The raise sets neither percentileFromDistribution nor the court flag.
TEST(ScaleScoring, KeyItemMinimums)
{
    const auto tables = tablesOf(longRows());
    // Alcohol's key items are entries 1-13: items 11-20 and 89-91.
    const int keys[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 89, 90, 91};
    const struct
    {
        int twos, threes, ones, column;
    } cases[] = {{0, 1, 0, 1},  {2, 0, 0, 2},  {1, 1, 0, 3},   {0, 2, 0, 4},  {1, 0, 0, 0}, {1, 0, 5, 0},
                 {3, 0, 0, 5},  {1, 2, 0, 5},  {0, 4, 0, 6},   {5, 0, 0, 7},  {6, 0, 0, 8}, {7, 0, 0, 9},
                 {4, 4, 0, 10}, {9, 0, 0, 11}, {10, 0, 0, 12}, {6, 7, 0, 12}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        ScoringState s = convertible({0, 5, 0, 0, 0, 0, 100});
        // k walks the key-item list, so the twos, threes and ones land on different items.
        int k = 0;
        for (int i = 0; i < c.twos; ++i)
            s.ItemPoints[keys[k++]][Administration::Pretest] = 2;
        for (int i = 0; i < c.threes; ++i)
            s.ItemPoints[keys[k++]][Administration::Pretest] = 3;
        for (int i = 0; i < c.ones; ++i)
            s.ItemPoints[keys[k++]][Administration::Pretest] = 1;
        s.ItemPoints[21][Administration::Pretest] = 3; // a Control key item does not count for Alcohol
        ConvertPercentiles(s, tables, Administration::Pretest);
        EXPECT_EQ(s.percentile[Scale::Alcohol][Administration::Pretest], c.column ? 50 + c.column : 0)
            << c.twos << " twos, " << c.threes << " threes";
        EXPECT_EQ(s.percentileFromDistribution[Scale::Alcohol], 0);
        EXPECT_EQ(s.courtMinimumFlag[Scale::Alcohol], 0);
    }
    // A percentile above the minimum stays.
    ScoringState high = convertible({0, 5, 70, 0, 0, 0, 100});
    high.ItemPoints[11][Administration::Pretest] = 3;
    ConvertPercentiles(high, tables, Administration::Pretest);
    EXPECT_EQ(high.percentile[Scale::Alcohol][Administration::Pretest], 70);
}

// Court-history minimums only raise a scale: each matching rule sets a floor, several rules chain,
// and courtMinimumFlag is 1 only when some floor lifted the looked-up value, which
// percentileFromDistribution keeps. A total of -1 raises nothing.
TEST(ScaleScoring, CourtHistoryMinimumChains)
{
    const auto tables = tablesOf(longRows());
    const struct
    {
        Court court;
        Scale scale;
        int table, expected, flag;
    } cases[] = {
        // The worked example: domestic 2 -> 68, assault 1 (45) leaves it, sum 3 -> 70, total 3 (40) leaves it.
        {{"", "3", "2", "", "", "1"}, Scale::Violence, 30, 70, 1},
        {{"", "", "1", "", "", ""}, Scale::Violence, 80, 80, 0},  // matched but not raised: no flag
        {{"", "", "", "", "", "3"}, Scale::Violence, 10, 71, 1},  // sum rule needs both counts
        {{"", "", "3", "", "", "2"}, Scale::Violence, 10, 91, 1}, // sum 5 or more
        {{"", "", "4", "", "", ""}, Scale::Violence, 10, 88, 1},
        {{"", "", "9", "", "", ""}, Scale::Violence, 10, 88, 1},
        {{"", "", "", "", "", "4"}, Scale::Violence, 10, 87, 1},
        {{"", "1", "", "", "", ""}, Scale::Violence, 10, 26, 1},
        {{"", "7", "", "", "", ""}, Scale::Violence, 10, 78, 1},
        {{"", "8", "", "", "", ""}, Scale::Violence, 10, 88, 1},
        {{"", "25", "", "", "", ""}, Scale::Violence, 10, 88, 1},
        {{"", "-1", "", "", "", ""}, Scale::Violence, 10, 10, 0},
        {{"", "", "", "1", "", ""}, Scale::Alcohol, 10, 29, 1},
        {{"", "", "", "4", "", ""}, Scale::Alcohol, 10, 66, 1},
        {{"", "", "", "5", "", ""}, Scale::Alcohol, 10, 73, 1},
        {{"", "", "", "11", "", ""}, Scale::Alcohol, 10, 73, 1},
        {{"", "", "", "", "3", ""}, Scale::Drugs, 10, 66, 1},
        {{"", "", "", "", "4", ""}, Scale::Drugs, 10, 73, 1},
        {{"", "", "", "", "2", ""}, Scale::Drugs, 50, 50, 0},
        {{"", "9", "9", "9", "9", "9"}, Scale::Control, 10, 10, 0}, // Control has no court rules
    };
    for (const auto& c : cases) {
        std::array<int, 7> raw{0, 5, 0, 0, 0, 0, 100};
        raw[number(c.scale)] = c.table;
        // Court points are added by ScoreAdministration; here only the minimums run.
        ScoringState s = convertible(raw, c.court);
        ConvertPercentiles(s, tables, Administration::Pretest);
        EXPECT_EQ(s.percentile[c.scale][Administration::Pretest], c.expected)
            << number(c.scale) << " " << c.court.total << "/" << c.court.domestic << "/" << c.court.assault;
        EXPECT_EQ(s.courtMinimumFlag[c.scale], c.flag) << number(c.scale);
        EXPECT_EQ(s.percentileFromDistribution[c.scale], c.table);
    }

    // courtCounts holds the parsed arrest numbers, so the assault text "0" is stored as 0.
    ScoringState counts = convertible({0, 5, 0, 0, 0, 0, 100}, {"", "3", "2", "4", "1", "0"});
    ConvertPercentiles(counts, tables, Administration::Pretest);
    EXPECT_EQ(counts.courtCounts.totalArrests, 3);
    EXPECT_EQ(counts.courtCounts.domesticArrests, 2);
    EXPECT_EQ(counts.courtCounts.assaultArrests, 0);
    EXPECT_EQ(counts.courtCounts.alcoholArrests, 4);
    EXPECT_EQ(counts.courtCounts.drugArrests, 1);
}

// Sex 2 picks gender group 2 and anything else group 1; race 2 and 3 pick groups 2 and 3, and any
// other race, blank included, group 1. The default rows read back the raw score plus the group
// offset, so Alcohol 7 for sex 2 and race 3 gives 57.
TEST(ScaleScoring, RaceAndGenderGroups)
{
    const auto tables = tablesOf(TableModel());
    const struct
    {
        std::string sex, race;
        int offset; // 10 (race group - 1) + 30 (gender group - 1)
    } cases[] = {{"1", "1", 0},  {"0", "0", 0},  {"", "", 0},   {"2", "1", 30}, {"1", "2", 10}, {"1", "3", 20},
                 {"2", "3", 50}, {"2", "4", 30}, {"1", "5", 0}, {"1", "6", 0},  {"0", "2", 10}, {"3", "1", 0}};
    for (const auto& c : cases) {
        // Stress Coping 11 stays in band 1 whatever truth correction the group's
        // Truthfulness percentile adds; the other scales have no deviant answers.
        ScoringState s = convertible({0, 5, 7, 0, 0, 0, 11});
        for (Scale k : {Scale::Alcohol, Scale::Control, Scale::Drugs, Scale::Violence})
            s.deviantCount[k] = 0;
        s.demographic[4] = c.sex;
        s.demographic[5] = c.race;
        ConvertPercentiles(s, tables, Administration::Pretest);
        EXPECT_EQ(s.percentile[Scale::Truthfulness][Administration::Pretest], 5 + c.offset) << c.sex << "/" << c.race;
        EXPECT_EQ(s.percentile[Scale::Alcohol][Administration::Pretest], 7 + c.offset) << c.sex << "/" << c.race;
        EXPECT_EQ(s.percentile[Scale::StressCoping][Administration::Pretest], 1 + c.offset)
            << c.sex << "/" << c.race; // band 1
    }
}

// Stress Coping raw maps to bands: 0 or less gives 99, 10 gives 0, 11-15 band 1, 16 band 2, 230
// band 44, and 231, past the last band, 0.
TEST(ScaleScoring, StressCopingBands)
{
    const auto tables = tablesOf(TableModel());
    const struct
    {
        int raw, expected;
    } cases[] = {{0, 99}, {-4, 99}, {10, 0}, {11, 1}, {15, 1}, {16, 2}, {230, 44}, {231, 0}};
    for (const auto& c : cases) {
        ScoringState s = convertible({0, 5, 0, 0, 0, 0, c.raw});
        ConvertPercentiles(s, tables, Administration::Pretest);
        EXPECT_EQ(s.percentile[Scale::StressCoping][Administration::Pretest], c.expected) << c.raw;
    }
}

// Truthfulness 15 selects column 1, whose 32767 added to Alcohol's raw 5 would pass the 16-bit
// maximum, so conversion throws an Error.
TEST(ScaleScoring, TruthCorrectionBeyondSixteenBitsStopsScoring)
{
    TableModel model = longRows();
    model.truthCorrection[number(Scale::Alcohol)][1] = 32767;
    const auto tables = tablesOf(model);
    ScoringState s = convertible({0, 15, 5, 0, 0, 0, 100});
    EXPECT_THROW(ConvertPercentiles(s, tables, Administration::Pretest), Error);
}

// Reads the leading number of a text: spaces are skipped even between digits, a leading minus
// counts, and reading stops at the first other character, so "1a" is 1, "2.5" is 2 and ".5" or "N"
// is 0.
TEST(ScaleScoring, NumericValueOfRecordTexts)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"", 0},  {"  ", 0}, {"7", 7},    {" 7", 7}, {"12", 12}, {"-3", -3},
                 {"N", 0}, {"1a", 1}, {"1 2", 12}, {"9.", 9}, {".5", 0},  {"2.5", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(numericValue(c.text), c.value) << c.text;
}

// At most the first two characters of the number are kept, so 123 becomes "12" and -12 becomes
// "-1".
TEST(ScaleScoring, CarriedScoreText)
{
    EXPECT_EQ(carriedScoreText(5), "5");
    EXPECT_EQ(carriedScoreText(99), "99");
    EXPECT_EQ(carriedScoreText(123), "12");
    EXPECT_EQ(carriedScoreText(-3), "-3");
    EXPECT_EQ(carriedScoreText(-12), "-1");
}

// Truthfulness True answers earn 3 each on items 1-10, and the store reads OLPPOST.DAT, which each
// test fills before loading.
class LoadAnswersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TableModel model;
        model.answerPoints[1][1].replace(0, 10, std::string(10, '3')); // Truthfulness: 3 per True
        tables = tablesOf(model);
        store.setRecordFile(dir.file("OLPPOST.DAT"));
    }

    ClientRecord posttest(const std::string& name, const std::string& answers)
    {
        // The id carries a leading space, the alcohol court entry " 3" and the stored carried
        // score "4", which the tests below see trimmed, parsed or kept.
        return olp::test::clientRecord({.name = name,
                                        .id = " 123",
                                        .codes = "21",
                                        .tadmin = "2",
                                        .court = {"", "", "", " 3", "", ""},
                                        .responses = answers,
                                        .carriedScore = "4"});
    }

    TempFolder dir;
    ScoringTables tables;
    RecordStore store;
};

// The pretest copy has five True answers, 5 x 3 = 15 Truthfulness points, and its name matches, so
// 15 becomes the carried score, is written into the posttest record and its file, and leaves the
// posttest's own 3 points unlimited. Both administrations are filled: item 5 is True (1) before
// and False (2) after.
TEST_F(LoadAnswersTest, PosttestCarriesThePretestTruthfulnessWhenTheNamesMatch)
{
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(1, posttest("Doe, Jo", responses({{1, '1'}})));
    store.LoadClientRecords();
    store.pretestCopy = posttest("Doe, Jo", responses({{1, '1'}, {2, '1'}, {3, '1'}, {4, '1'}, {5, '1'}}));
    store.pretestCopy.TAdmin = "1";

    ScoringState s;
    EXPECT_EQ(scoreCurrentRecord(s, tables, store), Administration::Posttest);
    EXPECT_EQ(s.carriedScore, 15);
    EXPECT_EQ(store.current().CarriedScore.str(), "15");
    EXPECT_EQ(RecordFile(dir.file("OLPPOST.DAT")).readAll().at(0).CarriedScore.str(), "15");
    EXPECT_EQ(s.rawPoints[Scale::Truthfulness][Administration::Pretest], 15);
    EXPECT_EQ(s.rawPoints[Scale::Truthfulness][Administration::Posttest], 3); // not above the carried 15
    EXPECT_EQ(s.Answers[5][Administration::Pretest], 1);
    EXPECT_EQ(s.Answers[5][Administration::Posttest], 2);
    EXPECT_EQ(s.demographic[2], "123");
    EXPECT_EQ(store.current().SSN.str(), "123        "); // trimmed and written back left-aligned
    EXPECT_EQ(s.court[4], "3");
    EXPECT_EQ(s.reportedRecord, 1);
    EXPECT_EQ(s.percentile[Scale::Alcohol][Administration::Posttest],
              43); // table 33 (female), three alcohol arrests raise it
}

// Three True answers give 9, eighty-eight give the 99 invalid marker, and an answer digit 5
// throws.
TEST_F(LoadAnswersTest, PretestTruthfulnessOnItsOwn)
{
    ClientRecord pre = posttest("Doe, Jo", responses({{1, '1'}, {2, '1'}, {4, '1'}}));
    EXPECT_EQ(pretestTruthfulnessRaw(tables, pre), 9);
    pre.Responses = std::string(88, '1') + responses().substr(88);
    EXPECT_EQ(pretestTruthfulnessRaw(tables, pre), 99); // the invalid marker carries too
    pre.Responses = std::string(147, '5');
    EXPECT_THROW(pretestTruthfulnessRaw(tables, pre), Error);
}

// The names differ, so the stored carried score 4 stays, padded to two characters, and the
// posttest's 9 Truthfulness points, excess 5, are limited to 5. The file keeps the untrimmed id
// because nothing was saved.
TEST_F(LoadAnswersTest, AnotherNameKeepsTheStoredCarriedScore)
{
    const std::string answers = responses({{1, '1'}, {2, '1'}, {3, '1'}}); // raw 9
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(1, posttest("Doe, Jo", answers));
    store.LoadClientRecords();
    store.pretestCopy = posttest("Roe, Al", std::string(147, '1'));

    ScoringState s;
    scoreCurrentRecord(s, tables, store);
    EXPECT_EQ(s.carriedScore, 4);
    EXPECT_EQ(store.current().CarriedScore.str(), "4 ");
    EXPECT_EQ(s.rawPoints[Scale::Truthfulness][Administration::Posttest], 5);                // 9 limited to 4 + 1
    EXPECT_EQ(RecordFile(dir.file("OLPPOST.DAT")).readAll().at(0).SSN.str(), " 123       "); // not saved
}

// Item 41 of the pretest copy is answered 7; the error names item 41 and neither the record in
// memory, whose id stays untrimmed, nor its file changes.
TEST_F(LoadAnswersTest, AnswerDigitAboveFourIsRefusedBeforeAnythingChanges)
{
    std::string answers = responses();
    answers[40] = '7';
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(1, posttest("Doe, Jo", responses()));
    store.LoadClientRecords();
    store.pretestCopy = posttest("Doe, Jo", answers);
    const std::string before = RecordFile(dir.file("OLPPOST.DAT")).readAll().at(0).toBytes();

    ScoringState s;
    try {
        scoreCurrentRecord(s, tables, store);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("item 41"), std::string::npos) << e.text();
    }
    EXPECT_EQ(store.current().SSN.str(), " 123       ");
    EXPECT_EQ(RecordFile(dir.file("OLPPOST.DAT")).readAll().at(0).toBytes(), before);
}

// A blank test type throws before any scoring.
TEST_F(LoadAnswersTest, TestTypeOtherThanOneOrTwoIsRefused)
{
    ClientRecord r = posttest("Doe, Jo", responses());
    r.TAdmin = " ";
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(1, r);
    store.LoadClientRecords();
    ScoringState s;
    EXPECT_THROW(scoreCurrentRecord(s, tables, store), Error);
}

// The sample program folder's tables: a record whose every answer earns the least
// points of its item scores low on every scale, one whose answers earn the most is
// at the top, and one with no answers is not scorable.
TEST(ScaleScoring, SampleTablesScoreSampleRecords)
{
    const ScoringTables tables = LoadScoringTables(OLPPP_SAMPLE_DIR);
    // Picks, for each item, the answer whose point digit is highest or lowest for its section and
    // position; a position past the point string counts 0, and the strict comparison keeps the
    // earliest answer on a tie.
    auto extreme = [&](bool most) {
        std::string r;
        for (int item = 1; item <= 147; ++item) {
            const int section = TestSpec::sectionOfItem(item);
            const int p = TestSpec::positionInSection(item);
            int bestAnswer = 1;
            // Starting at -1 or 10 lets any single-digit point value win the first comparison.
            int bestPoints = most ? -1 : 10;
            for (int a = 1; a <= TestSpec::kChoiceCounts[section]; ++a) {
                const std::string& points = tables.AnswerPoints[section][a];
                const int value = p <= static_cast<int>(points.size()) ? points[p - 1] - '0' : 0;
                if (most ? value > bestPoints : value < bestPoints) {
                    bestPoints = value;
                    bestAnswer = a;
                }
            }
            r += static_cast<char>('0' + bestAnswer);
        }
        return r;
    };

    ScoringState low = stateOf(extreme(false));
    ScoreAdministration(low, tables, Administration::Pretest);
    ConvertPercentiles(low, tables, Administration::Pretest);
    for (Scale k : kTabledScales)
        EXPECT_LT(low.percentile[k][Administration::Pretest], 40) << number(k);

    // Court history is added for the high record so Violence, Alcohol and Drugs can reach their
    // court minimums too.
    ScoringState high = stateOf(extreme(true), Administration::Pretest, {"15", "9", "3", "4", "4", "3"});
    ScoreAdministration(high, tables, Administration::Pretest);
    ConvertPercentiles(high, tables, Administration::Pretest);
    for (Scale k : kAllScales)
        EXPECT_GE(high.percentile[k][Administration::Pretest], 90) << number(k);

    // With no answers the result matches the first test: Stress Coping 15 plus the sample tables'
    // column 10 correction, and 99 on every scale.
    ScoringState none = stateOf(std::string(147, '0'));
    ScoreAdministration(none, tables, Administration::Pretest);
    ConvertPercentiles(none, tables, Administration::Pretest);
    EXPECT_EQ(none.rawPoints[Scale::StressCoping][Administration::Pretest],
              15 + tables.TruthCorrection[Scale::StressCoping][10]);
    for (Scale k : kAllScales)
        EXPECT_EQ(none.percentile[k][Administration::Pretest], 99) << number(k);
}
