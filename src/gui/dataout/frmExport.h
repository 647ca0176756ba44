#pragma once

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace olp::gui {

class AppServices;

// "Export Clients": writes the clients of a record file or of the pretest database,
// with their scores, as a CSV file and its data dictionary.
class frmExport : public QDialog
{
    Q_OBJECT

public:
    // Asks where to save (caption, suggested path, filter); empty when cancelled.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

    explicit frmExport(AppServices& services, QWidget* parent = nullptr);

    // Tests answer the save dialog here.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Runs the export as the "Export..." button does; true when a file was written.
    bool exportNow();

private:
    AppServices& m_services;
    QButtonGroup* m_sources;
    QCheckBox* m_chkDeidentify;
    QCheckBox* m_chkExcel;
    QProgressBar* m_progress;
    QLabel* m_lblStatus;
    QPushButton* m_cmdExport;
    QPushButton* m_cmdClose;
    FileChooser m_chooseFile;
};

// The real save dialog.
QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& suggestion, const QString& filter);

} // namespace olp::gui
