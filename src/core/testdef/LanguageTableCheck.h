#pragma once

#include <string>

namespace olp {

class ItemCursor;

// Why a language table cannot be presented, as a message for staff that names the row
// and what to do; empty when it can. The presentation files each answer under the
// row's ID and stops at ID 147, so the table must hold the 147 items in item order,
// each with its text and at least its first two choices, and no choice beyond those
// its section's answer form has (scoring could not read the answer). The cursor is
// left on its first row.
std::string languageTableProblem(ItemCursor& cursor);

} // namespace olp
