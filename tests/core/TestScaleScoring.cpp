#include <gtest/gtest.h>

#include "../common/SampleClients.h"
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
    std::string r = std::string(88, '2') + std::string(33, '1') + std::string(10, '2') + std::string(16, '3');
    for (const auto& [item, answer] : answers)
        r[item - 1] = answer;
    return r;
}

struct Court
{
    std::string first, total, domestic, alcohol, drug, assault;
};

ScoringState stateOf(const std::string& answers, int a = kPretest, const Court& court = {}, std::string sex = "1",
                     std::string race = "1")
{
    ScoringState s;
    for (int i = 1; i <= 147; ++i)
        s.Answers[i][a] = static_cast<std::int16_t>(answers[i - 1] - '0');
    s.court = {"", court.first, court.total, court.domestic, court.alcohol, court.drug, court.assault};
    s.demographic[4] = std::move(sex);
    s.demographic[5] = std::move(race);
    return s;
}

// A state ready for ConvertPercentiles: the given raw points, no omissions, three
// deviant answers (no caps) and no key-item points.
ScoringState convertible(std::array<int, 7> raw, const Court& court = {})
{
    ScoringState s = stateOf(responses(), kPretest, court);
    for (int k = 1; k <= 6; ++k) {
        s.rawPoints[k][kPretest] = static_cast<std::int16_t>(raw[k]);
        s.deviantCount[k] = 3;
    }
    s.deviantCount[kStressCoping] = 9;
    return s;
}

} // namespace

TEST(ScaleScoring, AllUnansweredScalesGetTheNinetyNineMarker)
{
    const auto tables = tablesOf(TableModel());
    ScoringState s = stateOf(std::string(147, '0'));
    ScoreAdministration(s, tables, kPretest);
    EXPECT_EQ(s.omittedCount, (std::array<std::int16_t, 7>{0, 10, 13, 12, 16, 18, 30}));
    EXPECT_EQ(s.rawPoints[kStressCoping][kPretest], 15); // (15 x 60) / 60
    EXPECT_EQ(s.rawPoints[kTruthfulness][kPretest], 0);

    ConvertPercentiles(s, tables, kPretest);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(s.percentile[k][kPretest], 99) << k;
    // Truthfulness at 95 or more adds column 10 to every other scale and ends at once.
    EXPECT_EQ(s.rawPoints[kStressCoping][kPretest], 25);
    EXPECT_EQ(s.rawPoints[kControl][kPretest], 10);
    EXPECT_EQ(s.percentileFromDistribution[kAlcohol], 0);
}

TEST(ScaleScoring, EightyFourTrueAnswersMakeTruthfulnessInvalid)
{
    const auto tables = tablesOf(TableModel());
    for (int trueAnswers : {83, 84, 88}) {
        std::string r = responses();
        for (int i = 1; i <= trueAnswers; ++i)
            r[i - 1] = '1';
        ScoringState s = stateOf(r);
        ScoreAdministration(s, tables, kPretest);
        ConvertPercentiles(s, tables, kPretest);
        if (trueAnswers <= 83) {
            EXPECT_EQ(s.rawPoints[kTruthfulness][kPretest], 10);
            EXPECT_EQ(s.percentile[kTruthfulness][kPretest], 10);
            EXPECT_LT(s.percentile[kControl][kPretest], 99);
        } else {
            EXPECT_EQ(s.rawPoints[kTruthfulness][kPretest], 99) << trueAnswers;
            for (int k = 1; k <= 6; ++k)
                EXPECT_EQ(s.percentile[k][kPretest], 99) << trueAnswers << " scale " << k;
        }
    }
}

