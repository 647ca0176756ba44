/*
 * Scores one client record against the scoring tables and maps a change index to a band.
 * scoreClient works on copies of the record and the pretest and loads their answers into a fresh
 * ScoringState. For a posttest that has its pretest, it scores the pretest first and then its own
 * administration, copying each administration's raw points, percentiles and omitted counts out of
 * the shared state.
 */
#include "core/scoring/ClientScores.h"

#include "core/scoring/ScaleScoring.h"

namespace olp {

namespace {

AdministrationScores resultsOf(const ScoringState& state, Administration a)
{
    AdministrationScores scores;
    for (Scale s : kAllScales) {
        scores.raw[s] = state.rawPoints[s][a];
        scores.percentile[s] = state.percentile[s][a];
        scores.omitted[s] = state.omittedCount[s];
    }
    return scores;
}

} // namespace

ClientScores scoreClient(const ScoringTables& tables, const ClientRecord& record, const ClientRecord* pretest,
                         int recordNumber)
{
    ClientScores result;
    ClientRecord current = record;
    // A missing pretest becomes an empty record, so loadAnswersFrom always receives one.
    const ClientRecord pretestCopy = pretest ? *pretest : ClientRecord{};
    const Administration administration = administrationOf(current, recordNumber);
    result.administration = administration;

    ScoringState state;
    state.SetupTestTables();
    loadAnswersFrom(state, tables, current, pretestCopy, administration);
    result.carriedScore = current.CarriedScore.trimmed();
    if (administration == Administration::Posttest && pretest) {
        // The comparison report's order: the pretest, then the posttest.
        ScoreAdministration(state, tables, Administration::Pretest);
        ConvertPercentiles(state, tables, Administration::Pretest);
        result.pretest = resultsOf(state, Administration::Pretest);
    }
    ScoreAdministration(state, tables, administration);
    ConvertPercentiles(state, tables, administration);
    result.own = resultsOf(state, administration);
    return result;
}

// An index of 2 or more is Improved, -2 or less is Worsened, and -1 to 1 is Unchanged.
ChangeBand changeBandOf(int index)
{
    if (index >= 2)
        return ChangeBand::Improved;
    if (index <= -2)
        return ChangeBand::Worsened;
    return ChangeBand::Unchanged;
}

} // namespace olp
