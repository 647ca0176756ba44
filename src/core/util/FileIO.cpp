#include "core/util/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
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

} // namespace

std::optional<std::string> readFileBytes(const std::string& path)
{
    std::error_code ec;
    if (!fs::exists(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("Cannot read the file", path);
    std::ostringstream data;
    data << in.rdbuf();
    if (in.bad())
        fail("Cannot read the file", path);
    return data.str();
}

void writeFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::string folder = parentFolder(path);
    std::string tmpl = joinPath(folder, "." + fs::path(path).filename().string() + ".XXXXXX");
    FileHandle fd(::mkstemp(tmpl.data()));
    if (fd.get() < 0)
        fail("Cannot write a temporary file beside", path);
    const std::string tmpPath = tmpl;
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
    // Keep the permissions a user may have set on the original.
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0)
        ::fchmod(fd.get(), st.st_mode & 07777);
    else
        ::fchmod(fd.get(), 0644);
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
    FileHandle dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.get() >= 0)
        ::fsync(dir.get());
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
