/*
 * Provides two subcommands built on the program folder's sheet layout: read-sheet decodes scanned
 * answer-sheet images and prints five lines per sheet, and answer-sheet writes the blank sheet as
 * a PDF. Both open the folder through openFolder, which sets it up when new, and both read the
 * scan items from the question bank. read-sheet expands folders into sorted image lists and reads
 * the sheets on a pool of threads into a vector indexed like the file list. It then prints the
 * outcomes in file order, and one sheet's failure stays in its own outcome.
 */
#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include "cli/Commands.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/scan/ScanLayout.h"
#include "core/scan/SheetReader.h"
#include "core/util/Text.h"
#include "sheet/AnswerSheet.h"
#include "sheet/SheetImageFile.h"

namespace olp::cli {

namespace {

namespace fs = std::filesystem;

// The program folder of --home, set up when new, its files found from its settings
// (read only: a batch of sheets does not rewrite the settings file each time).
std::unique_ptr<Session> openFolder(const std::string& homeOption)
{
    const std::string home = resolveHome(homeOption);
    // Copies the sample files only when the folder has no settings file yet; an existing folder is
    // left as it is.
    initialiseProgramFolder(home, sampleFolder());
    auto session = std::make_unique<Session>(home);
    session->paths = Paths::derive(home, session->settings);
    return session;
}

// The extension is compared case-insensitively, so "SCAN.JPG" counts; a name with no extension
// gives an empty suffix and is refused.
bool isImageName(const fs::path& path)
{
    std::string suffix = path.extension().string();
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::set<std::string> kSuffixes = {".png", ".jpg", ".jpeg", ".tif", ".tiff", ".bmp",
                                                    ".gif", ".pnm", ".ppm",  ".pgm", ".pbm"};
    return kSuffixes.count(suffix) > 0;
}

// The image files named, a folder standing for the image files in it, in name order.
std::vector<std::string> imageFiles(const std::vector<std::string>& arguments, bool& several)
{
    std::vector<std::string> files;
    // several chooses the output layout later: more than one argument, or any folder even if it
    // holds a single image, switches to the per-file layout with "file:" lines.
    several = arguments.size() > 1;
    for (const std::string& argument : arguments) {
        std::error_code ec;
        // A name that is not a folder, including one that does not exist, is kept as given, so its
        // failure shows up when that image is loaded.
        if (!fs::is_directory(argument, ec)) {
            files.push_back(argument);
            continue;
        }
        several = true;
        std::vector<std::string> inFolder;
        for (const auto& entry : fs::directory_iterator(argument, ec))
            if (entry.is_regular_file(ec) && isImageName(entry.path()))
                inFolder.push_back(entry.path().string());
        // An error left in ec after the listing stops the whole command, not just this folder.
        if (ec)
            throw Error("The folder " + argument + " cannot be read: " + ec.message() + ".", argument);
        // Sorted within each folder only; the arguments themselves keep the order given on the
        // command line.
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

struct SheetOutcome
{
    std::string lines; // the five lines, or empty
    std::string error;
};

// items is taken by value, so each call works on its own copy. Any Error or other standard
// exception becomes the outcome's error text, so one bad image never stops the other sheets.
SheetOutcome readOneSheet(const std::string& file, std::vector<scan::ScanItem> items)
{
    SheetOutcome outcome;
    try {
        const scan::SheetReading r = scan::readSheet(scan::PrepareImage(sheet::loadSheetImage(file)), items);
        std::ostringstream out;
        out << "id: " << r.ID << "\n";
        out << "age: " << r.Age << "\n";
        // The four codes print in the order the command's footer names them: gender, race,
        // education, marital.
        out << "codes: " << r.codes[0] << " " << r.codes[1] << " " << r.codes[2] << " " << r.codes[3] << "\n";
        out << "court: " << r.FirstConviction;
        // The first conviction is followed on the same line by each arrests entry, separated by
        // spaces.
        for (const auto& arrests : r.arrests)
            out << " " << arrests;
        out << "\n";
        out << "answers: " << r.Responses << "\n";
        outcome.lines = out.str();
    } catch (const Error& e) {
        outcome.error = e.text();
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    return outcome;
}

struct SheetOptions
{
    std::string home;
    std::vector<std::string> files;
    std::string out;
};

int runReadSheet(const SheetOptions& options)
{
    // Checked before the folder is opened, so a call with no images sets nothing up on disk.
    if (options.files.empty())
        throw UsageError("Give the answer sheet image file to read (or several, or a folder of them).");
    bool several = false;
    const std::vector<std::string> files = imageFiles(options.files, several);
    // Reached only when every argument is a folder holding no images, since a plain name is always
    // kept; the message names just the first argument.
    if (files.empty())
        throw Error("No image files (PNG, JPEG, TIFF, BMP) were found in " + options.files.front() + ".");
    auto session = openFolder(options.home);
    const auto items = scan::readScanItems(session->paths.questionBank);

    // Decoding the images is most of the time; the sheets are read side by side.
    // Read only: the layout's last origins and the screens' scan images stay as they were.
    std::vector<SheetOutcome> outcomes(files.size());
    // Each worker claims the next unclaimed index from this counter, so every file is read exactly
    // once and each result goes to its own slot without a lock.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++)
            outcomes[i] = readOneSheet(files[i], items);
    };
    // hardware_concurrency may report 0, hence the max with 1; the count is capped at the number
    // of files. For example, 8 cores and 3 files give 3 threads, the calling thread being one of
    // them.
    const unsigned threads =
        std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), static_cast<unsigned>(files.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    // The calling thread takes part too, so with one file no extra thread is started.
    work();
    for (auto& thread : pool)
        thread.join();

    // A single image named directly keeps the plain five-line output, and its failure becomes the
    // command's own error.
    if (!several) {
        if (!outcomes.front().error.empty())
            throw Error(outcomes.front().error);
        std::cout << outcomes.front().lines;
        return kExitDone;
    }
    int failed = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Names as every message shows them: a name cannot forge a line or reach the terminal raw.
        std::cout << "file: " << printableText(files[i]) << "\n";
        if (outcomes[i].error.empty()) {
            std::cout << outcomes[i].lines;
        } else {
            ++failed;
            std::cout << "error: " << oneLine(outcomes[i].error) << "\n";
            std::cerr << "olppp-cli: " << printableText(files[i]) << ": " << oneLine(outcomes[i].error) << "\n";
        }
    }
    // Any unreadable sheet gives kExitRefused, but only after every sheet has been printed.
    return failed == 0 ? kExitDone : kExitRefused;
}

int runAnswerSheet(const SheetOptions& options)
{
    // out is the single positional argument, so an empty value means no file was named.
    if (options.out.empty())
        throw UsageError("Give exactly one PDF file to write.");
    const std::string& out = options.out;
    auto session = openFolder(options.home);
    session->codes.LoadCodeTables();
    const auto items = scan::readScanItems(session->paths.questionBank);
    // Fonts need a Gui application; the CLI never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "olppp-cli";
    char* argv[] = {name, nullptr};
    // argc and argv are locals declared before app and live as long as it does, as QGuiApplication
    // keeps references to them; app must exist before the PDF is drawn.
    QGuiApplication app(argc, argv);
    sheet::writeAnswerSheetPdf(out, items, session->codes);
    std::cout << "Wrote the answer sheet to " << out << "\n";
    return kExitDone;
}

} // namespace

void addReadSheetCommand(CLI::App& program)
{
    // Shared with the callback: the parser writes into it, and the callback reads it when the
    // command runs.
    auto options = std::make_shared<SheetOptions>();
    CLI::App* command =
        addCommand(program, "read-sheet", "Read scanned answer sheets", [options] { return runReadSheet(*options); });
    command->footer("Reads each sheet with the program folder's sheet layout and prints five lines:\n"
                    "  id: ID\n"
                    "  age: AGE (two characters)\n"
                    "  codes: GENDER RACE EDUCATION MARITAL\n"
                    "  court: FIRST-CONVICTION TOTAL DOMESTIC ALCOHOL DRUG ASSAULT\n"
                    "  answers: the 147 answers\n"
                    "With several images or a folder, a \"file:\" line comes before each sheet's lines and a "
                    "sheet that cannot be read gets an \"error:\" line; the exit status is then 1.");
    addHomeOption(*command, options->home);
    // The positional takes any number of names, each one a file or a folder.
    command
        ->add_option("IMAGE|FOLDER", options->files,
                     "Answer sheet images (PNG, JPEG, TIFF, BMP, GIF, PNM, any resolution) or folders of them")
        ->type_name("");
}

void addAnswerSheetCommand(CLI::App& program)
{
    auto options = std::make_shared<SheetOptions>();
    CLI::App* command = addCommand(program, "answer-sheet", "Write the blank answer sheet as a PDF",
                                   [options] { return runAnswerSheet(*options); });
    command->footer("The sheet is drawn from the program folder's sheet layout on a legal-size page, ready to "
                    "print for clients to mark.");
    addHomeOption(*command, options->home);
    command->add_option("OUT.pdf", options->out, "PDF file to write");
}

} // namespace olp::cli
