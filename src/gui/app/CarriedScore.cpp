/*
 * Returns the session's scoring tables, loading them from the home path only on the first call,
 * and uses them to compute a pretest's raw truthfulness score.
 */
#include "gui/app/CarriedScore.h"

#include "app/Session.h"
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
    return pretestTruthfulnessRaw(sessionScoringTables(session), pretest);
}

} // namespace olp::gui
