#pragma once

#include <QDialog>
#include <vector>

#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

// A captioned panel holding a column of menu choices: the menu-like screens' one way of
// building their menus. The panel is lit while one of its buttons has the focus; the
// buttons follow the menu-row convention (see MenuRow) and chain in tab order.
class MenuPanel : public CaptionPanel
{
    Q_OBJECT

public:
    MenuPanel(const QString& caption, QLabel* msgPanel, QWidget* parent = nullptr);

    // Adds the choices under those already there, each button at least `minimumWidth`
    // wide, and chains every button of the panel in tab order.
    void addChoices(const std::vector<MenuChoice>& choices, int minimumWidth = 0);
    MenuRow* row() const { return m_row; }

private:
    MenuRow* m_row;
};

// A screen that is one menu panel centred over a status line (entry method, scan,
// language). It opens with initialChoice() focused; a chosen button runs choose().
class MenuDialog : public QDialog
{
    Q_OBJECT

public:
    MenuRow* menuRow() const { return m_panel->row(); }

protected:
    // Names the screen and its panel; the screen adds its choices to panel().
    MenuDialog(const QString& screenName, const QString& title, const QString& caption, const QString& panelName,
               QWidget* parent);

    MenuPanel* panel() const { return m_panel; }
    QLabel* msgPanel() const { return m_MsgPanel; }
    // The status line's width, which widens the window (see the constructor).
    void setStatusWidth(int width);

    virtual void choose(int index) = 0;
    virtual int initialChoice() const { return 0; }

    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_MsgPanel;
    MenuPanel* m_panel;
};

} // namespace olp::gui
