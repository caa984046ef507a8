#include "platform/SoundPlayer.h"

#include <atomic>

namespace {

class SilentPlayer : public SoundPlayer {
public:
    void play(const QString&) override { }
};

SilentPlayer gSilent;
std::atomic<SoundPlayer*> gInstalled{nullptr};

} // namespace

SoundPlayer& SoundPlayer::shared()
{
    SoundPlayer* installed = gInstalled.load();
    return installed ? *installed : gSilent;
}

SoundPlayer* SoundPlayer::install(SoundPlayer* player)
{
    return gInstalled.exchange(player);
}