TEST(ScaleScoring, PosttestTruthfulnessIsLimitedByTheCarriedScore)
{
    // Truthfulness items 1-10: True earns 9, False earns 1.
    TableModel model;
    model.answerPoints[1][1].replace(0, 10, std::string(10, '9'));
    model.answerPoints[1][2].replace(0, 10, std::string(10, '1'));
    const auto tables = tablesOf(model);

    const struct
    {
        int trueCount, falseCount, carried, administration, expected;
    } cases[] = {
        {1, 1, 5, kPosttest, 6},   // raw 10, excess 5
        {1, 3, 5, kPosttest, 6},   // raw 12, excess 7
        {1, 4, 5, kPosttest, 8},   // raw 13, excess 8
        {2, 1, 5, kPosttest, 8},   // raw 19, excess 14
        {2, 2, 5, kPosttest, 10},  // raw 20, excess 15
        {7, 2, 1, kPosttest, 6},   // raw 65, excess 64
        {7, 3, 1, kPosttest, 66},  // raw 66, excess 65: left alone
        {0, 5, 5, kPosttest, 5},   // raw 5, not above the carried score
        {0, 3, 5, kPosttest, 3},   // raw 3
        {2, 2, 5, kPretest, 20},   // a pretest is never limited
        {1, 1, -9, kPosttest, -4}, // a negative carried score limits too: excess 19
    };
    for (const auto& c : cases) {
        std::string r = std::string(10, '0') + responses().substr(10);
        for (int i = 0; i < c.trueCount; ++i)
            r[i] = '1';
        for (int i = c.trueCount; i < c.trueCount + c.falseCount; ++i)
            r[i] = '2';
        ScoringState s = stateOf(r, c.administration);
        s.carriedScore = static_cast<std::int16_t>(c.carried);
        ScoreAdministration(s, tables, c.administration);
        EXPECT_EQ(s.rawPoints[kTruthfulness][c.administration], c.expected)
            << c.trueCount << " True, " << c.falseCount << " False, carried " << c.carried;
    }
}

TEST(ScaleScoring, ItemPointsAndDeviantCounts)
{
    const auto tables = tablesOf(TableModel());
    // Alcohol: item 11 True (1), item 89 "Often" (2), item 90 "Very Often" (3); item 91
    // unanswered. An item listed in two scales is scored in each.
    TableModel twice;
    twice.scaleItems[3].push_back(89);
    const auto twiceTables = tablesOf(twice);
    ScoringState s = stateOf(responses({{11, '1'}, {89, '3'}, {90, '4'}, {91, '0'}}));
    ScoreAdministration(s, twiceTables, kPretest);
    EXPECT_EQ(s.rawPoints[kAlcohol][kPretest], 6);
    EXPECT_EQ(s.deviantCount[kAlcohol], 3);
    EXPECT_EQ(s.omittedCount[kAlcohol], 1);
    EXPECT_EQ(s.ItemPoints[90][kPretest], 3);
    EXPECT_EQ(s.rawPoints[kControl][kPretest], 2);
    EXPECT_EQ(s.deviantCount[kControl], 1);
    EXPECT_EQ(s.deviantCount[kStressCoping], 9);

    // A point string shorter than its section: items past its end earn 0.
    TableModel shortString;
    shortString.answerPoints[1][1] = std::string(15, '1');
    ScoringState t = stateOf(responses({{15, '1'}, {16, '1'}, {20, '1'}}));
    ScoreAdministration(t, tablesOf(shortString), kPretest);
    EXPECT_EQ(t.rawPoints[kAlcohol][kPretest], 1);
    EXPECT_EQ(t.ItemPoints[16][kPretest], 0);
}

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
        ScoreAdministration(s, tables, kPretest);
        EXPECT_EQ(s.rawPoints[kAlcohol][kPretest], c.alcohol) << c.answer;
        EXPECT_EQ(s.deviantCount[kAlcohol], c.alcoholDeviant) << c.answer;
        EXPECT_EQ(s.rawPoints[kDrugs][kPretest], c.drugs) << c.answer;
        EXPECT_EQ(s.deviantCount[kDrugs], c.drugsDeviant) << c.answer;
    }
}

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
        r[89 - 1] = static_cast<char>('0' + c.aFirst);
        ScoringState s = stateOf(r);
        ScoreAdministration(s, tables, kPretest);
        EXPECT_EQ(s.rawPoints[kStressCoping][kPretest], c.raw) << c.a << c.b;
        EXPECT_EQ(s.omittedCount[kStressCoping], c.omitted) << c.a << c.b;
    }
}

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
        ScoringState s = stateOf(responses(), kPretest, c.court);
        ScoreAdministration(s, tables, kPretest);
        const std::string label = c.court.first + "/" + c.court.total + "/" + c.court.domestic + "/" + c.court.alcohol +
                                  "/" + c.court.drug + "/" + c.court.assault;
        EXPECT_EQ(s.rawPoints[kViolence][kPretest], c.violence) << label;
        EXPECT_EQ(s.rawPoints[kAlcohol][kPretest], c.alcohol) << label;
        EXPECT_EQ(s.rawPoints[kDrugs][kPretest], c.drugs) << label;
    }
}

