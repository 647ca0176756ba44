#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "core/records/ClientRecord.h"

// The records that the save loop writes, and how a check reads them back: every save
// writes a whole new "generation" of one client, so a torn or mixed record, or an
// older generation than one already reported saved, shows at once.
namespace olp::crash {

inline std::string twoDigits(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

inline ClientRecord loopRecord(int n, std::uint64_t generation)
{
    ClientRecord r;
    r.Name = "CLIENT " + twoDigits(n);
    r.SSN = "ID-" + twoDigits(n);
    r.Age = std::to_string(20 + generation % 60);
    r.Gender = "1";
    r.Race = "2";
    r.Education = "3";
    r.Marital = "1";
    r.TestDate = "01/02/2024";
    r.TAdmin = "1";
    r.NameDeleted = "0";
    std::string responses = std::to_string(generation);
    responses.insert(0, 12 - responses.size(), '0');
    for (int i = static_cast<int>(responses.size()); i < kItemCount; ++i)
        responses += static_cast<char>('1' + (generation * 7 + static_cast<std::uint64_t>(i)) % 5);
    r.Responses = responses;
    return r;
}

// The generation a record of client n holds, nullopt when it is not a whole record the
// loop could have written.
inline std::optional<std::uint64_t> generationOf(int n, const ClientRecord& record)
{
    const std::string text = record.Responses.str().substr(0, 12);
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::uint64_t generation = std::stoull(text);
    ClientRecord expected = loopRecord(n, generation);
    expected.EditCount = record.EditCount;
    expected.CarriedScore = record.CarriedScore;
    if (!(expected == record))
        return std::nullopt;
    return generation;
}

// The log of completed saves: "n generation" a line, flushed to disk after each save
// returned. A kill may cut its last line short; that line does not count.
inline std::map<int, std::uint64_t> completedSaves(const std::string& logPath, std::uint64_t* highest = nullptr)
{
    std::map<int, std::uint64_t> last;
    std::ifstream in(logPath);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof())
            break; // no line end: cut short
        const auto blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        const int n = std::stoi(line.substr(0, blank));
        const std::uint64_t generation = std::stoull(line.substr(blank + 1));
        last[n] = generation;
        if (highest && generation > *highest)
            *highest = generation;
    }
    return last;
}

} // namespace olp::crash
