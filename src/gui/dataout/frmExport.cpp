/*
 * Builds the Export Clients dialog: a choice of source, the de-identify and spreadsheet options, a
 * progress bar and a status line. exportNow reads these, asks the file chooser for a path, and
 * calls exportClients with a progress callback that moves the bar. It then reports the row count,
 * both written paths and any unscored clients, or shows the error. The chooser is a replaceable
 * function that starts as the real save dialog, so the export can also run with no dialog shown.
 */
#include "gui/dataout/frmExport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/dataout/ClientExport.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

const QString kTitle = QStringLiteral("Export Clients");

} // namespace

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& suggestion, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggestion, filter);
}

frmExport::frmExport(AppServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_chooseFile(chooseSaveFile)
{
    setWindowTitle(kTitle);
    auto* intro = new QLabel(
        QStringLiteral("Writes one row per client: every field of the record, each code with its label, and the six "
                       "scale scores as the reports compute them. A data dictionary is written beside the file."),
        this);
    intro->setWordWrap(true);

    auto* sourceBox = new QGroupBox(QStringLiteral("Clients"), this);
    m_sources = new QButtonGroup(this);
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    // Button i gets id i, and exportNow casts the checked id straight to ExportSource, so this
    // order decides which source each option stands for.
    const QString sourceNames[] = {QStringLiteral("&Pretest record file"), QStringLiteral("P&osttest record file"),
                                   QStringLiteral("Pretest &database (every pretest kept)")};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(sourceNames[i], sourceBox);
        m_sources->addButton(option, i);
        sourceLayout->addWidget(option);
    }
    const bool posttest = services.session.flow.mode == Mode::Posttest;
    // In posttest mode the posttest record file (id 1) is preselected, otherwise the pretest
    // record file (id 0).
    m_sources->button(posttest ? 1 : 0)->setChecked(true);

    m_chkDeidentify = new QCheckBox(QStringLiteral("&Leave out names and replace IDs with codes (de-identify)"), this);
    m_chkExcel = new QCheckBox(QStringLiteral("For a &spreadsheet (keeps accented names right in Excel)"), this);
    m_chkExcel->setChecked(true);

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setWordWrap(true);

    m_cmdExport = new QPushButton(QStringLiteral("&Export..."), this);
    m_cmdExport->setDefault(true);
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    connect(m_cmdExport, &QPushButton::clicked, this, [this] { exportNow(); });
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdExport);
    buttons->addWidget(m_cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(sourceBox);
    layout->addWidget(m_chkDeidentify);
    layout->addWidget(m_chkExcel);
    layout->addWidget(m_progress);
    layout->addWidget(m_lblStatus);
    layout->addLayout(buttons);
    setMinimumWidth(520);
    // A source was checked just above, so checkedButton() has a button to focus here.
    m_sources->checkedButton()->setFocus();
}

bool frmExport::exportNow()
{
    const auto source = static_cast<ExportSource>(m_sources->checkedId());
    Session& session = m_services.session;
    // The suggested file sits in the home directory and is named after the chosen source.
    const QString suggestion =
        QDir(QDir::homePath())
            .filePath(QStringLiteral("olppp-%1.csv").arg(QString::fromUtf8(exportSourceName(source))));
    const QString file =
        m_chooseFile(this, QStringLiteral("Export clients to"), suggestion, QStringLiteral("CSV files (*.csv)"));
    // An empty path means the chooser was cancelled: nothing is written, the buttons are
    // untouched, and false is returned.
    if (file.isEmpty())
        return false;

    ExportRequest request;
    request.source = source;
    request.outPath = file.toStdString();
    request.deidentify = m_chkDeidentify->isChecked();
    request.excel = m_chkExcel->isChecked();
    // Both buttons stay disabled for the whole export and are enabled again below, after success
    // and failure alike.
    m_cmdExport->setEnabled(false);
    m_cmdClose->setEnabled(false);
    m_progress->setValue(0);
    m_lblStatus->clear();
    bool ok = false;
    try {
        BusyPointer busy;
        const ExportSummary summary = exportClients(session, request, [this](int done, int total) {
            // The percentage uses 64-bit arithmetic so that 100 * done cannot overflow; e.g. 37 of
            // 120 gives 3700 / 120 = 30. A total of 0 shows 100. processEvents repaints the bar
            // but leaves keys and clicks queued until later.
            m_progress->setValue(total > 0 ? static_cast<int>(100LL * done / total) : 100);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // The bar is set to full even if the callback never reported the last client.
        m_progress->setValue(100);
        QString text =
            QStringLiteral("%1 clients written to %2, and the data dictionary to %3.")
                .arg(summary.rows)
                .arg(QString::fromStdString(summary.csvPath), QString::fromStdString(summary.dictionaryPath));
        // The note on unscored clients is added only when at least one could not be scored.
        if (summary.unscored > 0)
            text += QStringLiteral(" %1 could not be scored; the column \"reason\" says why.").arg(summary.unscored);
        m_lblStatus->setText(text);
        ok = true;
    } catch (const std::exception& e) {
        // On failure the bar returns to 0, the status line stays cleared, and the error goes to a
        // critical message with where it happened.
        m_progress->setValue(0);
        m_services.messages.show(this, kTitle, errorMessage(e, ErrorDetail::TextAndWhere), MsgIcon::Critical);
    }
    m_cmdExport->setEnabled(true);
    m_cmdClose->setEnabled(true);
    m_cmdExport->setFocus();
    return ok;
}

} // namespace olp::gui
