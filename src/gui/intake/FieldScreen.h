#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QVBoxLayout;

namespace olp {
class Session;
} // namespace olp

namespace olp::gui {

class AppServices;
class MenuRow;

// What the two intake screens share: a frame captioned "Pretest" or "Posttest" holding
// labelled fields and the buttons "Information OK" and "Cancel Input", over a status line.
// The focused field's text is selected, its `lblInfo` label bold and its help text on the
// status line; Enter runs the screen's check and Tab moves on without it. Escape does not
// close the screen, and the window's close button is "Cancel Input".
class FieldScreen : public QDialog
{
    Q_OBJECT

public:
    bool EditMode() const;
    bool ScanEditMode() const;

public slots:
    void reject() override;

protected:
    FieldScreen(AppServices& services, QWidget* parent);

    // Names the screen and builds its frame over the status line; the fields follow.
    void buildFrame(const QString& screenName, const QString& title, const QString& frameName);
    QWidget* field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }
    QGroupBox* frame() const { return m_frame; }
    MenuRow* menuRow() const { return m_menu; }
    QLabel* msgPanel() const { return m_MsgPanel; }
    QVBoxLayout* frameLayout() const { return m_frameLayout; }
    QGridLayout* fieldGrid() const { return m_grid; }
    // The next field in tab order, on the next row of the grid, with its label and help text.
    void addField(QWidget* field, const QString& name, const QString& label, const QString& help,
                  Qt::Alignment labelAlignment = {});
    // The two buttons under the fields; the tab order runs through the fields to them.
    void addButtons();
    // The help text of "Information OK".
    static QString okHelp();

    // Runs each time the screen comes on view, after the frame is placed and the buttons
    // take their normal colours.
    virtual void activateScreen() = 0;
    virtual void enterPressed(int index) = 0;
    // A character typed into a field (Backspace counts); true when the field must not get it.
    virtual bool characterTyped(int index, QChar c) = 0;
    // After the field's label has returned to normal.
    virtual void leaveField(int /*index*/) {}
    virtual void okButtonLostFocus() {}
    virtual void informationOk() = 0;
    virtual void cancelInput() = 0;
    // Closes the screen as cancelled, past reject() (which would run cancelInput again).
    void closeCancelled() { QDialog::reject(); }

    // "Information OK" when editing or reviewing a scan, else the first field.
    void focusAtOpening();
    // To the next enabled field, or "Information OK" after the last.
    void moveOn(int index);
    // Beeps, shows the message (critical icon, OK button) and puts the focus back in the field.
    void refuseField(int index, const QString& title, const QString& text);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppServices& m_services;
    Session& m_session;

private:
    void activate();
    int fieldIndex(const QObject* object) const;
    void enterField(int index);
    bool keyInField(int index, QKeyEvent* event);

    QLabel* m_MsgPanel = nullptr;
    QWidget* m_frameHost = nullptr;
    QGroupBox* m_frame = nullptr;
    QVBoxLayout* m_frameLayout = nullptr;
    QGridLayout* m_grid = nullptr;
    std::vector<QWidget*> m_fields;
    std::vector<QString> m_help;
    MenuRow* m_menu = nullptr;
};

} // namespace olp::gui