TEST(ScaleScoring, PercentileLookupBounds)
{
    TableModel model;
    model.percentileRow[1][1][kControl] = {}; // length 0
    const auto tables = tablesOf(model);
    const struct
    {
        int scale, raw, omitted, expected;
    } cases[] = {
        {kAlcohol, 7, 0, 7}, {kAlcohol, 40, 0, 40}, {kAlcohol, 41, 0, 99}, {kAlcohol, -2, 0, 0}, {kAlcohol, 0, 0, 0},
        {kAlcohol, 7, 3, 7}, {kAlcohol, 7, 4, 99},  {kControl, 0, 0, 0},   {kControl, 1, 0, 99}, {kViolence, 20, 5, 99},
    };
    for (const auto& c : cases) {
        std::array<int, 7> raw{0, 5, 0, 0, 0, 0, 100};
        raw[c.scale] = c.raw;
        ScoringState s = convertible(raw);
        s.omittedCount[c.scale] = static_cast<std::int16_t>(c.omitted);
        ConvertPercentiles(s, tables, kPretest);
        EXPECT_EQ(s.percentile[c.scale][kPretest], c.expected) << c.scale << " raw " << c.raw;
    }
}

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
        s.deviantCount[kControl] = 1; // below 2: not corrected
        ConvertPercentiles(s, tables, kPretest);
        EXPECT_EQ(s.percentile[kTruthfulness][kPretest], c.truthPercentile);
        EXPECT_EQ(s.rawPoints[kAlcohol][kPretest], 20 + c.column) << c.truthPercentile;
        EXPECT_EQ(s.rawPoints[kControl][kPretest], 20) << c.truthPercentile;
        EXPECT_EQ(s.rawPoints[kStressCoping][kPretest], 100 + c.column) << c.truthPercentile;
        EXPECT_EQ(s.percentile[kAlcohol][kPretest], 20 + c.column) << "looked up after the correction";
    }
}

TEST(ScaleScoring, TruthfulnessOf95EndsTheConversion)
{
    const auto tables = tablesOf(longRows());
    ScoringState s = convertible({0, 95, 20, 20, 20, 20, 100}, {"", "8", "4", "5", "4", "4"});
    s.deviantCount[kControl] = 1;
    ConvertPercentiles(s, tables, kPretest);
    for (int k = 2; k <= 6; ++k)
        EXPECT_EQ(s.percentile[k][kPretest], 99) << k;
    EXPECT_EQ(s.rawPoints[kControl][kPretest], 30); // column 10 regardless of the deviant count
    EXPECT_EQ(s.rawPoints[kStressCoping][kPretest], 110);
    EXPECT_EQ(s.courtMinimumFlag[kViolence], 0);
    EXPECT_EQ(s.courtCounts.totalArrests, 0); // the court rules never ran
    EXPECT_EQ(s.percentileFromDistribution[kAlcohol], 0);
}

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
        s.deviantCount[kAlcohol] = static_cast<std::int16_t>(c.deviant);
        ConvertPercentiles(s, tables, kPretest);
        EXPECT_EQ(s.percentile[kAlcohol][kPretest], c.expected) << c.deviant << " " << c.table;
        EXPECT_EQ(s.percentileFromDistribution[kAlcohol], c.expected);
    }
}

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
        int k = 0;
        for (int i = 0; i < c.twos; ++i)
            s.ItemPoints[keys[k++]][kPretest] = 2;
        for (int i = 0; i < c.threes; ++i)
            s.ItemPoints[keys[k++]][kPretest] = 3;
        for (int i = 0; i < c.ones; ++i)
            s.ItemPoints[keys[k++]][kPretest] = 1;
        s.ItemPoints[21][kPretest] = 3; // a Control key item does not count for Alcohol
        ConvertPercentiles(s, tables, kPretest);
        EXPECT_EQ(s.percentile[kAlcohol][kPretest], c.column ? 50 + c.column : 0)
            << c.twos << " twos, " << c.threes << " threes";
        EXPECT_EQ(s.percentileFromDistribution[kAlcohol], 0);
        EXPECT_EQ(s.courtMinimumFlag[kAlcohol], 0);
    }
    // A percentile above the minimum stays.
    ScoringState high = convertible({0, 5, 70, 0, 0, 0, 100});
    high.ItemPoints[11][kPretest] = 3;
    ConvertPercentiles(high, tables, kPretest);
    EXPECT_EQ(high.percentile[kAlcohol][kPretest], 70);
}

