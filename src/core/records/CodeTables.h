#pragma once

#include <string>
#include <vector>

namespace olp {

// The four demographic code lists. A code is the position in its list, 0 = "N/A".
// Entry texts are what the client information drop-downs offer; report texts are
// what reports print, padded to the table's width; gender, race and marital have
// one extra slot of blanks after their last row.
struct CodeTable
{
    std::vector<std::string> entryTexts;
    std::vector<std::string> reportTexts;
    int width = 0;

    // Report text of a stored code digit; a blank code reads as 0 ("N/A"), a code
    // beyond the table prints blanks.
    std::string reportText(const std::string& code) const;
};

struct CodeTables
{
    CodeTable gender;
    CodeTable race;
    CodeTable education;
    CodeTable marital;

    void LoadCodeTables();
};

} // namespace olp
