/*
 * Walks a language table row by row and returns the first reason it cannot be presented, or an
 * empty string when it can. Each row's ID must equal its position, its text must not be blank, its
 * first two choices must be filled, and it may have no filled choice past its section's count. The
 * walk stops at the first problem found; a table shorter than TestSpec::kItemCount is reported
 * only after the loop. The cursor is rewound to its first row before returning.
 */
#include "core/testdef/LanguageTableCheck.h"

#include "core/testdef/QuestionBank.h"
#include "core/testdef/TestDefinition.h"
#include "core/util/Text.h"

namespace olp {

std::string languageTableProblem(ItemCursor& cursor)
{
    const std::string table = "The question bank table \"" + cursor.language() + "\"";
    const std::string fix = " Correct the question bank or set up the program folder again.";
    std::string problem;
    int row = 0;
    // The loop condition also tests problem, because a break inside the choice loop leaves only
    // that inner loop.
    for (cursor.moveFirst(); !cursor.atEnd() && problem.empty(); cursor.moveNext()) {
        ++row;
        const QuestionItem& item = cursor.current();
        const std::string where = " (row " + std::to_string(row) + ")";
        // Checked before the row's content, so a row past the item count is reported as excess
        // even when its ID is wrong too.
        if (row > TestSpec::kItemCount) {
            problem = table + " holds more than " + std::to_string(TestSpec::kItemCount) + " items" + where + ".";
            break;
        }
        if (item.ID != row) {
            problem = table + " has item ID " + std::to_string(item.ID) + " where item " + std::to_string(row) +
                      " belongs" + where + "; the items must be stored in item order.";
            break;
        }
        if (trimmed(item.TestQuestion).empty()) {
            problem = table + " has no text for item " + std::to_string(row) + where + ".";
            break;
        }
        const int allowed = TestSpec::choiceCountOfItem(row);
        // Choices are checked in order from 1 to 5. With allowed = 3, a filled choice 4 is
        // reported, but a blank choice 1 in the same row is reported first.
        for (int n = 1; n <= 5; ++n) {
            const bool present = !trimmed(item.answer(n)).empty();
            if (n <= 2 && !present) {
                problem = table + " has no choice " + std::to_string(n) + " for item " + std::to_string(row) + where +
                          "; every item needs at least two choices.";
                break;
            }
            if (n > allowed && present) {
                problem = table + " gives item " + std::to_string(row) + " a choice " + std::to_string(n) + where +
                          ", but its section has only " + std::to_string(allowed) + " answers.";
                break;
            }
        }
    }
    // Runs only when every row passed, so a short table that also has a bad row reports the bad
    // row.
    if (problem.empty() && row < TestSpec::kItemCount)
        problem = table + " holds " + std::to_string(row) + " items, not " + std::to_string(TestSpec::kItemCount) + ".";
    cursor.moveFirst();
    // The repair advice is added only to a real problem, so success stays an empty string.
    return problem.empty() ? problem : problem + fix;
}

} // namespace olp
