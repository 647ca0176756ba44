/*
 * Plays one .wav at a time on the default audio output. Each play() makes a fresh QSoundEffect
 * held in m_effect. Playback starts as soon as loading reports Ready, and on a load error the
 * effect is dropped and failed is emitted. stop() and the destructor let go of the current effect.
 */
#include "gui/onscreen/QtSoundPlayer.h"

#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace olp::gui {

QtSoundPlayer::QtSoundPlayer(QObject* parent) : SoundPlayer(parent) {}

QtSoundPlayer::~QtSoundPlayer()
{
    stop();
}

bool QtSoundPlayer::hasOutput() const
{
    // Asked anew on each call, so a device plugged in later is found.
    return !QMediaDevices::defaultAudioOutput().isNull();
}

void QtSoundPlayer::play(const QString& path)
{
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // With no output the sound is skipped silently, and failed is not emitted.
    if (device.isNull())
        return;
    // A new effect for every sound: the one cut off may still report on its old file.
    auto* effect = new QSoundEffect(device, this);
    m_effect = effect;
    m_path = path;
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect] { statusChanged(effect); });
    effect->setSource(QUrl::fromLocalFile(path));
    // A source that is ready at once plays here. Otherwise statusChanged starts it when loading
    // ends.
    if (effect->status() == QSoundEffect::Ready)
        effect->play();
}

void QtSoundPlayer::statusChanged(QSoundEffect* effect)
{
    // Signals from an effect that has since been replaced or stopped are ignored.
    if (effect != m_effect)
        return;
    if (effect->status() == QSoundEffect::Ready && !effect->isPlaying()) {
        effect->play();
    } else if (effect->status() == QSoundEffect::Error) {
        // Cleared before the emit, so a receiver that calls play or stop does not touch this
        // effect again.
        m_effect = nullptr;
        effect->deleteLater();
        emit failed(kCannotPlay, QStringLiteral("The recording %1 cannot be played on this computer's sound output.")
                                     .arg(QFileInfo(m_path).fileName()));
    }
}

void QtSoundPlayer::stop()
{
    if (!m_effect)
        return;
    QSoundEffect* effect = m_effect;
    m_effect = nullptr;
    effect->stop();
    // Cuts the status connection, so a late signal from the old effect cannot reach this player.
    effect->disconnect(this);
    effect->deleteLater();
}

bool QtSoundPlayer::isPlaying() const
{
    // A sound still loading counts as playing, since it will start when loading ends.
    return m_effect && (m_effect->isPlaying() || m_effect->status() == QSoundEffect::Loading);
}

} // namespace olp::gui
