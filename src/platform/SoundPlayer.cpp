#include "platform/SoundPlayer.h"

#include <atomic>

namespace {

class SilentPlayer : public SoundPlayer {
public:
    void play(const QString&) override { }
};

SilentPlayer gSilent;
std::atomic<SoundPlayer*> gInstalledSoundPlayer{nullptr};

} // namespace

SoundPlayer& SoundPlayer::shared()
{
    SoundPlayer* installed = gInstalledSoundPlayer.load();
    return installed ? *installed : gSilent;
}

SoundPlayer* SoundPlayer::install(SoundPlayer* player)
{
    return gInstalledSoundPlayer.exchange(player);
}
