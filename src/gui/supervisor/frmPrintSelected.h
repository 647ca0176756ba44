#pragma once

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;

namespace olp::gui {

class AppServices;
class CaptionPanel;
class MenuRow;

// "Print Selected Reports": the clients of the record list, several of which are
// chosen and their reports printed (or saved in one PDF file) in one run, in list
// order. The report options are those of the supervisor options screen that opened it.
class frmPrintSelected : public QDialog
{
    Q_OBJECT

public:
    enum Command
    {
        PrintSelected = 0,
        SelectAll = 1,
        ReturnToMainMenu = 2,
        SaveSelectedPdf = 3
    };

    explicit frmPrintSelected(AppServices& services, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int command);
    void updateButtons();
    // The record numbers of the selected entries, top to bottom.
    std::vector<int> selectedRecords() const;
    void printSelected(bool pdf);

    AppServices& m_services;
    CaptionPanel* m_fraClients;
    QListWidget* m_list;
    QLabel* m_MsgPanel;
    MenuRow* m_row;
};

} // namespace olp::gui
