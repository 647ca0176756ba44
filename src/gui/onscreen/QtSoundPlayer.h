#pragma once

#include <QAudioDevice>
#include <QPointer>

#include "gui/kit/SoundPlayer.h"

class QSoundEffect;

namespace olp::gui {

// Plays .wav files on the default audio output with Qt Multimedia. Loading runs on
// Qt's own thread and playing starts when it is done, so play() never waits.
class QtSoundPlayer : public SoundPlayer
{
    Q_OBJECT

public:
    // The number shown with "Sound Error" when a file cannot be played.
    static constexpr int kCannotPlay = 1;

    explicit QtSoundPlayer(QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    // The default output at the moment asked: one plugged in after start-up counts.
    bool hasOutput() const override;
    void play(const QString& path) override;
    void stop() override;

    // True while a sound plays (or waits for its loading to end).
    bool isPlaying() const;

private:
    void statusChanged(QSoundEffect* effect);

    QPointer<QSoundEffect> m_effect;
    QString m_path;
};

} // namespace olp::gui
