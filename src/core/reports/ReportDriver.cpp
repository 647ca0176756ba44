#include "core/reports/ReportDriver.h"

#include "core/Error.h"
#include "core/app/Session.h"
#include "core/reports/ComparisonReport.h"
#include "core/util/FileIO.h"

namespace olp {

void SetupTestTables(ScoringState& state)
{
    // A fresh state: no points, answers or counts of the previous client can reach
    // this one's report.
    state = ScoringState{};
    state.SetupTestTables();
}

void ProduceReport(Session& session, const ReportOptions& options)
{
    RecordStore& records = session.records;
    const int recordNumber = records.currentRecord();
    if (recordNumber < 1 || recordNumber > records.recordCount())
        throw Error("There is no current client record to report.", records.recordFilePath());
    if (session.codes.gender.reportTexts.empty())
        session.codes.LoadCodeTables();

    ScoringState state;
    SetupTestTables(state);
    const Administration administration = administrationOf(records.current(), recordNumber);
    const ScoringTables tables = LoadScoringTables(session.paths.home);
    LoadAnswers(state, tables, records, administration);
    ScoreAdministration(state, tables, administration);
    ConvertPercentiles(state, tables, administration);

    ReportContext context{state, tables, session.codes, session.paths.home, administration, recordNumber};
    WriteReport(context, options, session.paths.reportFile);
}

void WriteReport(ReportContext& context, const ReportOptions& options, const std::string& reportFile)
{
    // Built in memory first: a report that fails half-way leaves the file as it was.
    ReportText out;
    TestReport blocks(context, out);
    const bool postReportWritten = context.administration == Administration::Posttest && options.postReport;
    if (context.administration == Administration::Pretest || postReportWritten)
        blocks.WritePrePostReport(reportKindOf(context.administration));
    if (options.sumPage) {
        out.formFeedLine();
        blocks.WriteSummaryPage();
    }
    if (options.comparison) {
        // Only a posttest report above gets the break; after a summary the
        // comparison follows on directly.
        if (postReportWritten)
            out.formFeedLine();
        ComparisonReport(blocks).WriteComparisonReport();
    }
    replaceFile(reportFile, out.bytes());
}

std::string LoadReportText(const std::string& reportFile)
{
    const auto bytes = readFileBytes(reportFile);
    if (!bytes)
        throw Error("The report file " + reportFile + " is missing.", reportFile);
    if (bytes->empty())
        throw Error("The report file " + reportFile + " is empty; produce the report again.", reportFile);
    return bytes->substr(0, bytes->size() - 1);
}

} // namespace olp
