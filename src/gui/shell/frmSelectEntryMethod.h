#pragma once

#include "gui/kit/MenuPanel.h"

namespace olp::gui {

class AppServices;
enum class ScreenId;

// "Entry Method": how a new client's answers are taken (on screen, from an answer
// sheet by hand, or by the scanner). Runs the rest of the intake and the test.
class frmSelectEntryMethod : public MenuDialog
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

    explicit frmSelectEntryMethod(AppServices& services, QWidget* parent = nullptr);

    // The close button, and Escape where no menu button has the focus (the buttons
    // discard it), act as "Cancel New Client Entry".
    void reject() override;

protected:
    void choose(int index) override;

private:
    void administerTest();
    void enterFromAnswerSheet();
    void scanAnswerSheet();
    bool open(ScreenId id);
    void finish();

    AppServices& m_services;
};

} // namespace olp::gui
