#include "platform/SecretWipe.h"
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Wiping a text must never reach another holder of the same storage (a record list, a caller's copy): only the
// wiped variable lets go of it.
TEST(SecretWipeTest, SharedStorageIsLeftToItsOtherHolders)
{
    QString text = QStringLiteral("correct horse");
    const QString other = text;
    SecretWipe::wipe(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(other, QStringLiteral("correct horse"));

    QByteArray bytes("battery staple");
    const QByteArray otherBytes = bytes;
    SecretWipe::wipe(bytes);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(otherBytes, QByteArray("battery staple"));
}

TEST(SecretWipeTest, SecretBytesMoveLeavesNothingBehind)
{
    SecretBytes first("s3cret", 6);
    SecretBytes second(std::move(first));
    EXPECT_TRUE(first.view().isEmpty()); // NOLINT(bugprone-use-after-move): what a move leaves is the point
    EXPECT_EQ(second.view(), QByteArrayView("s3cret"));
    SecretBytes third("old", 3);
    third = std::move(second);
    EXPECT_EQ(third.view(), QByteArrayView("s3cret"));
    EXPECT_TRUE(second.view().isEmpty()); // NOLINT(bugprone-use-after-move)
}

} // namespace
