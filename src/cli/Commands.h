#pragma once

#include <memory>
#include <string>

#include "cli/CliArgs.h"
#include "core/app/Session.h"

namespace olp::cli {

// The program folder of --home (initialised from the sample folder when new), its
// folders derived and the record file of --mode loaded.
std::unique_ptr<Session> openSession(const CliArgs& args, bool openDatabase);
Mode parseMode(const std::string& text);

// The number of --record, checked against the loaded record list.
int recordNumberOption(const CliArgs& args, const RecordStore& records);
// Fills the pretest copy from the first ClientTable row whose trimmed SSN is
// --pretest-id; without the option the pretest copy is a blank record.
void loadPretestCopy(Session& session, const CliArgs& args);

int runInit(const CliArgs& args);
// Speaks the missing recordings of the session's question bank with espeak-ng, showing
// progress. Throws olp::Error when they cannot be made.
void makeRecordings(const Session& session);
int runList(const CliArgs& args);
int runScore(const CliArgs& args);
int runReport(const CliArgs& args);
int runReadSheet(const CliArgs& args);
int runAnswerSheet(const CliArgs& args);

} // namespace olp::cli
