/*
 * Tests the export and outcomes commands of olppp-cli on a sample program folder. setUpHome runs
 * init, then writes three pretests to both OLPPRE.DAT and the pretest database, and writes
 * posttests for the first two clients to OLPPOST.DAT. client builds each record with fixed
 * demographics and answers that differ only in a block of 33 responses. The tests check the
 * written CSV, dictionary and PDF files and the printed summaries, and check that bad options or
 * dates exit non-zero with a message naming the problem.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "CliRunner.h"

#include "TempFolder.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordFile.h"

using olp::ClientRecord;
using olp::RecordFile;
using olp::test::runCli;
using olp::test::TempFolder;

namespace {

ClientRecord client(const std::string& name, const std::string& id, const std::string& type, const std::string& date,
                    char section2)
{
    ClientRecord r;
    r.Name = name;
    r.SSN = id;
    r.Age = "30";
    r.Gender = "2";
    r.Race = "3";
    r.TestDate = date;
    r.TAdmin = type;
    // Responses are 88 + 33 + 10 + 16 = 147 characters. Only the 33 after the first 88 take
    // section2, so records differ only in that block.
    r.Responses = std::string(88, '2') + std::string(33, section2) + std::string(10, '2') + std::string(16, '3');
    r.NameDeleted = "0";
    return r;
}

// A sample program folder with three pretests in the file and the database, and the
// posttests of the first two.
void setUpHome(const TempFolder& dir)
{
    // An ASSERT in this void helper returns only from setUpHome, and the calling test goes on
    // running.
    ASSERT_EQ(runCli("init --no-recordings --home " + dir.path()).exitCode, 0);
    olp::PretestDatabase db;
    db.open(dir.file("OLPPPCln.db"));
    // Record numbers 1 to 3 give IDs 101 to 103 and names CLIENT 1 to CLIENT 3, all of type "1"
    // and dated 01/05/2026.
    for (int n = 1; n <= 3; ++n) {
        const ClientRecord pre =
            client("CLIENT " + std::to_string(n), "10" + std::to_string(n), "1", "01/05/2026", '4');
        RecordFile(dir.file("OLPPRE.DAT")).writeRecord(n, pre);
        db.addRow(pre);
    }
    db.close();
    // The posttests are dated 03/01/2026 and 05/01/2026, so only the second falls in the April to
    // June period used below.
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(1, client("CLIENT 1", "101", "2", "03/01/2026", '1'));
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(2, client("CLIENT 2", "102", "2", "05/01/2026", '2'));
}

int lineCount(const std::string& text)
{
    // Counts newline characters, so a last line without a newline is not counted.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(CliDataOut, ExportWritesTheFileAndTheDictionaryBesideIt)
{
    TempFolder dir;
    setUpHome(dir);
    const auto r = runCli("export --home " + dir.path() + " --from database --out " + dir.file("all.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("Exported 3 clients"), std::string::npos) << r.out;
    const std::string csv = dir.read("all.csv");
    // One header line plus one line for each of the three clients in the database gives 4.
    EXPECT_EQ(lineCount(csv), 4);
    EXPECT_EQ(csv.rfind("record,id,name,age,gender,gender_label,", 0), 0u);
    // Record 2's row carries gender code 2 followed by its label, then race code 3 and its label.
    EXPECT_NE(csv.find("\n2,102,CLIENT 2,30,2,Female,3,Hispanic,"), std::string::npos) << csv;
    EXPECT_NE(dir.read("all.dictionary.csv").find("\ngender,Gender code,code,0=N/A; 1=Male; 2=Female,"),
              std::string::npos);
}

TEST(CliDataOut, ExportRefusesWhatItCannotDo)
{
    TempFolder dir;
    setUpHome(dir);
    struct Case
    {
        std::string args;
        const char* message;
    };
    // Each case needs only a non-zero exit and a message with the given text. The folder "none"
    // does not exist, so the output path cannot be written, and the message must name it.
    const Case cases[] = {
        {"--from everything", "must be pretest, posttest or database"},
        {"", "--from"},
        {"--from pretest --out " + dir.file("none/x.csv"), "none/x.csv"},
        {"--from pretest --shout", "--shout"},
    };
    for (const Case& c : cases) {
        const auto r = runCli("export --home " + dir.path() + " " + c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
    }
}

TEST(CliDataOut, OutcomesForAPeriodAsCsvAndPdf)
{
    TempFolder dir;
    setUpHome(dir);
    auto r = runCli("outcomes --home " + dir.path() + " --csv " + dir.file("o.csv") + " --pdf " + dir.file("o.pdf"));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("posttests 2, with their pretest 2"), std::string::npos) << r.out;
    const std::string csv = dir.read("o.csv");
    EXPECT_EQ(lineCount(csv), 7);
    EXPECT_NE(csv.find("\nalcohol,2,"), std::string::npos) << csv;
    EXPECT_EQ(dir.read("o.pdf").rfind("%PDF", 0), 0u);
    // Rendering with pdftoppm checks that the PDF can be read past its header; the test needs
    // pdftoppm on PATH.
    EXPECT_EQ(std::system(("pdftoppm -r 30 -png -singlefile " + dir.file("o.pdf") + " " + dir.file("o")).c_str()), 0);

    // --from takes yyyy-mm-dd and --to takes mm/dd/yyyy. The period is printed in mm/dd/yyyy and
    // keeps only the 05/01/2026 posttest, so the alcohol count drops to 1.
    r = runCli("outcomes --home " + dir.path() + " --from 2026-04-01 --to 06/30/2026");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("\nalcohol,1,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Period: 04/01/2026 to 06/30/2026; posttests 1"), std::string::npos) << r.out;

    // The format is right, but February 30 is not a real date, so it is refused.
    r = runCli("outcomes --home " + dir.path() + " --from 2026-02-30");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("yyyy-mm-dd"), std::string::npos) << r.out;
    // A period whose end comes before its start is refused.
    r = runCli("outcomes --home " + dir.path() + " --from 2026-05-01 --to 2026-04-01");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("ends before it starts"), std::string::npos) << r.out;
}
