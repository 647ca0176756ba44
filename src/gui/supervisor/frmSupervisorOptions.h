#pragma once

#include <QDialog>

#include "core/reports/ReportDriver.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QRadioButton;
class QTabWidget;

namespace olp {
class Session;
}

namespace olp::gui {

class AppServices;
class CaptionPanel;
class DatabaseChoices;
class MenuRow;

// "Supervisor Options": reports for the current client, a selection or all clients,
// verification of keyed answers, deleting names, and maintenance of the pretest
// database, each on its tab and run by "Execute Selection". The three report options
// live here; the selection screen gets them through the flow state.
class frmSupervisorOptions : public QDialog
{
    Q_OBJECT

public:
    enum Tab
    {
        ReportsTab = 0,
        VerifyTab = 1,
        DeleteNamesTab = 2,
        DatabaseTab = 3
    };
    enum PrintChoice
    {
        CurrentClient = 0,
        SelectedClients = 1,
        AllClients = 2,
        AllClientsPdf = 3
    };
    enum Command
    {
        ExecuteSelection = 0,
        GoToMainMenu = 1
    };

    explicit frmSupervisorOptions(AppServices& services, QWidget* parent = nullptr);

    ReportOptions reportOptions() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildReportsTab();
    QWidget* buildCommentTab(const QString& comment);
    void tabChanged(int index);
    void comparisonClicked(bool checked);
    void printChoiceSelected(int index);
    void showChecked(QCheckBox* box);
    // The tab strip's panel: cyan while the strip has the focus, blue otherwise.
    void setPanelColour(bool focused);
    void showClientName();
    void choose(int command);
    void execute();
    // Every tab but the database's needs a client in the record list, that one a row in
    // the pretest database, and what works on the current client a counted one; false
    // (after the message) when there is none.
    bool hasDataFor(int tab);
    bool hasCountedCurrentClient() const;
    // False when the screen is to stay open.
    bool runReports();
    void reportCurrentClient();
    bool choosePretest();
    // Asks before comparing pretest and posttest of two different IDs; false when refused.
    bool pretestIdAccepted();
    void runAllClients(bool pdf);
    void verifyData();
    void deleteNames();

    AppServices& m_services;
    QTabWidget* m_tabs;
    DatabaseChoices* m_databaseChoices;
    QFrame* m_tabPanel;
    QCheckBox* m_chkPostReport;
    QCheckBox* m_chkSumPage;
    QCheckBox* m_chkComparison;
    QButtonGroup* m_printChoices;
    CaptionPanel* m_fraClient;
    QLabel* m_lblNameDisplay;
    QLabel* m_MsgPanel;
    MenuRow* m_row;
    int m_rememberedTab = ReportsTab;
    int m_rememberedChoice = CurrentClient;
};

} // namespace olp::gui
