#include "gui/app/CarriedScore.h"

#include "app/Session.h"
#include "records/RecordStore.h"
#include "scoring/ScaleScoring.h"

namespace olp::gui {

const ScoringTables& sessionScoringTables(Session& session)
{
    if (!session.scoringTables)
        session.scoringTables = LoadScoringTables(session.paths.home);
    return *session.scoringTables;
}

int carriedTruthfulnessScore(Session& session, const ClientRecord& pretest)
{
    const ScoringTables& tables = sessionScoringTables(session);
    // A scratch list without a database: scoring a pretest saves nothing.
    RecordStore scratch;
    scratch.entry(1) = pretest;
    scratch.setCurrentRecord(1);
    ScoringState state;
    state.SetupTestTables();
    LoadAnswers(state, tables, scratch, kPretest);
    ScoreAdministration(state, tables, kPretest);
    return state.rawPoints[kTruthfulness][kPretest];
}

} // namespace olp::gui
