#pragma once

#include <QObject>
#include <QString>

namespace olp::gui {

// Plays the recordings of the on-screen test. Screens reach the sound only through
// this, so tests can listen with a silent recorder and a machine without audio output
// still runs the test.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False when the machine has no audio output: nothing can be heard, and the screens
    // say so in their help texts.
    virtual bool hasOutput() const = 0;
    // Starts playing a .wav file and returns at once; a sound still playing is cut off.
    virtual void play(const QString& path) = 0;
    virtual void stop() = 0;

signals:
    // The file could not be played; `number` and `description` are shown to the user.
    void failed(int number, const QString& description);
};

} // namespace olp::gui
