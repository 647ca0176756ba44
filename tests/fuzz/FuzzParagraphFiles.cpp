// The scale paragraph files and OLPINVAL.TXT, through a whole report of a sample
// client: the first byte of the input chooses the file, the rest is its contents.

#include "FuzzSupport.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "core/records/RecordFile.h"
#include "core/reports/ParagraphFiles.h"
#include "core/reports/ReportDriver.h"
#include "core/reports/TestReport.h"
#include "core/util/FileIO.h"

using namespace olp;

namespace {

// The first input byte taken modulo these seven names chooses which file the rest of the input
// replaces.
constexpr const char* kParagraphFiles[] = {"OLPVA.TXT", "OLPAL.TXT", "OLPCL.TXT",   "OLPDG.TXT",
                                           "OLPVI.TXT", "OLPSC.TXT", "OLPINVAL.TXT"};

const std::string& programFolder()
{
    // Built once per process: the folder starts from the sample, and two clients go into slots 1
    // and 2 of OLPPRE.DAT so the reports cover both kinds of answers.
    static const std::string home = [] {
        const std::string path = fuzz::scratchFolder() + "/home";
        initialiseProgramFolder(path, OLPPP_SAMPLE_DIR);
        // Two clients: one whose answers make a valid test, one whose do not.
        ClientRecord valid;
        valid.Name = "Sample, Client";
        valid.SSN = "1";
        valid.Age = "30";
        valid.Gender = "1";
        valid.Race = "1";
        valid.Education = "2";
        valid.Marital = "1";
        valid.TestDate = "01/02/2024";
        valid.TAdmin = "1";
        std::string answers;
        // Answers run '1', '2', '1', '2' and so on across all kItemCount items; the second client
        // is the same record with every answer '0'.
        for (int i = 0; i < kItemCount; ++i)
            answers += static_cast<char>('1' + i % 2);
        valid.Responses = answers;
        ClientRecord invalid = valid;
        invalid.SSN = "2";
        invalid.Responses = std::string(kItemCount, '0');
        RecordFile file(joinPath(path, "OLPPRE.DAT"));
        file.writeRecord(1, valid);
        file.writeRecord(2, invalid);
        return path;
    }();
    return home;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no selector byte to read.
    if (size == 0)
        return 0;
    const std::string& home = programFolder();
    const char* name = kParagraphFiles[data[0] % std::size(kParagraphFiles)];
    const std::string path = joinPath(home, name);
    fuzz::writeFile(path, fuzz::asText(data + 1, size - 1));
    // A thrown Error is a refusal with a message and counts as a pass; only a crash or abort fails
    // the input.
    try {
        (void)readParagraphSection(home, name, "LOW RISK");
    } catch (const Error&) {
    }
    Session session(home);
    session.deriveFolders();
    session.loadRecordFile(Mode::Pretest);
    // Every stored client gets a whole report, so the changed file is read for the valid and the
    // invalid client alike.
    for (int n = 1; n <= session.records.recordCount(); ++n) {
        session.records.setCurrentRecord(n);
        try {
            ProduceReport(session, ReportOptions{false, true, false});
        } catch (const Error&) {
        }
    }
    // Putting the sample's copy back means the next input starts from the sample with only its own
    // file changed.
    std::filesystem::copy_file(joinPath(OLPPP_SAMPLE_DIR, name), path,
                               std::filesystem::copy_options::overwrite_existing);
    return 0;
}
