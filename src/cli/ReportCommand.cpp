#include <iostream>

#include "Error.h"
#include "cli/Commands.h"
#include "reports/ReportDriver.h"
#include "scoring/ScaleScoring.h"

namespace olp::cli {

int runReport(const CliArgs& args)
{
    const bool withPretest = args.options.count("pretest-id") > 0;
    auto session = openSession(args, withPretest);
    session->records.setCurrentRecord(recordNumberOption(args, session->records));
    loadPretestCopy(*session, args);

    ReportOptions options;
    options.postReport = args.has("post-report");
    options.sumPage = args.has("summary");
    options.comparison = args.has("comparison");
    const int administration = administrationOf(session->records.current(), session->records.currentRecord());
    // The screens offer the comparison only for a posttest; a pretest has no second
    // column to compare.
    if (options.comparison && administration != kPosttest)
        throw Error("The comparison report needs a posttest record; record " +
                        std::to_string(session->records.currentRecord()) + " is a pretest.",
                    "--comparison");

    ProduceReport(*session, options);
    std::cout << "Wrote " << session->paths.reportFile << "\n";
    return 0;
}

} // namespace olp::cli
