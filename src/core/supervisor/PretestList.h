#pragma once

#include <string>
#include <vector>

namespace olp {

class PretestDatabase;

// One row of ClientTable as the maintenance list shows it. Texts are record bytes
// (Windows-1252), the name 25 and the ID 11 characters wide.
struct PretestListEntry
{
    long long rowId = 0;
    std::string name;
    std::string ssn;
};

// Every row of ClientTable in table order; however many there are.
std::vector<PretestListEntry> pretestListEntries(PretestDatabase& database);

// The list line of entry `number` (from 1): the number right-aligned in 3, "- ", the
// ID right-aligned in 11, two blanks and the name, for example "  7- 123-45-6789  DOE".
std::string maintainListLine(int number, const PretestListEntry& entry);

// The ID that a list line names: the 11 characters after the first "-" and the blank
// after it; empty when the line has no "-".
std::string selectedIdOfLine(const std::string& line);

// Entry lines on one page of the printed list.
constexpr int kListEntriesPerPage = 53;

// The printed client list ("OLP Pre-Post Client Database, <date>, Page n") as the
// report file holds it: CR LF line ends, a form-feed line before every page after the
// first, 53 entries a page. `date` is "mm/dd/yyyy".
std::string clientDatabaseListing(const std::vector<PretestListEntry>& entries, const std::string& date);

} // namespace olp
