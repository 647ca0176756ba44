#pragma once

#include <optional>
#include <string>

namespace olp {

// The running program's hold on the pretest database: a lock on a small file beside
// the database ("<database>.lock"), which every copy of the program and every station
// that shares the network folder honours. The database itself keeps SQLite's ordinary
// locking, so readers such as olppp-cli can read it while the program runs.
//
// Open-file-description locks: they end with the process, so a crash or a kill never
// leaves a stale lock behind, and two holders inside one process exclude each other
// like two processes do.
class DatabaseLock
{
public:
    explicit DatabaseLock(std::string databasePath);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    static std::string lockFilePath(const std::string& databasePath);

    // The running program's exclusive hold. Waits up to waitMs for a short shared hold
    // (a command reading the folder) to end. False when another holder keeps it; throws
    // olp::Error when the lock file cannot be created or locked at all.
    bool acquireExclusive(int waitMs);
    // A short shared hold for settling an interrupted save. False when another holds it
    // exclusively. A lock file that does not exist and cannot be created (a read-only
    // folder) gives true: no program can be running there with the right to write.
    bool acquireShared();
    void release();
    bool held() const { return m_fd >= 0; }

    // Who holds the database exclusively ("process 123 on host x"), nullopt when nobody.
    static std::optional<std::string> exclusiveHolder(const std::string& databasePath);
    // Who holds the database engine's own lock on the file itself ("process 123 (sqlite3)
    // on host x"): another program that opened it directly. Nullopt when no other process
    // of this computer holds it, or it cannot be told.
    static std::optional<std::string> engineLockHolder(const std::string& databasePath);

private:
    bool lock(int fd, short type, int waitMs);

    std::string m_path;
    int m_fd = -1;
};

} // namespace olp
