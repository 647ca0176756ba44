#pragma once

#include <optional>
#include <string>
#include <vector>

namespace olp {

// Whole-file read; nullopt when the file does not exist. Throws olp::Error when it
// exists but cannot be read.
std::optional<std::string> readFileBytes(const std::string& path);

// Replaces `path` so that a crash leaves either the old or the new contents:
// a temporary file in the same folder is written and flushed, renamed over the
// original, and the folder is flushed. Throws olp::Error on failure.
void writeFileAtomically(const std::string& path, const std::string& bytes);

// Replaces `path` atomically (a reader sees the old or the new contents, never a part)
// without waiting for the disk: for output that can always be made again, such as the
// report file. Throws olp::Error on failure and leaves no temporary file.
void replaceFile(const std::string& path, const std::string& bytes);

// Files are written so that a crash leaves them whole or absent, and never through a
// link: every temporary file is created new beside its target (".NAME.XXXXXX", mode
// from the umask) and renamed over it, which replaces a link rather than writing into
// what it points to. A replaced file keeps its mode and group.

// An empty new file beside `path` for a writer that fills it itself (a database
// engine); renameIntoPlace puts it in place. Throws olp::Error on failure.
std::string createTemporaryBeside(const std::string& path);
// Renames `tmpPath` over `path` and flushes the folder; removes `tmpPath` and throws
// olp::Error on failure.
void renameIntoPlace(const std::string& tmpPath, const std::string& path);
// A copy of `from` that appears at `to` whole or not at all; a new copy has the mode of
// `from` within the umask (a program stays a program), a replaced file keeps its own.
void copyFileAtomically(const std::string& from, const std::string& to);

// The contents of `name` in `folder`, matched as findInFolder does, in one open and
// read; nullopt when there is no such file. `foundPath` receives the path read.
std::optional<std::string> readFileInFolder(const std::string& folder, const std::string& name,
                                            std::string* foundPath = nullptr);

// Removes `path` and flushes its folder, so the removal outlasts a power loss. True
// when the file is gone (or never was).
bool removeFileDurably(const std::string& path);

// Removes the temporary files that writeFileAtomically leaves when it is interrupted
// (".NAME.XXXXXX" beside NAME) for each of `names` in `folder`. Only a process that
// holds the folder's files alone may call it. Returns the paths removed.
std::vector<std::string> removeStaleTemporaries(const std::string& folder, const std::vector<std::string>& names);

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);
// The path of `name` in `folder`, matched without regard to letter case when no file
// has that exact name: supplied data files were named on a system that ignores case.
std::string findInFolder(const std::string& folder, const std::string& name);
std::string parentFolder(const std::string& path);

} // namespace olp
