#pragma once

#include <optional>

#include "core/records/ClientRecord.h"
#include "core/scoring/Indices.h"
#include "core/scoring/ScoringTables.h"

namespace olp {

// The scale results of one administration as the reports print them.
struct AdministrationScores
{
    PerScale<int> raw{};
    PerScale<int> percentile{};
    PerScale<int> omitted{};

    // The report prints the invalid-test text instead of the scale paragraphs.
    bool valid() const { return percentile[Scale::Truthfulness] < 95; }
    // The report prints the scale as not scored (too many omitted items).
    bool scored(Scale scale) const { return omitted[scale] <= 4; }
};

// One client scored the way the report driver scores the current record.
struct ClientScores
{
    Administration administration = Administration::Pretest;
    AdministrationScores own;
    // For a posttest with its pretest: the pretest scored as the comparison report
    // scores it, with the posttest's demographic codes.
    std::optional<AdministrationScores> pretest;
    // The record's CarriedScore after scoring (a posttest takes its pretest's
    // Truthfulness raw points when the names match).
    std::string carriedScore;
};

// Scores a copy of `record`; `pretest` is its pretest copy (posttests only; without it
// the pretest copy is a blank record, as when a report has none). Nothing is saved.
// Throws olp::Error for a test type other than 1 or 2 or an answer digit above 4.
ClientScores scoreClient(const ScoringTables& tables, const ClientRecord& record, const ClientRecord* pretest,
                         int recordNumber);

// Comparison index of a scale: pretest minus posttest percentile, positive when the
// client improved.
inline int comparisonIndex(int pretestPercentile, int posttestPercentile)
{
    return pretestPercentile - posttestPercentile;
}

// The three bands of the comparison paragraphs: an index of 2 or more is an
// improvement, -1 to 1 no change, -2 or less a deterioration.
enum class ChangeBand
{
    Improved,
    Unchanged,
    Worsened,
};
ChangeBand changeBandOf(int index);

} // namespace olp
