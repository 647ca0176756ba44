#pragma once

#include <QString>
#include <array>

#include "gui/intake/FieldScreen.h"

class QComboBox;
class QLineEdit;

namespace olp {
struct ClientRecord;
} // namespace olp

namespace olp::gui {

// "Client Information": name, ID, age and the four demographic codes of the current
// client. Opened for a new client (empty, or prefilled from the pretest copy for a
// posttest), for scan review (`ScanEditMode`: the scanned values sit in the new
// client's entry, record count + 1, when the screen opens) and for an edit (`EditMode`,
// changes counted against a limit of three). The outcome is the continue flag.
class frmClientInfo : public FieldScreen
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

    explicit frmClientInfo(AppServices& services, QWidget* parent = nullptr);

    int editCounter() const { return m_editCounter; }
    bool nameDeleted() const { return m_nameDeleted; }

    // The object name of each field.
    static QString fieldName(int field);
    // The help text of each field, shown on the status line while it has the focus.
    static QString helpText(int field);
    // The message shown when a field's value is refused.
    static QString refusalText(int field);

protected:
    void activateScreen() override;
    void enterPressed(int index) override;
    bool characterTyped(int index, QChar c) override;
    void leaveField(int index) override;
    void okButtonLostFocus() override;
    void informationOk() override;
    void cancelInput() override;

private:
    void buildScreen();
    void RecordToScreen();
    void showRecord(const ClientRecord& record);
    void rememberValues(const ClientRecord& record);
    // Copies the fields into `record`; false when a text cannot be stored.
    bool RecordToDB(ClientRecord& record);

    QString fieldValue(int index) const;
    // The Enter check: true when the value is acceptable; otherwise beeps, shows the
    // field's message and puts the focus back.
    bool checkField(int index);
    bool idIsInUse(const QString& id);
    // The steps of "Information OK": every field's Enter check, a scanned ID already in
    // use, then the edit stored or the new client's record prepared (true: the screen
    // may close). Each shows its own message where it keeps the screen open.
    bool fieldsAccepted();
    bool scannedIdInUse();
    bool differsFrom(const ClientRecord& stored) const;
    bool storeEdit();
    bool prepareNewRecord();
    void refuseDuplicateId();
    void countEdit(int index);
    void lockFields();
    void showEditLimit();

    QLineEdit* m_txtName = nullptr;
    QLineEdit* m_txtSSN = nullptr;
    QLineEdit* m_txtAge = nullptr;
    QComboBox* m_cmbGender = nullptr;
    QComboBox* m_cmbRace = nullptr;
    QComboBox* m_cmbEducation = nullptr;
    QComboBox* m_cmbMarital = nullptr;

    int m_editCounter = 0;
    bool m_nameDeleted = false;
    int m_storedEditCount = 0;
    std::array<QString, FieldCount> m_remembered;
    // Set once the fields are disabled for good; the focus leaving them then counts nothing.
    bool m_locked = false;
};

} // namespace olp::gui
