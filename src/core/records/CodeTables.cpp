/*
 * Builds the four demographic code tables and turns a stored code into its report text. makeTable
 * fits each report text to the table's width, and reportText reads the code as a decimal index
 * into those texts.
 */
#include "core/records/CodeTables.h"

#include "core/util/Text.h"

namespace olp {

namespace {

// With extraSlot, a row of blanks follows the last text, so the code one past the list prints
// blanks in the table's width.
CodeTable makeTable(std::vector<std::string> entry, const std::vector<std::string>& report, int width,
                    bool extraSlot = true)
{
    CodeTable t;
    t.entryTexts = std::move(entry);
    t.width = width;
    for (const auto& text : report)
        t.reportTexts.push_back(fitWidth(text, static_cast<std::size_t>(width)));
    if (extraSlot)
        t.reportTexts.push_back(std::string(static_cast<std::size_t>(width), ' '));
    return t;
}

} // namespace

std::string CodeTable::reportText(const std::string& code) const
{
    const std::string t = trimmed(code);
    // Parses digit by digit and stops as soon as the index reaches the table size, so a long digit
    // string cannot overflow. For example, race "12" stops at 12 (size 8) and prints blanks, while
    // gender "2" gives "Female" padded to 6.
    int index = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return std::string(static_cast<std::size_t>(width), ' ');
        index = index * 10 + (c - '0');
        if (index >= static_cast<int>(reportTexts.size()))
            return std::string(static_cast<std::size_t>(width), ' ');
    }
    return reportTexts[static_cast<std::size_t>(index)];
}

void CodeTables::LoadCodeTables()
{
    gender = makeTable({"N/A", "Male", "Female"}, {"N/A", "Male", "Female"}, 6);
    race = makeTable({"N/A", "Caucasian", "Black", "Hispanic", "Asian", "American Indian", "Other"},
                     {"N/A", "Caucasian", "Black", "Hispanic", "Asian", "Native American", "Other"}, 15);
    education = makeTable({"N/A", "8th Grade or less", "Partial H.S.", "G.E.D.", "H.S. graduate", "Partial college",
                           "Tech./business school", "College graduate", "Prof./grad school"},
                          {"N/A", "8th Grade or less", "Partial H.S.", "G.E.D.", "H.S. graduate", "Partial College",
                           "Tech./business school", "College graduate", "Prof./grad school"},
                          25, false);
    marital = makeTable({"N/A", "Single", "Married", "Divorced", "Separated", "Widowed"},
                        {"N/A", "Single", "Married", "Divorced", "Separated", "Widowed"}, 15);
}

} // namespace olp
