/*
 * Defines the report subcommand. The parser fills a shared options object, and runReport then
 * works through these steps: it opens a session, selects the record given with --record, and loads
 * any pretest named by --pretest-id. It then checks the report choices against whether that record
 * is a pretest or a posttest. Only after those checks does it redirect the report file when --out
 * is given and hand the options to ProduceReport. A refused combination throws before anything is
 * written.
 */
#include <filesystem>
#include <iostream>

#include "cli/Commands.h"
#include "core/Error.h"
#include "core/reports/ReportDriver.h"
#include "core/scoring/ScaleScoring.h"

namespace olp::cli {

namespace {

// Filled by the parser before runReport runs; record holds the options the score command also
// uses, so both commands choose a record the same way.
struct ReportCommandOptions
{
    RecordOptions record;
    bool postReport = false;
    bool summary = false;
    bool comparison = false;
    std::string out;
};

int runReport(const ReportCommandOptions& line)
{
    // The record number is set before loadPretestCopy and administrationOf run, since both work on
    // the current record.
    auto session = openSession(line.record.home, line.record.mode, line.record.hasPretestId);
    session->records.setCurrentRecord(recordNumberOption(line.record.record, session->records));
    loadPretestCopy(*session, line.record);

    ReportOptions options;
    options.postReport = line.postReport;
    options.sumPage = line.summary;
    options.comparison = line.comparison;
    // Whether the current record is a pretest or a posttest decides which report options are
    // accepted below. A pretest takes only the summary, and a posttest needs at least one of the
    // two reports.
    const Administration administration =
        administrationOf(session->records.current(), session->records.currentRecord());
    // The screens offer the comparison only for a posttest; a pretest has no second
    // column to compare.
    if (options.comparison && administration != Administration::Posttest)
        throw Error("The comparison report needs a posttest record; record " +
                        std::to_string(session->records.currentRecord()) + " is a pretest.",
                    "--comparison");
    // The screens refuse a posttest run that asks for neither report (a summary alone
    // included), so nothing is written for it here either.
    if (administration == Administration::Posttest && !options.postReport && !options.comparison)
        throw Error("At least one of the report options must be checked before continuing: give --post-report or "
                    "--comparison for posttest record " +
                        std::to_string(session->records.currentRecord()) + ".",
                    "--post-report");

    // A program folder that cannot be written (a locked-down desk) still gives reports.
    if (!line.out.empty())
        session->paths.reportFile = std::filesystem::absolute(line.out).lexically_normal().string();
    // When --out was given, reportFile already holds its absolute, normalised path, so the line
    // printed below names the file actually written.
    ProduceReport(*session, options);
    std::cout << "Wrote " << session->paths.reportFile << "\n";
    return kExitDone;
}

} // namespace

void addReportCommand(CLI::App& program)
{
    // Shared with the callback so the values the parser stores are still there when the command
    // runs after parsing.
    auto options = std::make_shared<ReportCommandOptions>();
    CLI::App* command = addCommand(program, "report", "Write one client's report to REPORT.PRN",
                                   [options] { return runReport(*options); });
    command->footer("Writes the report exactly as the screens would print it (printer text, Windows-1252, CR LF) "
                    "to REPORT.PRN in the program folder, or to --out. A pretest record gets its report without "
                    "asking; a posttest record needs --post-report or --comparison, or both.");
    addRecordOptions(*command, options->record);
    command->add_flag("--post-report", options->postReport, "Include the posttest report (posttest records)");
    command->add_flag("--summary", options->summary, "Add the summary page");
    command->add_flag("--comparison", options->comparison,
                      "Include the pretest/posttest comparison (posttest records; give --pretest-id for the "
                      "pretest column)");
    command->add_option("--out", options->out, "Write the report to FILE instead of REPORT.PRN in the program folder")
        ->type_name("FILE");
}

} // namespace olp::cli
