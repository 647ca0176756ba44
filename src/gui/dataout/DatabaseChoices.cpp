/*
 * Builds one group box of three radio buttons held in a button group. Their ids, 0, 1 and 2, equal
 * the Choice values, so choice() casts the checked id straight to a Choice and setChoice looks its
 * button up by that value.
 */
#include "gui/dataout/DatabaseChoices.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace olp::gui {

DatabaseChoices::DatabaseChoices(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DatabaseChoices"));
    auto* box = new QGroupBox(QStringLiteral("Choose"), this);
    m_group = new QButtonGroup(this);
    auto* options = new QVBoxLayout(box);
    const QString names[] = {QStringLiteral("&Maintain the pretest database"),
                             QStringLiteral("E&xport clients with their scores to a CSV file"),
                             QStringLiteral("Programme &outcomes: pretest and posttest compared")};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(names[i], box);
        m_group->addButton(option, i);
        options->addWidget(option);
    }
    // Maintain starts checked, so choice() has a real id from the start instead of the group's -1
    // for none.
    m_group->button(Maintain)->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
}

DatabaseChoices::Choice DatabaseChoices::choice() const
{
    return static_cast<Choice>(m_group->checkedId());
}

void DatabaseChoices::setChoice(Choice choice)
{
    m_group->button(choice)->setChecked(true);
}

} // namespace olp::gui
