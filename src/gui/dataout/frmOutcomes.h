#pragma once

#include <QDialog>
#include <optional>

#include "core/dataout/Outcomes.h"
#include "gui/dataout/frmExport.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace olp::gui {

class AppServices;

// "Programme Outcomes": for a period of posttest dates, the clients whose posttest has
// its pretest, with the figures per scale on screen, on paper, as PDF and as CSV.
class frmOutcomes : public QDialog
{
    Q_OBJECT

public:
    explicit frmOutcomes(AppServices& services, QWidget* parent = nullptr);

    void setFileChooser(frmExport::FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The buttons' work; each returns true when it was done.
    bool calculate();
    bool printPage();
    bool savePdf();
    bool saveCsv();
    const std::optional<OutcomesReport>& report() const { return m_report; }

private:
    // The period typed, or false after saying what is wrong with it.
    bool readPeriod(std::optional<Day>& from, std::optional<Day>& to);
    bool ensureReport();
    void invalidate();

    AppServices& m_services;
    QLineEdit* m_txtFrom;
    QLineEdit* m_txtTo;
    QPlainTextEdit* m_txtFigures;
    QPushButton* m_cmdCalculate;
    QPushButton* m_cmdPrint;
    QPushButton* m_cmdPdf;
    QPushButton* m_cmdCsv;
    QPushButton* m_cmdClose;
    frmExport::FileChooser m_chooseFile;
    std::optional<OutcomesReport> m_report;
};

// The figures as lines of text for the screen.
QString outcomesText(const OutcomesReport& report);

} // namespace olp::gui
