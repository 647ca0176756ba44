#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace olp::test {

struct CliResult
{
    int exitCode;
    std::string out; // standard output and standard error together
};

// Runs the built olppp-cli with the given arguments.
inline CliResult runCli(const std::string& args)
{
    const std::string command = std::string(OLPPP_CLI) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

} // namespace olp::test
