#pragma once

#include <QDialog>
#include <vector>

class QLabel;

namespace olp::gui {

class AppServices;
class CaptionPanel;
class MenuRow;
enum class ScreenId;

// "Entry Method": how a new client's answers are taken (on screen, from an answer
// sheet by hand, or by the scanner). Runs the rest of the intake and the test.
class frmSelectEntryMethod : public QDialog
{
    Q_OBJECT

public:
    enum Choice
    {
        AdministerTest = 0,
        AnswerSheet = 1,
        ScanSheet = 2,
        CancelEntry = 3
    };

    frmSelectEntryMethod(AppServices& services, QWidget* parent = nullptr);

    MenuRow* menuRow() const { return m_row; }
    CaptionPanel* fraEntryMethod() const { return m_frame; }
    QLabel* MsgPanel() const { return m_status; }

    // The close button, and Escape where no menu button has the focus (the buttons
    // discard it), act as "Cancel New Client Entry".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(int index);
    void administerTest();
    void enterFromAnswerSheet();
    void scanAnswerSheet();
    // True when every screen the choice runs exists; otherwise says the choice is not
    // available yet, so nothing is typed in vain.
    bool screensAvailable(int index, const std::vector<ScreenId>& screens);
    bool open(ScreenId id);
    void finish();

    AppServices& m_services;
    MenuRow* m_row;
    CaptionPanel* m_frame;
    QLabel* m_status;
};

} // namespace olp::gui