TEST(ScaleScoring, CourtHistoryMinimumChains)
{
    const auto tables = tablesOf(longRows());
    const struct
    {
        Court court;
        int scale, table, expected, flag;
    } cases[] = {
        // The worked example: domestic 2 -> 68, assault 1 (45) leaves it, sum 3 -> 70, total 3 (40) leaves it.
        {{"", "3", "2", "", "", "1"}, kViolence, 30, 70, 1},
        {{"", "", "1", "", "", ""}, kViolence, 80, 80, 0},  // matched but not raised: no flag
        {{"", "", "", "", "", "3"}, kViolence, 10, 71, 1},  // sum rule needs both counts
        {{"", "", "3", "", "", "2"}, kViolence, 10, 91, 1}, // sum 5 or more
        {{"", "", "4", "", "", ""}, kViolence, 10, 88, 1},
        {{"", "", "9", "", "", ""}, kViolence, 10, 88, 1},
        {{"", "", "", "", "", "4"}, kViolence, 10, 87, 1},
        {{"", "1", "", "", "", ""}, kViolence, 10, 26, 1},
        {{"", "7", "", "", "", ""}, kViolence, 10, 78, 1},
        {{"", "8", "", "", "", ""}, kViolence, 10, 88, 1},
        {{"", "25", "", "", "", ""}, kViolence, 10, 88, 1},
        {{"", "-1", "", "", "", ""}, kViolence, 10, 10, 0},
        {{"", "", "", "1", "", ""}, kAlcohol, 10, 29, 1},
        {{"", "", "", "4", "", ""}, kAlcohol, 10, 66, 1},
        {{"", "", "", "5", "", ""}, kAlcohol, 10, 73, 1},
        {{"", "", "", "11", "", ""}, kAlcohol, 10, 73, 1},
        {{"", "", "", "", "3", ""}, kDrugs, 10, 66, 1},
        {{"", "", "", "", "4", ""}, kDrugs, 10, 73, 1},
        {{"", "", "", "", "2", ""}, kDrugs, 50, 50, 0},
        {{"", "9", "9", "9", "9", "9"}, kControl, 10, 10, 0}, // Control has no court rules
    };
    for (const auto& c : cases) {
        std::array<int, 7> raw{0, 5, 0, 0, 0, 0, 100};
        raw[c.scale] = c.table;
        // Court points are added by ScoreAdministration; here only the minimums run.
        ScoringState s = convertible(raw, c.court);
        ConvertPercentiles(s, tables, kPretest);
        EXPECT_EQ(s.percentile[c.scale][kPretest], c.expected)
            << c.scale << " " << c.court.total << "/" << c.court.domestic << "/" << c.court.assault;
        EXPECT_EQ(s.courtMinimumFlag[c.scale], c.flag) << c.scale;
        EXPECT_EQ(s.percentileFromDistribution[c.scale], c.table);
    }

    ScoringState counts = convertible({0, 5, 0, 0, 0, 0, 100}, {"", "3", "2", "4", "1", "0"});
    ConvertPercentiles(counts, tables, kPretest);
    EXPECT_EQ(counts.courtCounts.totalArrests, 3);
    EXPECT_EQ(counts.courtCounts.domesticArrests, 2);
    EXPECT_EQ(counts.courtCounts.assaultArrests, 0);
    EXPECT_EQ(counts.courtCounts.alcoholArrests, 4);
    EXPECT_EQ(counts.courtCounts.drugArrests, 1);
}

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
        for (int k = 2; k <= 5; ++k)
            s.deviantCount[k] = 0;
        s.demographic[4] = c.sex;
        s.demographic[5] = c.race;
        ConvertPercentiles(s, tables, kPretest);
        EXPECT_EQ(s.percentile[kTruthfulness][kPretest], 5 + c.offset) << c.sex << "/" << c.race;
        EXPECT_EQ(s.percentile[kAlcohol][kPretest], 7 + c.offset) << c.sex << "/" << c.race;
        EXPECT_EQ(s.percentile[kStressCoping][kPretest], 1 + c.offset) << c.sex << "/" << c.race; // band 1
    }
}

TEST(ScaleScoring, StressCopingBands)
{
    const auto tables = tablesOf(TableModel());
    const struct
    {
        int raw, expected;
    } cases[] = {{0, 99}, {-4, 99}, {10, 0}, {11, 1}, {15, 1}, {16, 2}, {230, 44}, {231, 0}};
    for (const auto& c : cases) {
        ScoringState s = convertible({0, 5, 0, 0, 0, 0, c.raw});
        ConvertPercentiles(s, tables, kPretest);
        EXPECT_EQ(s.percentile[kStressCoping][kPretest], c.expected) << c.raw;
    }
}

