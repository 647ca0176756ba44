#pragma once

namespace olp {

class Session;
struct ClientRecord;
struct ScoringTables;

// The session's scoring tables, read from the program folder the first time they are
// needed. Throws olp::Error when a table file is missing or wrong.
const ScoringTables& sessionScoringTables(Session& session);

// The Truthfulness raw points of a pretest, which a posttest carries to limit its own.
// Scores a copy: neither the record list nor the pretest database is touched.
// Throws olp::Error when the tables cannot be read or the answers are not valid.
int carriedTruthfulnessScore(Session& session, const ClientRecord& pretest);

} // namespace olp
