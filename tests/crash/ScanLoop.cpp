// Reads an answer sheet image in a loop, the way the scan screen does after a page came
// in (the layout from the question bank, the page prepared, the two scan images kept in
// the program folder, the sheet read), until it is killed.
//
//   ScanLoop HOME IMAGE
//
// Prints "ready" once it has read the sheet once; exits 3 if a reading ever differs
// from the first.

#include <iostream>

#include "core/Error.h"
#include "core/scan/ScanLayout.h"
#include "core/scan/SheetImage.h"
#include "core/scan/SheetReader.h"
#include "core/testdef/QuestionBank.h"
#include "core/util/FileIO.h"
#include "sheet/SheetImageFile.h"

using namespace olp;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: ScanLoop HOME IMAGE\n";
        return 2;
    }
    const std::string home = argv[1];
    const std::string bank = joinPath(home, QuestionBank::kFileName);
    try {
        std::string first;
        for (long round = 0;; ++round) {
            auto items = scan::readScanItems(bank);
            const scan::RgbImage page = sheet::loadSheetImage(argv[2]);
            const scan::MarkImage marks = scan::PrepareImage(page);
            scan::keepScanImages(home, page, marks);
            const scan::SheetReading reading = scan::readSheet(marks, items);
            const std::string text = reading.ID + reading.Age + reading.Responses;
            if (round == 0) {
                first = text;
                std::cout << "ready" << std::endl;
            } else if (text != first) {
                std::cerr << "ScanLoop: reading " << round << " differs\n";
                return 3;
            }
        }
    } catch (const Error& e) {
        std::cerr << "ScanLoop: " << e.text() << "\n";
        return 1;
    }
}
