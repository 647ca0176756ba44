#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scoring/ClientScores.h"

namespace olp {

class Session;

// A day as yyyymmdd, so that days compare as numbers.
using Day = int;
// "mm/dd/yyyy" (the record's TestDate) or "yyyy-mm-dd"; nullopt for anything else or
// a day that does not exist.
std::optional<Day> parseDay(std::string_view text);
std::string dayText(Day day); // "mm/dd/yyyy"

// One client's posttest with its pretest: the scores, or nothing when either test
// could not be scored.
struct OutcomePair
{
    std::optional<AdministrationScores> pretest;
    std::optional<AdministrationScores> posttest;
};

// The figures of one scale over the valid pairs. Change is posttest minus pretest
// percentile: below 0 the clients score lower (less risk) after the programme.
struct ScaleOutcome
{
    Scale scale = Scale::Truthfulness;
    int pairs = 0;
    double preMean = 0;
    double postMean = 0;
    double preMedian = 0;
    double postMedian = 0;
    double meanChange = 0;
    // 95 % confidence interval of the mean change (Student t); needs 2 pairs.
    std::optional<double> ciLow;
    std::optional<double> ciHigh;
    // Paired effect size: mean change over the standard deviation of the changes;
    // none when the changes do not vary.
    std::optional<double> effectSize;
    // By the bands of the comparison paragraphs.
    int improved = 0;
    int unchanged = 0;
    int worsened = 0;
    // Pairs left out of this scale: a test invalid, not scorable, or the scale not
    // scored for too many omitted items.
    int invalid = 0;
};

struct OutcomesFigures
{
    std::vector<ScaleOutcome> scales; // the six, in order
    int pairs = 0;                    // posttests with their pretest
    int invalidPairs = 0;             // of those, pairs with an invalid or unscorable test
};

OutcomesFigures computeOutcomes(const std::vector<OutcomePair>& pairs);

// The p-quantile of Student's t distribution with `df` degrees of freedom (df >= 1).
double studentTQuantile(double p, int df);

// What the outcomes page and CSV say about a period.
struct OutcomesReport
{
    std::optional<Day> from;
    std::optional<Day> to;
    std::string agency;
    int posttests = 0;      // posttests in the period
    int withoutPretest = 0; // of those, no pretest with the ID in the pretest database
    OutcomesFigures figures;
};

// The posttests of the posttest record file whose TestDate lies in the period (either
// end open), each with the first pretest database row of its ID, scored as the
// comparison report scores them. The pretest database must be open (for reading will
// do); the agency name comes from [Agency] Name in the settings. Throws olp::Error
// when the scoring tables or the record file cannot be read.
OutcomesReport collectOutcomes(Session& session, std::optional<Day> from, std::optional<Day> to);

// The period in words: "01/01/2026 to 06/30/2026", "all test dates", ...
std::string periodText(const OutcomesReport& report);

// One row per scale: scale, pairs, pre_mean, post_mean, mean_change, ci_low, ci_high,
// effect_size, improved, unchanged, worsened, invalid, pre_median, post_median.
std::string outcomesCsv(const OutcomesFigures& figures);

// Column name of a scale in the CSV files ("stress_coping").
const char* scaleColumnName(Scale scale);
// Name of a scale for people ("Stress Coping").
const char* scaleTitle(Scale scale);

} // namespace olp
