#pragma once

#include "platform/SoundPlayer.h"

#include <QHash>
#include <QString>

#include <functional>

class QSoundEffect;

// The application's sound player: plays the named WAV sounds compiled in under ":/sounds/<name>.wav" through Qt
// Multimedia. Without an audio output, or for a name with no sound, it stays silent and says nothing. Main thread
// only; calls from elsewhere are ignored.
class SoundEffectPlayer : public SoundPlayer {
public:
    // Whether an audio output exists now; tests replace it.
    using OutputCheck = std::function<bool()>;

    explicit SoundEffectPlayer(OutputCheck hasOutput = {});
    ~SoundEffectPlayer() override;
    SoundEffectPlayer(const SoundEffectPlayer&) = delete;
    SoundEffectPlayer& operator=(const SoundEffectPlayer&) = delete;

    void play(const QString& name) override;

    // The resource path of a named sound; empty when there is none.
    static QString soundPath(const QString& name);
    // How many sounds have been prepared for playing (one per name).
    int preparedCount() const { return int(m_effects.size()); }

    // The process's player, installed as the shared one by installShared().
    static void installShared();

private:
    OutputCheck m_hasOutput;
    QHash<QString, QSoundEffect*> m_effects;
};
