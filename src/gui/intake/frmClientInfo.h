#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace olp {
struct ClientRecord;
class Session;
} // namespace olp

namespace olp::gui {

class AppServices;
class MenuRow;

// "Client Information": name, ID, age and the four demographic codes of the current
// client. Opened for a new client (empty, or prefilled from the pretest copy for a
// posttest), for scan review (`ScanEditMode`: the scanned values sit in the new
// client's entry, record count + 1, when the screen opens) and for an edit (`EditMode`,
// changes counted against a limit of three). The outcome is the continue flag.
class frmClientInfo : public QDialog
{
    Q_OBJECT

public:
    // Field indexes in tab order; also the index of each field's `lblInfo` label.
    enum Field
    {
        NameField,
        IdField,
        AgeField,
        GenderField,
        RaceField,
        EducationField,
        MaritalField,
        FieldCount
    };
    static constexpr int kEditLimit = 3;

    frmClientInfo(AppServices& services, QWidget* parent = nullptr);

    bool EditMode() const;
    bool ScanEditMode() const;

    QWidget* field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }
    MenuRow* menuRow() const { return m_menu; }
    QLabel* statusLine() const { return MsgPanel; }
    QGroupBox* frame() const { return frClient; }
    int editCounter() const { return m_editCounter; }
    bool nameDeleted() const { return m_nameDeleted; }

    // The help text of each field, shown on the status line while it has the focus.
    static QString helpText(int field);
    // The message shown when a field's value is refused.
    static QString refusalText(int field);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    void RecordToScreen();
    void showRecord(const ClientRecord& record);
    void rememberValues(const ClientRecord& record);
    // Copies the fields into `record`; false when a text cannot be stored.
    bool RecordToDB(ClientRecord& record);
    void activateScreen();

    int fieldIndex(const QObject* object) const;
    QString fieldValue(int index) const;
    void enterField(int index);
    void leaveField(int index);
    bool keyInField(int index, QKeyEvent* event);
    // The Enter check: true when the value is acceptable; otherwise beeps, shows the
    // field's message and puts the focus back.
    bool checkField(int index);
    void refuseField(int index, const QString& text);
    void moveOn(int index);
    bool idIsInUse(const QString& id);
    void refuseDuplicateId();
    void countEdit(int index);
    void lockFields();
    void showEditLimit();

    void InformationOK();
    void CancelInput();

    AppServices& m_services;
    Session& m_session;

    QGroupBox* frClient = nullptr;
    QWidget* m_frameHost = nullptr;
    QLabel* MsgPanel = nullptr;
    std::array<QLabel*, FieldCount> lblInfo{};
    QLineEdit* txtName = nullptr;
    QLineEdit* txtSSN = nullptr;
    QLineEdit* txtAge = nullptr;
    QComboBox* cmbGender = nullptr;
    QComboBox* cmbRace = nullptr;
    QComboBox* cmbEducation = nullptr;
    QComboBox* cmbMarital = nullptr;
    std::array<QWidget*, FieldCount> m_fields{};
    MenuRow* m_menu = nullptr;

    int m_editCounter = 0;
    bool m_nameDeleted = false;
    int m_storedEditCount = 0;
    std::array<QString, FieldCount> m_remembered;
    // Set once the fields are disabled for good; the focus leaving them then counts nothing.
    bool m_locked = false;
};

} // namespace olp::gui
