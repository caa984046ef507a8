#include "platform/PasswordBytes.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The holder and the caller never share storage: wiping one leaves the other whole, and each replacement or clear
// overwrites exactly the storage that was held.
TEST(PasswordBytesTest, HoldsItsOwnStorageAndOverwritesItOncePerReplacementOrClear)
{
    QString given = QStringLiteral("correct horse");
    PasswordBytes held(given);
    given.fill(QChar(u'x'));
    EXPECT_EQ(held.copy(), QStringLiteral("correct horse"));

    QString handedOut = held.copy();
    held.clear();
    EXPECT_EQ(handedOut, QStringLiteral("correct horse"));
    EXPECT_FALSE(held.isHeld());
    EXPECT_TRUE(held.copy().isEmpty());
    EXPECT_EQ(held.wipes(), 1);

    held.clear(); // nothing held: nothing to overwrite
    EXPECT_EQ(held.wipes(), 1);

    held.assign(QString());
    EXPECT_TRUE(held.isHeld()); // an empty password is a password
    held.assign(QStringLiteral("battery staple"));
    EXPECT_EQ(held.wipes(), 2);
    EXPECT_EQ(held.copy(), QStringLiteral("battery staple"));
}

TEST(PasswordBytesTest, AMoveHandsTheStorageOverAndLeavesNothingBehind)
{
    PasswordBytes first(QStringLiteral("s3cret"));
    PasswordBytes second(std::move(first));
    EXPECT_FALSE(first.isHeld()); // NOLINT(bugprone-use-after-move): what a move leaves is the point
    EXPECT_EQ(second.copy(), QStringLiteral("s3cret"));

    PasswordBytes third(QStringLiteral("old"));
    third = std::move(second);
    EXPECT_EQ(third.copy(), QStringLiteral("s3cret"));
    EXPECT_EQ(third.wipes(), 1); // "old" was overwritten, not left behind
    EXPECT_FALSE(second.isHeld()); // NOLINT(bugprone-use-after-move)
}

} // namespace
