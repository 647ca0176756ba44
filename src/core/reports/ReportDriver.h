#pragma once

#include <string>

#include "core/reports/ReportOptions.h"
#include "core/reports/TestReport.h"

namespace olp {

class Session;

// Clears what one report must not inherit from the one before.
void SetupTestTables(ScoringState& state);

// Scores the current record of the session's record list and writes REPORT.PRN in the
// program folder. Throws olp::Error naming the file when the tables, a paragraph file
// or OLPINVAL.TXT cannot be read; REPORT.PRN is then left as it was.
void ProduceReport(Session& session, const ReportOptions& options);

// Writes the report parts that the administration and the options ask for into
// `reportFile`, replacing it whole; a failure on the way leaves it as it was.
void WriteReport(ReportContext& context, const ReportOptions& options, const std::string& reportFile);

// The report file without its last character (the line feed of its last line).
// Throws olp::Error when the file is missing or empty.
std::string LoadReportText(const std::string& reportFile);

} // namespace olp
