#pragma once

#include <QDialog>
#include <vector>

#include "core/supervisor/PretestList.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace olp::gui {

class AppServices;
class CaptionPanel;

// "Maintain Database": the clients kept in the pretest database, one of which can be
// deleted, and the printed list of them all.
class frmMaintain : public QDialog
{
    Q_OBJECT

public:
    explicit frmMaintain(AppServices& services, QWidget* parent = nullptr);

    // Refills the list (and the entries behind it) from the pretest database.
    void RefreshNameDisplay();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseEntry();
    void deleteClient();
    void printList();
    void cancel();

    AppServices& m_services;
    CaptionPanel* m_fraNames;
    QListWidget* m_lbNames;
    QPushButton* m_cmdNamesOK;
    QPushButton* m_cmdPrint;
    QPushButton* m_cmdNamesCancel;
    QLabel* m_MsgPanel;
    std::vector<PretestListEntry> m_entries;
    // The chosen entry (index into m_entries) and the ID its line shows; -1 and empty
    // until one is chosen.
    int m_chosen = -1;
    QString m_selectedId;
    bool m_shown = false;
};

} // namespace olp::gui
