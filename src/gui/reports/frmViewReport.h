#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace olp::gui {

class AppServices;

// The report viewer ("Client Report"): shows REPORT.PRN as it was when the viewer
// opened, prints or saves as PDF that same text, and deletes REPORT.SCR and, while it is
// still the file it showed, REPORT.PRN when it closes.
class frmViewReport : public QDialog
{
    Q_OBJECT

public:
    explicit frmViewReport(AppServices& services, QWidget* parent = nullptr);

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
    QRadioButton* m_lineStyle;
    QRadioButton* m_chartStyle;
    bool m_shown = false;
    // What was read when the viewer opened: the text shown, printed and saved, and the
    // file's bytes, to tell whether REPORT.PRN has been written again since.
    bool m_loaded = false;
    QString m_reportText;
    QByteArray m_reportBytes;
};

} // namespace olp::gui
