#pragma once

#include <string_view>

namespace olp::gui {

// The answer forms of the answer sheet. An item's form is recognised from the text of
// its second choice in the English table, so a new language never changes the grids.
namespace AnswerType {

constexpr int kTrueFalse = 0;
constexpr int kYesNo = 1;
constexpr int kNumeric = 2;
constexpr int kFrequency = 3;
constexpr int kTrueToFalse = 4;
constexpr int kOftenScale = 5;
constexpr int kTypeCount = 6;

// "False" -> 0, "Somet" -> 3, "Mostl" -> 4, "Often" -> 5 (first five characters,
// case-sensitive), the whole text "No" -> 1, anything else -> 2.
int fromAnswer2(std::string_view answer2);

// 2, 4 or 5 answer columns.
int columns(int type);

// The status-line legend while a grid of this type has the focus.
const char* legend(int type);

// Grid width in twips: 1120 for 2 answer columns, 1550 for 4, 1750 for 5.
int gridWidthTwips(int type);

// Highest digit a grid of this type takes: "0" to "2" everywhere, "3" and "4" from
// type 2 on, "5" only in types 4 and 5.
int highestDigit(int type);

} // namespace AnswerType

} // namespace olp::gui
