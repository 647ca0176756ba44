#pragma once

#include <QDialog>
#include <QSet>
#include <QString>
#include <array>
#include <memory>

#include "core/testdef/PresentationFlow.h"
#include "core/testdef/TestDefinition.h"

class QLabel;
class QTextEdit;

namespace olp {
class ItemCursor;
}

namespace olp::gui {

class AppServices;
class CaptionPanel;
class MenuRow;
class SoundPlayer;

// "Question Presentation": the client takes the test on screen, in the session's test
// language, hearing every text. Instructions come before the first item and before
// each section; each item shows its question and its choices, the client highlights
// one with the arrow keys and presses Enter. F10 goes back one item, Alt+Shift+F10
// aborts. After item 147 the answers are saved as the current record's responses and
// the record is counted; an abort or a bank that cannot be presented stores nothing.
// The client cannot close the window: only finishing or aborting ends it.
class frmPresentQA : public QDialog
{
    Q_OBJECT

public:
    explicit frmPresentQA(AppServices& services, QWidget* parent = nullptr);
    ~frmPresentQA() override;

    // The language table presented, taken from the session.
    const QString& Language() const { return m_language; }

    // Shows the instructions of a section (0 general, 1-4 sections 1-4).
    void TestInstructions(int Section);

    // The item on display (the current row's ID), 0 when none.
    int itemOnDisplay() const;
    // The answer held for item 1-147 (0: none yet).
    int answerOf(int item) const;
    bool soundAvailable() const { return m_soundAvailable; }

    // Escape and the close button do nothing: the client finishes or staff abort.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadForm();
    // Shows the flow's item, after the instructions of section `sectionInstructions` (2-4)
    // when the item opens that section.
    void showItem(int sectionInstructions);
    void activateForm();
    void checkRecordings();
    void instructionsFocused();
    void instructionsDone();
    void questionFocused();
    void focusQuestion();
    void choiceHighlighted(int index);
    void selectChoice(int choice);
    void goBack();
    void abortTest();
    void finishTest();
    bool saveResponses();
    void endWithoutStoring();
    void playSound(const std::string& path);
    void soundFailed(int number, const QString& description);
    void showItemPanels(bool on);
    void setQuestionColours(bool focused);
    void scaleType();
    void fitInstructions();
    void applyLanguageTexts();
    QString answeringHelp() const;

    AppServices& m_services;
    QString m_language;
    bool m_spanish = false;
    Instructions m_instructions;
    std::unique_ptr<ItemCursor> m_cursor;
    SoundPlayer* m_player = nullptr;
    std::string m_soundFolder;
    QSet<QString> m_unplayable;
    QString m_lastPlayed;
    QString m_loadError;

    PresentationFlow m_flow;
    std::string m_questionSound;
    std::array<std::string, 5> m_choiceSounds;

    bool m_loaded = false;
    bool m_soundAvailable = false;
    bool m_generalInstructions = false;
    bool m_instructionsShowing = false;
    bool m_ended = false;

    CaptionPanel* m_fraInstructions;
    QTextEdit* m_txtInstructions;
    QWidget* m_frQandA;
    CaptionPanel* m_fraQuestions;
    QTextEdit* m_txtQuestion;
    CaptionPanel* m_fraAnswer;
    MenuRow* m_row;
    std::array<QLabel*, 5> m_txtButtonText{};
    QLabel* m_MsgPanel;
    int m_typeSize = 0;
};

} // namespace olp::gui
