#include "app/DisplayCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayCheck, AsksForADisplayOnlyWhenNoneIsNamed)
{
    const QString none;
    EXPECT_FALSE(DisplayCheck::missingDisplayMessage(none, none, none).isEmpty());
    EXPECT_TRUE(DisplayCheck::missingDisplayMessage(QStringLiteral("offscreen"), none, none).isEmpty());
    EXPECT_TRUE(DisplayCheck::missingDisplayMessage(none, QStringLiteral(":0"), none).isEmpty());
    EXPECT_TRUE(DisplayCheck::missingDisplayMessage(none, none, QStringLiteral("wayland-0")).isEmpty());
}

} // namespace
