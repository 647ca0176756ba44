/*
 * Builds the programme outcome figures. collectOutcomes reads the posttest record file, keeps the
 * records whose trimmed TAdmin is "2" and whose TestDate lies in the period, and pairs each with
 * the first pretest database row of its ID, scoring both through scoreClient. computeOutcomes
 * reduces the pairs to per-scale means, medians, change bands and a Student t confidence interval,
 * and outcomesCsv writes one row per scale. Days are held as yyyymmdd integers, so they compare as
 * plain numbers. The t distribution is computed here from the regularized incomplete beta
 * function.
 */
#include "core/dataout/Outcomes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Error.h"
#include "core/app/Session.h"
#include "core/dataout/CsvWriter.h"
#include "core/records/RecordFile.h"
#include "core/scoring/ScoringTables.h"
#include "core/util/Text.h"

namespace olp {

namespace {

// Both tables are indexed by Scale, so their entries must stay in scale order.
const PerScale<const char*> kColumnNames = {"truthfulness", "alcohol", "control", "drugs", "violence", "stress_coping"};
const PerScale<const char*> kTitles = {"Truthfulness", "Alcohol", "Control", "Drugs", "Violence", "Stress Coping"};

bool allDigits(std::string_view text)
{
    // Empty text counts as not all digits, so an empty date part fails.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int toInt(std::string_view digits)
{
    // Only called on runs of two or four characters that allDigits has passed.
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

bool isLeap(int year)
{
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::optional<Day> makeDay(int year, int month, int day)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    // Example: February 2024 gives 28 + 1 = 29 days, so 02/30/2024 is refused.
    const int length = lengths[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
    if (day > length)
        return std::nullopt;
    // Packs the date as yyyymmdd: 2026-06-30 gives 20260630, so later days are larger numbers.
    return year * 10000 + month * 100 + day;
}

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An odd count takes the middle value; an even count averages the two middle values, so {10,
    // 20, 30, 40} gives 25. The vector is taken by value so the sort leaves the caller's copy
    // unchanged.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Continued fraction of the regularized incomplete beta function (modified Lentz).
double betaContinuedFraction(double a, double b, double x)
{
    // kTiny replaces any value near zero before it is inverted, so the recurrence never divides by
    // 0.
    constexpr double kTiny = 1e-300;
    double c = 1;
    double d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < kTiny)
        d = kTiny;
    d = 1 / d;
    double h = d;
    // Each round applies the even term and then the odd term of the fraction. The loop stops when
    // a round's factor is within 1e-15 of 1, or after 300 rounds, and returns the value reached.
    for (int m = 1; m <= 300; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < kTiny)
            d = kTiny;
        c = 1 + aa / c;
        if (std::fabs(c) < kTiny)
            c = kTiny;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + aa * d;
        if (std::fabs(d) < kTiny)
            d = kTiny;
        c = 1 + aa / c;
        if (std::fabs(c) < kTiny)
            c = kTiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < 1e-15)
            break;
    }
    return h;
}

double incompleteBeta(double a, double b, double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // front is x^a (1-x)^b / B(a,b), worked out in logarithms so that large a or b do not
    // overflow.
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log(1 - x));
    // The fraction converges quickly only below (a+1)/(a+b+2); above that point the symmetry
    // I_x(a,b) = 1 - I_(1-x)(b,a) is used.
    if (x < (a + 1) / (a + b + 2))
        return front * betaContinuedFraction(a, b, x) / a;
    return 1 - front * betaContinuedFraction(b, a, 1 - x) / b;
}

double studentTCdf(double t, int df)
{
    const double v = df;
    const double tail = 0.5 * incompleteBeta(v / 2, 0.5, v / (v + t * t));
    return t >= 0 ? 1 - tail : tail;
}

std::string number2(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    // snprintf prints a tiny negative such as -0.001 as "-0.00"; it is shown as "0.00" instead.
    return s == "-0.00" ? "0.00" : s;
}

std::string optionalNumber2(const std::optional<double>& value)
{
    return value ? number2(*value) : std::string();
}

} // namespace

const char* scaleColumnName(Scale scale)
{
    return kColumnNames[scale];
}

const char* scaleTitle(Scale scale)
{
    return kTitles[scale];
}

std::optional<Day> parseDay(std::string_view text)
{
    // Both forms need exactly 10 characters after trimming and digits in every numeric slot;
    // makeDay then checks the calendar, so "02/29/2025" has the right shape but gives nullopt.
    const std::string t = trimmed(text);
    const std::string_view v = t;
    if (v.size() == 10 && v[2] == '/' && v[5] == '/' && allDigits(v.substr(0, 2)) && allDigits(v.substr(3, 2)) &&
        allDigits(v.substr(6, 4)))
        return makeDay(toInt(v.substr(6, 4)), toInt(v.substr(0, 2)), toInt(v.substr(3, 2)));
    if (v.size() == 10 && v[4] == '-' && v[7] == '-' && allDigits(v.substr(0, 4)) && allDigits(v.substr(5, 2)) &&
        allDigits(v.substr(8, 2)))
        return makeDay(toInt(v.substr(0, 4)), toInt(v.substr(5, 2)), toInt(v.substr(8, 2)));
    return std::nullopt;
}

std::string dayText(Day day)
{
    char text[16];
    // Unpacks yyyymmdd: 20260630 gives month 6, day 30 and year 2026, printed as 06/30/2026.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", (day / 100) % 100, day % 100, day / 10000);
    return text;
}

double studentTQuantile(double p, int df)
{
    // Written as !(p > 0 && p < 1) so that a NaN p is refused as well.
    if (df < 1 || !(p > 0 && p < 1))
        throw Error("Student t quantile asked for p " + std::to_string(p) + " and " + std::to_string(df) +
                    " degrees of freedom.");
    // The distribution is symmetric, so a lower quantile is the negated upper one, and the search
    // below handles only p >= 0.5, where the answer is at least 0.
    if (p < 0.5)
        return -studentTQuantile(1 - p, df);
    double low = 0;
    double high = 1;
    // Doubles the upper bound until the CDF reaches p. For p 0.975 and df 1, whose quantile is
    // about 12.71, high grows from 1 to 16.
    while (studentTCdf(high, df) < p)
        high *= 2;
    // Bisection ends when the bracket is narrower than 1e-12, or after 200 halvings.
    for (int i = 0; i < 200 && high - low > 1e-12; ++i) {
        const double middle = (low + high) / 2;
        (studentTCdf(middle, df) < p ? low : high) = middle;
    }
    return (low + high) / 2;
}

OutcomesFigures computeOutcomes(const std::vector<OutcomePair>& pairs)
{
    OutcomesFigures figures;
    figures.pairs = static_cast<int>(pairs.size());
    // Counts pairs where either test is missing or invalid. A pair left out of one scale only
    // because that scale was not scored is counted in that scale's invalid, not here.
    for (const OutcomePair& pair : pairs)
        if (!pair.pretest || !pair.posttest || !pair.pretest->valid() || !pair.posttest->valid())
            ++figures.invalidPairs;

    for (Scale scale : kAllScales) {
        ScaleOutcome out;
        out.scale = scale;
        std::vector<double> before;
        std::vector<double> after;
        std::vector<double> change;
        before.reserve(pairs.size());
        after.reserve(pairs.size());
        change.reserve(pairs.size());
        for (const OutcomePair& pair : pairs) {
            const bool usable = pair.pretest && pair.posttest && pair.pretest->valid() && pair.posttest->valid() &&
                                pair.pretest->scored(scale) && pair.posttest->scored(scale);
            if (!usable) {
                ++out.invalid;
                continue;
            }
            const int pre = pair.pretest->percentile[scale];
            const int post = pair.posttest->percentile[scale];
            before.push_back(pre);
            after.push_back(post);
            // Change is post minus pre: 70 before and 55 after gives -15.
            change.push_back(post - pre);
            switch (changeBandOf(comparisonIndex(pre, post))) {
            case ChangeBand::Improved:
                ++out.improved;
                break;
            case ChangeBand::Unchanged:
                ++out.unchanged;
                break;
            case ChangeBand::Worsened:
                ++out.worsened;
                break;
            }
        }
        out.pairs = static_cast<int>(change.size());
        out.preMean = mean(before);
        out.postMean = mean(after);
        out.preMedian = median(before);
        out.postMedian = median(after);
        out.meanChange = mean(change);
        // With a single pair the changes have no degrees of freedom, so the interval and effect
        // size stay unset.
        if (out.pairs >= 2) {
            double squares = 0;
            for (double d : change)
                squares += (d - out.meanChange) * (d - out.meanChange);
            // Sample standard deviation over n-1; the half-width is t(0.975, n-1)·sd/√n. Example:
            // changes -10 and -20 give mean -15, sd ≈ 7.07, t ≈ 12.71 and half-width ≈ 63.5.
            const double sd = std::sqrt(squares / (out.pairs - 1));
            const double half = studentTQuantile(0.975, out.pairs - 1) * sd / std::sqrt(static_cast<double>(out.pairs));
            out.ciLow = out.meanChange - half;
            out.ciHigh = out.meanChange + half;
            // When every change is the same, sd is 0 and the effect size stays unset instead of
            // dividing by zero.
            if (sd > 0)
                out.effectSize = out.meanChange / sd;
        }
        figures.scales.push_back(out);
    }
    return figures;
}

OutcomesReport collectOutcomes(Session& session, std::optional<Day> from, std::optional<Day> to)
{
    OutcomesReport report;
    report.from = from;
    report.to = to;
    report.agency = cp1252ToUtf8(session.settings.read("Agency", "Name", ""));
    const ScoringTables tables = LoadScoringTables(session.paths.home);

    std::vector<OutcomePair> pairs;
    // position counts every record read, including skipped ones, so it stays the record number in
    // the file given to scoreClient.
    int position = 0;
    for (const ClientRecord& post : RecordFile(session.paths.posttestFile).readAll()) {
        ++position;
        if (post.TAdmin.trimmed() != "2")
            continue;
        // With no period every posttest counts; with a period, a TestDate that does not parse is
        // left out too.
        if (from || to) {
            const auto day = parseDay(post.TestDate.str());
            if (!day || (from && *day < *from) || (to && *day > *to))
                continue;
        }
        ++report.posttests;
        // Only the first database row with this ID is used.
        const auto row = session.database.findFirstBySSN(post.SSN.trimmed());
        if (!row) {
            ++report.withoutPretest;
            continue;
        }
        OutcomePair pair;
        // A scoring error leaves both sides empty. The pair is still added, so computeOutcomes
        // counts it in invalidPairs and in each scale's invalid.
        try {
            const ClientScores scores = scoreClient(tables, post, &row->record, position);
            pair.pretest = scores.pretest;
            pair.posttest = scores.own;
        } catch (const Error&) {
            // Counted with the invalid pairs.
        }
        pairs.push_back(pair);
    }
    report.figures = computeOutcomes(pairs);
    return report;
}

std::string periodText(const OutcomesReport& report)
{
    if (report.from && report.to)
        return dayText(*report.from) + " to " + dayText(*report.to);
    if (report.from)
        return "from " + dayText(*report.from);
    if (report.to)
        return "up to " + dayText(*report.to);
    return "all test dates";
}

std::string outcomesCsv(const OutcomesFigures& figures)
{
    CsvWriter out;
    out.row({"scale", "pairs", "pre_mean", "post_mean", "mean_change", "ci_low", "ci_high", "effect_size", "improved",
             "unchanged", "worsened", "invalid", "pre_median", "post_median"});
    for (const ScaleOutcome& s : figures.scales) {
        // With no usable pair the means and medians are written blank rather than 0; the interval
        // and effect size are blank whenever they were not computed.
        const bool any = s.pairs > 0;
        out.row({kColumnNames[s.scale], std::to_string(s.pairs), any ? number2(s.preMean) : "",
                 any ? number2(s.postMean) : "", any ? number2(s.meanChange) : "", optionalNumber2(s.ciLow),
                 optionalNumber2(s.ciHigh), optionalNumber2(s.effectSize), std::to_string(s.improved),
                 std::to_string(s.unchanged), std::to_string(s.worsened), std::to_string(s.invalid),
                 any ? number2(s.preMedian) : "", any ? number2(s.postMedian) : ""});
    }
    return out.take();
}

} // namespace olp
