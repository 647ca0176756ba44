/*
 * Loads the session's scoring tables once, on first use, and scores a pretest's Truthfulness raw
 * points with them.
 */
#include "core/scoring/CarriedScore.h"

#include "core/app/Session.h"
#include "core/scoring/ScaleScoring.h"

namespace olp {

const ScoringTables& sessionScoringTables(Session& session)
{
    // Later calls reuse the tables cached on the session.
    if (!session.scoringTables)
        session.scoringTables = LoadScoringTables(session.paths.home);
    return *session.scoringTables;
}

int carriedTruthfulnessScore(Session& session, const ClientRecord& pretest)
{
    return pretestTruthfulnessRaw(sessionScoringTables(session), pretest);
}

} // namespace olp
