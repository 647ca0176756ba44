#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records/ClientRecord.h"
#include "core/scoring/ScoringTables.h"

namespace olp {

class RecordStore;

// Arrest counts kept for the significant-items block of the reports: each is the
// count when it was greater than 0 as the court-history minimums ran, else 0.
struct CourtCounts
{
    std::int16_t totalArrests = 0;    // Violence
    std::int16_t domesticArrests = 0; // Violence
    std::int16_t assaultArrests = 0;  // Violence
    std::int16_t alcoholArrests = 0;  // Alcohol
    std::int16_t drugArrests = 0;     // Drugs
};

// Everything scoring reads and writes for one report. The report driver owns one,
// resets it (SetupTestTables) before each report, runs LoadAnswers,
// ScoreAdministration and ConvertPercentiles, and hands it to the report writers.
struct ScoringState
{
    // --- inputs (LoadAnswers) -------------------------------------------------------
    // Answers[item][administration]: 0 no answer, else the answer digit 1-4.
    PerItem<PerAdministration<std::int16_t>> Answers{};
    // The pretest copy's Responses and the current record's.
    PerAdministration<std::string> responses;
    // Demographic texts 1-9, trimmed: name, SSN or ID, age, sex code, race code,
    // education code, marital code, test date, TAdmin.
    Numbered<std::string, 1, 9> demographic;
    // Court texts 1-6, trimmed: FirstConviction, TotalArrests, DomesticArrests,
    // AlcoholArrests, DrugArrests, AssaultArrests.
    Numbered<std::string, 1, 6> court;
    // The carried truthfulness score: the number in the current record's CarriedScore.
    std::int16_t carriedScore = 0;
    // Entry number (record list) of the record being reported.
    int reportedRecord = 0;

    // --- results --------------------------------------------------------------------
    // rawPoints[scale][administration]: item and court points after all corrections;
    // Truthfulness 99 marks an invalid score (84 or more True answers in section 1).
    PerScale<PerAdministration<std::int16_t>> rawPoints{};
    // percentile[scale][administration]: 0-99; 99 also marks a score beyond its table
    // or a scale with 4 or more omitted items.
    PerScale<PerAdministration<std::int16_t>> percentile{};
    // ItemPoints[item][administration]: points the answer earned; written for items of
    // scales 1-5 only, other items keep what they held.
    PerItem<PerAdministration<std::int16_t>> ItemPoints{};

    // Of the last scoring run only (no administration column):
    PerScale<std::int16_t> omittedCount{};               // unanswered items per scale
    PerScale<std::int16_t> deviantCount{};               // items that earned points; scale 6 is 9
    PerScale<std::int16_t> percentileFromDistribution{}; // scales 2-6, before minimum rules
    PerScale<std::int16_t> courtMinimumFlag{};           // scales 1-5: 1 when a court rule raised it
    CourtCounts courtCounts;

    // The report driver's set-up before each report: zeroes the court counts.
    void SetupTestTables() { courtCounts = {}; }
};

// Numeric value of a record text the way the program reads numbers typed into fields:
// blanks ignored, an optional sign, digits, an optional fraction rounded half to even;
// text without a leading number is 0 ("N" -> 0, "1a" -> 1).
std::int16_t numericValue(std::string_view text);

// Administration of a record, from TAdmin "1" or "2". Throws olp::Error for any other
// test type, naming the record.
Administration administrationOf(const ClientRecord& record, int recordNumber);

// Fills `state` from the current record of `store` (and, for administration 2, its
// pretest copy). The demographic and court fields are trimmed and written back into
// the record left-aligned. For a posttest whose pretest copy has the same 25-character
// name, the pretest is scored, its Truthfulness raw points go into the record's
// CarriedScore (plain digits, left-aligned, cut to 2 characters; read back from there)
// and the record is saved. Throws olp::Error, before changing anything, when a
// response string holds an answer digit above 4.
void LoadAnswers(ScoringState& state, const ScoringTables& tables, RecordStore& store, Administration administration);

// LoadAnswers on a record and its pretest copy held by the caller: fills `state` and
// trims the record's fields as LoadAnswers does, and for a posttest whose pretest copy
// has the same name writes the carried score into `record`. Saves nothing; returns true
// when that carried score changed the record (LoadAnswers saves it then). Throws like
// LoadAnswers.
bool loadAnswersFrom(ScoringState& state, const ScoringTables& tables, ClientRecord& record,
                     const ClientRecord& pretest, Administration administration);

// Raw points, ItemPoints, omitted and deviant counts of one administration.
void ScoreAdministration(ScoringState& state, const ScoringTables& tables, Administration administration);

// Percentiles with truth correction, deviant-count caps, key-item minimums and
// court-history minimums. Throws olp::Error if a truth correction drives raw points
// beyond 16 bits.
void ConvertPercentiles(ScoringState& state, const ScoringTables& tables, Administration administration);

// The carried score text of a Truthfulness raw score: plain digits, left-aligned,
// cut to the field's 2 characters.
std::string carriedScoreText(int truthfulnessRaw);

// Truthfulness raw points of a pretest record on its own, as a posttest entry carries
// them into the new record's CarriedScore (write them with carriedScoreText). Throws
// olp::Error when the pretest's response string holds an answer digit above 4.
std::int16_t pretestTruthfulnessRaw(const ScoringTables& tables, const ClientRecord& pretest);

// The report driver's scoring steps for the current record of `store`: set-up,
// administration index from TAdmin, LoadAnswers, ScoreAdministration,
// ConvertPercentiles. Returns the record's administration.
Administration scoreCurrentRecord(ScoringState& state, const ScoringTables& tables, RecordStore& store);

} // namespace olp
