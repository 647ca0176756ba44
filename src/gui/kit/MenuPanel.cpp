#include "gui/kit/MenuPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace olp::gui {

MenuPanel::MenuPanel(const QString& caption, QLabel* msgPanel, QWidget* parent)
    : CaptionPanel(caption, parent), m_row(new MenuRow(msgPanel, this))
{
    connect(m_row, &MenuRow::highlightChanged, this, [this](int index) { setHighlighted(index >= 0); });
}

void MenuPanel::addChoices(const std::vector<MenuChoice>& choices, int minimumWidth)
{
    m_row->addChoices(contentLayout(), choices, minimumWidth);
    m_row->chainTabOrder();
}

MenuDialog::MenuDialog(const QString& screenName, const QString& title, const QString& caption,
                       const QString& panelName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(screenName);
    setWindowTitle(title);
    m_MsgPanel = makeStatusLine(this);
    m_panel = new MenuPanel(caption, m_MsgPanel, this);
    m_panel->setObjectName(panelName);
    connect(m_panel->row(), &MenuRow::chosen, this, [this](int index) { choose(index); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->addWidget(m_panel, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(m_MsgPanel);
}

void MenuDialog::setStatusWidth(int width)
{
    // Widened through the status line rather than the window, so that the window's
    // height is worked out for the width it gets and no empty space opens in the panel.
    m_MsgPanel->setMinimumWidth(width);
}

void MenuDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    adjustSize();
    CenterForm(this);
    menuRow()->setFocusTo(initialChoice());
}

} // namespace olp::gui
