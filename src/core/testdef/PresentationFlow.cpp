/*
 * Moves the on-screen test forward one item at a time, storing each choice in m_answers and
 * reporting section ends, the end of the test and the next section's instructions as a Step.
 */
#include "core/testdef/PresentationFlow.h"

namespace olp {

int PresentationFlow::answerOf(int item) const
{
    // Items outside the range PerItem covers read as 0, without indexing the answers.
    return PerItem<int>::contains(item) ? m_answers[item] : 0;
}

PresentationFlow::Step PresentationFlow::answer(int choice)
{
    Step step;
    if (m_finished)
        return step;
    m_answers[m_item] = choice;
    const int section = TestSpec::sectionOfItem(m_item);
    // The last section's end is not reported as sectionDone; testDone covers it.
    if (m_item == TestSpec::lastItemOfSection(section) && section < TestSpec::kSectionCount)
        step.sectionDone = section;
    if (m_item == kItemCount) {
        step.testDone = true;
        m_finished = true;
        return step;
    }
    ++m_item;
    // An item that opens any section after the first asks for that section's instructions.
    // Answering a section's last item therefore gives sectionDone and sectionInstructions in the
    // same Step.
    if (m_item == TestSpec::firstItemOfSection(TestSpec::sectionOfItem(m_item)) && m_item > 1)
        step.sectionInstructions = TestSpec::sectionOfItem(m_item);
    return step;
}

bool PresentationFlow::goBack()
{
    if (m_finished || m_item <= 1)
        return false;
    --m_item;
    return true;
}

std::string PresentationFlow::responses() const
{
    std::string text(static_cast<std::size_t>(kItemCount), '0');
    for (int item = 1; item <= kItemCount; ++item)
        text[static_cast<std::size_t>(item - 1)] = static_cast<char>('0' + m_answers[item] % 10);
    return text;
}

} // namespace olp
