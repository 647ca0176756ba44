#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTimer;

namespace olp::gui {

class AppServices;
class MenuRow;

// The program name with its version, as the about screen and the main menu show it.
QString programTitle();
// The maker's logo, drawn rather than shipped as a file.
QPixmap makerLogo(int size);

// The about screen, which is also the splash screen of start-up.
//
// Splash mode: no OK button, caption "Initializing...", shown without waiting; a reveal
// effect runs on the logo and sets FadeDone when it ends. Closing the splash runs seven
// closing steps one second apart before the window goes away.
// About mode: the OK button closes it.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kClosingSteps = 7;

    explicit frmAbout(AppServices& services, QWidget* parent = nullptr);

    void setSplash(bool on);
    bool Splash() const { return m_splash; }
    bool FadeDone() const { return m_fadeDone; }

    // Splash: shows the screen and starts the reveal effect; returns at once.
    void showSplash();
    // Lets pending events run until the reveal effect has ended.
    void waitForFadeDone();
    // Runs the closing steps, then closes; returns when the window has gone.
    void closeSplash();
    int closingStepsRun() const { return m_closingSteps; }

    // One second by default; tests shorten it.
    void setClosingStepInterval(int ms) { m_closingInterval = ms; }
    void setRevealStepInterval(int ms) { m_revealInterval = ms; }

signals:
    void fadeFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void revealStep();

    AppServices& m_services;
    QLabel* m_logo;
    QPixmap m_logoPixmap;
    MenuRow* m_row;
    QTimer* m_revealTimer;
    bool m_splash = false;
    bool m_fadeDone = false;
    int m_revealStep = 0;
    int m_closingSteps = 0;
    int m_closingInterval = 1000;
    int m_revealInterval = 60;
};

} // namespace olp::gui
