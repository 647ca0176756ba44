/*
 * Shows one modal message through QMessageBox and reports the pressed button as a MsgAnswer, and
 * rings the system bell. The two enums are translated case by case into QMessageBox icons and
 * button sets, and the exec result is translated back.
 */
#include "gui/kit/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace olp::gui {

MsgAnswer BoxMessageService::show(QWidget* parent, const QString& title, const QString& text, MsgIcon icon,
                                  MsgButtons buttons)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    // Same buttons as YesNo, but Enter and an unconsidered keypress land on No.
    case MsgButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // exec blocks in its own event loop until a button is pressed or the box is closed, and
    // returns the standard button's value.
    const int answer = box.exec();
    // Without a window manager nothing hands the keyboard back to the screen below.
    if (parent && parent->window())
        parent->window()->activateWindow();
    switch (answer) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    // Ok and any result not listed above, such as a close that matched no Yes, No or Cancel
    // button, come back as Ok.
    default:
        return MsgAnswer::Ok;
    }
}

void BoxMessageService::beep()
{
    QApplication::beep();
}

} // namespace olp::gui
