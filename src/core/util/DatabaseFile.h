#pragma once

#include <string>

namespace olp {

// Undoes a write to the SQLite file at `path` that a crash cut short, if one left its
// journal behind. A connection that only reads cannot undo it and fails with "attempt
// to write a readonly database" for as long as the journal is there, so every read-only
// open of a file the program also writes goes through here first. Failures are left to
// the open that follows, which reports them.
void rollBackInterruptedWrite(const std::string& path);

} // namespace olp
