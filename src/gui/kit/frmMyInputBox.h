#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace olp::gui {

class AppServices;
class MenuRow;

// The small modal box that asks for one value: a help label, one text field and the
// buttons "Information OK" and "Cancel Input". The caller sets the caption and the
// properties, runs it, then reads InputValue and Cancelled.
class frmMyInputBox : public QDialog
{
    Q_OBJECT

public:
    explicit frmMyInputBox(AppServices& services, QWidget* parent = nullptr);

    void setInputLength(int length);
    int InputLength() const;
    void setPasswordInput(bool on);
    void setHelpMessage(const QString& text);

    QString InputValue() const { return m_inputValue; }
    bool Cancelled() const { return m_cancelled; }

    // Closing the window or Escape counts as "Cancel Input".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void informationOk();

    AppServices& m_services;
    QLabel* m_lblHelpMsg;
    QLineEdit* m_txtInput;
    MenuRow* m_row;
    QString m_inputValue;
    bool m_cancelled = false;
    bool m_passwordInput = false;
};

} // namespace olp::gui
