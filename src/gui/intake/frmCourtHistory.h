#pragma once

#include <QLineEdit>
#include <QString>

#include "gui/intake/FieldScreen.h"

class QLabel;

namespace olp::gui {

// "Court History": the age at first conviction and five arrest counts of the current
// client, each a number or "N". Follows client information in the same modes: a new
// client (empty, or from the pretest copy for a posttest), scan review (the scanned
// values already sit in the new client's record) and edit (stores at once). The
// outcome is the continue flag; Alt+Shift+F10 closes without touching it.
class frmCourtHistory : public FieldScreen
{
    Q_OBJECT

public:
    // Field indexes in tab order; also the index of each field's `lblInfo` label.
    enum Field
    {
        FirstConvictionField,
        TotalArrestsField,
        DomesticField,
        AlcoholField,
        DrugsField,
        AssaultField,
        FieldCount
    };

    explicit frmCourtHistory(AppServices& services, QWidget* parent = nullptr);

    // The object name of each field.
    static QString fieldName(int field);
    static QString helpText(int field);
    // The "Data Entry Error" message of a field.
    static QString refusalText(int field);

    // Fills the six fields from the record (the pretest copy for a new posttest entry).
    void GetCourtData();
    // Copies the six fields into the current record.
    void SaveCourtData();

protected:
    void activateScreen() override;
    // Enter in a field: an accepted value moves the focus on, a refused one is emptied
    // with the field's message.
    void enterPressed(int index) override;
    bool characterTyped(int index, QChar c) override;
    void informationOk() override;
    void cancelInput() override;

private:
    // Every field of this screen is a line edit.
    QLineEdit* field(int index) const { return static_cast<QLineEdit*>(FieldScreen::field(index)); }
    void buildScreen();
    bool passesOnOk(int index) const;

    QLabel* m_lblClientName = nullptr;
};

} // namespace olp::gui
