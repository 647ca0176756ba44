#pragma once

// Shared pieces of the screen tests: a message recorder that answers scripted
// replies, an opener that records which screens were opened and scripts their
// outcome, devices that are not there, and a fresh program folder with a session on it.

#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ReportOutput.h"
#include "gui/kit/SheetSource.h"
#include "gui/kit/SoundPlayer.h"
#include "sheet/Scanner.h"

namespace olp::gui::test {

// A control of a screen found by its object name, as the screens keep their controls to
// themselves; a control that is not there ends the test run with its name.
template <typename T = QWidget> T* control(const QObject* screen, const QString& name)
{
    T* found = screen->findChild<T*>(name);
    if (!found)
        qFatal("No %s named \"%s\" in %s", T::staticMetaObject.className(), qPrintable(name),
               qPrintable(screen->objectName()));
    return found;
}

// Button `cmdMenuChoice<index>` of a menu row; where a screen has two rows, pass the
// panel that holds the row.
inline QPushButton* menuChoice(const QObject* screen, int index)
{
    return control<QPushButton>(screen, QStringLiteral("cmdMenuChoice%1").arg(index));
}

// The screen's status line.
inline QLabel* msgPanel(const QObject* screen)
{
    return control<QLabel>(screen, QStringLiteral("MsgPanel"));
}

struct ShownMessage
{
    QString title;
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
};

class RecordingMessages : public MessageService
{
public:
    MsgAnswer show(QWidget*, const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons) override
    {
        shown.push_back({title, text, icon, buttons});
        if (onShow)
            onShow(shown.back());
        if (!answers.empty()) {
            const MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        if (buttons == MsgButtons::YesNoDefaultNo)
            return MsgAnswer::No;
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes : MsgAnswer::Ok;
    }
    void beep() override { ++beeps; }

    void clear()
    {
        shown.clear();
        beeps = 0;
    }
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }

    std::vector<ShownMessage> shown;
    std::deque<MsgAnswer> answers; // next replies; default the box's default button
    int beeps = 0;
    // Called as each message is shown, to look at the screens behind it.
    std::function<void(const ShownMessage&)> onShow;
};

// Records every screen opened. A handler per screen can play the screen's part
// (change the record, set the continue flag); without one the flag is left as is.
class ScriptedOpener : public ScreenOpener
{
public:
    explicit ScriptedOpener(AppServices& services) : m_services(services) {}

    void open(ScreenId id, QWidget*) override
    {
        opened.push_back(id);
        if (auto it = handlers.find(id); it != handlers.end())
            it->second(m_services);
    }
    InputBoxResult runInputBox(const InputBoxRequest& request, QWidget*) override
    {
        inputRequests.push_back(request);
        if (inputs.empty())
            return {QString(), true};
        InputBoxResult r = inputs.front();
        inputs.pop_front();
        return r;
    }

    std::vector<ScreenId> opened;
    std::map<ScreenId, std::function<void(AppServices&)>> handlers;
    std::deque<InputBoxResult> inputs;
    std::vector<InputBoxRequest> inputRequests;

private:
    AppServices& m_services;
};

// The devices of a computer that has none: no printer, no scanner, no audio output.
// Tests that listen to one put their own in the services.
class NoReportOutput : public ReportOutput
{
public:
    std::unique_ptr<QPrinter> systemPrinter(QString& why) override
    {
        why = QStringLiteral("No printer in this test.");
        return nullptr;
    }
    QString pdfFileName(QWidget*, const QString&) override { return {}; }
};

class NoSheetSource : public SheetSource
{
public:
    scan::RgbImage acquirePage(QWidget*) override
    {
        throw sheet::AcquireError(sheet::AcquireErrors::kNoDataSource,
                                  sheet::AcquireErrors::tableText(sheet::AcquireErrors::kNoDataSource));
    }
    QString imageFileName(QWidget*) override { return {}; }
    std::unique_ptr<QPrinter> printer(QWidget*) override { return nullptr; }
};

class NoSoundPlayer : public SoundPlayer
{
public:
    bool hasOutput() const override { return false; }
    void play(const QString&) override {}
    void stop() override {}
};

// A new program folder from the sample set, its folders derived, the pretest
// database created and opened, the pretest record file loaded.
class TestHome
{
public:
    explicit TestHome(bool openDatabase = true)
    {
        initialiseProgramFolder(home(), sampleFolder());
        session = std::make_unique<Session>(home());
        session->deriveFolders();
        session->codes.LoadCodeTables();
        if (openDatabase) {
            session->ensurePretestDatabase();
            session->openPretestDatabase();
        }
        session->loadRecordFile(Mode::Pretest);
        services = std::make_unique<AppServices>(*session, messages, noPrinter, noScanner, noSound);
        opener = std::make_unique<ScriptedOpener>(*services);
        services->setOpener(opener.get());
    }

    std::string home() const { return m_dir.path().toStdString(); }
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    RecordingMessages messages;
    NoReportOutput noPrinter;
    NoSheetSource noScanner;
    NoSoundPlayer noSound;
    std::unique_ptr<Session> session;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<ScriptedOpener> opener;

private:
    QTemporaryDir m_dir;
};

} // namespace olp::gui::test
