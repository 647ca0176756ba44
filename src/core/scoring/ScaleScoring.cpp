/*
 * Scores one administration of a client test and converts it to percentiles, working on one shared
 * ScoringState. scoreCurrentRecord runs the fixed order: reset, read the test type, LoadAnswers
 * (checks the answers, trims fields back into the record, carries a pretest's Truthfulness raw
 * points into a posttest), ScoreAdministration (item, Stress Coping and court raw points) and
 * ConvertPercentiles (norm lookup, truth correction, caps and minimums). Every raw-point sum
 * passes through a 16-bit check that throws olp::Error instead of wrapping. ConvertPercentiles
 * needs ScoreAdministration's omitted and deviant counts of the same administration, because those
 * counts have no administration column.
 */
#include "core/scoring/ScaleScoring.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Error.h"
#include "core/records/RecordStore.h"
#include "core/testdef/TestDefinition.h"
#include "core/util/Text.h"

namespace olp {

namespace {

using TestSpec::InRange;

// Truthfulness raw points written in place of the real score when too many section-1 answers are
// True.
constexpr int kTruthMarker = 99;
// The whole part of 88 x 0.95: more True answers in section 1 than this is invalid.
constexpr int kMostTrueAnswers = 83;

// Stress Coping items: an answer in group A adds to the numerator sum, in group B to the
// denominator sum; raw points are sumA * 60 / sumB.
constexpr std::array<int, 15> kStressGroupA = {89, 90, 92, 96, 97, 98, 101, 104, 106, 108, 109, 112, 114, 115, 117};
constexpr std::array<int, 15> kStressGroupB = {91, 93, 94, 95, 99, 100, 102, 103, 105, 107, 110, 111, 113, 116, 118};

// Key-item entries of scales 2-5: Alcohol 1-13, Control 14-25, Drugs 26-41, Violence 42-59.
struct EntryRange
{
    // Entry numbers into tables.KeyItems, both inclusive; first greater than last gives an empty
    // range.
    int first;
    int last;
};
// Pairs in scale order 1-6; scales 1 and 6 get {0, -1}, so applyKeyItemMinimum reads no key items
// for them.
constexpr PerScale<EntryRange> kKeyItemRange = {0, -1, 1, 13, 14, 25, 26, 41, 42, 59, 0, -1};

// 16-bit arithmetic: a result beyond it stops scoring instead of wrapping.
std::int16_t checked16(long value, const char* what)
{
    // The sum arrives as a long, so it is checked before it ever fits 16 bits; the thrown error
    // names the table file as the place to correct.
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        throw Error(std::string("Scoring overflow: ") + what + " reached " + std::to_string(value) +
                        ", beyond 16 bits. The scoring table file OLPPPB1.TXT holds values too large; correct it.",
                    "OLPPPB1.TXT");
    // The range check above makes this cast keep the value unchanged.
    return static_cast<std::int16_t>(value);
}

void add16(std::int16_t& target, long amount, const char* what)
{
    // The target is widened before adding so the sum cannot wrap ahead of the check.
    target = checked16(static_cast<long>(target) + amount, what);
}

// Court fields in the order of ScoringState::court.
enum CourtField : int
{
    // Numbered from 1 so each enumerator is also the index into ScoringState::court.
    kFirstConviction = 1,
    kTotalArrests,
    kDomesticArrests,
    kAlcoholArrests,
    kDrugArrests,
    kAssaultArrests
};

int courtValue(const ScoringState& state, CourtField field)
{
    // A blank or non-numeric court field reads as 0, which matches no court rule.
    return numericValue(state.court[field]);
}

// Younger ages at first conviction earn more points: age 16 gives 4, age 30 gives 1.
int firstConvictionPoints(int age)
{
    if (InRange(age, 1, 14))
        return 5;
    if (InRange(age, 15, 16))
        return 4;
    if (InRange(age, 17, 18))
        return 3;
    if (InRange(age, 19, 20))
        return 2;
    if (InRange(age, 21, 99))
        return 1;
    // Outside 1-99 the age itself comes back, so a blank field (0) adds no points.
    return age;
}

// Example: first conviction at 16 (4), 3 arrests (3), 2 domestic (4), 4 assault ((4-1)*2 = 6)
// gives 17 points.
int violenceCourtPoints(const ScoringState& state)
{
    const int total = courtValue(state, kTotalArrests);
    const int domestic = courtValue(state, kDomesticArrests);
    const int assault = courtValue(state, kAssaultArrests);
    int points = firstConvictionPoints(courtValue(state, kFirstConviction));
    points += total >= 5 ? 5 : total;
    points += std::min(domestic * 2, 10);
    // Up to 2 assault arrests count one point each; from 3 on, each after the first counts two,
    // capped at 8.
    points += assault > 2 ? std::min((assault - 1) * 2, 8) : assault;
    return points;
}

// One row of a court-history chain: a count condition and its minimum.
struct CourtRule
{
    // A count of 0 matches no rule in any chain, so no arrests never raises a percentile.
    int count;   // the count this rule matches
    bool orMore; // ... or any count above it
    int minimum;
};

// Applies the first rule of the chain whose condition holds. Raises only, and flags
// only when it raised.
void applyCourtChain(ScoringState& state, Scale scale, Administration administration, int count,
                     std::initializer_list<CourtRule> chain)
{
    // Rules are tried in list order; the first one that matches ends the chain even if it raises
    // nothing.
    for (const CourtRule& rule : chain) {
        if (count == rule.count || (rule.orMore && count > rule.count)) {
            std::int16_t& p = state.percentile[scale][administration];
            if (p < rule.minimum) {
                p = static_cast<std::int16_t>(rule.minimum);
                state.courtMinimumFlag[scale] = 1;
            }
            return;
        }
    }
}

// Each scale's count is stored in courtCounts only when positive, so a count field stays 0
// otherwise. Example: 3 alcohol arrests raise an Alcohol percentile below 43 to 43; 7 arrests
// match {5, or more} and raise it to 73.
void courtMinimums(ScoringState& state, Scale s, Administration a)
{
    CourtCounts& counts = state.courtCounts;
    if (s == Scale::Alcohol) {
        const int alcohol = courtValue(state, kAlcoholArrests);
        if (alcohol > 0)
            counts.alcoholArrests = static_cast<std::int16_t>(alcohol);
        applyCourtChain(state, s, a, alcohol,
                        {{1, false, 29}, {2, false, 37}, {3, false, 43}, {4, false, 66}, {5, true, 73}});
    } else if (s == Scale::Drugs) {
        const int drugs = courtValue(state, kDrugArrests);
        if (drugs > 0)
            counts.drugArrests = static_cast<std::int16_t>(drugs);
        applyCourtChain(state, s, a, drugs, {{1, false, 36}, {2, false, 44}, {3, false, 66}, {4, true, 73}});
    } else if (s == Scale::Violence) {
        const int domestic = courtValue(state, kDomesticArrests);
        const int assault = courtValue(state, kAssaultArrests);
        const int total = courtValue(state, kTotalArrests);
        if (domestic > 0)
            counts.domesticArrests = static_cast<std::int16_t>(domestic);
        if (assault > 0)
            counts.assaultArrests = static_cast<std::int16_t>(assault);
        if (total > 0)
            counts.totalArrests = static_cast<std::int16_t>(total);
        // The four Violence chains run in turn and each only raises, so the highest minimum among
        // them stands. Example: 2 domestic and 1 assault give 68, 45 and 70 (sum 3), so at least
        // 70.
        applyCourtChain(state, s, a, domestic, {{1, false, 46}, {2, false, 68}, {3, false, 72}, {4, true, 88}});
        applyCourtChain(state, s, a, assault, {{1, false, 45}, {2, false, 67}, {3, false, 71}, {4, true, 87}});
        if (domestic > 0 && assault > 0)
            applyCourtChain(state, s, a, domestic + assault,
                            {{2, false, 66}, {3, false, 70}, {4, false, 83}, {5, true, 91}});
        applyCourtChain(state, s, a, total,
                        {{1, false, 26},
                         {2, false, 36},
                         {3, false, 40},
                         {4, false, 48},
                         {5, false, 58},
                         {6, false, 68},
                         {7, false, 78},
                         {8, true, 88}});
    }
}

// Minimum-percentile rule column (1-12) for the counts of deviant key-item answers,
// 0 when none applies.
int keyItemColumn(int count2, int count3)
{
    // Counts are of key items that earned 2 and 3 points. Examples: one 3-point item gives column
    // 1; one 2-point item alone gives 0; one 2-point and two 3-point items (total 3) give column
    // 5; ten or more give 12.
    const int total = count2 + count3;
    if (count3 == 1 && total == 1)
        return 1;
    if (count2 == 2 && total == 2)
        return 2;
    if (count3 == 1 && total == 2)
        return 3;
    if (count3 == 2 && total == 2)
        return 4;
    if (total >= 3)
        return std::min(total + 2, 12);
    return 0;
}

// Maps the Truthfulness percentile to a TruthCorrection column; below 10 returns 0 and no
// correction applies. Percentiles of 95 and above never reach here because applyTruthCorrection
// handles them first.
int truthColumn(int percentile)
{
    if (InRange(percentile, 10, 19))
        return 1;
    if (InRange(percentile, 20, 29))
        return 2;
    if (InRange(percentile, 30, 39))
        return 3;
    if (InRange(percentile, 40, 49))
        return 4;
    if (InRange(percentile, 50, 55))
        return 4; // the 50-55 band shares column 4
    if (InRange(percentile, 56, 59))
        return 5;
    if (InRange(percentile, 60, 69))
        return 6;
    if (InRange(percentile, 70, 79))
        return 7;
    if (InRange(percentile, 80, 89))
        return 8;
    if (InRange(percentile, 90, 94))
        return 9;
    return 0;
}

std::string describeBadAnswer(const char* whose, std::string_view responses)
{
    // Stops at the end of the string too, so a short response string is scanned only as far as it
    // goes.
    for (int item = 1; item <= kItemCount && item <= static_cast<int>(responses.size()); ++item) {
        if (TestSpec::answerOf(responses, item) > 4)
            return std::string("The answers of ") + whose + " hold \"" + responses[static_cast<std::size_t>(item - 1)] +
                   "\" for item " + std::to_string(item) +
                   "; answers are 0 to 4. Correct the answers with grid entry, then score again.";
    }
    // An empty text means every scanned answer is 0-4; callers test for emptiness.
    return {};
}

// Fills all kItemCount items of one administration column, overwriting what the column held.
void fillAnswers(ScoringState& state, std::string_view responses, Administration administration)
{
    for (int item = 1; item <= kItemCount; ++item)
        state.Answers[item][administration] = static_cast<std::int16_t>(TestSpec::answerOf(responses, item));
}

// Writes the trimmed text back into the field, so the record itself changes, and returns the same
// text for the state.
template <std::size_t N> std::string trimBack(FixedText<N>& field)
{
    std::string value = field.trimmed();
    field = value;
    return value;
}

// --- the steps of ScoreAdministration ------------------------------------------------

void clearResults(ScoringState& state, Administration a)
{
    // Clears omitted and deviant counts for all scales, so these counts always describe only the
    // administration scored last.
    for (Scale s : kAllScales) {
        state.omittedCount[s] = 0;
        state.deviantCount[s] = 0;
        state.rawPoints[s][a] = 0;
        state.percentile[s][a] = 0;
    }
}

// Points of one answer: the digit at the item's position in the answer's point string.
int answerPoints(const ScoringTables& tables, int item, int answer)
{
    // Section 0 means the item lies in no section; such an item, like an answer outside 0-4, earns
    // nothing.
    const int section = TestSpec::sectionOfItem(item);
    if (section == 0 || !InRange(answer, 0, 4))
        return 0;
    const std::string& pointString = tables.AnswerPoints[section][answer];
    const auto position = static_cast<std::size_t>(TestSpec::positionInSection(item));
    // A point string shorter than the item's position yields 0 points rather than reading past its
    // end.
    if (position > pointString.size())
        return 0;
    const char c = pointString[position - 1];
    // Any character other than a digit counts 0 points.
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

// Scales 1-5 from their table items; an item listed in two scales counts in each.
void scoreScaleItems(ScoringState& state, const ScoringTables& tables, Administration a)
{
    for (Scale s : kTabledScales) {
        // Entry 0 of a scale's row holds how many item numbers follow in entries 1 to count.
        const int count = tables.ScaleItems[s][0];
        for (int k = 1; k <= count; ++k) {
            // A table item outside 1-147 (the reader refuses one) scores as unanswered.
            const int item = tables.ScaleItems[s][k];
            const bool known = PerItem<int>::contains(item);
            const int answer = known ? state.Answers[item][a] : 0;
            // An unanswered item still goes through answerPoints with answer 0, so its points come
            // from the answer-0 point string.
            if (answer == 0)
                ++state.omittedCount[s];
            const int points = answerPoints(tables, item, answer);
            if (known)
                state.ItemPoints[item][a] = static_cast<std::int16_t>(points);
            add16(state.rawPoints[s][a], points, "raw points");
            if (points > 0)
                ++state.deviantCount[s];
        }
    }
}

// Item 146 scores in Alcohol and Drugs; its answer rules one of them out again.
void takeBackItem146(ScoringState& state, Administration a)
{
    // Answer 1 removes 2 points from Drugs, answer 2 removes them from Alcohol; any other answer
    // leaves both scales as scored.
    const int answer146 = state.Answers[146][a];
    if (answer146 == 1) {
        add16(state.rawPoints[Scale::Drugs][a], -2, "raw points");
        --state.deviantCount[Scale::Drugs];
    } else if (answer146 == 2) {
        add16(state.rawPoints[Scale::Alcohol][a], -2, "raw points");
        --state.deviantCount[Scale::Alcohol];
    }
}

// A posttest cannot look much more truthful than its pretest: the excess over the
// carried score is cut to 1, 3 or 5 points.
void limitPosttestTruthfulness(ScoringState& state)
{
    // Reads state.carriedScore, so LoadAnswers must have set it before a posttest is scored.
    std::int16_t& raw = state.rawPoints[Scale::Truthfulness][Administration::Posttest];
    const int carried = state.carriedScore;
    const int excess = raw - carried;
    // Example: carried 20, posttest raw 30, excess 10 lies in 8-14, so raw becomes 23. An excess
    // of 0 or less, or above 64, leaves the raw points unchanged.
    if (InRange(excess, 1, 7))
        raw = checked16(carried + 1L, "Truthfulness raw points");
    else if (InRange(excess, 8, 14))
        raw = checked16(carried + 3L, "Truthfulness raw points");
    else if (InRange(excess, 15, 64))
        raw = checked16(carried + 5L, "Truthfulness raw points");
}

// Stress Coping: an unanswered item counts as the calm end of its group.
void scoreStressCoping(ScoringState& state, Administration a)
{
    int sumA = 0;
    int sumB = 0;
    for (int item : kStressGroupA) {
        const int answer = state.Answers[item][a];
        if (answer == 0)
            ++state.omittedCount[Scale::StressCoping];
        // An omitted group-A item adds 1 and an omitted group-B item adds 4, so omissions pull the
        // ratio down. Example: all 30 items answered 2 gives 30 * 60 / 30 = 60; all omitted gives
        // 15 * 60 / 60 = 15.
        sumA += answer == 0 ? 1 : answer;
    }
    for (int item : kStressGroupB) {
        const int answer = state.Answers[item][a];
        if (answer == 0)
            ++state.omittedCount[Scale::StressCoping];
        sumB += answer == 0 ? 4 : answer;
    }
    // Integer division truncates the ratio; if sumB is not positive the raw points keep the 0 that
    // clearResults wrote.
    if (sumB > 0)
        state.rawPoints[Scale::StressCoping][a] = checked16(sumA * 60L / sumB, "Stress Coping raw points");
    // A fixed count of 9 meets the deviantCount >= 2 test in applyTruthCorrection, so Stress
    // Coping is always truth-corrected.
    state.deviantCount[Scale::StressCoping] = 9;
}

void addCourtPoints(ScoringState& state, Administration a)
{
    // Alcohol and Drugs arrests add one point each, at most 10; Violence adds the combined court
    // points.
    add16(state.rawPoints[Scale::Alcohol][a], std::min(courtValue(state, kAlcoholArrests), 10), "raw points");
    add16(state.rawPoints[Scale::Drugs][a], std::min(courtValue(state, kDrugArrests), 10), "raw points");
    add16(state.rawPoints[Scale::Violence][a], violenceCourtPoints(state), "raw points");
}

// Nearly every True/False item answered True marks the Truthfulness score invalid.
void markTooManyTrue(ScoringState& state, Administration a)
{
    int trueAnswers = 0;
    // Items 1 to the end of section 1 are the True/False items; answer 1 counts as True.
    for (int item = 1; item <= TestSpec::kSectionBounds[1]; ++item)
        if (state.Answers[item][a] == 1)
            ++trueAnswers;
    // Runs after every other step, so the marker replaces all Truthfulness points, including the
    // posttest limit above.
    if (trueAnswers > kMostTrueAnswers)
        state.rawPoints[Scale::Truthfulness][a] = kTruthMarker;
}

// --- the steps of ConvertPercentiles --------------------------------------------------

// The norm tables of a client: race group 1-3 and gender group 1-2.
struct NormGroup
{
    int race;
    int gender;
};

NormGroup normGroupOf(const ScoringState& state)
{
    // Codes beyond the two norm groups use the male tables, as sex code 0 does.
    const int gender = numericValue(state.demographic[4]) == 2 ? 2 : 1;
    // Codes 0 and 4 and above use the Caucasian tables.
    int race = numericValue(state.demographic[5]);
    // Negative codes also fall back to the Caucasian tables.
    if (race == 0 || race >= 4 || race < 0)
        race = 1;
    return {race, gender};
}

// A raw score beyond its row, or a scale with 4 or more omitted items, gets 99.
std::int16_t lookupPercentile(const ScoringState& state, const ScoringTables& tables, Scale s, Administration a,
                              NormGroup group)
{
    const int raw = state.rawPoints[s][a];
    // PercentileLength is the last raw score the row holds; the omitted count must come from
    // scoring this same administration.
    if (raw > tables.PercentileLength[s][group.race][group.gender] || state.omittedCount[s] >= 4)
        return 99;
    // A negative raw score, possible after truth corrections, maps to percentile 0 instead of
    // indexing the table.
    return raw < 0 ? std::int16_t{0} : tables.PercentileTable[s][raw][group.race][group.gender];
}

// Scales with only one or two deviant answers stay low.
std::int16_t capByDeviantCount(std::int16_t p, int deviantCount)
{
    // Example: a table percentile of 50 with exactly 2 deviant items becomes 38; with 1 item it
    // becomes 28.
    if (p > 38 && deviantCount == 2)
        return 38;
    if (p > 28 && deviantCount == 1)
        return 28;
    return p;
}

// Corrects scales 2-6 by the Truthfulness percentile. At 95 or more every other scale
// becomes 99 and conversion ends: returns false then.
bool applyTruthCorrection(ScoringState& state, const ScoringTables& tables, Administration a)
{
    // Truthfulness is first in kTabledScales, so its percentile is final here and the corrections
    // change raw points of scales 2-6 before those scales are looked up.
    const int truth = state.percentile[Scale::Truthfulness][a];
    if (truth >= 95) {
        for (Scale k : kCorrectedScales) {
            state.percentile[k][a] = 99;
            // Column 10 of TruthCorrection is the correction applied only with an invalid
            // Truthfulness percentile.
            add16(state.rawPoints[k][a], tables.TruthCorrection[k][10], "corrected raw points");
        }
        // The early return keeps the 99 percentiles from being overwritten by the lookups of
        // scales 2-6 and of Stress Coping.
        return false;
    }
    const int column = truthColumn(truth);
    if (column > 0)
        for (Scale k : kCorrectedScales)
            if (state.deviantCount[k] >= 2)
                add16(state.rawPoints[k][a], tables.TruthCorrection[k][column], "corrected raw points");
    return true;
}

// Deviant two- and three-point answers among the scale's key items raise it to a minimum.
void applyKeyItemMinimum(ScoringState& state, const ScoringTables& tables, Scale s, Administration a)
{
    int count2 = 0;
    int count3 = 0;
    // Counts use ItemPoints written by scoreScaleItems for this administration; an item number
    // outside the item range counts as no points.
    for (int e = kKeyItemRange[s].first; e <= kKeyItemRange[s].last; ++e) {
        const int item = tables.KeyItems[e];
        const int points = PerItem<int>::contains(item) ? state.ItemPoints[item][a] : 0;
        if (points == 2)
            ++count2;
        else if (points == 3)
            ++count3;
    }
    const int column = keyItemColumn(count2, count3);
    std::int16_t& p = state.percentile[s][a];
    // Only raises: a percentile already at or above the column's minimum is kept.
    if (column > 0 && p < tables.MinimumPercentiles[s][column])
        p = tables.MinimumPercentiles[s][column];
}

// Stress Coping has its own bands of raw points; a score in no band keeps 0.
void convertStressCoping(ScoringState& state, const ScoringTables& tables, Administration a, NormGroup group)
{
    const int raw = state.rawPoints[Scale::StressCoping][a];
    std::int16_t& p = state.percentile[Scale::StressCoping][a];
    // Zero raw points, as left when sumB is not positive, give percentile 99.
    if (raw <= 0) {
        p = 99;
        return;
    }
    for (int b = 1; b <= ScoringTables::kStressCopingBands; ++b) {
        // Band b covers raw points above cut b up to and including cut b+1; a raw score in no band
        // keeps the 0 from clearResults, and percentileFromDistribution is then not written.
        if (tables.StressCopingCuts[b] < raw && raw <= tables.StressCopingCuts[b + 1]) {
            p = tables.StressCopingPercentiles[group.race][b][group.gender];
            state.percentileFromDistribution[Scale::StressCoping] = p;
            return;
        }
    }
}

} // namespace

// Blanks are dropped from anywhere in the text, so "1 2" reads as 12; reading stops at the first
// other character.
std::int16_t numericValue(std::string_view text)
{
    std::string compact;
    for (char c : text)
        if (c != ' ' && c != '\t')
            compact += c;
    std::size_t i = 0;
    bool negative = false;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-'))
        negative = compact[i++] == '-';
    double value = 0;
    while (i < compact.size() && compact[i] >= '0' && compact[i] <= '9')
        value = value * 10 + (compact[i++] - '0');
    if (i < compact.size() && compact[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < compact.size() && compact[i] >= '0' && compact[i] <= '9') {
            value += (compact[i++] - '0') * scale;
            scale /= 10;
        }
    }
    // nearbyint uses the current rounding mode, by default half to even: "2.5" gives 2 and "3.5"
    // gives 4.
    value = std::nearbyint(negative ? -value : value);
    // Record fields are two or three characters wide, so this bound is never reached
    // by a record; it keeps a caller's longer text from wrapping.
    return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}

// Only the trimmed texts "1" and "2" are accepted; the error names the record number the caller
// passes.
Administration administrationOf(const ClientRecord& record, int recordNumber)
{
    const std::string type = record.TAdmin.trimmed();
    if (type == "1")
        return Administration::Pretest;
    if (type == "2")
        return Administration::Posttest;
    throw Error("Record " + std::to_string(recordNumber) + " has the test type \"" + type +
                    "\"; only 1 (pretest) and 2 (posttest) can be scored.",
                "TAdmin");
}

// Keeps the first two characters: 45 gives "45", 123 gives "12", -7 gives "-7".
std::string carriedScoreText(int truthfulnessRaw)
{
    return std::to_string(truthfulnessRaw).substr(0, 2);
}

// Returns whether the record differs from its state before trimming, so a field that trimming
// changed also counts as a change.
bool loadAnswersFrom(ScoringState& state, const ScoringTables& tables, ClientRecord& record,
                     const ClientRecord& pretest, Administration administration)
{
    // Checked first so that a refused record is left exactly as it was.
    std::string fault = describeBadAnswer("this record", record.Responses.str());
    if (fault.empty() && administration == Administration::Posttest)
        fault = describeBadAnswer("the pretest", pretest.Responses.str());
    if (!fault.empty())
        throw Error(fault, "Responses");

    // Copy taken before any trimming, for the comparison that decides the save.
    const ClientRecord before = record;
    state.demographic[1] = trimBack(record.Name);
    state.demographic[2] = trimBack(record.SSN);
    state.demographic[3] = trimBack(record.Age);
    state.demographic[4] = trimBack(record.Gender);
    state.demographic[5] = trimBack(record.Race);
    state.demographic[6] = trimBack(record.Education);
    state.demographic[7] = trimBack(record.Marital);
    state.demographic[8] = trimBack(record.TestDate);
    state.demographic[9] = trimBack(record.TAdmin);
    state.court[kFirstConviction] = trimBack(record.FirstConviction);
    state.court[kTotalArrests] = trimBack(record.TotalArrests);
    state.court[kDomesticArrests] = trimBack(record.DomesticArrests);
    state.court[kAlcoholArrests] = trimBack(record.AlcoholArrests);
    state.court[kDrugArrests] = trimBack(record.DrugArrests);
    state.court[kAssaultArrests] = trimBack(record.AssaultArrests);

    // The pretest slot is filled from the pretest copy even when a pretest is scored, and a blank
    // copy leaves it as that copy's text.
    state.responses[Administration::Pretest] = pretest.Responses.str();
    state.responses[Administration::Posttest] = record.Responses.str();

    bool carried = false;
    if (administration == Administration::Posttest) {
        // Used as the carried score when the pretest copy's name differs from the record's name.
        state.carriedScore = numericValue(record.CarriedScore.str());
        fillAnswers(state, pretest.Responses.str(), Administration::Pretest);
        // Names are compared as the whole fixed-width fields, after the record's own name was
        // trimmed back above.
        if (pretest.Name == record.Name) {
            // Scoring the pretest fills its columns of rawPoints, percentile and ItemPoints, and
            // leaves omitted and deviant counts that the posttest scoring clears later.
            ScoreAdministration(state, tables, Administration::Pretest);
            record.CarriedScore = carriedScoreText(state.rawPoints[Scale::Truthfulness][Administration::Pretest]);
            // Read back from the two-character text, so a three-digit raw score carries as its
            // first two digits.
            state.carriedScore = numericValue(record.CarriedScore.str());
            carried = record != before;
        }
        // Posttest answers are filled only after the pretest scoring, which reads just the pretest
        // column.
        fillAnswers(state, record.Responses.str(), Administration::Posttest);
    } else {
        fillAnswers(state, record.Responses.str(), administration);
        state.carriedScore = numericValue(record.CarriedScore.str());
    }
    return carried;
}

// The record is saved only when loadAnswersFrom reports a change; its exceptions leave the store
// unsaved.
void LoadAnswers(ScoringState& state, const ScoringTables& tables, RecordStore& store, Administration administration)
{
    // A record that scoring left as it was needs no save: the file holds it.
    if (loadAnswersFrom(state, tables, store.current(), store.pretestCopy, administration))
        store.SaveClientRecord(store.currentRecord());
    // Set on every run, so the report always names the record scored last.
    state.reportedRecord = store.currentRecord();
}

void ScoreAdministration(ScoringState& state, const ScoringTables& tables, Administration a)
{
    // Order matters: the item-146 take-back adjusts item sums, the posttest limit needs final item
    // points, Stress Coping overwrites its raw points, court points come after items, and the
    // True-answer marker runs last.
    clearResults(state, a);
    scoreScaleItems(state, tables, a);
    takeBackItem146(state, a);
    if (a == Administration::Posttest)
        limitPosttestTruthfulness(state);
    scoreStressCoping(state, a);
    addCourtPoints(state, a);
    markTooManyTrue(state, a);
}

void ConvertPercentiles(ScoringState& state, const ScoringTables& tables, Administration a)
{
    // Cleared for every tabled scale before the first early return can happen, so flags from a
    // previous run never survive.
    for (Scale s : kTabledScales)
        state.courtMinimumFlag[s] = 0;
    const NormGroup group = normGroupOf(state);

    // For each scale: table lookup, then the deviant-count cap, then the distribution percentile
    // is kept, and only afterwards do key-item and court minimums raise it.
    for (Scale s : kTabledScales) {
        std::int16_t& p = state.percentile[s][a];
        p = lookupPercentile(state, tables, s, a, group);
        if (s == Scale::Truthfulness) {
            if (!applyTruthCorrection(state, tables, a))
                return;
            continue;
        }
        p = capByDeviantCount(p, state.deviantCount[s]);
        state.percentileFromDistribution[s] = p;
        applyKeyItemMinimum(state, tables, s, a);
        courtMinimums(state, s, a);
    }
    // Reached only when Truthfulness is below 95.
    convertStressCoping(state, tables, a, group);
}

// Uses a fresh state, so no carried score limits this pretest scoring and no other state is
// touched.
std::int16_t pretestTruthfulnessRaw(const ScoringTables& tables, const ClientRecord& pretest)
{
    const std::string fault = describeBadAnswer("the pretest", pretest.Responses.str());
    if (!fault.empty())
        throw Error(fault, "Responses");
    // A default state gives blank demographics and court fields, so no court points enter these
    // raw points.
    ScoringState state;
    fillAnswers(state, pretest.Responses.str(), Administration::Pretest);
    ScoreAdministration(state, tables, Administration::Pretest);
    return state.rawPoints[Scale::Truthfulness][Administration::Pretest];
}

Administration scoreCurrentRecord(ScoringState& state, const ScoringTables& tables, RecordStore& store)
{
    // Set-up and the test-type check come before LoadAnswers, so a record with a bad TAdmin is
    // refused unchanged.
    state.SetupTestTables();
    const Administration administration = administrationOf(store.current(), store.currentRecord());
    LoadAnswers(state, tables, store, administration);
    ScoreAdministration(state, tables, administration);
    ConvertPercentiles(state, tables, administration);
    return administration;
}

} // namespace olp
