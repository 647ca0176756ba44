#pragma once

#include <string>

#include "core/testdef/TestDefinition.h"

namespace olp {

// The on-screen test's way through the items, without the screen: the item on display,
// the answers given, the ends of sections, going back one item, and the end of the
// test. The screen draws what a step asks for and plays the sounds.
class PresentationFlow
{
public:
    // What a step asks the screen to show, in this order.
    struct Step
    {
        int sectionDone = 0;         // 1-3: the client has just finished this section
        bool testDone = false;       // the last item was answered
        int sectionInstructions = 0; // 2-4: the next item opens this section; instructions first
    };

    // The item on display, 1-147; after the last answer it stays on the last item.
    int item() const { return m_item; }
    bool finished() const { return m_finished; }
    // The answer given to an item 1-147, 0 while there is none.
    int answerOf(int item) const;

    // Records `choice` for the item on display and moves to the next, or finishes after
    // the last item. Does nothing once finished.
    Step answer(int choice);
    // Back to the item before, whose answer may be changed; false on the first item.
    // Going back shows no instructions.
    bool goBack();

    // The responses as the record keeps them: a digit per item, '0' where unanswered.
    std::string responses() const;

private:
    int m_item = 1;
    bool m_finished = false;
    PerItem<int> m_answers{};
};

} // namespace olp
