#pragma once

#include <QDialog>
#include <QString>
#include <array>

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

// "Court History": the age at first conviction and five arrest counts of the current
// client, each a number or "N". Follows client information in the same modes: a new
// client (empty, or from the pretest copy for a posttest), scan review (the scanned
// values already sit in the new client's record) and edit (stores at once). The
// outcome is the continue flag; Alt+Shift+F10 closes without touching it.
class frmCourtHistory : public QDialog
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

    frmCourtHistory(AppServices& services, QWidget* parent = nullptr);

    bool EditMode() const;
    bool ScanEditMode() const;

    QLineEdit* field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }
    MenuRow* menuRow() const { return m_menu; }
    QLabel* statusLine() const { return MsgPanel; }
    QLabel* clientNameLabel() const { return lblClientName; }
    QGroupBox* frame() const { return frCourt; }

    static QString helpText(int field);
    // The "Data Entry Error" message of a field.
    static QString refusalText(int field);

    // Fills the six fields from the record (the pretest copy for a new posttest entry).
    void GetCourtData();
    // Copies the six fields into the current record.
    void SaveCourtData();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    void activateScreen();
    int fieldIndex(const QObject* object) const;
    bool keyInField(int index, QKeyEvent* event);
    // Enter in a field: an accepted value moves the focus on, a refused one is emptied
    // with the field's message. Returns whether it was accepted.
    bool enterInField(int index);
    bool passesOnOk(int index) const;

    void InformationOK();
    void CancelInput();

    AppServices& m_services;
    Session& m_session;

    QGroupBox* frCourt = nullptr;
    QWidget* m_frameHost = nullptr;
    QLabel* MsgPanel = nullptr;
    QLabel* lblClientName = nullptr;
    std::array<QLabel*, FieldCount> lblInfo{};
    std::array<QLineEdit*, FieldCount> m_fields{};
    MenuRow* m_menu = nullptr;
};

} // namespace olp::gui
