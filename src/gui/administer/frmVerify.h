#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace olp::gui {

class AppServices;

// "Test Data Input Verification": double entry of the current record's answers. The
// 147 answers are keyed a second time, compared with the stored ones, and only the
// items that differ are keyed a third time; the second entry, so corrected, replaces
// the stored answers. Cancel stores nothing.
class frmVerify : public QDialog
{
    Q_OBJECT

public:
    explicit frmVerify(AppServices& services, QWidget* parent = nullptr);

    bool correcting() const { return m_correcting; }
    // Index into the visit list, from 1.
    int position() const { return m_position; }
    const std::vector<int>& visitList() const { return m_visitList; }
    const std::string& secondEntry() const { return m_secondEntry; }

public slots:
    // Closing the window any other way counts as Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadForm();
    void refreshDisplay();
    void entryKeyPress(QKeyEvent* event);
    void stepBack();
    void takeDigit(char digit);
    void endOfPass();
    void endFirstPass();
    void endCorrectionPass();
    bool writeBack(const std::string& previousResponses);
    void cancelVerify();
    void closeVerify(bool completed);
    int currentItem() const;

    AppServices& m_services;
    // The controls; each object bears the same name.
    QGroupBox* m_fraVerify = nullptr;
    QGroupBox* m_fraCurQuestion = nullptr;
    QGroupBox* m_fraPrevQuestion = nullptr;
    QLabel* m_lblCurQuestion = nullptr;
    QLineEdit* m_txtCurQuestion = nullptr;
    QLabel* m_lblPrevQuestion = nullptr;
    QLineEdit* m_txtPrevQuestion = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QLabel* m_pnlMessage = nullptr;
    std::string m_secondEntry;
    std::string m_storedCopy;
    std::vector<int> m_visitList;
    int m_position = 1;
    bool m_correcting = false;
    bool m_closing = false;
};

} // namespace olp::gui
