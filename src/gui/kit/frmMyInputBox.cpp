/*
 * Builds the one-value input dialog: a help label, a line edit, and a MenuRow with two choices,
 * where index 0 checks and accepts and any other index cancels. Callers set length, masking and
 * help text before exec, then read InputValue and Cancelled. Enter in the field moves focus to the
 * first choice instead of accepting, and showing the dialog sizes, centres and focuses it.
 */
#include "gui/kit/frmMyInputBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/kit/AppServices.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

frmMyInputBox::frmMyInputBox(AppServices& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmMyInputBox"));
    setModal(true);

    m_lblHelpMsg = new QLabel(this);
    m_lblHelpMsg->setObjectName(QStringLiteral("lblHelpMsg"));
    m_lblHelpMsg->setWordWrap(true);
    m_lblHelpMsg->setMinimumWidth(360);

    m_txtInput = new QLineEdit(this);
    m_txtInput->setObjectName(QStringLiteral("txtInput"));
    // Lets eventFilter catch Enter before the line edit handles it.
    m_txtInput->installEventFilter(this);

    m_row = new MenuRow(nullptr, this);
    auto* buttons = new QHBoxLayout;
    m_row->addChoices(buttons,
                      {{QStringLiteral("Information OK"), QString()}, {QStringLiteral("Cancel Input"), QString()}});
    connect(m_row, &MenuRow::chosen, this, [this](int index) {
        if (index == 0)
            informationOk();
        else
            reject();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(m_lblHelpMsg);
    layout->addWidget(m_txtInput);
    layout->addLayout(buttons);
    // Tab starts at the text field and goes on through the choices.
    m_row->chainTabOrder(m_txtInput);
}

void frmMyInputBox::setInputLength(int length)
{
    // Zero or a negative length means no practical limit, and 32767 is used.
    m_txtInput->setMaxLength(length > 0 ? length : 32767);
}

int frmMyInputBox::InputLength() const
{
    return m_txtInput->maxLength();
}

void frmMyInputBox::setPasswordInput(bool on)
{
    m_passwordInput = on;
    m_txtInput->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    if (on) {
        // Every typed character shows as "*", whatever the style would draw.
        m_txtInput->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    } else {
        m_txtInput->setStyleSheet(QString());
    }
}

void frmMyInputBox::setHelpMessage(const QString& text)
{
    m_lblHelpMsg->setText(text);
}

void frmMyInputBox::informationOk()
{
    // An empty field never accepts: the user is told, with wording that depends on masking, and
    // the dialog stays open.
    if (m_txtInput->text().isEmpty()) {
        m_services.messages.show(this, QStringLiteral("Input required"),
                                 m_passwordInput ? QStringLiteral("Please enter the required password.")
                                                 : QStringLiteral("Please enter the required data."),
                                 MsgIcon::Question);
        m_txtInput->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_inputValue = m_txtInput->text();
    // Cleared here too, so a dialog that is run again after a cancel reports the new answer.
    m_cancelled = false;
    done(QDialog::Accepted);
}

void frmMyInputBox::reject()
{
    m_cancelled = true;
    QDialog::reject();
}

void frmMyInputBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Sizes to the help text before centring, so centring uses the final size.
    adjustSize();
    CenterForm(this);
    // Focus goes to the field on every show, ready for typing at once.
    m_txtInput->setFocus(Qt::OtherFocusReason);
}

bool frmMyInputBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtInput && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter only moves to "Information OK"; the key is consumed so the dialog's default
            // button does not fire.
            m_row->setFocusTo(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace olp::gui
