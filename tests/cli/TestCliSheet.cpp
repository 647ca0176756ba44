// olppp-cli read-sheet and answer-sheet on images drawn by the sheet filler.

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <fcntl.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CliRunner.h"
#include "ImageFiles.h"
#include "SheetFiller.h"
#include "TempFolder.h"

namespace olp::test {
namespace {

// Builds the exact text read-sheet prints for one sheet: the ID, the age, the four codes and then
// the first-conviction value with the five arrest digits, each separated by spaces, and finally
// all the answers on one line.
std::string expectedLines(const SheetValues& v)
{
    return "id: " + v.id() + "\nage: " + v.age + "\ncodes: " + v.codes.substr(0, 1) + " " + v.codes.substr(1, 1) + " " +
           v.codes.substr(2, 1) + " " + v.codes.substr(3, 1) + "\ncourt: " + v.firstConviction + " " +
           v.arrests.substr(0, 1) + " " + v.arrests.substr(1, 1) + " " + v.arrests.substr(2, 1) + " " +
           v.arrests.substr(3, 1) + " " + v.arrests.substr(4, 1) + "\nanswers: " + v.responses + "\n";
}

QImage withResolution(QImage image, double dpi)
{
    // QImage keeps resolution in dots per metre. For example, 300 dpi / 0.0254 metres per inch =
    // 11811.02, which rounds to 11811.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

class CliSheet : public ::testing::Test
{
protected:
    // The fixed seed 42 gives the same random values and degradation in every test, so
    // expectedLines(values) is the text that every readable image must produce.
    void SetUp() override
    {
        ensureGuiApplication();
        std::mt19937 rng(42);
        values = randomValues(rng);
        filled = fillSheet(items, values.marks(), realisticDegradation(rng), 42, codes);
    }

    // A null format lets Qt choose by the file extension, and -1 is Qt's default quality. A failed
    // save is flagged, but the path is still returned so the case runs and fails visibly.
    std::string save(const QImage& image, const std::string& name, const char* format = nullptr, int quality = -1)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), format, quality)) << name;
        return path;
    }

    // args is appended as it is, so it carries the image path and any flags.
    CliResult readSheet(const std::string& args) { return runCli("read-sheet --home " + home.path() + " " + args); }

    TempFolder dir;
    TempFolder home;
    std::vector<scan::ScanItem> items = sampleScanItems();
    CodeTables codes = sheetCodes();
    SheetValues values;
    QImage filled;
};

