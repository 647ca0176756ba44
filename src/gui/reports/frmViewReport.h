#pragma once

#include <QDialog>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace olp::gui {

class AppServices;

// The report viewer ("Client Report"): shows REPORT.PRN, prints it or saves it as
// PDF, and deletes REPORT.PRN and REPORT.SCR when it closes.
class frmViewReport : public QDialog
{
    Q_OBJECT

public:
    explicit frmViewReport(AppServices& services, QWidget* parent = nullptr);

    QPlainTextEdit* Text1() const { return m_text; }
    QPushButton* cmdPrintReport() const { return m_print; }
    QPushButton* cmdSavePdf() const { return m_savePdf; }
    QPushButton* cmdCancel() const { return m_close; }

    // Puts the report file's text into Text1.
    void ShowReportText();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setButtonsEnabled(bool on);
    void print();
    void savePdf();
    // Up, Down, Page Up and Page Down scroll the report from anywhere on the screen.
    bool scrollKey(QKeyEvent* event);

    AppServices& m_services;
    QFrame* m_frame;
    QPlainTextEdit* m_text;
    QPushButton* m_print;
    QPushButton* m_savePdf;
    QPushButton* m_close;
    bool m_shown = false;
};

} // namespace olp::gui
