#include "model/TSNUID.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QRegularExpression kUIDText(QStringLiteral("^[0-9A-F]{16}$"));

TEST(TSNUID, UnfilledUIDIsAllZeros)
{
    EXPECT_EQ(TSNUID::giveMeUnfilledUID(), QStringLiteral("0000000000000000"));
}

TEST(TSNUID, UniqueUIDIsSixteenUpperCaseHexDigits)
{
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString uid = TSNUID::uniqueUID();
        EXPECT_TRUE(kUIDText.match(uid).hasMatch()) << uid.toStdString();
        seen.insert(uid);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(TSNUID, NewUIDsAreWellFormedAndDoNotRepeat)
{
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString uid = TSNUID::giveMeNewUID();
        ASSERT_TRUE(kUIDText.match(uid).hasMatch()) << uid.toStdString();
        seen.insert(uid);
    }
    EXPECT_EQ(seen.size(), 1000);
}

} // namespace
