#pragma once

#include <QString>

// Short interface sounds by name (the lock sound). The built-in player here plays nothing; the application installs
// the one that plays (widgets/SoundEffectPlayer.h), and tests install one that records what was asked
// (tests/support/FakeSoundPlayer.h).
class SoundPlayer {
public:
    // The sound of locking and of a correct password.
    static inline const QString kLockSoundName = QStringLiteral("Lock-Click2");

    virtual ~SoundPlayer() = default;
    // Stops the sound if it is playing and plays it from the start.
    virtual void play(const QString& name) = 0;

    // The installed player, or the silent one.
    static SoundPlayer& shared();
    // Installs the player (not owned; it must stay alive while installed) and answers the one it replaces. None
    // returns to the silent one.
    static SoundPlayer* install(SoundPlayer* player);
};
