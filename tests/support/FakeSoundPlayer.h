#pragma once

#include "platform/SoundPlayer.h"

#include <QStringList>

// Records every sound asked for, installed while it lives.
class FakeSoundPlayer : public SoundPlayer {
public:
    FakeSoundPlayer() { m_previous = SoundPlayer::install(this); }
    ~FakeSoundPlayer() override { SoundPlayer::install(m_previous); }
    FakeSoundPlayer(const FakeSoundPlayer&) = delete;
    FakeSoundPlayer& operator=(const FakeSoundPlayer&) = delete;

    void play(const QString& name) override { played.append(name); }

    QStringList played;

private:
    SoundPlayer* m_previous = nullptr;
};
