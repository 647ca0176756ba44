#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace olp::cli {

// "--name value" options, bare "--flag" switches and positional arguments.
struct CliArgs
{
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
    std::vector<std::string> positional;

    // `valued` lists the options that take a value; any other "--x" is a flag.
    static CliArgs parse(int argc, char** argv, int first, const std::set<std::string>& valued);

    bool has(const std::string& flag) const { return flags.count(flag) > 0; }
    std::string value(const std::string& option, const std::string& fallback = {}) const;
    // Throws olp::Error naming the missing option.
    std::string required(const std::string& option) const;
    // Throws olp::Error naming the first option, switch or argument that the command
    // does not take, so that a mistyped switch is not silently left out.
    void expectOnly(const std::set<std::string>& valuedOptions, const std::set<std::string>& switches) const;
};

} // namespace olp::cli
