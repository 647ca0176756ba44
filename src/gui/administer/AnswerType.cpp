#include "gui/administer/AnswerType.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "Error.h"
#include "util/FileIO.h"

namespace olp::gui {

namespace AnswerType {

int fromAnswer2(std::string_view answer2)
{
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
    if (type > 3)
        return 5;
    if (type > 1)
        return 4;
    return 2;
}

} // namespace AnswerType

std::vector<AnswerFormRow> readAnswerFormRows(const std::string& questionBankPath)
{
    // Opening a missing file read-only would fail anyway, but with a less useful text.
    if (!fileExists(questionBankPath))
        throw Error("The question bank " + questionBankPath + " was not found.", questionBankPath);
    std::vector<AnswerFormRow> rows;
    try {
        SQLite::Database db(questionBankPath, SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT ID, Answer2 FROM English ORDER BY rowid");
        while (query.executeStep()) {
            AnswerFormRow row;
            row.ID = query.getColumn(0).getInt();
            row.Answer2 = query.getColumn(1).getString();
            rows.push_back(std::move(row));
        }
    } catch (const SQLite::Exception& e) {
        throw Error("The question bank " + questionBankPath + " cannot be read: " + e.what() + ".", questionBankPath);
    }
    return rows;
}

} // namespace olp::gui
