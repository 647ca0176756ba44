#pragma once

class QWidget;

namespace olp {
struct Paths;
class SpeechSynthesizer;
} // namespace olp

namespace olp::gui {

class MessageService;

inline constexpr const char* kRecordingProgressName = "recordingProgress";

// Makes the recordings missing under the sound folder with `synthesizer` on a worker
// thread, showing a progress bar with a Skip button. True when none is missing any more;
// false when skipped or when they cannot all be made (said through `messages`). A skip
// loses nothing: what is made stays, and "olppp-cli init" makes the rest.
bool makeRecordingsOnScreen(const Paths& paths, SpeechSynthesizer& synthesizer, MessageService& messages,
                            QWidget* parent);

// The same with espeak-ng, for the first start of a new program folder; says so when
// espeak-ng is not installed.
void makeFirstStartRecordings(const Paths& paths, MessageService& messages, QWidget* parent);

} // namespace olp::gui
