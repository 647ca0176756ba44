/*
 * Produces one client's report at a time into the session's report file and keeps each as a
 * numbered copy in the home folder, so the copies can later be put back one by one for printing.
 * produce appends a copy named by the next count, so copy k always belongs to m_records[k-1].
 * restore writes a copy back over the report file. removeCopies, which the destructor also runs,
 * deletes every copy and, once anything was produced, the report file itself, leaving the batch
 * empty.
 */
#include "core/supervisor/ReportBatch.h"

#include <filesystem>

#include "core/Error.h"
#include "core/app/Session.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp {

namespace fs = std::filesystem;

ReportBatch::ReportBatch(Session& session, const ReportOptions& options) : m_session(session), m_options(options) {}

ReportBatch::~ReportBatch()
{
    // Runs whenever the batch is destroyed, including when an exception leaves the scope that
    // holds it, so the copies do not outlive the batch.
    removeCopies();
}

std::string ReportBatch::copyPath(int k) const
{
    // For example k = 2 gives "temp2" under the session's home folder. The same k always gives the
    // same path, which is how restore and removeCopies find what produce wrote.
    return joinPath(m_session.paths.home, "temp" + std::to_string(k));
}

std::string ReportBatch::clientName(int record) const
{
    return "client " + std::to_string(record) + " (" + m_session.records.entry(record).Name.trimmed() + ")";
}

void ReportBatch::produce(int record)
{
    RecordStore& records = m_session.records;
    // Record numbers run from 1 to recordCount(). Zero or a number past the end throws before the
    // current record is changed.
    if (record < 1 || record > records.recordCount())
        throw Error("Client " + std::to_string(record) + " is not in the record list.", records.recordFilePath());
    records.setCurrentRecord(record);
    const std::string reportFile = m_session.paths.reportFile;
    // Set before the attempt, so removeCopies also deletes the report file when producing stops
    // part way.
    m_wroteReport = true;
    try {
        ProduceReport(m_session, m_options);
    } catch (const Error& e) {
        // What was written before the failure is no report to print.
        std::error_code ignored;
        fs::remove(reportFile, ignored);
        throw Error("The report of " + cp1252ToUtf8(clientName(record)) + " could not be made: " + e.text(), e.where(),
                    e.number());
    }
    // The copy number is one past the current count, because m_records grows only after the copy
    // succeeds. With two copies kept, the next one is temp3.
    const std::string copy = copyPath(size() + 1);
    // Copies that replace what has their name (a link is replaced, never written
    // through); made again from the records whenever needed, they need not reach the
    // disk before they are printed.
    try {
        replaceFile(copy, readFileBytes(reportFile).value_or(std::string()));
    } catch (const Error& e) {
        std::error_code ignored;
        fs::remove(copy, ignored);
        throw Error("The report of " + cp1252ToUtf8(clientName(record)) + " could not be copied to " + copy + ": " +
                        e.text(),
                    copy);
    }
    // Recorded last, so a failed produce leaves size() and the copy numbering unchanged.
    m_records.push_back(record);
}

void ReportBatch::restore(int k)
{
    const std::string copy = copyPath(k);
    try {
        const auto bytes = readFileBytes(copy);
        // An absent result from readFileBytes is reported as the copy being gone, and the report
        // file is not touched.
        if (!bytes)
            throw Error("the copy is gone.", copy);
        replaceFile(m_session.paths.reportFile, *bytes);
    } catch (const Error& e) {
        throw Error("The report of " + cp1252ToUtf8(clientName(record(k))) + " could not be copied from " + copy +
                        " to " + m_session.paths.reportFile + ": " + e.text(),
                    copy);
    }
}

void ReportBatch::removeCopies()
{
    std::error_code ignored;
    // Removal errors are ignored, so one copy that cannot be removed does not stop the others from
    // being removed.
    for (int k = 1; k <= size(); ++k)
        fs::remove(copyPath(k), ignored);
    if (m_wroteReport)
        fs::remove(m_session.paths.reportFile, ignored);
    m_records.clear();
    m_wroteReport = false;
}

} // namespace olp