TEST(ScaleScoring, TruthCorrectionBeyondSixteenBitsStopsScoring)
{
    TableModel model = longRows();
    model.truthCorrection[kAlcohol][1] = 32767;
    const auto tables = tablesOf(model);
    ScoringState s = convertible({0, 15, 5, 0, 0, 0, 100});
    EXPECT_THROW(ConvertPercentiles(s, tables, kPretest), Error);
}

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

TEST(ScaleScoring, CarriedScoreText)
{
    EXPECT_EQ(carriedScoreText(5), "5");
    EXPECT_EQ(carriedScoreText(99), "99");
    EXPECT_EQ(carriedScoreText(123), "12");
    EXPECT_EQ(carriedScoreText(-3), "-3");
    EXPECT_EQ(carriedScoreText(-12), "-1");
}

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

TEST_F(LoadAnswersTest, PosttestCarriesThePretestTruthfulnessWhenTheNamesMatch)
{
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(1, posttest("Doe, Jo", responses({{1, '1'}})));
    store.LoadClientRecords();
    store.pretestCopy = posttest("Doe, Jo", responses({{1, '1'}, {2, '1'}, {3, '1'}, {4, '1'}, {5, '1'}}));
    store.pretestCopy.TAdmin = "1";

    ScoringState s;
    EXPECT_EQ(scoreCurrentRecord(s, tables, store), kPosttest);
    EXPECT_EQ(s.carriedScore, 15);
    EXPECT_EQ(store.current().CarriedScore.str(), "15");
    EXPECT_EQ(RecordFile(dir.file("OLPPOST.DAT")).readAll().at(0).CarriedScore.str(), "15");
    EXPECT_EQ(s.rawPoints[kTruthfulness][kPretest], 15);
    EXPECT_EQ(s.rawPoints[kTruthfulness][kPosttest], 3); // not above the carried 15
    EXPECT_EQ(s.Answers[5][kPretest], 1);
    EXPECT_EQ(s.Answers[5][kPosttest], 2);
    EXPECT_EQ(s.demographic[2], "123");
    EXPECT_EQ(store.current().SSN.str(), "123        "); // trimmed and written back left-aligned
    EXPECT_EQ(s.court[4], "3");
    EXPECT_EQ(s.reportedRecord, 1);
    EXPECT_EQ(s.percentile[kAlcohol][kPosttest], 43); // table 33 (female), three alcohol arrests raise it
}

TEST_F(LoadAnswersTest, PretestTruthfulnessOnItsOwn)
{
    ClientRecord pre = posttest("Doe, Jo", responses({{1, '1'}, {2, '1'}, {4, '1'}}));
    EXPECT_EQ(pretestTruthfulnessRaw(tables, pre), 9);
    pre.Responses = std::string(88, '1') + responses().substr(88);
    EXPECT_EQ(pretestTruthfulnessRaw(tables, pre), 99); // the invalid marker carries too
    pre.Responses = std::string(147, '5');
    EXPECT_THROW(pretestTruthfulnessRaw(tables, pre), Error);
}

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
    EXPECT_EQ(s.rawPoints[kTruthfulness][kPosttest], 5);                                     // 9 limited to 4 + 1
    EXPECT_EQ(RecordFile(dir.file("OLPPOST.DAT")).readAll().at(0).SSN.str(), " 123       "); // not saved
}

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
    auto extreme = [&](bool most) {
        std::string r;
        for (int item = 1; item <= 147; ++item) {
            const int section = TestSpec::sectionOfItem(item);
            const int p = TestSpec::positionInSection(item);
            int bestAnswer = 1;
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
    ScoreAdministration(low, tables, kPretest);
    ConvertPercentiles(low, tables, kPretest);
    for (int k = 1; k <= 5; ++k)
        EXPECT_LT(low.percentile[k][kPretest], 40) << k;

    ScoringState high = stateOf(extreme(true), kPretest, {"15", "9", "3", "4", "4", "3"});
    ScoreAdministration(high, tables, kPretest);
    ConvertPercentiles(high, tables, kPretest);
    for (int k = 1; k <= 6; ++k)
        EXPECT_GE(high.percentile[k][kPretest], 90) << k;

    ScoringState none = stateOf(std::string(147, '0'));
    ScoreAdministration(none, tables, kPretest);
    ConvertPercentiles(none, tables, kPretest);
    EXPECT_EQ(none.rawPoints[kStressCoping][kPretest], 15 + tables.TruthCorrection[kStressCoping][10]);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(none.percentile[k][kPretest], 99) << k;
}
