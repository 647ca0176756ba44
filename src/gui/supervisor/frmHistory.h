#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace olp::gui {

class AppServices;

// "History": the audit trail of the pretest database in use, newest last, with a
// filter by ID and by date.
class frmHistory : public QDialog
{
    Q_OBJECT

public:
    explicit frmHistory(AppServices& services, QWidget* parent = nullptr);

    // Reads the trail with the filter the fields hold; false (after the message) when
    // the filter or the database cannot be read.
    bool refresh();

private:
    AppServices& m_services;
    QLineEdit* m_txtId;
    QLineEdit* m_txtSince;
    QPushButton* m_cmdShow;
    QPushButton* m_cmdClose;
    QTableWidget* m_table;
    QLabel* m_MsgPanel;
};

} // namespace olp::gui
