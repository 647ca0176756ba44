#pragma once

// Pieces shared by the client information and court history tests: stored clients,
// what the record file and ClientTable hold, and driving a screen from the keyboard.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "SampleClients.h"
#include "core/records/RecordFile.h"

namespace olp::gui::test {

inline ClientRecord makeClient(const std::string& name, const std::string& id)
{
    return olp::test::clientRecord({.name = name,
                                    .id = id,
                                    .age = "35",
                                    .codes = "1241",
                                    .testDate = "01/15/2024",
                                    .tadmin = "1",
                                    .court = {"19", "3", "0", "2", "N", "1"},
                                    .responses = std::string(kItemCount, '2'),
                                    .editCount = "0",
                                    .nameDeleted = "0"});
}

// Stores a client the way a finished new test does: record file, ClientTable, counted.
inline void storeClient(Session& session, const ClientRecord& record)
{
    auto& records = session.records;
    const bool edit = records.EditMode;
    records.EditMode = false;
    const int n = records.recordCount() + 1;
    records.entry(n) = record;
    records.SaveClientRecord(n);
    records.CommitNewRecord();
    records.EditMode = edit;
}

// Stores a client and selects it for editing, as the main menu's edit command does.
inline void editStoredClient(Session& session, const ClientRecord& record)
{
    storeClient(session, record);
    session.records.EditMode = true;
    session.records.setCurrentRecord(session.records.recordCount());
}

inline std::vector<ClientRecord> fileRecords(Session& session)
{
    return RecordFile(session.records.recordFilePath()).readAll();
}

inline std::vector<ClientRecord> tableRecords(Session& session)
{
    std::vector<ClientRecord> out;
    for (const auto& row : session.database.rows())
        out.push_back(row.record);
    return out;
}

// Shows a screen and lets its activation run.
inline bool showScreen(QDialog& screen)
{
    screen.show();
    if (!QTest::qWaitForWindowActive(&screen))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// A field of an intake screen, found by the object name the screen gives it.
template <typename T = QWidget, typename Screen> T* fieldOf(const Screen& screen, int index)
{
    return control<T>(&screen, Screen::fieldName(index));
}

inline QWidget* focused()
{
    return QApplication::focusWidget();
}

// Types into whatever has the focus, as a user at the keyboard would.
inline void typeText(const QString& text)
{
    QTest::keyClicks(focused(), text);
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(), key, modifiers);
}

// Keys on the two buttons of an intake screen: Enter and Space press the button; every
// other key is ignored, the arrows too, unlike on the menu screens.
inline void buttonKeyRows()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("presses");
    const struct
    {
        const char* name;
        Qt::Key key;
    } ignored[] = {{"Up", Qt::Key_Up},
                   {"Down", Qt::Key_Down},
                   {"Left", Qt::Key_Left},
                   {"Right", Qt::Key_Right},
                   {"Page Down", Qt::Key_PageDown},
                   {"Home", Qt::Key_Home},
                   {"letter", Qt::Key_A},
                   {"digit", Qt::Key_5},
                   {"Escape", Qt::Key_Escape}};
    for (const int button : {0, 1})
        for (const auto& k : ignored)
            QTest::addRow("%s on %s", k.name, button == 0 ? "Information OK" : "Cancel Input")
                << button << int(k.key) << false;
    QTest::newRow("Enter on Cancel Input") << 1 << int(Qt::Key_Return) << true;
    QTest::newRow("Space on Cancel Input") << 1 << int(Qt::Key_Space) << true;
}

inline QStringList shownTexts(const RecordingMessages& messages)
{
    QStringList texts;
    for (const auto& m : messages.shown)
        texts << m.text;
    return texts;
}

} // namespace olp::gui::test
