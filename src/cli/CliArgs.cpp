/*
 * Parses "--name value", "--name=value", bare "--flag" and positional arguments into three
 * collections. Lookups and `expectOnly` then read those collections and report problems as
 * olp::Error.
 */
#include "cli/CliArgs.h"

#include "core/Error.h"

namespace olp::cli {

// For example, with `valued` = {"home"}, the arguments "--home /x --summary a" give home=/x, the
// flag summary and the positional a. An argument given with "=" is always an option, even when it
// is not in `valued`. A bare "--" and single-dash arguments are positional, and a repeated option
// keeps its last value.
CliArgs CliArgs::parse(int argc, char** argv, int first, const std::set<std::string>& valued)
{
    CliArgs args;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            const std::string name = arg.substr(2);
            if (const auto eq = name.find('='); eq != std::string::npos) {
                args.options[name.substr(0, eq)] = name.substr(eq + 1);
            } else if (valued.count(name)) {
                // A valued option as the last argument has nothing to take.
                if (i + 1 >= argc)
                    throw Error("The option --" + name + " needs a value.");
                args.options[name] = argv[++i];
            } else {
                args.flags.insert(name);
            }
        } else {
            args.positional.push_back(arg);
        }
    }
    return args;
}

std::string CliArgs::value(const std::string& option, const std::string& fallback) const
{
    const auto it = options.find(option);
    // Only an option that is absent gives the fallback; one given as "--x=" returns an empty
    // string.
    return it == options.end() ? fallback : it->second;
}

std::string CliArgs::required(const std::string& option) const
{
    const auto it = options.find(option);
    // An empty value counts as missing.
    if (it == options.end() || it->second.empty())
        throw Error("The option --" + option + " is required.");
    return it->second;
}

void CliArgs::expectOnly(const std::set<std::string>& valuedOptions, const std::set<std::string>& switches) const
{
    // Options are checked first, in name order, then switches, then positionals, so the error
    // names the first unknown one in that order.
    for (const auto& [name, value] : options)
        if (!valuedOptions.count(name))
            throw Error("The option --" + name + " is not one this command takes.", "--" + name);
    for (const auto& name : flags)
        if (!switches.count(name))
            throw Error("The option --" + name + " is not one this command takes.", "--" + name);
    if (!positional.empty())
        throw Error("The argument \"" + positional.front() + "\" is not one this command takes.", positional.front());
}

} // namespace olp::cli
