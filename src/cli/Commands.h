#pragma once

#include <memory>
#include <string>

#include "app/Session.h"
#include "cli/CliArgs.h"

namespace olp::cli {

// The program folder of --home (initialised from the sample folder when new), its
// folders derived and the record file of --mode loaded.
std::unique_ptr<Session> openSession(const CliArgs& args, bool openDatabase);
Mode parseMode(const std::string& text);

int runInit(const CliArgs& args);
int runList(const CliArgs& args);

} // namespace olp::cli
