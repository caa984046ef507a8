// The clipboard watch: what it takes as newly copied, when it clears the text, and what cancels the clearing.
#include "ControllerFixture.h"

#include "model/SettingsKeys.h"
#include "widgets/ApplicationActivity.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace SettingsKeys;

constexpr std::int64_t kMinute = 60 * 1000;

class ClipboardFixture : public ControllerFixture {
public:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        controller = &makeController();
        ApplicationActivity::setActiveForTesting(true);
        settings(1, 1, 2);
    }
    void TearDown() override
    {
        ApplicationActivity::setActiveForTesting(std::nullopt);
        ControllerFixture::TearDown();
    }

    void settings(std::optional<int> clear, std::optional<int> afterTime, std::optional<int> minutes)
    {
        setStored(kClearClipBoard, clear ? std::optional<QVariant>(*clear) : std::nullopt);
        setStored(kClearClipBoardAfterTime, afterTime ? std::optional<QVariant>(*afterTime) : std::nullopt);
        setStored(kClearClipBoardTime, minutes ? std::optional<QVariant>(*minutes) : std::nullopt);
    }
    // One second of the watch.
    void tick()
    {
        clock.advance(1000);
        controller->checkClipBoard();
    }
    bool cleared() const { return pasteboard.hasString() && pasteboard.string().isEmpty(); }

    RecordingController* controller = nullptr;
};

TEST_F(ClipboardFixture, TextThereAtStartIsClearedTheChosenMinutesAfterTheFirstTick)
{
    pasteboard.otherProgramCopied(QStringLiteral("password"));
    tick();
    EXPECT_TRUE(controller->hasPendingClipboardClearing());
    clock.advance(2 * kMinute - 1);
    EXPECT_FALSE(cleared());
    clock.advance(1);
    EXPECT_TRUE(cleared());
    EXPECT_FALSE(controller->hasPendingClipboardClearing());
    // The clearing is itself a change; the next tick only looks at it.
    tick();
    EXPECT_FALSE(controller->hasPendingClipboardClearing());
}

TEST_F(ClipboardFixture, CopyingAgainMovesTheClearing)
{
    pasteboard.setString(QStringLiteral("first"));
    tick();
    clock.advance(kMinute);
    pasteboard.setString(QStringLiteral("second"));
    tick();
    clock.advance(2 * kMinute - 2000);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("second"));
    clock.advance(2000);
    EXPECT_TRUE(cleared());
}

TEST_F(ClipboardFixture, AnotherProgramsCopyWhileInactiveCancelsAndStaysWhenTheApplicationIsActiveAgain)
{
    pasteboard.setString(QStringLiteral("ours"));
    tick();
    ApplicationActivity::setActiveForTesting(false);
    pasteboard.otherProgramCopied(QStringLiteral("theirs"));
    tick();
    EXPECT_FALSE(controller->hasPendingClipboardClearing());
    clock.advance(5 * kMinute);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("theirs"));
    // Back in the application, their text is still theirs.
    ApplicationActivity::setActiveForTesting(true);
    tick();
    EXPECT_FALSE(controller->hasPendingClipboardClearing());
    clock.advance(2 * kMinute);
    controller->clearClipBoardAction();
    EXPECT_EQ(pasteboard.string(), QStringLiteral("theirs"));
}

TEST_F(ClipboardFixture, OurCopyStillThereIsClearedAlthoughTheApplicationWentToTheBackground)
{
    // Copied, then straight to another program to paste it before the watch's next tick.
    pasteboard.putOwnString(QStringLiteral("password"));
    ApplicationActivity::setActiveForTesting(false);
    tick();
    EXPECT_TRUE(controller->hasPendingClipboardClearing());
    clock.advance(2 * kMinute);
    EXPECT_TRUE(cleared());
}

TEST_F(ClipboardFixture, AnImageIsNeitherArmedNorTouched)
{
    pasteboard.imageCopied();
    tick();
    EXPECT_FALSE(controller->hasPendingClipboardClearing());
    const std::int32_t count = pasteboard.changeCount();
    clock.advance(2 * kMinute);
    controller->clearClipBoardAction();
    EXPECT_FALSE(pasteboard.hasString());
    EXPECT_EQ(pasteboard.changeCount(), count);
}

TEST_F(ClipboardFixture, ZeroMinutesClearsAtTheNextTurn)
{
    settings(1, 1, 0);
    pasteboard.setString(QStringLiteral("password"));
    tick();
    EXPECT_FALSE(cleared());
    clock.advance(0);
    EXPECT_TRUE(cleared());
}

TEST_F(ClipboardFixture, AClearingDueDuringAModalSessionHappensDuringIt)
{
    pasteboard.setString(QStringLiteral("password"));
    tick();
    clock.scheduler.modalSessionBegan();
    clock.advance(2 * kMinute);
    EXPECT_TRUE(cleared());
    clock.scheduler.modalSessionEnded();
}

TEST_F(ClipboardFixture, TheClearCommandClearsNowAndForgetsThePendingClearing)
{
    pasteboard.setString(QStringLiteral("password"));
    tick();
    controller->clearClipBoardAction();
    EXPECT_TRUE(cleared());
    EXPECT_FALSE(controller->hasPendingClipboardClearing());
}

struct SettingsCase {
    const char* name;
    std::optional<int> clear;
    std::optional<int> afterTime;
    std::optional<int> minutes;
};

class NoTimedClearingTest : public ClipboardFixture, public ::testing::WithParamInterface<SettingsCase> { };

TEST_P(NoTimedClearingTest, LeavesTheTextAlone)
{
    settings(GetParam().clear, GetParam().afterTime, GetParam().minutes);
    pasteboard.setString(QStringLiteral("password"));
    tick();
    clock.advance(60 * kMinute);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("password"));
    EXPECT_FALSE(controller->hasPendingClipboardClearing());
}

INSTANTIATE_TEST_SUITE_P(Settings, NoTimedClearingTest,
    ::testing::Values(SettingsCase{"ClearingOff", 0, 1, 2}, SettingsCase{"ClearingAbsent", std::nullopt, 1, 2},
        SettingsCase{"NoMinutes", 1, 1, std::nullopt}, SettingsCase{"OnlyAtExit", 1, 0, 2}),
    [](const ::testing::TestParamInfo<SettingsCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
