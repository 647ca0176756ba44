#pragma once

#include "core/app/Session.h"
#include "gui/kit/MessageService.h"
#include "gui/kit/ScreenOpener.h"

namespace olp::gui {

class ReportOutput;
class SheetSource;
class SoundPlayer;

// What every screen receives: the run's session (records, database, settings, flow
// state), the message seam, the screen opener and the devices: where printed reports
// go, where answer sheets come from, what plays the recordings. The start-up hands in
// the real ones; tests build one with recorders and swap in what they listen to.
class AppServices
{
public:
    AppServices(Session& runSession, MessageService& messageService, ReportOutput& reportOutput,
                SheetSource& sheetSource, SoundPlayer& soundPlayer, ScreenOpener* opener = nullptr)
        : session(runSession), messages(messageService), m_reportOutput(&reportOutput), m_sheetSource(&sheetSource),
          m_soundPlayer(&soundPlayer), m_opener(opener)
    {
    }

    void setOpener(ScreenOpener* opener) { m_opener = opener; }
    ScreenOpener& opener() const { return *m_opener; }

    ReportOutput& reportOutput() const { return *m_reportOutput; }
    SheetSource& sheetSource() const { return *m_sheetSource; }
    SoundPlayer& soundPlayer() const { return *m_soundPlayer; }
    void setReportOutput(ReportOutput& output) { m_reportOutput = &output; }
    void setSheetSource(SheetSource& source) { m_sheetSource = &source; }
    void setSoundPlayer(SoundPlayer& player) { m_soundPlayer = &player; }

    Session& session;
    MessageService& messages;

private:
    ReportOutput* m_reportOutput;
    SheetSource* m_sheetSource;
    SoundPlayer* m_soundPlayer;
    ScreenOpener* m_opener;
};

} // namespace olp::gui
