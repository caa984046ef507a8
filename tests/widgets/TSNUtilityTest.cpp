#include "widgets/TSNUtility.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

TEST(TSNUtility, TheThreeFontsLoadAtTheirSizeAndWeight)
{
    const std::optional<QFont> light = TSNUtility::fontFromBundle("opensans-light-webfont", 13);
    const std::optional<QFont> regular = TSNUtility::fontFromBundle("opensans-regular-webfont", 14);
    const std::optional<QFont> bold = TSNUtility::fontFromBundle("opensans-bold-webfont", 15.6);
    ASSERT_TRUE(light && regular && bold);
    EXPECT_EQ(light->pixelSize(), 13);
    EXPECT_EQ(bold->pixelSize(), 16);
    for (const QFont& font : {*light, *regular, *bold})
        EXPECT_TRUE(QFontInfo(font).family().startsWith("Open Sans")) << QFontInfo(font).family().toStdString();
    EXPECT_LT(QFontInfo(*light).weight(), QFontInfo(*regular).weight());
    EXPECT_LT(QFontInfo(*regular).weight(), QFontInfo(*bold).weight());
    // Asking again uses the font already added.
    EXPECT_EQ(TSNUtility::fontFromBundle("opensans-bold-webfont", 15.6), bold);
}

TEST(TSNUtility, MissingOrUnusableFontIsNull)
{
    for (const char* name : {"no-such-font", "", "../fonts/opensans-bold-webfont", "/opensans-bold-webfont"})
        EXPECT_FALSE(TSNUtility::fontFromBundle(name, 12)) << name;
    EXPECT_FALSE(TSNUtility::fontFromBundle("opensans-bold-webfont", 0));
}

TEST(TSNUtility, MaskSwitchIsOnUntilSet)
{
    EXPECT_TRUE(TSNUtility::universallyMasked());
    TSNUtility::setUniversallyMasked(false);
    EXPECT_FALSE(TSNUtility::universallyMasked());
    TSNUtility::setUniversallyMasked(true);
    EXPECT_TRUE(TSNUtility::universallyMasked());
}

} // namespace
