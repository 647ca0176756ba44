/*
 * A modal viewer for the report file. On first show it reads the file once and keeps both its text
 * and its raw bytes. It displays the text with carriage returns and form feeds stripped, and
 * prints or saves as PDF from the kept text. An event filter on the three buttons sends the arrow
 * and page keys to the text view. Closing removes the screen report file, and removes the report
 * file only when its bytes still match what was read.
 */
#include "gui/reports/frmViewReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/Error.h"
#include "core/app/Session.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/reports/PrintReport.h"

namespace olp::gui {

namespace {

// The screen shows the report a little smaller than it prints, so that a whole
// 80-column line fits the window.
constexpr double kScreenPointSize = 10.0;

} // namespace

frmViewReport::frmViewReport(AppServices& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmViewReport"));
    setWindowTitle(QStringLiteral("Client Report"));
    setModal(true);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("fraAll"));
    m_text = new QPlainTextEdit(m_frame);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setReadOnly(true);
    // No wrapping, so that each 80-column report line stays on one line of the view.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(reportFont(kScreenPointSize));
    m_text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    m_print = new QPushButton(QStringLiteral("&Print Report"), m_frame);
    m_print->setObjectName(QStringLiteral("cmdPrintReport"));
    m_savePdf = new QPushButton(QStringLiteral("&Save as PDF"), m_frame);
    m_savePdf->setObjectName(QStringLiteral("cmdSavePdf"));
    m_close = new QPushButton(QStringLiteral("&Close"), m_frame);
    m_close->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {m_print, m_savePdf, m_close}) {
        // With autoDefault off, Enter does not press a button. The event filter lets the scroll
        // keys reach the text while a button has focus.
        button->setAutoDefault(false);
        button->installEventFilter(this);
    }

    // How printing and PDF draw the profile and comparison; REPORT.PRN stays as it is.
    m_lineStyle = new QRadioButton(QStringLiteral("As on the &line printer"), m_frame);
    m_lineStyle->setObjectName(QStringLiteral("optLinePrinter"));
    m_chartStyle = new QRadioButton(QStringLiteral("With c&harts"), m_frame);
    m_chartStyle->setObjectName(QStringLiteral("optCharts"));
    (services.session.flow.reportCharts ? m_chartStyle : m_lineStyle)->setChecked(true);
    connect(m_chartStyle, &QRadioButton::toggled, this, [this](bool on) { m_services.session.flow.reportCharts = on; });
    auto* style = new QHBoxLayout;
    style->addStretch();
    style->addWidget(new QLabel(QStringLiteral("Print and PDF:"), m_frame));
    style->addWidget(m_lineStyle);
    style->addWidget(m_chartStyle);
    style->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(m_savePdf);
    buttons->addWidget(m_close);
    buttons->addStretch();
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_text);
    frameLayout->addLayout(style);
    frameLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);

    const QFontMetrics metrics(m_text->font());
    // The size is 84 widths of 'M' plus 60 px across, and 34 lines plus 80 px down. For example,
    // with an 8 px 'M' and 16 px line spacing this is 732 × 624. The font is fixed-pitch, so 'M'
    // stands for every column.
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * 84 + 60, metrics.lineSpacing() * 34 + 80);

    connect(m_print, &QPushButton::clicked, this, &frmViewReport::print);
    connect(m_savePdf, &QPushButton::clicked, this, &frmViewReport::savePdf);
    // Close goes through reject and so through done(), which removes the report files.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

namespace {

// An unreadable or missing file gives an empty array, the same as an empty file.
QByteArray fileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void frmViewReport::ShowReportText()
{
    // Cleared first, so that after a failed read, print and save read the file again and say why
    // it fails.
    m_loaded = false;
    try {
        // Another run (a second window, the command line) may write the report file
        // while this one is open; the viewer keeps to the report it shows.
        m_reportBytes = fileBytes(m_services.session.paths.reportFile);
        m_reportText = loadReportFileText(m_services.session.paths.reportFile);
        m_loaded = true;
        QString text = m_reportText;
        // Only the displayed copy is cleaned up; m_reportText keeps its form feeds, which split
        // the printed sheets.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.remove(QLatin1Char('\r'));
        // A page break shows as the empty line it leaves.
        text.remove(QLatin1Char('\f'));
        m_text->setPlainText(text);
    } catch (const Error& e) {
        m_text->clear();
        m_services.messages.show(this, windowTitle(), errorMessage(e), MsgIcon::Critical);
    }
}

void frmViewReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs again whenever the window is shown again; the guard keeps centring and
    // reading to the first time.
    if (m_shown)
        return;
    m_shown = true;
    CenterForm(this);
    ShowReportText();
    m_text->setFocus();
    ShowReady();
}

void frmViewReport::setButtonsEnabled(bool on)
{
    m_print->setEnabled(on);
    m_savePdf->setEnabled(on);
    m_close->setEnabled(on);
}

void frmViewReport::print()
{
    // The buttons stay disabled during the job: printing runs events between pages, and a second
    // click would otherwise start another job.
    setButtonsEnabled(false);
    if (m_loaded)
        PrintReport(m_services, this, m_reportText);
    else
        PrintReport(m_services, this); // says why there is nothing to print
    setButtonsEnabled(true);
    m_print->setFocus();
}

void frmViewReport::savePdf()
{
    setButtonsEnabled(false);
    if (m_loaded)
        saveReportAsPdf(m_services, this, m_reportText);
    else
        saveReportAsPdf(m_services, this);
    setButtonsEnabled(true);
    m_savePdf->setFocus();
}

// Only Up, Down, Page Up and Page Down are taken; any other key returns false and goes on to
// normal handling.
bool frmViewReport::scrollKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    default:
        return false;
    }
    // The text view is focused first so that it keeps the keyboard after scrolling, then gets a
    // new copy of the event.
    m_text->setFocus();
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    QCoreApplication::sendEvent(m_text, &copy);
    return true;
}

bool frmViewReport::eventFilter(QObject* watched, QEvent* event)
{
    // A key press that scrollKey took is stopped here, so the button does not also act on it.
    if (event->type() == QEvent::KeyPress && scrollKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmViewReport::keyPressEvent(QKeyEvent* event)
{
    if (!scrollKey(event))
        QDialog::keyPressEvent(event);
}

// Runs however the dialog closes: the Close button, Escape or the window's close button.
void frmViewReport::done(int result)
{
    // The report file lives only while it is shown: a report left behind could be
    // printed later as another client's.
    // A report file written since it opened is another run's, not this viewer's to remove.
    const std::string& reportFile = m_services.session.paths.reportFile;
    // If nothing was loaded, the file is removed without a comparison. Otherwise it is removed
    // only when its bytes equal those read at opening.
    if (!m_loaded || fileBytes(reportFile) == m_reportBytes)
        QFile::remove(QString::fromStdString(reportFile));
    QFile::remove(QString::fromStdString(m_services.session.paths.screenReportFile));
    QDialog::done(result);
}

} // namespace olp::gui
