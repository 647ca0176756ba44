/*
 * Checks computeOutcomes, which turns pretest and posttest percentiles into per-scale figures:
 * means, medians, a t-based interval of the mean change, an effect size, and counts of clients who
 * improved, stayed or worsened. It also checks the CSV that outcomesCsv makes of those figures and
 * the parsing of days. Fixtures come from scoresAt and alcohol so that only Alcohol and validity
 * vary. An invalid or unscored administration drops a pair from every scale or from one scale, as
 * the hand-worked fixture shows.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "core/dataout/Outcomes.h"

using namespace olp;

namespace {

// A test with every scale at `percentile` and nothing omitted.
AdministrationScores scoresAt(int percentile)
{
    AdministrationScores s;
    for (Scale scale : kAllScales)
        s.percentile[scale] = percentile;
    return s;
}

OutcomePair pair(AdministrationScores pre, AdministrationScores post)
{
    return OutcomePair{pre, post};
}

// Truthfulness stays at 20 (valid); Alcohol goes from `pre` to `post`.
OutcomePair alcohol(int pre, int post)
{
    // Every other scale sits at 50 in both administrations, so only Alcohol moves between them.
    AdministrationScores before = scoresAt(50);
    AdministrationScores after = scoresAt(50);
    before.percentile[Scale::Truthfulness] = 20;
    after.percentile[Scale::Truthfulness] = 20;
    before.percentile[Scale::Alcohol] = pre;
    after.percentile[Scale::Alcohol] = post;
    return pair(before, after);
}

} // namespace

TEST(Outcomes, StudentTQuantilesMatchPublishedTables)
{
    struct Case
    {
        double p;
        int df;
        double t;
    };
    const Case cases[] = {
        {0.975, 1, 12.7062},  {0.975, 2, 4.3027}, {0.975, 3, 3.1824},  {0.975, 10, 2.2281}, {0.975, 30, 2.0423},
        {0.975, 120, 1.9799}, {0.995, 5, 4.0321}, {0.025, 4, -2.7764}, {0.5, 7, 0.0},       {0.95, 1000, 1.6464},
    };
    // The cases span df 1 to 1000; p 0.5 must give exactly 0 and a lower-tail p such as 0.025 a
    // negative quantile.
    for (const Case& c : cases)
        EXPECT_NEAR(studentTQuantile(c.p, c.df), c.t, 1e-4) << c.p << " df " << c.df;
}

TEST(Outcomes, FiguresOfAFixtureWorkedByHand)
{
    std::vector<OutcomePair> pairs = {alcohol(80, 40), alcohol(60, 60), alcohol(50, 55), alcohol(30, 20)};
    // An invalid posttest (Truthfulness 96) is left out of every scale.
    AdministrationScores invalidPost = scoresAt(10);
    invalidPost.percentile[Scale::Truthfulness] = 96;
    pairs.push_back(pair(scoresAt(10), invalidPost));
    // A pretest with 5 Alcohol items omitted leaves the pair out of Alcohol only.
    OutcomePair notScored = alcohol(90, 10);
    notScored.pretest->omitted[Scale::Alcohol] = 5;
    pairs.push_back(notScored);
    // A pair whose posttest could not be scored at all.
    pairs.push_back(OutcomePair{scoresAt(10), std::nullopt});

    // Seven pairs go in. The invalid posttest and the missing posttest make the two invalid pairs,
    // while the pretest with omitted Alcohol items counts against Alcohol only.
    const OutcomesFigures f = computeOutcomes(pairs);
    EXPECT_EQ(f.pairs, 7);
    EXPECT_EQ(f.invalidPairs, 2);
    ASSERT_EQ(f.scales.size(), 6u);

    // Alcohol: before 80 60 50 30, after 40 60 55 20; changes -40 0 +5 -10.
    const ScaleOutcome& a = f.scales[1];
    EXPECT_EQ(a.scale, Scale::Alcohol);
    EXPECT_EQ(a.pairs, 4);
    // Three means the two invalid pairs plus the pair whose pretest omitted Alcohol items.
    EXPECT_EQ(a.invalid, 3);
    EXPECT_DOUBLE_EQ(a.preMean, 55.0);
    EXPECT_DOUBLE_EQ(a.postMean, 43.75);
    EXPECT_DOUBLE_EQ(a.preMedian, 55.0);
    // With four values the median averages the middle two: post 20 40 55 60 gives (40+55)/2 =
    // 47.5, and pre 30 50 60 80 gives 55.
    EXPECT_DOUBLE_EQ(a.postMedian, 47.5);
    EXPECT_DOUBLE_EQ(a.meanChange, -11.25);
    // Sum of squared deviations 1218.75, variance 406.25, sd 20.1556, se 10.0778;
    // t(0.975, 3) = 3.18245 gives a half-width of 32.0724.
    const double sd = std::sqrt(406.25);
    ASSERT_TRUE(a.ciLow && a.ciHigh && a.effectSize);
    // The bounds are -11.25 minus and plus the half-width, so -11.25 - 32.0724 = -43.3224 and
    // -11.25 + 32.0724 = 20.8224.
    EXPECT_NEAR(*a.ciLow, -43.3224, 1e-3);
    EXPECT_NEAR(*a.ciHigh, 20.8224, 1e-3);
    EXPECT_NEAR(*a.effectSize, -11.25 / sd, 1e-9);
    EXPECT_NEAR(*a.effectSize, -0.5582, 1e-4);
    // Comparison indexes 40, 0, -5, 10: two improved, one unchanged, one worse.
    EXPECT_EQ(a.improved, 2);
    EXPECT_EQ(a.unchanged, 1);
    EXPECT_EQ(a.worsened, 1);

    // Control: every valid pair 50 -> 50, the not-scored-Alcohol pair included.
    const ScaleOutcome& c = f.scales[2];
    // The five pairs are the four Alcohol fixtures and the pair unscored only on Alcohol. Every
    // change is 0, so the spread and the interval half-width are both 0.
    EXPECT_EQ(c.pairs, 5);
    EXPECT_EQ(c.invalid, 2);
    EXPECT_EQ(c.unchanged, 5);
    EXPECT_DOUBLE_EQ(c.meanChange, 0.0);
    ASSERT_TRUE(c.ciLow);
    EXPECT_DOUBLE_EQ(*c.ciLow, 0.0);
    EXPECT_FALSE(c.effectSize) << "changes that do not vary have no effect size";
}

TEST(Outcomes, BandEdgesFollowTheComparisonParagraphs)
{
    struct Case
    {
        int pre;
        int post;
        int improved, unchanged, worsened;
    };
    // The index is pre minus post. A value of 2 or more counts as improved, -1 to 1 as unchanged,
    // and -2 or less as worsened; 52->50 gives 2 (improved) and 48->50 gives -2 (worsened).
    const Case cases[] = {
        {52, 50, 1, 0, 0}, {51, 50, 0, 1, 0}, {50, 50, 0, 1, 0}, {49, 50, 0, 1, 0}, {48, 50, 0, 0, 1}, {0, 99, 0, 0, 1},
    };
    for (const Case& k : cases) {
        const ScaleOutcome a = computeOutcomes({alcohol(k.pre, k.post)}).scales[1];
        EXPECT_EQ(a.improved, k.improved) << k.pre << " -> " << k.post;
        EXPECT_EQ(a.unchanged, k.unchanged) << k.pre << " -> " << k.post;
        EXPECT_EQ(a.worsened, k.worsened) << k.pre << " -> " << k.post;
        EXPECT_FALSE(a.ciLow) << "one pair has no interval";
    }
}

TEST(Outcomes, NoPairsGiveEmptyFiguresAndCsvCells)
{
    const OutcomesFigures f = computeOutcomes({});
    EXPECT_EQ(f.pairs, 0);
    const std::string csv = outcomesCsv(f);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "scale,pairs,pre_mean,post_mean,mean_change,ci_low,ci_high,effect_size,"
                                             "improved,unchanged,worsened,invalid,pre_median,post_median");
    // With no pairs, the statistic cells are empty while the count cells print 0.
    EXPECT_NE(csv.find("\nstress_coping,0,,,,,,,0,0,0,0,,\n"), std::string::npos) << csv;
}

TEST(Outcomes, CsvRowsCarryTheFiguresToTwoDecimals)
{
    const std::string csv =
        outcomesCsv(computeOutcomes({alcohol(80, 40), alcohol(60, 60), alcohol(50, 55), alcohol(30, 20)}));
    // Figures print with two decimals, so the effect size -0.5582 shows as -0.56 and the bounds
    // -43.3224 and 20.8224 as -43.32 and 20.82.
    EXPECT_NE(csv.find("\nalcohol,4,55.00,43.75,-11.25,-43.32,20.82,-0.56,2,1,1,0,55.00,47.50\n"), std::string::npos)
        << csv;
    // Control's changes never vary, so its effect-size cell stays empty.
    EXPECT_NE(csv.find("\ncontrol,4,50.00,50.00,0.00,0.00,0.00,,0,4,0,0,50.00,50.00\n"), std::string::npos) << csv;
}

TEST(Outcomes, DaysParseInBothFormsAndRefuseImpossibleOnes)
{
    struct Case
    {
        const char* text;
        std::optional<Day> day;
    };
    // A Day is an integer read as yyyymmdd. MM/DD/YYYY and zero-padded YYYY-MM-DD are both
    // accepted, while 02/29 outside a leap year, month 13, an unpadded month and blanks are
    // refused.
    const Case cases[] = {
        {"03/14/2024", 20240314},     {"2024-03-14", 20240314},     {"02/29/2024", 20240229},
        {"02/29/2023", std::nullopt}, {"13/01/2024", std::nullopt}, {"2024-3-14", std::nullopt},
        {"", std::nullopt},           {"  /  /    ", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDay(c.text), c.day) << c.text;
    // dayText writes the slash form back.
    EXPECT_EQ(dayText(20240314), "03/14/2024");
}
