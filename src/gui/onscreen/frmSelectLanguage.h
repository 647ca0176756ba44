#pragma once

#include "gui/kit/MenuPanel.h"

namespace olp::gui {

class AppServices;

// "Select Presentation Language": one button per language of the question bank (at
// most three) and "Cancel Presentation". A language button sets the session's test
// language and continues; cancelling drops the new client's record.
class frmSelectLanguage : public MenuDialog
{
    Q_OBJECT

public:
    static constexpr int kLanguageButtons = 3;
    static constexpr int kCancel = 3;

    explicit frmSelectLanguage(AppServices& services, QWidget* parent = nullptr);
    ~frmSelectLanguage() override;

    // Reads the question bank's languages onto the buttons and returns how many there
    // are; 0 (after saying why) when the bank cannot be read.
    int LanguageCount();

    // The close button and Escape cancel the presentation.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void choose(int index) override;
    int initialChoice() const override;

private:
    AppServices& m_services;
    bool m_counted = false;
};

} // namespace olp::gui
