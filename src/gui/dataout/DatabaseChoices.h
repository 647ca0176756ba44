#pragma once

#include <QWidget>

class QButtonGroup;

namespace olp::gui {

// The choices of the supervisor's Database tab: maintain the pretest database (the
// tab's own job), export clients, or programme outcomes.
class DatabaseChoices : public QWidget
{
    Q_OBJECT

public:
    enum Choice
    {
        Maintain = 0,
        Export = 1,
        Outcomes = 2
    };

    explicit DatabaseChoices(QWidget* parent = nullptr);
    Choice choice() const;
    void setChoice(Choice choice);

private:
    QButtonGroup* m_group;
};

} // namespace olp::gui
