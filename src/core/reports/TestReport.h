#pragma once

#include <string>
#include <vector>

#include "core/records/CodeTables.h"
#include "core/reports/ReportText.h"
#include "core/scoring/ScaleScoring.h"
#include "core/scoring/ScoringTables.h"

namespace olp {

// A block starts a new page when the line counter would pass this line.
constexpr int kLastLine = 58;

// What every report block reads: the scored administration, the tables, the code
// names and the program folder that holds the paragraph files.
struct ReportContext
{
    ScoringState& scores;
    const ScoringTables& tables;
    const CodeTables& codes;
    std::string programFolder;
    Administration administration = Administration::Pretest; // the column of the scores reported
    int recordNumber = 0;                                    // entry of the record list, printed in the signature line
};

// Why a scale's paragraph is replaced by the not-scored text.
enum class NotScoredReason
{
    Omitted,
    TrueResponses
};

// The blocks of the single-administration report and of the one-page summary. Each
// writes to `out` and moves its line counter by the block's own count; the page
// breaks follow from those counts alone.
class TestReport
{
public:
    TestReport(ReportContext& context, ReportText& out) : m_ctx(context), m_out(out) {}

    // The pretest or posttest report.
    void WritePrePostReport(ReportKind kind);
    void WriteSummaryPage();

    void ReportHeading(ReportKind kind);
    void ConfidentialityNotice();
    void ProfileChart(Scale first, Scale last);
    void AdditionalInformation();
    void TreatmentNeeds(ReportKind kind);
    void Recommendations(ReportKind kind);
    void ReportFooter();
    void NewPage(ReportKind kind);
    void InvalidTestText(ReportKind kind);
    void ScaleNotScoredText(NotScoredReason reason);
    void ScaleParagraph(Scale scale, ReportKind kind);
    void SignificantItems(ReportKind kind);
    void StructuredInterview(ReportKind kind);
    void ResponsesListing(ReportKind kind);

    ReportText& out() { return m_out; }
    ReportContext& context() { return m_ctx; }

private:
    int percentile(Scale scale) const;
    const std::string& demographic(int field) const { return m_ctx.scores.demographic[field]; }
    int answer(int item) const;
    void paragraphsOfScales(ReportKind kind);
    void invalidTestPages(ReportKind kind);
    void profileRow(Scale scale, Scale last, bool& omittedNote, bool& minimumNote);
    void profileNotes(bool omittedNote, bool minimumNote);
    std::array<std::vector<std::string>, 4> significantItemLists() const;
    void significantItemPair(const std::vector<std::string>& left, const std::vector<std::string>& right,
                             const std::string& leftName, const std::string& rightName, ReportKind kind);

    ReportContext& m_ctx;
    ReportText& m_out;
};

// The profile bar of a percentile: 41 characters, asterisks up to its position.
std::string profileBar(int percentile);

} // namespace olp
