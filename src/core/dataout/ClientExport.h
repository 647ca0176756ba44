#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dataout/CsvWriter.h"
#include "core/records/ClientRecord.h"
#include "core/records/CodeTables.h"
#include "core/scoring/ClientScores.h"

namespace olp {

class Session;
class IdPseudonymiser;
struct ScoringTables;

// Where the exported clients come from.
enum class ExportSource
{
    Pretest,  // the pretest record file
    Posttest, // the posttest record file, each with its pretest found by ID
    Database, // every row of ClientTable, in table order
};
std::optional<ExportSource> exportSourceNamed(std::string_view name); // "pretest", "posttest", "database"
const char* exportSourceName(ExportSource source);

// One client to export, as read.
struct ExportClient
{
    int position = 0; // record number in its file, or row number in table order
    ClientRecord record;
    bool fromDatabase = false; // EditCount and CarriedScore are not kept there
    bool nameDeleted = false;
    // Posttests: whether a pretest with the same ID was looked for and found.
    bool pretestLooked = false;
    std::optional<ClientRecord> pretest;
};

// A client scored, or the reason it could not be.
struct ScoredClient
{
    std::optional<ClientScores> scores;
    std::string reason;
};

// Rows and dictionary of an export. Scores go through the report driver's scoring
// (scoreClient); a client that cannot be scored keeps its row, with empty score
// columns and the reason.
class ClientExport
{
public:
    // `tables` null means they could not be read; `tablesFault` then says why, and
    // every row carries it as its reason. `pseudonymiser` set: de-identified export.
    ClientExport(const CodeTables& codes, const ScoringTables* tables, std::string tablesFault,
                 const IdPseudonymiser* pseudonymiser, bool excel);

    std::vector<std::string> columns() const;
    ScoredClient score(const ExportClient& client) const;
    void add(const ExportClient& client, const ScoredClient& scored);

    // The CSV so far (header row first).
    std::string takeCsv() { return m_csv.take(); }
    // The data dictionary: one row per column.
    std::string dictionary() const;

private:
    const CodeTables& m_codes;
    const ScoringTables* m_tables;
    std::string m_tablesFault;
    const IdPseudonymiser* m_pseudonymiser;
    bool m_excel;
    CsvWriter m_csv;
};

// Where the dictionary of an export file goes: "clients.csv" -> "clients.dictionary.csv".
std::string dictionaryPathFor(const std::string& csvPath);

struct ExportRequest
{
    ExportSource source = ExportSource::Pretest;
    std::string outPath;
    bool deidentify = false;
    bool excel = false;
};

struct ExportSummary
{
    int rows = 0;
    int unscored = 0;
    std::string csvPath;
    std::string dictionaryPath;
    // Seconds spent reading the clients, scoring them and writing the files.
    double readingSeconds = 0;
    double scoringSeconds = 0;
    double writingSeconds = 0;
};

// The clients of a source. The pretest database must be open (for reading will do).
std::vector<ExportClient> readExportClients(Session& session, ExportSource source);

// Reads, scores and writes the export and its dictionary. Each file is written to a
// temporary file and renamed into place, so a failure leaves no half file. `progress`
// (may be empty) hears (done, total) now and then. Throws olp::Error when the clients
// cannot be read or a file cannot be written.
ExportSummary exportClients(Session& session, const ExportRequest& request,
                            const std::function<void(int, int)>& progress = {});

} // namespace olp
