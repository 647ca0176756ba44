// The on-screen test's way through the items, without a screen: answers, section ends,
// going back and the end of the test.

#include <gtest/gtest.h>

#include "core/testdef/PresentationFlow.h"

namespace olp::test {
namespace {

// Answers every item from the one on display up to and including `last`, with `choice`.
void answerThrough(PresentationFlow& flow, int last, int choice = 1)
{
    while (flow.item() <= last && !flow.finished())
        flow.answer(choice);
}

struct SectionCase
{
    int lastAnswered; // the item whose answer is the step looked at
    int sectionDone;  // what the step says
    bool testDone;
    int sectionInstructions;
    int itemAfter;
};

class SectionSteps : public ::testing::TestWithParam<SectionCase>
{
};

TEST_P(SectionSteps, SayWhatTheScreenShowsNext)
{
    const SectionCase& c = GetParam();
    PresentationFlow flow;
    answerThrough(flow, c.lastAnswered - 1);
    ASSERT_EQ(flow.item(), c.lastAnswered);
    const PresentationFlow::Step step = flow.answer(2);
    EXPECT_EQ(step.sectionDone, c.sectionDone);
    EXPECT_EQ(step.testDone, c.testDone);
    EXPECT_EQ(step.sectionInstructions, c.sectionInstructions);
    EXPECT_EQ(flow.item(), c.itemAfter);
    EXPECT_EQ(flow.finished(), c.testDone);
}

const SectionCase kSectionCases[] = {
    {1, 0, false, 0, 2},     // within section 1
    {87, 0, false, 0, 88},   // the item before a section's last
    {88, 1, false, 2, 89},   // end of section 1
    {89, 0, false, 0, 90},   // the first answer of section 2
    {121, 2, false, 3, 122}, // end of section 2
    {131, 3, false, 4, 132}, // end of section 3
    {146, 0, false, 0, 147}, // the item before the last
    {147, 0, true, 0, 147},  // the last item
};

INSTANTIATE_TEST_SUITE_P(Items, SectionSteps, ::testing::ValuesIn(kSectionCases));

TEST(PresentationFlow, StartsOnItemOneWithNoAnswers)
{
    PresentationFlow flow;
    EXPECT_EQ(flow.item(), 1);
    EXPECT_FALSE(flow.finished());
    for (int item : {1, 74, 147})
        EXPECT_EQ(flow.answerOf(item), 0);
    EXPECT_EQ(flow.responses(), std::string(147, '0'));
}

TEST(PresentationFlow, GoingBackStopsAtTheFirstItem)
{
    PresentationFlow flow;
    EXPECT_FALSE(flow.goBack());
    EXPECT_EQ(flow.item(), 1);
    flow.answer(1);
    flow.answer(2);
    EXPECT_TRUE(flow.goBack());
    EXPECT_TRUE(flow.goBack());
    EXPECT_FALSE(flow.goBack());
    EXPECT_EQ(flow.item(), 1);
    // The answers given stay until they are changed.
    EXPECT_EQ(flow.answerOf(1), 1);
    EXPECT_EQ(flow.answerOf(2), 2);
}

TEST(PresentationFlow, AnsweringAgainAfterGoingBackChangesTheAnswer)
{
    PresentationFlow flow;
    answerThrough(flow, 88, 1);
    ASSERT_EQ(flow.item(), 89);
    ASSERT_TRUE(flow.goBack());
    EXPECT_EQ(flow.item(), 88);
    // Leaving section 1 again ends it again and opens section 2 with its instructions.
    const PresentationFlow::Step step = flow.answer(2);
    EXPECT_EQ(step.sectionDone, 1);
    EXPECT_EQ(step.sectionInstructions, 2);
    EXPECT_EQ(flow.answerOf(88), 2);
    EXPECT_EQ(flow.answerOf(87), 1);
}

TEST(PresentationFlow, FinishedTakesNoMoreAnswersAndDoesNotGoBack)
{
    PresentationFlow flow;
    answerThrough(flow, 147, 3);
    ASSERT_TRUE(flow.finished());
    const PresentationFlow::Step step = flow.answer(1);
    EXPECT_EQ(step.sectionDone, 0);
    EXPECT_FALSE(step.testDone);
    EXPECT_EQ(flow.answerOf(147), 3);
    EXPECT_FALSE(flow.goBack());
    EXPECT_EQ(flow.item(), 147);
}

TEST(PresentationFlow, ResponsesHoldADigitPerItem)
{
    PresentationFlow flow;
    const int choices[] = {1, 2, 4, 3};
    for (int item = 1; item <= 147; ++item)
        flow.answer(choices[item % 4]);
    std::string expected;
    for (int item = 1; item <= 147; ++item)
        expected += static_cast<char>('0' + choices[item % 4]);
    EXPECT_EQ(flow.responses(), expected);
    EXPECT_EQ(flow.answerOf(0), 0);
    EXPECT_EQ(flow.answerOf(148), 0);
}

} // namespace
} // namespace olp::test
