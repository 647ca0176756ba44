#pragma once

#include <QString>

class QWidget;

namespace olp::gui {

enum class MsgIcon
{
    None,
    Information,
    Question,
    Warning,
    Critical
};

enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
    // Yes and No with No as the default, for a question whose Yes cannot be undone.
    YesNoDefaultNo,
    YesNoCancel
};

enum class MsgAnswer
{
    Ok,
    Cancel,
    Yes,
    No
};

// Every message box, question and beep of the screens goes through here, so that
// tests can answer them and read back what was shown.
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer show(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                           MsgButtons buttons = MsgButtons::Ok) = 0;
    virtual void beep() = 0;
};

// The real one: QMessageBox and the system bell.
class BoxMessageService : public MessageService
{
public:
    MsgAnswer show(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                   MsgButtons buttons = MsgButtons::Ok) override;
    void beep() override;
};

} // namespace olp::gui
