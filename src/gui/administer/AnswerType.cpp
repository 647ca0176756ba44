/*
 * Maps the text of an item's second choice to one of the six answer-form codes, and derives from a
 * code the grid's column count, status legend, width and highest digit it accepts.
 */
#include "gui/administer/AnswerType.h"

namespace olp::gui {

namespace AnswerType {

int fromAnswer2(std::string_view answer2)
{
    // substr stops at the end of a shorter text, so "No" stays "No" here and reaches its
    // whole-text test below.
    const std::string_view head = answer2.substr(0, 5);
    if (head == "False")
        return kTrueFalse;
    if (head == "Somet")
        return kFrequency;
    if (head == "Mostl")
        return kTrueToFalse;
    if (head == "Often")
        return kOftenScale;
    if (answer2 == "No")
        return kYesNo;
    return kNumeric;
}

int columns(int type)
{
    switch (type) {
    case kTrueFalse:
    case kYesNo:
        return 2;
    case kNumeric:
    case kFrequency:
        return 4;
    default:
        return 5;
    }
}

const char* legend(int type)
{
    switch (type) {
    case kTrueFalse:
        return "0=No answer, 1=True, 2=False, Tab=Next grid";
    case kYesNo:
        return "0=No answer, 1=Yes, 2=No, Tab=Next grid";
    case kNumeric:
        return "0=No answer, 1=1, 2=2,  3=3, 4=4, Tab=Next grid";
    case kFrequency:
        return "0=No answer, 1=Rare/Never, 2=Sometimes, 3=Often, 4=Very Often, Tab=Next grid";
    case kTrueToFalse:
        return "0=No answer, 1=True, 2=Mostly True, 3=Can't Decide, 4=Mostly False, 5=False, Tab=Next grid";
    default:
        return "0=No answer, 1=Very Often, 2=Often, 3=Can't Decide, 4=Often, 5=Very Often, Tab=Next grid";
    }
}

int gridWidthTwips(int type)
{
    // The width follows the column count, so a code outside the six falls to 5 columns and 1750
    // twips.
    switch (columns(type)) {
    case 2:
        return 1120;
    case 4:
        return 1550;
    default:
        return 1750;
    }
}

int highestDigit(int type)
{
    // This relies on the codes' order: 4 and 5 give 5, 2 and 3 give 4, and 0 and 1 give 2.
    if (type > 3)
        return 5;
    if (type > 1)
        return 4;
    return 2;
}

} // namespace AnswerType

} // namespace olp::gui
