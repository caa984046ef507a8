#include "widgets/SoundEffectPlayer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// The lock sound is compiled in as a short 16-bit PCM WAV file.
TEST(SoundEffectPlayerTest, TheLockSoundIsAShortWaveFile)
{
    const QString path = SoundEffectPlayer::soundPath(SoundPlayer::kLockSoundName);
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 44);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    quint16 format = 0;
    quint32 byteRate = 0;
    std::memcpy(&format, bytes.constData() + 20, sizeof format);
    std::memcpy(&byteRate, bytes.constData() + 28, sizeof byteRate);
    EXPECT_EQ(format, 1); // PCM
    ASSERT_GT(byteRate, 0U);
    EXPECT_LT(double(bytes.size() - 44) / byteRate, 0.5);
}

struct PlayCase {
    const char* name;
    bool hasOutput;
    const char* sound;
    int prepared; // sounds prepared after two plays
};

class SoundEffectPlayerPlays : public ::testing::TestWithParam<PlayCase> { };

// Without an audio output nothing is prepared and nothing fails; a name without a sound (or one that would leave
// the sounds' folder) plays nothing; a known sound is prepared once however often it plays.
TEST_P(SoundEffectPlayerPlays, PreparesOnlyWhatCanBeHeard)
{
    const PlayCase& c = GetParam();
    int checks = 0;
    SoundEffectPlayer player([&] {
        ++checks;
        return c.hasOutput;
    });
    player.play(QString::fromLatin1(c.sound));
    player.play(QString::fromLatin1(c.sound));
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(player.preparedCount(), c.prepared);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundEffectPlayerPlays,
    ::testing::Values(PlayCase{"no_output", false, "Lock-Click2", 0}, PlayCase{"known_sound", true, "Lock-Click2", 1},
        PlayCase{"unknown_sound", true, "Trumpet", 0}, PlayCase{"path_outside", true, "../Lock-Click2", 0},
        PlayCase{"empty_name", true, "", 0}),
    [](const ::testing::TestParamInfo<PlayCase>& testCase) { return std::string(testCase.param.name); });

TEST(SoundEffectPlayerTest, AnotherThreadIsIgnored)
{
    int checks = 0;
    SoundEffectPlayer player([&] {
        ++checks;
        return true;
    });
    std::thread other([&] { player.play(SoundPlayer::kLockSoundName); });
    other.join();
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(player.preparedCount(), 0);
}

} // namespace
