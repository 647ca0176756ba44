#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QKeyEvent;

namespace olp::gui {

class AnswerGrid;
class AppServices;
class MenuRow;

// "Client Responses": keys a client's 147 answers from a paper answer sheet into one
// grid per answer form, or reviews answers entered or scanned before. Opened for the
// current record with EditMode and ScanEditMode set by the caller; Save stores the
// answers, Cancel drops them (and blanks a new client's record).
class frmNewEntry : public QDialog
{
    Q_OBJECT

public:
    explicit frmNewEntry(AppServices& services, QWidget* parent = nullptr);
    ~frmNewEntry() override;

    // The grid that holds the entry cursor.
    int currentGrid() const { return m_currentGrid; }
    // The 147 answer characters as keyed so far.
    const std::string& answerBuffer() const { return m_buffer; }
    // Why the grids could not be built; empty when they were.
    const QString& loadError() const { return m_loadError; }

public slots:
    // Closing the window any other way than Save counts as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Save (0) and Cancel (1), of the menu-row convention.
    QPushButton* cmdMenuChoice(int index) const;
    void loadForm();
    void activateForm();
    void buildGrids();
    AnswerGrid* gridForType(int type);
    void paintGrids();
    void placeGrids();

    void gridKeyPress(AnswerGrid* grid, QKeyEvent* event);
    void acceptDigit(int g, int digit);
    void advanceStep(int g, bool moveDown);
    void enterGrid(int g, int row);
    void gridGotFocus(AnswerGrid* grid);
    void gridLostFocus(AnswerGrid* grid);
    void gridRowClicked(AnswerGrid* grid, int row);
    int indexOf(const AnswerGrid* grid) const;

    void setButtonsEnabled(bool enabled);
    void saveResponses();
    void cancelResponses();
    void reportLoadError();

    AppServices& m_services;
    // The controls; each object bears the same name, the grids and section labels with
    // their index from 0.
    std::vector<AnswerGrid*> m_grdResponses;
    std::vector<QLabel*> m_lblSection;
    QLabel* m_lblClientName = nullptr;
    QFrame* m_frEntry = nullptr;
    QLabel* m_MsgPanel = nullptr;
    // Save and Cancel, with their panels.
    MenuRow* m_menuRow = nullptr;
    std::string m_buffer;
    int m_currentGrid = 0;
    bool m_busy = false;
    bool m_initialising = true;
    bool m_closing = false;
    bool m_loadErrorReported = false;
    QString m_loadError;
};

} // namespace olp::gui
