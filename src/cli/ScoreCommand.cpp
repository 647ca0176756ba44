#include <iostream>

#include "cli/Commands.h"
#include "core/Error.h"
#include "core/scoring/ScaleScoring.h"
#include "core/scoring/ScoringTables.h"
#include "core/util/Text.h"

namespace olp::cli {

int recordNumberOption(const CliArgs& args, const RecordStore& records)
{
    const std::string text = args.required("record");
    if (records.recordCount() == 0)
        throw Error("The record file " + records.recordFilePath() +
                        " has no clients yet, so there is no record to score or report. Add a client first.",
                    "--record");
    int number = 0;
    bool digits = !text.empty() && text.size() <= 3;
    for (char c : text)
        digits = digits && c >= '0' && c <= '9';
    if (digits)
        number = std::stoi(text);
    if (!digits || number < 1 || number > records.recordCount())
        throw Error("The option --record must be a record number from 1 to " + std::to_string(records.recordCount()) +
                        ", not \"" + text + "\".",
                    "--record");
    return number;
}

void loadPretestCopy(Session& session, const CliArgs& args)
{
    session.records.pretestCopy = ClientRecord{};
    if (args.options.count("pretest-id") == 0)
        return;
    // The terminal gives UTF-8; the record and the lookup use Windows-1252.
    const std::string typed = args.value("pretest-id");
    std::string id;
    if (!utf8ToCp1252(typed, id))
        throw Error("The ID \"" + printableText(typed) +
                        "\" given with --pretest-id holds a character that no client record can hold.",
                    "--pretest-id");
    const auto row = session.database.findFirstBySSN(id);
    if (!row)
        throw Error("No pretest in the pretest database has the ID \"" + printableText(typed) + "\".", "--pretest-id");
    session.records.pretestCopy = row->record;
}

int runScore(const CliArgs& args)
{
    args.expectOnly({"home", "mode", "record", "pretest-id"}, {});
    const bool withPretest = args.options.count("pretest-id") > 0;
    auto session = openSession(args, withPretest);
    session->records.setCurrentRecord(recordNumberOption(args, session->records));
    loadPretestCopy(*session, args);

    // The tables are read before the record is touched, so a broken table file changes nothing.
    const ScoringTables tables = LoadScoringTables(session->paths.home);
    ScoringState state;
    const Administration administration = scoreCurrentRecord(state, tables, session->records);
    for (Scale s : kAllScales)
        std::cout << number(s) << ' ' << state.rawPoints[s][administration] << ' '
                  << state.percentile[s][administration] << ' ' << state.omittedCount[s] << '\n';
    return 0;
}

} // namespace olp::cli
