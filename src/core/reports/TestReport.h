#pragma once

#include <string>
#include <vector>

#include "core/records/CodeTables.h"
#include "core/reports/ReportText.h"
#include "core/scoring/ScaleScoring.h"
#include "core/scoring/ScoringTables.h"

namespace olp {

// Report kinds, passed to the heading and page-header writers.
constexpr int kKindPretest = 1;
constexpr int kKindPosttest = 2;
constexpr int kKindComparison = 3;
constexpr int kKindSummary = 5;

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
    int administration = 1; // 1 pretest, 2 posttest: the column of the scores reported
    int recordNumber = 0;   // entry of the record list, printed in the signature line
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

    // The pretest (kind 1) or posttest (kind 2) report.
    void WritePrePostReport(int kind);
    void WriteSummaryPage();

    void ReportHeading(int kind);
    void ConfidentialityNotice();
    void ProfileChart(int first, int last);
    void AdditionalInformation();
    void TreatmentNeeds(int kind);
    void Recommendations(int kind);
    void ReportFooter();
    void NewPage(int kind);
    void InvalidTestText(int kind);
    void ScaleNotScoredText(NotScoredReason reason);
    void ScaleParagraph(int scale, int kind);
    void SignificantItems(int kind);
    void StructuredInterview(int kind);
    void ResponsesListing(int kind);

    ReportText& out() { return m_out; }
    ReportContext& context() { return m_ctx; }

private:
    int percentile(int scale) const;
    std::string demographic(int field) const { return m_ctx.scores.demographic[static_cast<std::size_t>(field)]; }
    int answer(int item) const;

    ReportContext& m_ctx;
    ReportText& m_out;
};

// The lines of one section of a scale paragraph file: those after the line that is
// exactly `marker`, up to the next line that is exactly "END". Throws olp::Error
// naming the file when it is missing or has no complete section for the marker.
std::vector<std::string> ReadParagraphSection(const std::string& path, const std::string& marker);

// The lines of a text file (CR LF or LF), without their line ends; nullopt-like
// behaviour is the caller's: throws olp::Error naming `path` when it cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);

// The profile bar of a percentile: 41 characters, asterisks up to its position.
std::string ProfileBar(int percentile);

} // namespace olp
