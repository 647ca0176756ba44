#pragma once

#include <memory>
#include <string>

#include "cli/CommandLine.h"
#include "core/app/Session.h"

namespace olp::cli {

// Each command lives in a file of its own and declares itself, its options and its help
// with one of these; declareProgram() calls them in the order the help lists them.
void addInitCommand(CLI::App& program);
void addListCommand(CLI::App& program);
void addScoreCommand(CLI::App& program);
void addReportCommand(CLI::App& program);
void addReadSheetCommand(CLI::App& program);
void addAnswerSheetCommand(CLI::App& program);
void addExportCommand(CLI::App& program);
void addOutcomesCommand(CLI::App& program);

// The options of the commands that work on one client record.
struct RecordOptions
{
    std::string home;
    std::string mode = "pretest";
    std::string record;
    std::string pretestId;
    bool hasPretestId = false;
};

// Declares --home, --mode, --record and --pretest-id on `command`.
void addRecordOptions(CLI::App& command, RecordOptions& options);

// The program folder of `home` with its folders derived and the record file of `mode`
// loaded; refuses a folder that init has not set up.
std::unique_ptr<Session> openSession(const std::string& home, const std::string& mode, bool openDatabase);
// Throws UsageError for anything but "pretest" or "posttest".
Mode parseMode(const std::string& text);

// The number of --record, checked against the loaded record list.
int recordNumberOption(const std::string& text, const RecordStore& records);
// Fills the pretest copy from the first ClientTable row whose trimmed SSN is
// --pretest-id; without the option the pretest copy is a blank record.
void loadPretestCopy(Session& session, const RecordOptions& options);

// Speaks the missing recordings of the session's question bank with espeak-ng, showing
// progress. Throws olp::Error when they cannot be made.
void makeRecordings(const Session& session);

} // namespace olp::cli
