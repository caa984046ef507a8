#include "widgets/ImageAspectFit.h"

#include <gtest/gtest.h>

namespace {

QImage opaque(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// Alpha along one line across the result: a row (across = false walks down column 25) or a column.
int alphaAt(const QImage& image, int along, bool acrossColumns)
{
    return qAlpha(acrossColumns ? image.pixel(along, 25) : image.pixel(25, along));
}

struct FitCase {
    const char* name;
    QSize source;
    bool bandsAcrossColumns; // the clear bands are left and right
};

TEST(ImageAspectFit, PictureIsCentredWithClearBands)
{
    const FitCase cases[] = {{"Wide", {200, 100}, false}, {"Tall", {100, 200}, true}};
    for (const FitCase& c : cases) {
        const QImage fitted = aspectFit(opaque(c.source.width(), c.source.height()), {50, 50});
        ASSERT_EQ(fitted.size(), QSize(50, 50)) << c.name;
        EXPECT_EQ(fitted.format(), QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i <= 11; ++i) {
            EXPECT_EQ(alphaAt(fitted, i, c.bandsAcrossColumns), 0) << c.name << " " << i;
            EXPECT_EQ(alphaAt(fitted, 49 - i, c.bandsAcrossColumns), 0) << c.name << " " << 49 - i;
        }
        for (int i = 13; i <= 36; ++i)
            EXPECT_EQ(alphaAt(fitted, i, c.bandsAcrossColumns), 255) << c.name << " " << i;
    }
}

TEST(ImageAspectFit, SameProportionsFillTheWholeTarget)
{
    const QImage fitted = aspectFit(opaque(100, 100), {50, 50});
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(fitted.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
}

TEST(ImageAspectFit, SourceRectangleCoversTheImageWithTheTargetsProportions)
{
    EXPECT_EQ(aspectFitSourceRect({200, 100}, {50, 50}), QRectF(0, -50, 200, 200));
    EXPECT_EQ(aspectFitSourceRect({100, 200}, {50, 50}), QRectF(-50, 0, 200, 200));
    EXPECT_EQ(aspectFitSourceRect({100, 100}, {50, 50}), QRectF(0, 0, 100, 100));
}

TEST(ImageAspectFit, EmptyInputs)
{
    EXPECT_TRUE(aspectFit(opaque(10, 10), {0, 5}).isNull());
    const QImage fromNothing = aspectFit(QImage(), {4, 4});
    ASSERT_EQ(fromNothing.size(), QSize(4, 4));
    EXPECT_EQ(qAlpha(fromNothing.pixel(2, 2)), 0);
}

} // namespace
