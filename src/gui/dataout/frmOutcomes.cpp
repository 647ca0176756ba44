/*
 * Shows programme outcome figures for a period of posttest dates. calculate reads and checks the
 * two dates, calls collectOutcomes, keeps the report, and writes it as fixed-width text into the
 * pane. Print, PDF and CSV each work from that kept report through ensureReport, which runs
 * calculate first when there is none. Typing in either date field drops the kept report, so the
 * next print or save calculates again with the dates as typed.
 */
#include "gui/dataout/frmOutcomes.h"

#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "charts/OutcomesPage.h"
#include "core/util/FileIO.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/reports/PrintReport.h"

namespace olp::gui {

namespace {

const QString kTitle = QStringLiteral("Programme Outcomes");

// Fixed notation with one decimal; e.g. 12.345 becomes "12.3".
QString number1(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

QString outcomesText(const OutcomesReport& report)
{
    const OutcomesFigures& f = report.figures;
    QStringList lines;
    lines << QStringLiteral("Period: %1").arg(QString::fromStdString(periodText(report)));
    lines << QStringLiteral("Posttests: %1, with their pretest: %2, no pretest found: %3, left out as invalid: %4")
                 .arg(report.posttests)
                 .arg(f.pairs)
                 .arg(report.withoutPretest)
                 .arg(f.invalidPairs);
    // Counts only pairs that are not invalid; e.g. 3 pairs that are all invalid leave 0. With none
    // left, only the period and count lines are returned and the table is left out.
    if (f.pairs - f.invalidPairs <= 0) {
        lines << QString() << QStringLiteral("No pairs to compare in this period.");
        return lines.join(QLatin1Char('\n'));
    }
    lines << QString();
    // In QString::arg a negative width pads on the right and a positive one on the left. The rows
    // below use the same widths, so in the fixed font the columns line up under these headings.
    lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                 .arg(QStringLiteral("Scale"), -14)
                 .arg(QStringLiteral("Pairs"), 5)
                 .arg(QStringLiteral("Before"), 7)
                 .arg(QStringLiteral("After"), 7)
                 .arg(QStringLiteral("Change (95% CI)"), -24)
                 .arg(QStringLiteral("Effect"), 6)
                 .arg(QStringLiteral("  Better/Same/Worse  Left out"));
    for (const ScaleOutcome& s : f.scales) {
        // A scale with no pairs shows "-" for its means and its change. The interval is added only
        // when both of its bounds exist.
        QString change = QStringLiteral("-");
        if (s.pairs > 0) {
            change = number1(s.meanChange);
            if (s.ciLow && s.ciHigh)
                change += QStringLiteral(" (%1 to %2)").arg(number1(*s.ciLow), number1(*s.ciHigh));
        }
        // Better, same and worse are joined by slashes, and the left-out count follows after two
        // spaces.
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6   %7/%8/%9  %10")
                     .arg(QString::fromUtf8(scaleTitle(s.scale)), -14)
                     .arg(s.pairs, 5)
                     .arg(s.pairs > 0 ? number1(s.preMean) : QStringLiteral("-"), 7)
                     .arg(s.pairs > 0 ? number1(s.postMean) : QStringLiteral("-"), 7)
                     .arg(change, -24)
                     .arg(s.effectSize ? QString::number(*s.effectSize, 'f', 2) : QStringLiteral("-"), 6)
                     .arg(s.improved)
                     .arg(s.unchanged)
                     .arg(s.worsened)
                     .arg(s.invalid);
    }
    lines << QString()
          << QStringLiteral("Percentiles: lower is less risk; change is after minus before. No control group: "
                            "the figures do not show what caused a change.");
    return lines.join(QLatin1Char('\n'));
}

frmOutcomes::frmOutcomes(AppServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_chooseFile(chooseSaveFile)
{
    setWindowTitle(kTitle);
    auto* intro = new QLabel(QStringLiteral("Clients whose posttest has its pretest in the pretest database, per "
                                            "scale: mean and median percentile before and after, the mean change with "
                                            "its 95% confidence interval, the effect size, and how many improved."),
                             this);
    intro->setWordWrap(true);
    m_txtFrom = new QLineEdit(this);
    m_txtTo = new QLineEdit(this);
    for (QLineEdit* edit : {m_txtFrom, m_txtTo}) {
        edit->setPlaceholderText(QStringLiteral("mm/dd/yyyy, empty for no limit"));
        edit->setMaxLength(10);
        // Any change the user types drops the kept report, so print and save cannot use figures
        // from the old period.
        connect(edit, &QLineEdit::textEdited, this, [this] { invalidate(); });
    }
    auto* period = new QFormLayout;
    auto* fromLabel = new QLabel(QStringLiteral("&From posttest date:"), this);
    fromLabel->setBuddy(m_txtFrom);
    auto* toLabel = new QLabel(QStringLiteral("&To posttest date:"), this);
    toLabel->setBuddy(m_txtTo);
    period->addRow(fromLabel, m_txtFrom);
    period->addRow(toLabel, m_txtTo);

    m_txtFigures = new QPlainTextEdit(this);
    m_txtFigures->setObjectName(QStringLiteral("txtFigures"));
    m_txtFigures->setReadOnly(true);
    m_txtFigures->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_txtFigures->setMinimumSize(720, 220);

    m_cmdCalculate = new QPushButton(QStringLiteral("&Show Figures"), this);
    m_cmdCalculate->setDefault(true);
    m_cmdPrint = new QPushButton(QStringLiteral("&Print..."), this);
    m_cmdPdf = new QPushButton(QStringLiteral("Save as P&DF..."), this);
    m_cmdCsv = new QPushButton(QStringLiteral("Save as &CSV..."), this);
    m_cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    connect(m_cmdCalculate, &QPushButton::clicked, this, [this] { calculate(); });
    connect(m_cmdPrint, &QPushButton::clicked, this, [this] { printPage(); });
    connect(m_cmdPdf, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(m_cmdCsv, &QPushButton::clicked, this, [this] { saveCsv(); });
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_cmdCalculate, m_cmdPrint, m_cmdPdf, m_cmdCsv, m_cmdClose})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(period);
    layout->addWidget(m_txtFigures);
    layout->addLayout(buttons);
    m_txtFrom->setFocus();
}

void frmOutcomes::invalidate()
{
    m_report.reset();
}

bool frmOutcomes::readPeriod(std::optional<Day>& from, std::optional<Day>& to)
{
    // Pairs each edit with the optional it fills, so one loop handles both ends of the period.
    const std::pair<QLineEdit*, std::optional<Day>*> fields[] = {{m_txtFrom, &from}, {m_txtTo, &to}};
    for (const auto& [edit, day] : fields) {
        const QString typed = edit->text().trimmed();
        // An empty field means no limit on that side, and it clears any earlier value.
        if (typed.isEmpty()) {
            day->reset();
            continue;
        }
        *day = parseDay(typed.toStdString());
        // A date that does not parse stops the whole read. The user gets a warning, and the field
        // gets focus with its text selected for retyping. On false the caller uses neither date.
        if (!*day) {
            m_services.messages.beep();
            m_services.messages.show(this, kTitle,
                                     QStringLiteral("\"%1\" is not a date. Type it as mm/dd/yyyy, for example "
                                                    "01/31/2026, or leave the field empty.")
                                         .arg(typed),
                                     MsgIcon::Warning);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    // Equal dates are accepted; only a start after the end is refused.
    if (from && to && *from > *to) {
        m_services.messages.show(this, kTitle, QStringLiteral("The period ends before it starts. Swap the two dates."),
                                 MsgIcon::Warning);
        m_txtTo->setFocus();
        return false;
    }
    return true;
}

bool frmOutcomes::calculate()
{
    std::optional<Day> from;
    std::optional<Day> to;
    if (!readPeriod(from, to))
        return false;
    try {
        BusyPointer busy;
        m_report = collectOutcomes(m_services.session, from, to);
    } catch (const std::exception& e) {
        // The previous report is dropped on failure as well, so ensureReport tries again next time
        // instead of using figures from an older period.
        m_report.reset();
        m_services.messages.show(this, kTitle, errorMessage(e, ErrorDetail::TextAndWhere), MsgIcon::Critical);
        return false;
    }
    // The pane is written only after a successful collection.
    m_txtFigures->setPlainText(outcomesText(*m_report));
    return true;
}

bool frmOutcomes::ensureReport()
{
    // A kept report is reused as it is. Without one, calculate runs, and its result, including a
    // refused date, decides whether the caller goes on.
    return m_report || calculate();
}

bool frmOutcomes::printPage()
{
    if (!ensureReport())
        return false;
    QString why;
    // When no printer is given, systemPrinter leaves its reason in why, and that text becomes the
    // warning.
    std::unique_ptr<QPrinter> printer = m_services.reportOutput().systemPrinter(why);
    if (!printer) {
        m_services.messages.show(this, kTitle, why, MsgIcon::Warning);
        return false;
    }
    BusyPointer busy;
    if (!charts::printOutcomesPage(*printer, *m_report)) {
        m_services.messages.show(this, kTitle, QStringLiteral("The printer could not print the outcomes page."),
                                 MsgIcon::Critical);
        return false;
    }
    return true;
}

bool frmOutcomes::savePdf()
{
    if (!ensureReport())
        return false;
    // The PDF path comes from the report output's own dialog, suggested in the home directory. An
    // empty path means cancelled.
    const QString file = m_services.reportOutput().pdfFileName(
        this, QDir(QDir::homePath()).filePath(QStringLiteral("olppp-outcomes.pdf")));
    if (file.isEmpty())
        return false;
    try {
        BusyPointer busy;
        charts::writeOutcomesPdf(*m_report, file.toStdString());
    } catch (const std::exception& e) {
        m_services.messages.show(this, kTitle, errorMessage(e), MsgIcon::Critical);
        return false;
    }
    return true;
}

bool frmOutcomes::saveCsv()
{
    if (!ensureReport())
        return false;
    // Unlike the PDF path, the CSV path comes from the replaceable chooser, so it can be answered
    // without a dialog.
    const QString file = m_chooseFile(this, QStringLiteral("Save the figures as"),
                                      QDir(QDir::homePath()).filePath(QStringLiteral("olppp-outcomes.csv")),
                                      QStringLiteral("CSV files (*.csv)"));
    if (file.isEmpty())
        return false;
    try {
        // The CSV holds only the figures part of the report, not the period or the posttest
        // counts.
        writeFileAtomically(file.toStdString(), outcomesCsv(m_report->figures));
    } catch (const std::exception& e) {
        m_services.messages.show(this, kTitle, errorMessage(e), MsgIcon::Critical);
        return false;
    }
    return true;
}

} // namespace olp::gui
