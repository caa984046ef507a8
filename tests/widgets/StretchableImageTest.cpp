#include "widgets/BFImage.h"
#include "widgets/MCStretchableImageExtensions.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A 100 by 30 picture cut by insets (2, 2, 2, 40): each of its nine regions has a colour of its own.
constexpr int kWidth = 100;
constexpr int kHeight = 30;
const BFEdgeInsets kInsets = BFEdgeInsetsMake(2, 2, 2, 40);

QColor regionColour(int column, int row)
{
    return QColor(40 + 80 * column, 40 + 80 * row, 200 - 20 * (3 * row + column));
}

int columnOf(int x)
{
    return x < 2 ? 0 : x < 60 ? 1 : 2;
}

int rowOf(int y)
{
    return y < 2 ? 0 : y < 28 ? 1 : 2;
}

QImage regionPicture()
{
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixelColor(x, y, regionColour(columnOf(x), rowOf(y)));
    return picture;
}

struct SliceCase {
    const char* name;
    int index;
    QRectF rect; // y growing downward
};

class NineParts : public ::testing::TestWithParam<SliceCase> { };

TEST_P(NineParts, EachPartHoldsItsOwnPixels)
{
    const SliceCase& testCase = GetParam();
    BFImage image(regionPicture(), kInsets);
    EXPECT_EQ(BFImage::sliceRects(QSizeF(kWidth, kHeight), kInsets)[std::size_t(testCase.index)], testCase.rect);

    const QImage part = image.sliceImages()[std::size_t(testCase.index)];
    ASSERT_EQ(part.size(), testCase.rect.size().toSize());
    const QColor expected = regionColour(testCase.index % 3, testCase.index / 3);
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            ASSERT_EQ(part.pixelColor(x, y), expected) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(BFImage, NineParts,
    ::testing::Values(SliceCase{"TopLeft", 0, {0, 0, 2, 2}}, SliceCase{"Top", 1, {2, 0, 58, 2}},
        SliceCase{"TopRight", 2, {60, 0, 40, 2}}, SliceCase{"Left", 3, {0, 2, 2, 26}},
        SliceCase{"Centre", 4, {2, 2, 58, 26}}, SliceCase{"Right", 5, {60, 2, 40, 26}},
        SliceCase{"BottomLeft", 6, {0, 28, 2, 2}}, SliceCase{"Bottom", 7, {2, 28, 58, 2}},
        SliceCase{"BottomRight", 8, {60, 28, 40, 2}}),
    [](const ::testing::TestParamInfo<SliceCase>& testCase) { return std::string(testCase.param.name); });

TEST(BFImage, InsetsWiderThanThePictureGiveEmptyParts)
{
    BFImage image(regionPicture(), BFEdgeInsetsMake(20, 60, 20, 60));
    const BFImage::Slices parts = image.sliceImages();
    // No room in the middle column or row.
    for (int index : {1, 3, 4, 5, 7})
        EXPECT_TRUE(parts[std::size_t(index)].isNull()) << index;
    EXPECT_TRUE(image.sliceFromRect(QRectF(10, 10, 0, 5)).isNull());
    EXPECT_TRUE(image.sliceFromRect(QRectF(90, 0, 20, 5)).isNull());
    QImage target(50, 50, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    image.drawInRect(painter, QRectF(0, 0, 50, 50));
}

TEST(BFImage, StretchedDrawingKeepsTheCapsAtTheirSize)
{
    BFImage image(regionPicture(), kInsets);
    QImage target(200, 30, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    image.drawInRect(painter, QRectF(0, 0, 200, 30));
    painter.end();
    EXPECT_EQ(target.pixelColor(1, 15), regionColour(0, 1));
    EXPECT_EQ(target.pixelColor(100, 15), regionColour(1, 1));
    EXPECT_EQ(target.pixelColor(159, 15), regionColour(1, 1));
    EXPECT_EQ(target.pixelColor(160, 15), regionColour(2, 1));
    EXPECT_EQ(target.pixelColor(199, 0), regionColour(2, 0));
    EXPECT_EQ(target.pixelColor(100, 29), regionColour(1, 2));
}

TEST(MCStretchableImageExtensions, CapsAreMirrored)
{
    const std::shared_ptr<BFImage> capped = stretchableImageWithLeftCapWidth(regionPicture(), 7, 3);
    EXPECT_EQ(capped->stretchInsets().top, 3);
    EXPECT_EQ(capped->stretchInsets().left, 7);
    EXPECT_EQ(capped->stretchInsets().bottom, 3);
    EXPECT_EQ(capped->stretchInsets().right, 7);
    const std::shared_ptr<BFImage> inset = stretchableImageWithEdgeInsets(regionPicture(), kInsets);
    EXPECT_EQ(inset->stretchInsets().right, 40);
    EXPECT_EQ(inset->size(), QSize(kWidth, kHeight));
}

void drawAt(BFImage& image, int width)
{
    QImage target(width, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    image.drawInRect(painter, QRectF(0, 0, width, kHeight));
}

TEST(BFImage, RendersOncePerSizeAndKeepsOnlyTheLast)
{
    BFImage image(regionPicture(), kInsets);
    EXPECT_EQ(image.cachedImageSize(), QSize());
    drawAt(image, 120);
    drawAt(image, 120);
    EXPECT_EQ(image.renderCount(), 1);
    EXPECT_EQ(image.cachedImageSize(), QSize(120, kHeight));

    drawAt(image, 200);
    EXPECT_EQ(image.renderCount(), 2);
    EXPECT_EQ(image.cachedImage().size(), QSize(200, kHeight));
    drawAt(image, 120);
    EXPECT_EQ(image.renderCount(), 3);
    EXPECT_EQ(image.sliceCount(), 1);

    // Parts set from outside are used as given; clearing them cuts again.
    image.setSliceImages(std::nullopt);
    (void)image.sliceImages();
    EXPECT_EQ(image.sliceCount(), 2);
}

TEST(BFImage, TwoThreadsDrawingCutOnce)
{
    BFImage image(regionPicture(), kInsets);
    std::atomic<bool> go{false};
    auto work = [&] {
        while (!go.load())
            std::this_thread::yield();
        for (int round = 0; round < 20; ++round)
            drawAt(image, 150);
    };
    std::thread first(work);
    std::thread second(work);
    go = true;
    first.join();
    second.join();
    EXPECT_EQ(image.sliceCount(), 1);
    EXPECT_EQ(image.renderCount(), 1);
}

} // namespace
