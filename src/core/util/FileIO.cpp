#include "core/util/FileIO.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Error.h"
#include "core/util/Text.h"

namespace olp {

namespace fs = std::filesystem;

namespace {

// Owns a POSIX file descriptor so every path out closes it.
class FileHandle
{
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

[[noreturn]] void fail(const std::string& what, const std::string& path)
{
    throw Error(what + " " + path + ": " + std::strerror(errno) + ".", path);
}

// A new file ".NAME.XXXXXX" beside `path`, created exclusively and never through a link
// planted under its name; its mode comes from the user's umask as any new file's does.
// Returns -1 with errno set when it cannot be made.
int createBeside(const std::string& path, std::string& tmpPath)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    const std::string stem = joinPath(parentFolder(path), "." + fs::path(path).filename().string() + ".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmpPath = stem;
        for (int i = 0; i < 6; ++i)
            tmpPath += kLetters[pick(random)];
        const int fd = ::open(tmpPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A file that replaces another keeps its mode and, where the user may give it, its
// group; a new one keeps what the umask gave it. A link in the way is no file to copy
// from: it is replaced, and its target's mode says nothing about ours.
void takeModeOf(const std::string& path, int fd)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Not a member of that group: the file gets the user's own.
    }
    ::fchmod(fd, st.st_mode & 07777);
}

void flushFolder(const std::string& folder)
{
    FileHandle dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace

std::optional<std::string> readFileBytes(const std::string& path)
{
    FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        fail("Cannot read the file", path);
    }
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0)
        fail("Cannot read the file", path);
    std::string data;
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot read the file", path);
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

namespace {

// The process's umask, read without changing it (umask() alone sets it as it reads, which
// another thread could see).
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

void writeAtomically(const std::string& path, const std::string& bytes, std::optional<mode_t> modeIfNew);

} // namespace

void writeFileAtomically(const std::string& path, const std::string& bytes)
{
    writeAtomically(path, bytes, std::nullopt);
}

void copyFileAtomically(const std::string& from, const std::string& to)
{
    const auto bytes = readFileBytes(from);
    struct stat st
    {
    };
    if (!bytes || ::stat(from.c_str(), &st) != 0) {
        errno = ENOENT;
        fail("Cannot copy", from);
    }
    // As cp does: a new copy may be run or read by whom the original may, within the umask.
    writeAtomically(to, *bytes, st.st_mode & 0777 & ~currentUmask());
}

namespace {

void writeAtomically(const std::string& path, const std::string& bytes, std::optional<mode_t> modeIfNew)
{
    std::string tmpPath;
    FileHandle fd(createBeside(path, tmpPath));
    if (fd.get() < 0)
        fail("Cannot write a temporary file beside", path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int saved = errno;
            ::unlink(tmpPath.c_str());
            errno = saved;
            fail("Cannot write", path);
        }
        done += static_cast<std::size_t>(n);
    }
    if (modeIfNew)
        ::fchmod(fd.get(), *modeIfNew);
    takeModeOf(path, fd.get());
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
        const int saved = errno;
        ::unlink(tmpPath.c_str());
        errno = saved;
        fail("Cannot flush", path);
    }
    if (::rename(tmpPath.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(tmpPath.c_str());
        errno = saved;
        fail("Cannot replace", path);
    }
    flushFolder(parentFolder(path));
}

} // namespace

void replaceFile(const std::string& path, const std::string& bytes)
{
    std::string tmpPath;
    FileHandle fd(createBeside(path, tmpPath));
    if (fd.get() < 0)
        fail("Cannot write a temporary file beside", path);
    auto failRemoving = [&](const char* what) {
        const int saved = errno;
        ::unlink(tmpPath.c_str());
        errno = saved;
        fail(what, path);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failRemoving("Cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    takeModeOf(path, fd.get());
    if (::close(fd.release()) != 0)
        failRemoving("Cannot write");
    // A folder in the way is no file to exchange places with.
    if (struct stat st{}; ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        failRemoving("Cannot replace");
    }
    // Exchanging the two names, then removing the old file, replaces the file as
    // atomically as a rename over it, without the rename's flush of the new data that
    // some file systems start to guard unflushed replacements.
    if (::renameat2(AT_FDCWD, tmpPath.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(tmpPath.c_str());
        return;
    }
    if (::rename(tmpPath.c_str(), path.c_str()) != 0)
        failRemoving("Cannot replace");
}

std::string createTemporaryBeside(const std::string& path)
{
    std::string tmpPath;
    FileHandle fd(createBeside(path, tmpPath));
    if (fd.get() < 0)
        fail("Cannot write a temporary file beside", path);
    return tmpPath;
}

void renameIntoPlace(const std::string& tmpPath, const std::string& path)
{
    if (::rename(tmpPath.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(tmpPath.c_str());
        errno = saved;
        fail("Cannot put in place", path);
    }
    flushFolder(parentFolder(path));
}

std::optional<std::string> readFileInFolder(const std::string& folder, const std::string& name, std::string* foundPath)
{
    std::string path = joinPath(folder, name);
    auto bytes = readFileBytes(path);
    if (!bytes) {
        // Supplied files may differ from the expected name in letter case only.
        path = findInFolder(folder, name);
        bytes = readFileBytes(path);
    }
    if (bytes && foundPath)
        *foundPath = path;
    return bytes;
}

bool removeFileDurably(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        return errno == ENOENT;
    const std::string folder = parentFolder(path);
    FileHandle dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return true;
}

std::vector<std::string> removeStaleTemporaries(const std::string& folder, const std::vector<std::string>& names)
{
    // mkstemp fills the six X with letters and digits.
    auto isTemporaryOf = [](const std::string& file, const std::string& name) {
        const std::size_t prefix = name.size() + 2;
        if (file.size() != prefix + 6 || file[0] != '.' || file.compare(1, name.size(), name) != 0 ||
            file[prefix - 1] != '.')
            return false;
        for (std::size_t i = prefix; i < file.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(file[i])))
                return false;
        return true;
    };
    std::vector<std::string> removed;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        for (const auto& name : names) {
            std::error_code typeEc;
            if (isTemporaryOf(file, name) && it->is_regular_file(typeEc) && ::unlink(it->path().c_str()) == 0) {
                removed.push_back(it->path().string());
                break;
            }
        }
    }
    if (!removed.empty()) {
        FileHandle dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() >= 0)
            ::fsync(dir.get());
    }
    return removed;
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool folderExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return (fs::path(folder) / name).string();
}

std::string findInFolder(const std::string& folder, const std::string& name)
{
    const std::string exact = joinPath(folder, name);
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (iequals(it->path().filename().string(), name))
            return it->path().string();
    }
    return exact;
}

std::string parentFolder(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

} // namespace olp
