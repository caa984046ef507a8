// Every command that puts a secret or records on the clipboard: the copy carries the password-manager hint, the
// clearing (timed, the Clear Clipboard command, at quit) takes our copy and never another program's text that came
// after it, and records that were cut stay until they are pasted back.
#include "MenusFixture.h"

#include "model/SettingsKeys.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr std::int64_t kCopiesMinute = 60 * 1000;
// The Clear Clipboard menu item.
constexpr int kClearClipBoardTag = 205;

struct CopyCase {
    const char* name;
    std::function<void(MenusFixture&)> copy;
    bool keptUntilPasted = false;
};

void PrintTo(const CopyCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ClipboardCopiesTest : public MenusFixture, public ::testing::WithParamInterface<CopyCase> {
protected:
    void SetUp() override
    {
        MenusFixture::SetUp();
        setStored(SettingsKeys::kClearClipBoard, 1);
        setStored(SettingsKeys::kClearClipBoardAfterTime, 1);
        setStored(SettingsKeys::kClearClipBoardTime, 2);
        setStored(SettingsKeys::kClearClipBoardAtExit, 1);
        setField(QStringLiteral("Bank portal"), 1, QStringLiteral("s3cret"));
        selectColumnRecord(QStringLiteral("Bank portal"));
        pasteboard.otherProgramCopied(QStringLiteral("before"));
        tick();
    }
    void tick()
    {
        clock.advance(1000);
        controller->checkClipBoard();
    }
    bool cleared() const { return pasteboard.hasString() && pasteboard.string().isEmpty(); }
    // Every way of clearing: the timer, the command, the quit.
    void tryEveryClearing()
    {
        tick();
        clock.advance(10 * kCopiesMinute);
        controller->clearClipBoardAction();
        controller->clearAppOnExit();
    }
};

TEST_P(ClipboardCopiesTest, OurCopyIsMarkedAndClearedAndAnotherProgramsNever)
{
    GetParam().copy(*this);
    ASSERT_TRUE(pasteboard.hasString());
    const QString copied = pasteboard.string();
    EXPECT_NE(copied, QStringLiteral("before"));
    EXPECT_TRUE(pasteboard.marked);
    tick();
    if (GetParam().keptUntilPasted) {
        EXPECT_FALSE(controller->validateMenuItem(tagged(kClearClipBoardTag)));
        tryEveryClearing();
        EXPECT_EQ(pasteboard.string(), copied);
        // Pasted back, the records are in the database again: their copy goes like any other.
        controller->paste();
        ASSERT_EQ(exchange.imports, QStringList{copied});
    }
    EXPECT_TRUE(controller->hasPendingClipboardClearing());
    EXPECT_TRUE(controller->validateMenuItem(tagged(kClearClipBoardTag)));
    clock.advance(2 * kCopiesMinute);
    EXPECT_TRUE(cleared());

    // Another program's copy after ours is never cleared, whichever way.
    GetParam().copy(*this);
    pasteboard.otherProgramCopied(QStringLiteral("theirs"));
    EXPECT_FALSE(controller->validateMenuItem(tagged(kClearClipBoardTag)));
    ApplicationActivity::setActiveForTesting(false);
    tryEveryClearing();
    ApplicationActivity::setActiveForTesting(true);
    tick();
    clock.advance(10 * kCopiesMinute);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("theirs"));
}

INSTANTIATE_TEST_SUITE_P(Commands, ClipboardCopiesTest,
    ::testing::Values(
        CopyCase{"CopyFieldValue",
            [](MenusFixture& f) { f.controller->copyFieldValue(MenuItemTags::kCopyField1MenuItemTag + 1); }},
        CopyCase{"CopyRecords", [](MenusFixture& f) { f.controller->copy(); }},
        CopyCase{"CutRecords",
            [](MenusFixture& f) {
                f.selectColumnRecord(f.titleAt(0));
                f.controller->cut();
            },
            true}),
    [](const ::testing::TestParamInfo<CopyCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