TEST_F(CliSheet, ReadsFilledSheetsInCommonFormatsAndResolutions)
{
    // 2550 x 4200 pixels is 8.5 x 14 inches at 300 dpi (8.5 x 300 and 14 x 300). The unscaled
    // sheet is the 100 dpi case.
    const QImage at300 =
        withResolution(filled.scaled(2550, 4200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 300);
    const struct
    {
        std::string file;
        const char* what;
    } cases[] = {
        {save(filled, "sheet.png"), "PNG at 100 dpi"},
        {save(filled, "sheet.jpg", "JPEG", 85), "JPEG"},
        {save(filled, "sheet.bmp"), "BMP"},
        {save(at300, "sheet300.jpg", "JPEG", 90), "JPEG at 300 dpi"},
        // A file that records no believable resolution is taken as 8.5 inches wide.
        {save(withResolution(at300, 72), "sheet300-72.jpg", "JPEG", 90), "300 dpi recorded as 72"},
    };
    // Every format and resolution must exit 0 and print exactly the same text.
    for (const auto& c : cases) {
        const auto r = readSheet(c.file);
        EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.out;
        EXPECT_EQ(r.out, expectedLines(values)) << c.what;
    }
}

TEST_F(CliSheet, RefusesWhatIsNotAReadableSheet)
{
    // 850 x 1400 is the 8.5 x 14 inch page at 100 dpi, with no marks on it at all.
    QImage blank(850, 1400, QImage::Format_RGB888);
    blank.fill(Qt::white);
    QImage anchorOnly = blank;
    {
        QPainter painter(&anchorOnly);
        // A single 7-pixel black square gives the reader an anchor and nothing else, so it fails
        // at the Reference Box instead.
        painter.fillRect(40, 40, 7, 7, Qt::black);
    }
    const std::string png = save(filled, "whole.png");
    QFile whole(QString::fromStdString(png));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The first third of a good PNG's bytes gives a file that starts correctly but lacks the rest
    // of its data.
    dir.write("truncated.png", bytes.left(bytes.size() / 3).toStdString());
    dir.write("notes.png", "these are notes, not a picture\n");

    const struct
    {
        std::string file;
        std::string message;
    } cases[] = {
        {save(blank, "blank.png"), "olppp-cli: Anchor Box not found\n"},
        {save(filled.mirrored(true, true), "upside-down.png"), "olppp-cli: Anchor Box not found\n"},
        {save(anchorOnly, "anchor-only.png"), "olppp-cli: Reference Box not found\n"},
        {save(filled.copy(0, 0, 850, 1300), "short-glass.png"), "ends before the answer sheet does"},
        {save(filled.copy(0, 0, 850, 1100), "letter-glass.png"), "not the shape of the 8.5 x 14 inch answer sheet"},
        {save(filled.scaled(100, 160), "thumbnail.png"), "too small to be a scanned answer sheet"},
        {dir.file("truncated.png"), "The PNG file " + dir.file("truncated.png") + " is damaged or cut short"},
        {dir.file("notes.png"), "is not a picture the program can read. Save the scanned sheet as PNG"},
        {dir.file("missing.png"), "does not exist"},
    };
    for (const auto& c : cases) {
        const auto r = readSheet(c.file);
        EXPECT_NE(r.exitCode, 0) << c.file;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.file << ": " << r.out;
        // No "id: " line may appear, so nothing of a partial reading is printed before the error.
        EXPECT_EQ(r.out.find("id: "), std::string::npos) << c.file;
        // One message; nothing of the image libraries' own.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

namespace {

struct MeasuredRun
{
    // Stays -1 when the child did not exit normally, for example when a signal ended it.
    int exitCode = -1;
    long peakMegabytes = 0;
};

// Runs olppp-cli quietly in a process of its own and reads its peak memory.
MeasuredRun measuredCli(const std::vector<std::string>& arguments)
{
    // argv[0] is the program path, and the array ends in nullptr as execv requires. The pointers
    // point into arguments, which lives until after the wait.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(OLPPP_CLI));
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child sends both output streams to /dev/null and replaces itself with the CLI.
    // _exit(127) runs only when execv fails.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execv(OLPPP_CLI, argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    // wait4 fills rusage with the child's peak resident size, which Linux reports in kilobytes, so
    // dividing by 1024 gives megabytes.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss / 1024};
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, Clang reports the same through __has_feature, and a compiler
// with neither gets false.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

} // namespace

TEST_F(CliSheet, NoReadingTakesMoreThanAboutTwoHundredMegabytes)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "under the address sanitizer a process's peak counts its shadow memory and the freed "
                        "blocks it holds back; the plain build measures the peak";
    // The large pages are made in a process of their own: a child's peak counts the
    // memory of the process it was forked from.
    const pid_t maker = ::fork();
    if (maker == 0) {
        // A white page 300 pixels wide and 40000 tall is far taller than any sheet. Each of the
        // three tall files is expected to be refused with exit 1 while staying within the memory
        // bound.
        QImage tall(300, 40000, QImage::Format_RGB888);
        tall.fill(Qt::white);
        dir.write("tall.gif", tinyTallGif());
        dir.write("tall.png", encodeWithQt(tall, "png"));
        dir.write("tall.bmp", encodeRleBmp(tall));
        // Each pixel six times over, by hand: Qt's smooth scaling uses a thread pool, which
        // a forked process does not have.
        const QImage source = filled.convertToFormat(QImage::Format_RGB888);
        // 5100 x 8400 is 8.5 x 14 inches at 600 dpi, six times the 850 x 1400 source in each
        // direction.
        QImage at600(5100, 8400, QImage::Format_RGB888);
        for (int y = 0; y < at600.height(); ++y) {
            // Output pixel (x, y) takes source pixel (x / 6, y / 6), three bytes each in RGB888.
            const uchar* in = source.constScanLine(y / 6);
            uchar* out = at600.scanLine(y);
            for (int x = 0; x < at600.width(); ++x)
                std::copy_n(in + (x / 6) * 3, 3, out + x * 3);
        }
        at600 = withResolution(at600, 600);
        dir.write("sheet600.jpg", encodeWithQt(at600, "jpeg"));
        dir.write("sheet600.tif", encodeWithQt(at600, "tiff", false, 1));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(maker, &status, 0);
    // The image files exist only if the maker exited with 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // What a run that reads no image takes, this process's share included.
    const MeasuredRun idle = measuredCli({"read-sheet", "--home", home.path(), dir.file("missing.png")});
    const struct
    {
        const char* name;
        int exitCode;
    } cases[] = {{"tall.gif", 1}, {"tall.png", 1}, {"tall.bmp", 1}, {"sheet600.jpg", 0}, {"sheet600.tif", 0}};
    for (const auto& c : cases) {
        const MeasuredRun run = measuredCli({"read-sheet", "--home", home.path(), dir.file(c.name)});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_LT(run.peakMegabytes, idle.peakMegabytes + 200) << c.name;
        // The peaks are printed so that the figures show in the test log even when the test
        // passes.
        std::cout << c.name << ": peak " << run.peakMegabytes << " MB (" << idle.peakMegabytes
                  << " MB without an image)\n";
    }
}

TEST_F(CliSheet, FileNamesAreShownEscapedAndAnyNameIsRead)
{
    std::filesystem::create_directory(dir.file("odd"));
    // The first name holds a newline followed by text that looks like an answers line, the second
    // holds an escape character, and the third holds a single byte above 0x7F that is not valid
    // UTF-8 on its own.
    const std::string names[] = {"a\nanswers: " + std::string(147, '1') + ".png", "b\x1b[2J.png", "caf\xe9.png"};
    // The PNG is encoded once and written under each name.
    const std::string png = encodeWithQt(filled, "png");
    for (const auto& name : names)
        dir.write("odd/" + name, png);
    const auto r = readSheet(dir.file("odd"));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    // Control and high bytes are shown as \x followed by two hex digits. The newline therefore
    // appears as \x0a and cannot begin a line of its own.
    EXPECT_NE(r.out.find("file: " + dir.file("odd") + "/a\\x0aanswers: 111"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/b\\x1b[2J.png\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/caf\\xe9.png\n" + expectedLines(values)), std::string::npos) << r.out;
    // Exactly one answers line a sheet, each the sheet's.
    std::istringstream lines(r.out);
    int answers = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("answers: ", 0) == 0) {
            ++answers;
            EXPECT_EQ(line, "answers: " + values.responses);
        }
    EXPECT_EQ(answers, 3);
}

TEST_F(CliSheet, ReadsAFolderSheetBySheet)
{
    std::filesystem::create_directory(dir.file("batch"));
    save(filled, "batch/a.png");
    QImage blank(850, 1400, QImage::Format_RGB888);
    blank.fill(Qt::white);
    save(blank, "batch/b.png");
    dir.write("batch/readme.txt", "not a sheet");
    // The folder holds one good sheet, one blank page and one text file.
    const auto r = readSheet(dir.file("batch"));
    // Exit 1 because one sheet failed, even though the good sheet is still read and printed.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("file: " + dir.file("batch/a.png") + "\n" + expectedLines(values)), std::string::npos)
        << r.out;
    // A sheet that fails gets an "error:" line under its "file:" line, and the rest of the folder
    // is still read.
    EXPECT_NE(r.out.find("file: " + dir.file("batch/b.png") + "\nerror: Anchor Box not found\n"), std::string::npos)
        << r.out;
    // The text file is passed over without any mention.
    EXPECT_EQ(r.out.find("readme"), std::string::npos);
}

TEST_F(CliSheet, WritesTheBlankSheetAsALegalPagePdf)
{
    const auto r = runCli("answer-sheet --home " + home.path() + " " + dir.file("sheet.pdf"));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string pdf = dir.read("sheet.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // 612 x 1008 points is 8.5 x 14 inches at 72 points per inch, which is a legal page.
    EXPECT_NE(pdf.find("/MediaBox [0 0 612.000000 1008.000000]"), std::string::npos);

    // A target inside a folder that does not exist must fail with a message.
    const auto bad = runCli("answer-sheet --home " + home.path() + " " + dir.file("no/such/folder/sheet.pdf"));
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.out.find("cannot be written"), std::string::npos) << bad.out;

    const struct
    {
        std::string args;
        std::string message;
    } misuse[] = {
        {"answer-sheet --home " + home.path(), "Give exactly one PDF file"},
        {"read-sheet --home " + home.path(), "Give the answer sheet image file"},
        {"read-sheet --home " + home.path() + " --mode pretest x.png", "--mode"},
    };
    for (const auto& m : misuse) {
        const auto out = runCli(m.args);
        EXPECT_NE(out.exitCode, 0) << m.args;
        EXPECT_NE(out.out.find(m.message), std::string::npos) << m.args << ": " << out.out;
    }
}

} // namespace
} // namespace olp::test
