#pragma once

// Client records for tests, each described in one statement with the values that test
// relies on. A value left out stays blank, as in a record that was never written.

#include <array>
#include <string>

#include "core/records/ClientRecord.h"

namespace olp::test {

struct ClientValues
{
    std::string name;
    std::string id;
    std::string age;
    // Gender, race, education and marital status, a digit each ("1241"); a shorter text
    // leaves the codes after it blank.
    std::string codes;
    std::string testDate;
    std::string tadmin;
    // First conviction, total, domestic, alcohol, drug and assault arrests.
    std::array<std::string, 6> court;
    std::string responses;
    std::string editCount;
    std::string nameDeleted;
    std::string carriedScore;
};

inline ClientRecord clientRecord(const ClientValues& v)
{
    ClientRecord r;
    r.Name = v.name;
    r.SSN = v.id;
    r.Age = v.age;
    const auto code = [&v](std::size_t i) { return i < v.codes.size() ? v.codes.substr(i, 1) : std::string(); };
    r.Gender = code(0);
    r.Race = code(1);
    r.Education = code(2);
    r.Marital = code(3);
    r.TestDate = v.testDate;
    r.TAdmin = v.tadmin;
    r.FirstConviction = v.court[0];
    r.TotalArrests = v.court[1];
    r.DomesticArrests = v.court[2];
    r.AlcoholArrests = v.court[3];
    r.DrugArrests = v.court[4];
    r.AssaultArrests = v.court[5];
    r.Responses = v.responses;
    r.EditCount = v.editCount;
    r.NameDeleted = v.nameDeleted;
    r.CarriedScore = v.carriedScore;
    return r;
}

} // namespace olp::test
