/*
 * Builds a CSV export of client records together with a dictionary CSV that describes each column.
 * readExportClients gathers the records from a record file or from the pretest database, and
 * exportClients scores them all first and then writes one row each through ClientExport. The
 * header from columns(), the dictionary and the field order of add() all have to follow
 * columnInfos, so a new column needs a matching field at the same position in add(). With a
 * pseudonymiser the ID becomes a keyed code and the name column is dropped.
 */
#include "core/dataout/ClientExport.h"

#include <chrono>
#include <map>

#include "core/Error.h"
#include "core/app/Session.h"
#include "core/dataout/KeyedHash.h"
#include "core/dataout/Outcomes.h"
#include "core/records/RecordFile.h"
#include "core/scoring/ScoringTables.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp {

namespace {

constexpr const char* kNotScored = "NOT SCORED";

// Code and label of a coded field, "0=N/A; 1=Male; ..." for the dictionary.
std::string codeList(const CodeTable& table)
{
    std::string list;
    // The code is the vector index, and blank texts are skipped. For example,
    // {"N/A","Male","","Female"} gives "0=N/A; 1=Male; 3=Female".
    for (std::size_t code = 0; code < table.reportTexts.size(); ++code) {
        const std::string text = trimmed(table.reportTexts[code]);
        if (text.empty())
            continue;
        if (!list.empty())
            list += "; ";
        list += std::to_string(code) + "=" + text;
    }
    return list;
}

std::string codeLabel(const CodeTable& table, const std::string& code)
{
    return trimmed(table.reportText(code));
}

std::string tadminLabel(const std::string& code)
{
    // Any code other than 1 or 2, including a blank one, gets an empty label.
    if (code == "1")
        return "pretest";
    if (code == "2")
        return "posttest";
    return {};
}

// One dictionary row. Only name reaches the CSV header; the other fields appear only in the
// dictionary.
struct ColumnInfo
{
    std::string name;
    std::string label;
    std::string type;
    std::string values;
    std::string source;
};

std::vector<ColumnInfo> columnInfos(const CodeTables& codes, bool deidentified)
{
    std::vector<ColumnInfo> c;
    c.push_back({"record", "Record number", "integer", "1 and up",
                 "position of the record in its record file, or of the row in the pretest database (order added)"});
    // The pseudonymiser decides both the meaning of id and whether the name column exists. add()
    // checks the same pointer.
    if (deidentified)
        c.push_back({"id", "Client code", "text", "24 hex digits; empty when the ID is blank",
                     "keyed hash (HMAC-SHA-256) of the ID under the agency's key: the same ID gives the same code in "
                     "every export of the agency, and the ID cannot be found from it"});
    else
        c.push_back({"id", "SSN or ID number", "text", "", "record field SSN"});
    if (!deidentified)
        c.push_back({"name", "Client name", "text", "empty when the name has been deleted", "record field Name"});
    c.push_back({"age", "Age in years", "integer", "", "record field Age"});
    c.push_back({"gender", "Gender code", "code", codeList(codes.gender), "record field Gender"});
    c.push_back({"gender_label", "Gender", "text", "", "label of gender"});
    c.push_back({"race", "Ethnicity/race code", "code", codeList(codes.race), "record field Race"});
    c.push_back({"race_label", "Ethnicity/race", "text", "", "label of race"});
    c.push_back({"education", "Education code", "code", codeList(codes.education), "record field Education"});
    c.push_back({"education_label", "Education/grade", "text", "", "label of education"});
    c.push_back({"marital", "Marital status code", "code", codeList(codes.marital), "record field Marital"});
    c.push_back({"marital_label", "Marital status", "text", "", "label of marital"});
    c.push_back({"test_date", "Test date", "date", "mm/dd/yyyy", "record field TestDate"});
    c.push_back({"tadmin", "Test administration code", "code", "1=pretest; 2=posttest", "record field TAdmin"});
    c.push_back({"tadmin_label", "Test administration", "text", "", "label of tadmin"});
    c.push_back({"first_conviction", "Age at first conviction", "integer", "empty or N/A when none",
                 "record field FirstConviction"});
    c.push_back({"total_arrests", "Total arrests", "integer", "", "record field TotalArrests"});
    c.push_back({"domestic_arrests", "Domestic violence arrests", "integer", "", "record field DomesticArrests"});
    c.push_back({"alcohol_arrests", "Alcohol-related arrests", "integer", "", "record field AlcoholArrests"});
    c.push_back({"drug_arrests", "Drug-related arrests", "integer", "", "record field DrugArrests"});
    c.push_back({"assault_arrests", "Assault (not D.V.) arrests", "integer", "", "record field AssaultArrests"});
    c.push_back({"responses", "Answers to items 1-147", "text",
                 "147 digits, one per item: 0=no answer, else the number of the answer chosen",
                 "record field Responses"});
    c.push_back(
        {"edit_count", "Edit count", "integer", "0-9; empty from the pretest database", "record field EditCount"});
    c.push_back({"name_deleted", "Name deleted", "code", "0=name present; 1=name deleted",
                 "record field NameDeleted; for the pretest database, 1 when the pretest record file holds the same "
                 "ID with its name deleted"});
    c.push_back({"carried_score", "Carried Truthfulness score", "integer",
                 "posttests: the pretest's Truthfulness raw points; empty from the pretest database",
                 "record field CarriedScore"});
    c.push_back({"valid", "Valid test", "code", "1=valid; 0=invalid (Truthfulness percentile 95 or more)",
                 "scoring, as the report (which prints the invalid-test text for such a test)"});
    // There are four columns per scale, in kAllScales order: raw, percentile, omitted, range.
    // add() writes them in the same order.
    for (Scale s : kAllScales) {
        const std::string n = scaleColumnName(s);
        const std::string t = scaleTitle(s);
        c.push_back({n + "_raw", t + " raw points", "integer", "", "scoring, as the report"});
        c.push_back({n + "_percentile", t + " percentile", "integer", "0-99", "scoring, as the report"});
        c.push_back({n + "_omitted", t + " items omitted", "integer", "", "scoring, as the report"});
        c.push_back({n + "_range", t + " risk range", "text",
                     std::string("the risk range names of the reports (0-39, 40-55, 56-69, 70-89, 90-94, 95-99); ") +
                         kNotScored + " when more than 4 items were omitted",
                     "scoring, as the report"});
    }
    c.push_back({"pretest_found", "Pretest found", "code",
                 "posttests only: 1=the pretest with the same ID is in the pretest database; 0=it is not",
                 "pretest database, first row with the ID"});
    // The comparison columns follow pretest_found, one per scale in the same scale order.
    for (Scale s : kAllScales) {
        const std::string n = scaleColumnName(s);
        const std::string t = scaleTitle(s);
        c.push_back({n + "_comparison", t + " comparison index", "integer",
                     "-99 to 99: pretest minus posttest percentile, above 0 = improvement; posttests with their "
                     "pretest only",
                     "scoring of both tests, as the comparison report"});
    }
    c.push_back({"reason", "Why not scored", "text", "empty when the scores are there",
                 "the scoring's message for a client that cannot be scored"});
    return c;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

std::optional<ExportSource> exportSourceNamed(std::string_view name)
{
    // The match is exact and case-sensitive; any other name gives nullopt.
    if (name == "pretest")
        return ExportSource::Pretest;
    if (name == "posttest")
        return ExportSource::Posttest;
    if (name == "database")
        return ExportSource::Database;
    return std::nullopt;
}

const char* exportSourceName(ExportSource source)
{
    switch (source) {
    case ExportSource::Pretest:
        return "pretest";
    case ExportSource::Posttest:
        return "posttest";
    case ExportSource::Database:
        return "database";
    }
    // This is reached only for a value outside the listed enumerators.
    return "";
}

ClientExport::ClientExport(const CodeTables& codes, const ScoringTables* tables, std::string tablesFault,
                           const IdPseudonymiser* pseudonymiser, bool excel)
    : m_codes(codes), m_tables(tables), m_tablesFault(std::move(tablesFault)), m_pseudonymiser(pseudonymiser),
      m_excel(excel), m_csv(excel)
{
    // The header row is written at construction, so every later add() row follows it.
    m_csv.row(columns());
}

std::vector<std::string> ClientExport::columns() const
{
    std::vector<std::string> names;
    // Whether a pseudonymiser is present decides which column list applies, exactly as in add().
    for (const ColumnInfo& info : columnInfos(m_codes, m_pseudonymiser != nullptr))
        names.push_back(info.name);
    return names;
}

std::string ClientExport::dictionary() const
{
    // The dictionary uses its own writer with the same Excel flag, so it does not disturb the data
    // CSV.
    CsvWriter out(m_excel);
    out.row({"column", "label", "type", "values", "source"});
    for (const ColumnInfo& info : columnInfos(m_codes, m_pseudonymiser != nullptr))
        out.row({info.name, info.label, info.type, info.values, info.source});
    return out.take();
}

ScoredClient ClientExport::score(const ExportClient& client) const
{
    ScoredClient scored;
    // Without tables, every client gets the same load-fault text as its reason and no scores.
    if (!m_tables) {
        scored.reason = m_tablesFault;
        return scored;
    }
    try {
        const ClientRecord* pretest = client.pretest ? &*client.pretest : nullptr;
        // Scoring errors are caught per client, so one unscorable record leaves only its own row
        // without scores.
        scored.scores = scoreClient(*m_tables, client.record, pretest, client.position);
    } catch (const Error& e) {
        scored.reason = e.text();
    }
    return scored;
}

void ClientExport::add(const ExportClient& client, const ScoredClient& scored)
{
    const ClientRecord& r = client.record;
    CsvWriter& o = m_csv;
    o.field(std::to_string(client.position));
    // The pseudonymiser receives the field's str() text without trimming; the plain ID is trimmed
    // UTF-8.
    o.field(m_pseudonymiser ? m_pseudonymiser->code(r.SSN.str()) : trimmed(r.SSN.utf8()));
    if (!m_pseudonymiser)
        o.field(client.nameDeleted ? std::string() : trimmed(r.Name.utf8()));
    o.field(trimmed(r.Age.utf8()));
    // The trimmed raw codes serve both as cell text, converted from CP1252, and as keys for the
    // label lookup.
    const std::string gender = r.Gender.trimmed();
    const std::string race = r.Race.trimmed();
    const std::string education = r.Education.trimmed();
    const std::string marital = r.Marital.trimmed();
    o.field(cp1252ToUtf8(gender));
    o.field(codeLabel(m_codes.gender, gender));
    o.field(cp1252ToUtf8(race));
    o.field(codeLabel(m_codes.race, race));
    o.field(cp1252ToUtf8(education));
    o.field(codeLabel(m_codes.education, education));
    o.field(cp1252ToUtf8(marital));
    o.field(codeLabel(m_codes.marital, marital));
    o.field(trimmed(r.TestDate.utf8()));
    const std::string tadmin = r.TAdmin.trimmed();
    o.field(cp1252ToUtf8(tadmin));
    o.field(tadminLabel(tadmin));
    o.field(trimmed(r.FirstConviction.utf8()));
    o.field(trimmed(r.TotalArrests.utf8()));
    o.field(trimmed(r.DomesticArrests.utf8()));
    o.field(trimmed(r.AlcoholArrests.utf8()));
    o.field(trimmed(r.DrugArrests.utf8()));
    o.field(trimmed(r.AssaultArrests.utf8()));
    o.field(trimmed(r.Responses.utf8()));
    o.field(client.fromDatabase ? std::string() : trimmed(r.EditCount.utf8()));
    o.field(client.nameDeleted ? "1" : "0");
    o.field(client.fromDatabase ? std::string() : trimmed(r.CarriedScore.utf8()));

    const ClientScores* s = scored.scores ? &*scored.scores : nullptr;
    o.field(s ? (s->own.valid() ? "1" : "0") : "");
    for (Scale scale : kAllScales) {
        if (!s) {
            // An unscored client still fills four empty cells per scale, so the later columns stay
            // aligned.
            for (int k = 0; k < 4; ++k)
                o.field("");
            continue;
        }
        o.field(std::to_string(s->own.raw[scale]));
        o.field(std::to_string(s->own.percentile[scale]));
        o.field(std::to_string(s->own.omitted[scale]));
        // The range name is given only when the scale was scored; otherwise the cell holds the
        // not-scored text.
        o.field(s->own.scored(scale) ? cp1252ToUtf8(riskRangeName(*m_tables, s->own.percentile[scale])) : kNotScored);
    }
    // The cell is empty where no pretest lookup was made, as for pretests and database rows; for
    // posttests it is 1 or 0.
    o.field(client.pretestLooked ? (client.pretest ? "1" : "0") : "");
    for (Scale scale : kAllScales) {
        // A comparison needs the pretest's scores as well as the client's own; otherwise the cell
        // stays empty.
        if (s && s->pretest)
            o.field(std::to_string(comparisonIndex(s->pretest->percentile[scale], s->own.percentile[scale])));
        else
            o.field("");
    }
    o.field(scored.reason);
    o.endRow();
}

std::string dictionaryPathFor(const std::string& csvPath)
{
    std::string base = csvPath;
    // The extension is matched without regard to case. "out.CSV" gives "out.dictionary.csv",
    // "out.txt" gives "out.txt.dictionary.csv", and a bare ".csv" is kept whole.
    if (base.size() > 4 && iequals(std::string_view(base).substr(base.size() - 4), ".csv"))
        base.resize(base.size() - 4);
    return base + ".dictionary.csv";
}

std::vector<ExportClient> readExportClients(Session& session, ExportSource source)
{
    std::vector<ExportClient> clients;
    if (source == ExportSource::Database) {
        // Names deleted in the pretest record file stay deleted here too: the
        // database keeps the pretest as first saved.
        std::map<std::string, bool> deletedIds;
        // Deleted names are keyed by trimmed ID, so any database row whose ID matches a deleted
        // pretest is marked as deleted too.
        for (const ClientRecord& r : RecordFile(session.paths.pretestFile).readAll())
            if (r.NameDeleted == "1")
                deletedIds[r.SSN.trimmed()] = true;
        int position = 0;
        // Positions count database rows in the order rows() returns them, starting at 1.
        for (PretestRow& row : session.database.rows()) {
            ExportClient c;
            c.position = ++position;
            c.fromDatabase = true;
            c.nameDeleted = deletedIds.count(row.record.SSN.trimmed()) > 0;
            c.record = std::move(row.record);
            clients.push_back(std::move(c));
        }
        return clients;
    }
    const Mode mode = source == ExportSource::Pretest ? Mode::Pretest : Mode::Posttest;
    int position = 0;
    for (const ClientRecord& r : RecordFile(session.paths.recordFile(mode)).readAll()) {
        ExportClient c;
        c.position = ++position;
        c.record = r;
        c.nameDeleted = r.NameDeleted == "1";
        // Only posttests, with TAdmin "2", look up a pretest, and they take the first database row
        // with the same trimmed ID.
        if (r.TAdmin.trimmed() == "2") {
            c.pretestLooked = true;
            if (auto row = session.database.findFirstBySSN(r.SSN.trimmed()))
                c.pretest = row->record;
        }
        clients.push_back(std::move(c));
    }
    return clients;
}

ExportSummary exportClients(Session& session, const ExportRequest& request,
                            const std::function<void(int, int)>& progress)
{
    ExportSummary summary;
    summary.csvPath = request.outPath;
    summary.dictionaryPath = dictionaryPathFor(request.outPath);

    std::optional<IdPseudonymiser> pseudonymiser;
    // The key comes from the settings and the home folder, so exports made with the same key give
    // the same codes.
    if (request.deidentify)
        pseudonymiser.emplace(deidentifyKey(session.settings, session.paths.home));
    // The code tables are loaded only when the gender table is still empty.
    if (session.codes.gender.reportTexts.empty())
        session.codes.LoadCodeTables();

    auto start = std::chrono::steady_clock::now();
    const std::vector<ExportClient> clients = readExportClients(session, request.source);
    std::optional<ScoringTables> tables;
    std::string tablesFault;
    try {
        // An unreadable table file does not stop the export; every row is then written without
        // scores and with this fault as its reason.
        tables = LoadScoringTables(session.paths.home);
    } catch (const Error& e) {
        tablesFault = "The scoring tables cannot be read: " + e.text();
    }
    summary.readingSeconds = secondsSince(start);

    start = std::chrono::steady_clock::now();
    ClientExport out(session.codes, tables ? &*tables : nullptr, tablesFault, pseudonymiser ? &*pseudonymiser : nullptr,
                     request.excel);
    const int total = static_cast<int>(clients.size());
    std::vector<ScoredClient> scored;
    scored.reserve(clients.size());
    // Progress runs over 2*total steps: the scoring pass fills the first half and the writing pass
    // the second, reporting every 256th client. With 1000 clients it reports 0, 256, 512 and 768,
    // then 1000, 1256 and so on.
    for (int i = 0; i < total; ++i) {
        scored.push_back(out.score(clients[static_cast<std::size_t>(i)]));
        if (!scored.back().scores)
            ++summary.unscored;
        if (progress && (i % 256 == 0))
            progress(i, 2 * total);
    }
    summary.scoringSeconds = secondsSince(start);

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < total; ++i) {
        out.add(clients[static_cast<std::size_t>(i)], scored[static_cast<std::size_t>(i)]);
        if (progress && (i % 256 == 0))
            progress(total + i, 2 * total);
    }
    // The CSV is written before the dictionary, and both only after every row has been built.
    writeFileAtomically(summary.csvPath, out.takeCsv());
    writeFileAtomically(summary.dictionaryPath, out.dictionary());
    summary.writingSeconds = secondsSince(start);
    summary.rows = total;
    if (progress)
        progress(2 * total, 2 * total);
    return summary;
}

} // namespace olp
