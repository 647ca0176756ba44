/*
 * Declares the export and outcomes commands, which write client data and pretest/posttest
 * comparisons out as CSV and, for outcomes, also as a PDF page. Both run functions check their own
 * option values first and throw UsageError for a bad source name, date or period. They then open
 * the session in pretest mode with the database open for reading. runOutcomes writes only the
 * files asked for, prints the figures as CSV when neither --csv nor --pdf is given, and always
 * ends with a one-line summary of the period and the pair counts.
 */
#include <QGuiApplication>
#include <iostream>
#include <memory>

#include "charts/OutcomesPage.h"
#include "cli/Commands.h"
#include "core/Error.h"
#include "core/dataout/ClientExport.h"
#include "core/dataout/Outcomes.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp::cli {

namespace {

struct ExportOptions
{
    std::string home;
    std::string from;
    std::string out;
    bool deidentify = false;
    bool excel = false;
};

struct OutcomesOptions
{
    std::string home;
    std::string from;
    std::string to;
    std::string pdf;
    std::string csv;
};

// Empty text means the option was not given and leaves that end of the period open. Anything else
// must parse, or it is a usage error naming `option`.
std::optional<Day> dayOption(const std::string& text, const char* option)
{
    if (text.empty())
        return std::nullopt;
    const auto day = parseDay(text);
    if (!day)
        throw UsageError(std::string("The option ") + option + " must be a date as yyyy-mm-dd or mm/dd/yyyy, not \"" +
                         printableText(text) + "\".");
    return day;
}

int runExport(const ExportOptions& options)
{
    // The source name is checked before the session is opened, so a mistyped --from exits with
    // status 2 and reads no folder.
    const auto source = exportSourceNamed(options.from);
    if (!source)
        throw UsageError("The option --from must be pretest, posttest or database, not \"" +
                         printableText(options.from) + "\".");
    // Always opened as pretest with the database: --from chooses what is exported through
    // request.source, not through the session's mode.
    auto session = openSession(options.home, "pretest", true);
    ExportRequest request;
    request.source = *source;
    // The default name follows the --from text. For example, --from posttest without --out writes
    // export-posttest.csv in the program folder.
    request.outPath =
        options.out.empty() ? joinPath(session->paths.home, "export-" + options.from + ".csv") : options.out;
    request.deidentify = options.deidentify;
    request.excel = options.excel;
    const ExportSummary summary = exportClients(*session, request);
    std::cout << "Exported " << summary.rows << " clients to " << summary.csvPath << "\n";
    std::cout << "Data dictionary: " << summary.dictionaryPath << "\n";
    if (summary.unscored > 0)
        std::cout << summary.unscored << " clients could not be scored; the column \"reason\" says why.\n";
    return kExitDone;
}

int runOutcomes(const OutcomesOptions& options)
{
    const auto from = dayOption(options.from, "--from");
    const auto to = dayOption(options.to, "--to");
    // Compared only when both dates are given, so one open end is allowed. Equal dates pass and
    // give a one-day period.
    if (from && to && *from > *to)
        throw UsageError("The period ends before it starts: --to is before --from.");
    auto session = openSession(options.home, "pretest", true);
    const OutcomesReport report = collectOutcomes(*session, from, to);

    if (!options.csv.empty()) {
        // The CSV is written before the PDF is started, so a failure while making the PDF still
        // leaves the CSV in place.
        writeFileAtomically(options.csv, outcomesCsv(report.figures));
        std::cout << "Wrote the figures to " << options.csv << "\n";
    }
    if (!options.pdf.empty()) {
        // Fonts need a Gui application; the CLI never shows a window.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps references to argc and argv, so both are locals that live as long
        // as app. argv is null-terminated and its one entry points to writable storage.
        int argc = 1;
        char name[] = "olppp-cli";
        char* argv[] = {name, nullptr};
        // The application exists only for the PDF write and is destroyed when this block ends.
        QGuiApplication app(argc, argv);
        charts::writeOutcomesPdf(report, options.pdf);
        std::cout << "Wrote the outcomes page to " << options.pdf << "\n";
    }
    if (options.csv.empty() && options.pdf.empty())
        std::cout << outcomesCsv(report.figures);
    // Printed after any figures, so with no file options this summary line follows the CSV on
    // stdout.
    std::cout << "Period: " << periodText(report) << "; posttests " << report.posttests << ", with their pretest "
              << report.figures.pairs << ", no pretest found " << report.withoutPretest << ", left out as invalid "
              << report.figures.invalidPairs << "\n";
    return kExitDone;
}

} // namespace

void addExportCommand(CLI::App& program)
{
    auto options = std::make_shared<ExportOptions>();
    CLI::App* command = addCommand(program, "export", "Write the clients with their scores as CSV",
                                   [options] { return runExport(*options); });
    command->footer("One row per client: every field of the record, each code beside its label, and the six scale "
                    "scores as the reports compute them. The data dictionary goes beside the file as "
                    "FILE.dictionary.csv. A client that cannot be scored keeps its row with the reason.");
    addHomeOption(*command, options->home);
    // Required, but its value is checked only when the command runs, in runExport, which also
    // names the allowed words.
    command
        ->add_option("--from", options->from,
                     "Clients of the pretest or posttest record file, or every pretest "
                     "of the pretest database")
        ->type_name("pretest|posttest|database")
        ->required();
    command->add_option("--out", options->out, "CSV file to write (default: export-FROM.csv in the program folder)")
        ->type_name("FILE");
    command->add_flag("--deidentify", options->deidentify,
                      "Leave out names and replace each ID with a code made with the agency's key");
    command->add_flag("--excel", options->excel, "Byte-order mark and CR LF, so spreadsheets read accents right");
}

void addOutcomesCommand(CLI::App& program)
{
    auto options = std::make_shared<OutcomesOptions>();
    CLI::App* command = addCommand(program, "outcomes", "Compare posttests with their pretests per scale",
                                   [options] { return runOutcomes(*options); });
    command->footer("For the posttests dated in the period whose pretest is in the pretest database: pairs, mean "
                    "and median percentile before and after, mean change with its 95% confidence interval, "
                    "effect size, and how many improved, held or worsened. Without --pdf or --csv the figures "
                    "are printed as CSV.");
    addHomeOption(*command, options->home);
    // Dates stay text until dayOption parses them after the parse, so a bad date is a UsageError
    // with status 2.
    command->add_option("--from", options->from, "First posttest date of the period")->type_name("DATE");
    command->add_option("--to", options->to, "Last posttest date of the period")->type_name("DATE");
    command->add_option("--pdf", options->pdf, "Write the outcomes page as PDF")->type_name("FILE");
    command->add_option("--csv", options->csv, "Write the figures as CSV, one row per scale")->type_name("FILE");
}

} // namespace olp::cli
