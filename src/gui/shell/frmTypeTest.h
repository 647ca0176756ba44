#pragma once

#include <QDialog>

#include "gui/kit/MenuPanel.h"

class QLabel;
class QListWidget;

namespace olp::gui {

class AppServices;
class CaptionPanel;
class MenuRow;

// "Type of Test": pretest or posttest for a new client and, for a posttest, the choice
// of the client's pretest from the pretest database. The supervisor options open it on
// the name list alone (name-list-only flag) to pick a pretest client.
class frmTypeTest : public QDialog
{
    Q_OBJECT

public:
    enum TypeChoice
    {
        PreTest = 0,
        PostTest = 1,
        CancelType = 2
    };
    enum NameChoice
    {
        NameOk = 0,
        CancelName = 1
    };

    explicit frmTypeTest(AppServices& services, QWidget* parent = nullptr);

    bool isShowingNames() const;

    // The window's close button, and Escape where no menu button has the focus (the
    // buttons discard it), act as the Cancel of the frame on show.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseType(int index);
    void choosePreTest();
    void choosePostTest();
    void cancelType();
    void chooseName(int index);
    // Fills the name list from the pretest database and shows it; false when there is
    // nothing to choose from (and the user was told why).
    bool showPretestNames();
    void pretestSelected();
    // Entry record count + 1, the new client's entry; 0 when the list is full.
    int newEntry() const;
    void finish(bool continued);

    AppServices& m_services;
    MenuRow* m_typeRow;
    MenuRow* m_nameRow;
    MenuPanel* m_fraType;
    CaptionPanel* m_fraNames;
    QListWidget* m_names;
    QLabel* m_MsgPanel;
};

} // namespace olp::gui
