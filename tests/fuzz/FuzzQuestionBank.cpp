// The question bank: the first byte of the input chooses between the database file
// itself (languages listed, every row of both tables walked) and the readable source
// it is built from at set-up.

#include "FuzzSupport.h"
#include "core/Error.h"
#include "core/testdef/QuestionBank.h"
#include "core/util/FileIO.h"

using namespace olp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string folder = fuzz::scratchFolder();
    const std::string bank = joinPath(folder, QuestionBank::kFileName);
    const std::string_view contents = fuzz::asText(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        std::filesystem::remove(bank + "-journal");
        fuzz::writeFile(bank, contents);
    } else {
        std::filesystem::create_directories(joinPath(folder, "questions"));
        fuzz::writeFile(joinPath(joinPath(folder, "questions"), "English.tsv"), contents);
        try {
            buildQuestionBank(folder, bank);
        } catch (const Error&) {
            return 0;
        }
    }
    try {
        for (const auto& language : languageList(bank)) {
            ItemCursor cursor(bank, language);
            for (cursor.moveFirst(); cursor.hasRow(); cursor.moveNext()) {
                (void)cursor.current().choiceCount();
                (void)cursor.field("ANSWER5");
            }
        }
    } catch (const Error&) {
    }
    try {
        (void)readAnswerForms(bank);
    } catch (const Error&) {
    }
    return 0;
}
