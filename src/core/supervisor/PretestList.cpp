#include "core/supervisor/PretestList.h"

#include "core/records/PretestDatabase.h"
#include "core/util/Text.h"

namespace olp {

namespace {

std::string rightAligned(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Appends `text` so that it starts at `column` (counted from 1), as the printer's tab
// stops did; a line already past the column gets one blank.
void putAt(std::string& line, std::size_t column, const std::string& text)
{
    if (line.size() < column - 1)
        line.append(column - 1 - line.size(), ' ');
    else if (!line.empty())
        line += ' ';
    line += text;
}

constexpr std::size_t kNumberColumn = 22;
constexpr std::size_t kNameColumn = 27;
constexpr std::size_t kIdColumn = 57;
// The line counter's value after a page head, and the value that starts a new page.
constexpr int kLinesAfterHead = 5;
constexpr int kPageEnd = kLinesAfterHead + kListEntriesPerPage;

} // namespace

std::vector<PretestListEntry> pretestListEntries(PretestDatabase& database)
{
    std::vector<PretestListEntry> entries;
    for (const PretestRow& row : database.rows())
        entries.push_back({row.rowId, row.record.Name.str(), row.record.SSN.str()});
    return entries;
}

std::string maintainListLine(int number, const PretestListEntry& entry)
{
    return rightAligned(std::to_string(number), 3) + "- " + rightAligned(entry.ssn, 11) + "  " + entry.name;
}

std::string selectedIdOfLine(const std::string& line)
{
    const auto dash = line.find('-');
    if (dash == std::string::npos || dash + 2 > line.size())
        return {};
    return line.substr(dash + 2, 11);
}

std::string clientDatabaseListing(const std::vector<PretestListEntry>& entries, const std::string& date)
{
    std::string out;
    auto putLine = [&out](const std::string& line) { out += line + "\r\n"; };
    int page = 0;
    auto pageHead = [&] {
        ++page;
        putLine(page == 1 ? "" : "\f");
        std::string title;
        putAt(title, kNumberColumn, "OLP Pre-Post Client Database, " + date + ", Page " + std::to_string(page) + " ");
        putLine(title);
        putLine("");
        std::string headings;
        putAt(headings, kNumberColumn, " #");
        putAt(headings, kNameColumn, "Client Name");
        putAt(headings, kIdColumn, "ID Number");
        putLine(headings);
        std::string rules;
        putAt(rules, kNumberColumn, "---");
        putAt(rules, kNameColumn, "-----------");
        putAt(rules, kIdColumn, "---------");
        putLine(rules);
    };

    pageHead();
    int lineCounter = kLinesAfterHead;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A new page starts only when an entry is left for it: a full last page is
        // not followed by a page holding nothing but its head.
        if (lineCounter >= kPageEnd) {
            pageHead();
            lineCounter = kLinesAfterHead;
        }
        std::string line;
        putAt(line, kNumberColumn, std::to_string(i + 1));
        putAt(line, kNameColumn, fitWidth(entries[i].name, 25));
        putAt(line, kIdColumn, entries[i].ssn);
        putLine(line);
        ++lineCounter;
    }
    return out;
}

} // namespace olp
