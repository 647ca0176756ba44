#pragma once

#include <QColor>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QBoxLayout;
class QFrame;
class QPushButton;
class QWidget;

namespace olp::gui {

// The panel colours of the menu rows and of focused lists and option groups.
inline const QColor kHighlightColor{0, 255, 255}; // cyan: the control has the focus
inline const QColor kPlainColor{0, 0, 255};       // blue: it has not

// One menu choice: the button's caption and the help text the status line shows for it.
struct MenuChoice
{
    QString caption;
    QString help;
};

// A row of menu buttons (`cmdMenuChoice`, indexed from 0), each on a coloured panel
// (`sspMenuChoice`, same index), with an optional status line for the help texts.
//
// Every menu-like screen uses one so that all of them look and answer the keys alike:
// the focused button's panel is cyan and its caption bold, the others blue and plain;
// its help text goes to the status line; Up and Down move to the previous or next
// control in tab order (unless the screen keeps the arrows for its fields); Enter acts
// as a click; Tab moves on; every other key typed on a button is discarded (Space too,
// unless the screen allows it).
class MenuRow : public QObject
{
    Q_OBJECT

public:
    explicit MenuRow(QLabel* msgPanel = nullptr, QObject* parent = nullptr);

    // Builds button `cmdMenuChoice<n>` on its panel `sspMenuChoice<n>` and returns the
    // panel; the panel's layout is a QHBoxLayout holding the button, so a screen may add
    // a text beside it. The screen places the panel in its own layout.
    QFrame* addChoice(const QString& caption, const QString& helpText);
    // Builds the choices in order and places their panels in `layout`, each button at
    // least `minimumWidth` wide.
    void addChoices(QBoxLayout* layout, const std::vector<MenuChoice>& choices, int minimumWidth = 0);
    // Every button at least this wide.
    void setMinimumButtonWidth(int width);
    // Chains the buttons in tab order by index, after `before` when one is given.
    void chainTabOrder(QWidget* before = nullptr) const;

    int count() const { return static_cast<int>(m_choices.size()); }
    int lastIndex() const { return count() - 1; }
    QPushButton* cmdMenuChoice(int index) const;
    QFrame* sspMenuChoice(int index) const;
    // The index of a button of this row, -1 for any other widget.
    int indexOf(const QObject* button) const;

    void setHelpText(int index, const QString& text);
    QString helpText(int index) const;
    void setSpaceActivates(bool on) { m_spaceActivates = on; }
    // Field screens answer only Enter and Space on their buttons: the arrows do nothing there.
    void setArrowsMove(bool on) { m_arrowsMove = on; }

    // Every panel blue, every caption plain.
    void ResetMenuHighlights();
    // Resets the row, then makes the given index's panel cyan and its caption bold.
    void HighlightMenuChoice(int index);
    // The highlighted index, -1 when none is.
    int highlighted() const { return m_highlighted; }

    void setFocusTo(int index);

signals:
    // A button was clicked, by mouse, Enter or (where allowed) Space.
    void chosen(int index);
    // The highlighted index changed (-1: none), for screens that colour more than the panel.
    void highlightChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Guarded: a screen's children are destroyed one by one, and the focus moving
    // between them then reaches this row while some panels are already gone.
    struct Choice
    {
        QPointer<QFrame> panel;
        QPointer<QPushButton> button;
        QString help;
    };
    void paint(int index, bool on);

    std::vector<Choice> m_choices;
    QPointer<QLabel> m_MsgPanel;
    bool m_spaceActivates = false;
    bool m_arrowsMove = true;
    int m_highlighted = -1;
};

// Moves the focus to the next (or previous) control in the window's tab order, as Tab
// and Shift+Tab would.
void moveFocusInTabOrder(QWidget* from, bool next);

} // namespace olp::gui
