#pragma once

#include <QFrame>
#include <QString>
#include <vector>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace olp::gui {

// Hourglass pointer for a long step, then back; both let pending events run so the
// pointer shows at once. ShowBusy may be called again while busy; ShowReady always
// ends with the normal pointer.
void ShowBusy();
void ShowReady();

// Keeps the hourglass for a scope, so every way out restores the pointer.
class BusyPointer
{
public:
    BusyPointer() { ShowBusy(); }
    ~BusyPointer() { ShowReady(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Centres a window on its screen, unless it is maximised. Screens call it when they load.
void CenterForm(QWidget* window);

// Places a screen's main frame in the middle of its window, raised by half of
// 1000 twips (about 33 pixels) so that it sits above the status line.
void placeMainFrame(QWidget* frame);

// Field screens: selects the whole text of a field that has just received the focus
// (line edits, editable combo boxes, spin boxes, text edits).
void SelectAllText(QWidget* field);

// Makes the label `lblInfo<index>` of the screen bold and every other lblInfo label of
// the screen plain; -1 makes all of them plain.
void HighlightFieldLabel(QWidget* screen, int index);
// The name HighlightFieldLabel looks for.
QString fieldLabelName(int index);

// Tab order through the widgets in the order given.
void setTabOrderChain(const std::vector<QWidget*>& widgets);

// The status line (`MsgPanel`) at the bottom of a screen: a sunken panel that shows
// the help text of the focused control.
QLabel* makeStatusLine(QWidget* parent = nullptr);

// A three-dimensional panel with a caption above its contents, for lists and option
// groups: cyan with a bold black caption while one of its controls has the focus, blue
// with a plain white caption otherwise. Put the contents in contentLayout().
class CaptionPanel : public QFrame
{
    Q_OBJECT

public:
    explicit CaptionPanel(const QString& caption, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;
    QLabel* captionLabel() const { return m_caption; }
    QVBoxLayout* contentLayout() const { return m_content; }

    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }

private:
    QLabel* m_caption;
    QVBoxLayout* m_content;
    bool m_highlighted = false;
};

// The one look of the program: style, font and window colours, set once at start-up
// (the tests set it too, so what they see is what the user sees).
void applyProgramLook();

} // namespace olp::gui
