#pragma once

#include "core/app/Session.h"
#include "gui/kit/MessageService.h"
#include "gui/kit/ScreenOpener.h"

namespace olp::gui {

class ReportOutput;
class SheetSource;
class SoundPlayer;

// What every screen receives: the run's session (records, database, settings, flow
// state), the message seam and the screen opener. Tests build one with recorders.
class AppServices
{
public:
    AppServices(Session& runSession, MessageService& messageService, ScreenOpener* opener = nullptr)
        : session(runSession), messages(messageService), m_opener(opener)
    {
    }

    void setOpener(ScreenOpener* opener) { m_opener = opener; }
    ScreenOpener& opener() const { return *m_opener; }

    Session& session;
    MessageService& messages;
    // Where printed reports go; null means the system printer and file dialog.
    ReportOutput* reportOutput = nullptr;
    // Where answer sheets are scanned, read and printed; null means the system's.
    SheetSource* sheetSource = nullptr;
    // What plays the recordings of the on-screen test; null means the audio output.
    SoundPlayer* soundPlayer = nullptr;

private:
    ScreenOpener* m_opener;
};

} // namespace olp::gui
