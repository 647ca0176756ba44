#pragma once

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QKeyEvent;
class QListWidget;
class QMenu;
class QTimer;
class QWidget;

namespace olp::gui {

class AppServices;
class CaptionPanel;
class MenuRow;
enum class ScreenId;

// The home screen: five commands, the client list of the current record file, a status
// line and the menu bar (Exit, Options, About). Its event loop is the program's.
class frmMainMenu : public QMainWindow
{
    Q_OBJECT

public:
    enum Command
    {
        EditCurrentClient = 0,
        AddNewClient = 1,
        SupervisorOptions = 2,
        SwitchMode = 3,
        ExitApplication = 4
    };

    explicit frmMainMenu(AppServices& services, QWidget* parent = nullptr);
    ~frmMainMenu() override;

    // What the main menu does each time it becomes the active screen again: reset the
    // command row, refill the client list, set the command states and captions.
    void activate();
    void RefreshNameDisplay();

    // Runs a command as its button does; an error ends the command with a message and
    // leaves the main menu open.
    void runCommand(int index);

    // The Options menu; each writes its option to the settings file.
    void setNumLockOption(bool on);
    void setPrintDOSOption(bool on);
    // Reads both options from the settings into the flow state and ticks the menu.
    void readOptions();

    // Sets the keyboard's Num Lock to the option; run by a timer once a second. The
    // setter is replaceable so that tests can see what would be sent to the keyboard.
    void keepNumLock();
    void setNumLockSetter(std::function<void(bool)> setter) { m_numLockSetter = std::move(setter); }

    MenuRow* menuRow() const { return m_row; }

    // Brings the window to the front, restoring it when minimised (a second start asks this).
    void bringToFront();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The constructor's steps, in order.
    void buildMenuBar();
    void buildCommands(QWidget* central);
    void buildClientList(QWidget* central);
    void arrange(QWidget* central);
    void setUpKeyboard();

    void doEditCurrentClient();
    void doAddNewClient();
    void doSupervisorOptions();
    void doSwitchMode();
    void showAbout();
    void closeOtherScreens();
    bool menuKeyPressed(QObject* watched, QKeyEvent* key);
    void leaveMenuBar();
    void updateEditEnabled();
    void selectionChanged();
    // Opens a screen of the flow; one that does not exist yet says so and counts as cancelled.
    bool openScreen(ScreenId id);

    AppServices& m_services;
    MenuRow* m_row;
    QLabel* m_MsgPanel;
    QLabel* m_lblStore;
    CaptionPanel* m_fraClient;
    QListWidget* m_lbNameDisplay;
    QWidget* m_frMainMenu;
    QMenu* m_mnuOptions;
    QAction* m_mnuExit;
    QAction* m_mnuNumLock;
    QAction* m_mnuPrintDOS;
    QAction* m_mnuAbout;
    QTimer* m_numLockTimer;
    std::function<void(bool)> m_numLockSetter;
    bool m_editFlowRunning = false;
    bool m_closed = false;
};

} // namespace olp::gui
