/*
 * Implements the program-wide lock as an open-file-description fcntl lock on the database's
 * ".lock" file. acquireExclusive takes a write lock and writes a holder note into the file,
 * acquireShared takes a read lock, and release closes the descriptor to end either one. The static
 * probes exclusiveHolder and engineLockHolder only ask, through F_OFD_GETLK and F_GETLK, who holds
 * a conflicting lock; they never lock anything themselves.
 */
#include "core/records/DatabaseLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/Error.h"

namespace olp {

namespace {

// l_len 0 with l_start 0 reaches to the end of the file however far it grows, so the lock covers
// the whole file.
flock wholeFile(short type)
{
    flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    fl.l_pid = 0; // required for open-file-description locks
    return fl;
}

std::string hostName()
{
    char name[256] = {};
    // One byte is held back so that the zeroed buffer always ends with a terminator, even when the
    // name is cut.
    if (::gethostname(name, sizeof name - 1) != 0)
        return "this computer";
    return name;
}

} // namespace

DatabaseLock::DatabaseLock(std::string databasePath) : m_path(lockFilePath(databasePath)) {}

DatabaseLock::~DatabaseLock()
{
    release();
}

std::string DatabaseLock::lockFilePath(const std::string& databasePath)
{
    return databasePath + ".lock";
}

// Polls a non-blocking lock every 50 ms until the deadline. EAGAIN or EACCES mean another holder
// and EINTR an interruption, so those retry, while any other error throws. With waitMs 0 the first
// failure returns false; 1500 gives about thirty tries.
bool DatabaseLock::lock(int fd, short type, int waitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        flock fl = wholeFile(type);
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            throw Error("The lock file " + m_path + " cannot be locked: " + std::strerror(errno) + ".", m_path);
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool DatabaseLock::acquireExclusive(int waitMs)
{
    if (held())
        return true;
    // Shared by every station, so it stays; but a link planted under its name is
    // never followed (the holder's note below would overwrite what it points to).
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        throw Error("The lock file " + m_path + " cannot be created: " +
                        (errno == ELOOP ? std::string("it is a link; remove it") : std::strerror(errno)) + ".",
                    m_path);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Error("The lock file " + m_path + " is not a plain file; remove it.", m_path);
    }
    // Any failure closes the descriptor so no handle outlives it. m_fd is set only on success, so
    // held() stays false until then.
    try {
        if (!lock(fd, F_WRLCK, waitMs)) {
            ::close(fd);
            return false;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    // Who holds it, for the message another station sees. Not needed for the lock itself.
    const std::string who = "process " + std::to_string(::getpid()) + " on " + hostName() + "\n";
    // The note is emptied first so that a shorter note leaves no tail of an older one; a failure
    // here is ignored.
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, who.data(), who.size(), 0) < 0) {
        // The lock holds without the note.
    }
    m_fd = fd;
    return true;
}

bool DatabaseLock::acquireShared()
{
    if (held())
        return true;
    // Opens read-only first, so a lock file that exists in a folder this user cannot write still
    // gives a shared hold; the file is created only when it is missing.
    int fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == ENOENT || errno == EACCES || errno == EROFS || errno == EPERM;
    try {
        if (!lock(fd, F_RDLCK, 0)) {
            ::close(fd);
            return false;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    m_fd = fd;
    return true;
}

void DatabaseLock::release()
{
    // Setting m_fd to -1 makes a second release, including the one in the destructor, do nothing.
    if (m_fd >= 0) {
        ::close(m_fd); // ends the lock
        m_fd = -1;
    }
}

std::optional<std::string> DatabaseLock::exclusiveHolder(const std::string& databasePath)
{
    const std::string path = lockFilePath(databasePath);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    flock fl = wholeFile(F_RDLCK);
    // A read-lock query reports only a write lock held through another open file description, so
    // short shared holds count as nobody.
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    std::string who;
    if (locked) {
        char buffer[300] = {};
        const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
        if (n > 0)
            who.assign(buffer, static_cast<std::size_t>(n));
        while (!who.empty() && (who.back() == '\n' || who.back() == '\r'))
            who.pop_back();
    }
    ::close(fd);
    if (!locked)
        return std::nullopt;
    return who.empty() ? std::string("another program") : who;
}

std::optional<std::string> DatabaseLock::engineLockHolder(const std::string& databasePath)
{
    // SQLite's file locks take the bytes from 1 GiB on (pending, reserved, then the
    // shared range); they are process-owned locks, so the holder's process ID is told.
    constexpr off_t kPendingByte = 0x40000000;
    constexpr off_t kLockBytes = 2 + 510;
    const int fd = ::open(databasePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kPendingByte;
    fl.l_len = kLockBytes;
    // A write-lock query over the whole range conflicts with any shared or exclusive engine lock
    // held by another process, and returns that process's ID in l_pid.
    const bool asked = ::fcntl(fd, F_GETLK, &fl) == 0;
    ::close(fd);
    if (!asked || fl.l_type == F_UNLCK || fl.l_pid <= 0)
        return std::nullopt;
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(fl.l_pid) + "/comm"), name);
    std::string who = "process " + std::to_string(fl.l_pid);
    if (!name.empty())
        who += " (" + name + ")";
    return who + " on " + hostName();
}

} // namespace olp
