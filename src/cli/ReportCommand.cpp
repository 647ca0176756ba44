#include <filesystem>
#include <iostream>

#include "cli/Commands.h"
#include "core/Error.h"
#include "core/reports/ReportDriver.h"
#include "core/scoring/ScaleScoring.h"

namespace olp::cli {

int runReport(const CliArgs& args)
{
    args.expectOnly({"home", "mode", "record", "pretest-id", "out"}, {"post-report", "summary", "comparison"});
    const bool withPretest = args.options.count("pretest-id") > 0;
    auto session = openSession(args, withPretest);
    session->records.setCurrentRecord(recordNumberOption(args, session->records));
    loadPretestCopy(*session, args);

    ReportOptions options;
    options.postReport = args.has("post-report");
    options.sumPage = args.has("summary");
    options.comparison = args.has("comparison");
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
    if (args.options.count("out"))
        session->paths.reportFile = std::filesystem::absolute(args.required("out")).lexically_normal().string();
    ProduceReport(*session, options);
    std::cout << "Wrote " << session->paths.reportFile << "\n";
    return 0;
}

} // namespace olp::cli
