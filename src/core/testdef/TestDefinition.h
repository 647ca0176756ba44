#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/util/IndexedArray.h"

namespace olp {

// Items of the inventory; a response string holds one character per item.
constexpr int kItemCount = 147;

// One value per item, indexed by the item number 1-147.
template <typename T> using PerItem = Numbered<T, 1, kItemCount>;

// The item and section structure of the inventory: 147 items in four sections,
// each section with one answer form.
namespace TestSpec {

// The same constant, for code that names the test's counts through TestSpec.
using olp::kItemCount;

constexpr int kSectionCount = 4;

// bound[s-1] + 1 to bound[s] are the items of section s. The one place the section
// bounds are written: everything else asks firstItemOfSection and lastItemOfSection.
constexpr Numbered<int, 0, kSectionCount> kSectionBounds = {0, 88, 121, 131, 147};

// Number of answer choices per section 1-4: True/False, the four-step frequency scale,
// Yes/No, four numbered answers; "section 0" (no item) has none.
constexpr Numbered<int, 0, kSectionCount> kChoiceCounts = {0, 2, 4, 2, 4};

// True when lo <= value <= hi.
constexpr bool InRange(int value, int lo, int hi)
{
    return lo <= value && value <= hi;
}

// Section 1-4 of an item, 0 for a number outside 1-147.
constexpr int sectionOfItem(int item)
{
    for (int s = 1; s <= kSectionCount; ++s)
        if (InRange(item, kSectionBounds[s - 1] + 1, kSectionBounds[s]))
            return s;
    return 0;
}

// Position (from 1) of an item within its section, 0 for a number outside 1-147.
constexpr int positionInSection(int item)
{
    const int s = sectionOfItem(item);
    return s == 0 ? 0 : item - kSectionBounds[s - 1];
}

constexpr int firstItemOfSection(int section)
{
    return kSectionBounds[section - 1] + 1;
}
constexpr int lastItemOfSection(int section)
{
    return kSectionBounds[section];
}
constexpr int choiceCountOfSection(int section)
{
    return kChoiceCounts[section];
}
constexpr int choiceCountOfItem(int item)
{
    return kChoiceCounts[sectionOfItem(item)];
}

// The response string of a record with no answers: 147 "0".
std::string blankResponses();

// The answer to item i (1-147) held in a response string: the digit's value, 0 for
// "0", a blank, any other non-digit, or a string too short to hold the item.
int answerOf(std::string_view responses, int item);

// A response string as the screens write it: exactly 147 characters, each "0" or the
// number of one of its item's choices.
bool isValidResponseString(std::string_view responses);

} // namespace TestSpec

// The five instruction texts of one administration: text 0 before the first item,
// text s before the first item of section s. UTF-8; lines separated by CR LF, no
// line break after the last line.
struct Instructions
{
    std::array<std::string, 5> text;
    bool spanish = false;
};

// Spanish texts when the language name in upper case is "SPANISH", else English.
Instructions BuildInstructions(std::string_view language);

} // namespace olp
