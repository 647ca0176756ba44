#pragma once

// Starting a program that a kill test then kills at a random moment.

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace olp::crash {

inline long envNumber(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::stol(value) : fallback;
}

struct Child
{
    pid_t pid = -1;
    int output = -1; // read end of its standard output
};

// Runs `arguments` (the program first) with standard output on a pipe and standard
// error appended to `errPath`.
inline Child startChild(const std::vector<std::string>& arguments, const std::string& errPath)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (err >= 0)
            ::dup2(err, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Waits until the child has printed `word` on a line of its own.
inline bool waitForLine(int fd, const std::string& word, int timeoutMs)
{
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (seen.find(word + "\n") == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Kills the child (if it still runs) and reaps it; true when the kill ended it.
inline bool killAndReap(Child& child)
{
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.output);
    return WIFSIGNALED(status);
}

} // namespace olp::crash
