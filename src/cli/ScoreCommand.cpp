/*
 * Holds the record-selection helpers shared with the report command, and the score command itself.
 * recordNumberOption turns the --record text into a checked record number. loadPretestCopy fills
 * or clears the session's pretest copy from --pretest-id. runScore then loads the scoring tables,
 * scores the current record and prints one line per scale.
 */
#include <iostream>

#include "cli/Commands.h"
#include "core/Error.h"
#include "core/scoring/ScaleScoring.h"
#include "core/scoring/ScoringTables.h"
#include "core/util/Text.h"

namespace olp::cli {

// Accepts only one to three decimal digits, so stoi can never overflow. For example, with 12
// records "7" gives 7, while "0", "13", "+5" and "0012" are all refused. An empty record file is
// refused first, because no number could fall in the range 1 to 0.
int recordNumberOption(const std::string& text, const RecordStore& records)
{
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

void loadPretestCopy(Session& session, const RecordOptions& options)
{
    // Cleared first, so the copy is empty whenever no ID is given or the lookup below throws.
    session.records.pretestCopy = ClientRecord{};
    if (!options.hasPretestId)
        return;
    // The terminal gives UTF-8; the record and the lookup use Windows-1252.
    const std::string& typed = options.pretestId;
    std::string id;
    if (!utf8ToCp1252(typed, id))
        throw Error("The ID \"" + printableText(typed) +
                        "\" given with --pretest-id holds a character that no client record can hold.",
                    "--pretest-id");
    // Only the first row with this ID is used; other rows with the same ID are ignored.
    const auto row = session.database.findFirstBySSN(id);
    if (!row)
        throw Error("No pretest in the pretest database has the ID \"" + printableText(typed) + "\".", "--pretest-id");
    session.records.pretestCopy = row->record;
}

namespace {

int runScore(const RecordOptions& options)
{
    auto session = openSession(options.home, options.mode, options.hasPretestId);
    session->records.setCurrentRecord(recordNumberOption(options.record, session->records));
    loadPretestCopy(*session, options);

    // The tables are read before the record is touched, so a broken table file changes nothing.
    const ScoringTables tables = LoadScoringTables(session->paths.home);
    ScoringState state;
    // The returned administration picks the pretest or posttest column of the per-scale arrays
    // printed below; omittedCount has no such column.
    const Administration administration = scoreCurrentRecord(state, tables, session->records);
    for (Scale s : kAllScales)
        std::cout << number(s) << ' ' << state.rawPoints[s][administration] << ' '
                  << state.percentile[s][administration] << ' ' << state.omittedCount[s] << '\n';
    return kExitDone;
}

} // namespace

void addScoreCommand(CLI::App& program)
{
    auto options = std::make_shared<RecordOptions>();
    CLI::App* command =
        addCommand(program, "score", "Score one client's record", [options] { return runScore(*options); });
    command->footer("Scores the record as the reports do and prints six lines, scales 1 to 6:\n"
                    "  SCALE RAW-POINTS PERCENTILE UNANSWERED\n"
                    "A posttest record scored before keeps its carried score.");
    addRecordOptions(*command, *options);
}

} // namespace olp::cli
