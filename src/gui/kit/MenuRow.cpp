/*
 * Builds menu choices as buttons on coloured panels and makes every button answer the keys alike
 * through one event filter. addChoice appends to m_choices, so a choice's index is its position
 * and also names its widgets; clicks are mapped back to that index and emitted as chosen. Focus
 * entering a button highlights its panel and shows its help text on the status line; focus leaving
 * resets every highlight. highlightChanged fires only when the highlighted index really changes.
 */
#include "gui/kit/MenuRow.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace olp::gui {

MenuRow::MenuRow(QLabel* msgPanel, QObject* parent) : QObject(parent), m_MsgPanel(msgPanel) {}

QFrame* MenuRow::addChoice(const QString& caption, const QString& helpText)
{
    // Taken before the push_back, so the first choice is 0 and indexes match the object names.
    const int index = count();
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("sspMenuChoice%1").arg(index));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAutoFillBackground(true);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(6, 4, 6, 4);

    auto* button = new QPushButton(caption, panel);
    button->setObjectName(QStringLiteral("cmdMenuChoice%1").arg(index));
    // Enter is ours to handle; a default button would steal it from the other controls.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setMinimumHeight(30);
    layout->addWidget(button, 1);

    // The row filters its own buttons' events; eventFilter finds the button again through indexOf.
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, button] {
        // The index is looked up at click time, and a button no longer found (-1) emits nothing.
        const int i = indexOf(button);
        if (i >= 0)
            emit chosen(i);
    });
    m_choices.push_back({panel, button, helpText});
    // New choices start blue and plain.
    paint(index, false);
    return panel;
}

void MenuRow::addChoices(QBoxLayout* layout, const std::vector<MenuChoice>& choices, int minimumWidth)
{
    for (const MenuChoice& choice : choices)
        layout->addWidget(addChoice(choice.caption, choice.help));
    // A width of 0 or less leaves the buttons' widths as they are.
    if (minimumWidth > 0)
        setMinimumButtonWidth(minimumWidth);
}

void MenuRow::setMinimumButtonWidth(int width)
{
    for (int i = 0; i < count(); ++i)
        cmdMenuChoice(i)->setMinimumWidth(width);
}

void MenuRow::chainTabOrder(QWidget* before) const
{
    QWidget* previous = before;
    for (int i = 0; i < count(); ++i) {
        // Without `before`, the first button only starts the chain.
        if (previous)
            QWidget::setTabOrder(previous, cmdMenuChoice(i));
        previous = cmdMenuChoice(i);
    }
}

QPushButton* MenuRow::cmdMenuChoice(int index) const
{
    // at() throws std::out_of_range for an index outside the row.
    return m_choices.at(static_cast<std::size_t>(index)).button;
}

QFrame* MenuRow::sspMenuChoice(int index) const
{
    return m_choices.at(static_cast<std::size_t>(index)).panel;
}

int MenuRow::indexOf(const QObject* button) const
{
    for (int i = 0; i < count(); ++i)
        if (m_choices[static_cast<std::size_t>(i)].button.data() == button)
            return i;
    return -1;
}

void MenuRow::setHelpText(int index, const QString& text)
{
    m_choices.at(static_cast<std::size_t>(index)).help = text;
    // The status line changes at once only when the edited choice is the highlighted one.
    if (m_highlighted == index && m_MsgPanel)
        m_MsgPanel->setText(text);
}

QString MenuRow::helpText(int index) const
{
    return m_choices.at(static_cast<std::size_t>(index)).help;
}

void MenuRow::paint(int index, bool on)
{
    const Choice& c = m_choices[static_cast<std::size_t>(index)];
    // A choice whose panel or button is already destroyed is left alone.
    if (!c.panel || !c.button)
        return;
    QPalette pal = c.panel->palette();
    // Coloured through the Window role, which the panel fills because addChoice turned on
    // autoFillBackground.
    pal.setColor(QPalette::Window, on ? kHighlightColor : kPlainColor);
    c.panel->setPalette(pal);
    QFont font = c.button->font();
    font.setBold(on);
    c.button->setFont(font);
}

void MenuRow::ResetMenuHighlights()
{
    for (int i = 0; i < count(); ++i)
        paint(i, false);
    // Emits only if something was highlighted, so repeated resets stay silent.
    if (m_highlighted != -1) {
        m_highlighted = -1;
        emit highlightChanged(-1);
    }
}

void MenuRow::HighlightMenuChoice(int index)
{
    for (int i = 0; i < count(); ++i)
        paint(i, false);
    // An out-of-range index such as -1 clears the row, emitting -1 only if a choice was lit.
    if (index < 0 || index >= count()) {
        ResetMenuHighlights();
        return;
    }
    paint(index, true);
    if (m_highlighted != index) {
        m_highlighted = index;
        emit highlightChanged(index);
    }
}

void MenuRow::setFocusTo(int index)
{
    // No range check of its own: a bad index throws from at().
    cmdMenuChoice(index)->setFocus(Qt::OtherFocusReason);
}

bool MenuRow::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    if (index < 0)
        return QObject::eventFilter(watched, event);
    QPushButton* button = m_choices[static_cast<std::size_t>(index)].button;

    switch (event->type()) {
    case QEvent::FocusIn:
        HighlightMenuChoice(index);
        if (m_MsgPanel)
            m_MsgPanel->setText(helpText(index));
        break;
    case QEvent::FocusOut:
        ResetMenuHighlights();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is masked out so Enter and the arrows on the numeric keypad count as
        // plain keys.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // False lets the event through, so Qt moves the focus as usual.
            return false; // Tab moves on as everywhere
        case Qt::Key_Up:
            if (m_arrowsMove && mods == Qt::NoModifier)
                moveFocusInTabOrder(button, false);
            // Arrows are swallowed even when they do not move the focus, so the button never sees
            // them.
            return true;
        case Qt::Key_Down:
            if (m_arrowsMove && mods == Qt::NoModifier)
                moveFocusInTabOrder(button, true);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Auto-repeat is ignored, so holding Enter down clicks only once.
            if (mods == Qt::NoModifier && !key->isAutoRepeat())
                button->click();
            return true;
        case Qt::Key_Space:
            if (m_spaceActivates && mods == Qt::NoModifier && !key->isAutoRepeat())
                button->click();
            return true;
        default:
            // Every other key is swallowed.
            return true;
        }
    }
    case QEvent::KeyRelease:
        // QPushButton clicks on the release of Space; the press never reached it.
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void moveFocusInTabOrder(QWidget* from, bool next)
{
    QWidget* window = from->window();
    QWidget* w = from;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        // Stops at a null link or after a full loop of the chain finds nothing that can take the
        // focus.
        if (!w || w == from)
            return;
        // A widget qualifies only if it is in the same window, has no focus proxy, is enabled and
        // visible there, and accepts Tab focus.
        if (w->window() == window && !w->focusProxy() && w->isEnabled() && w->isVisibleTo(window) &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace olp::gui
