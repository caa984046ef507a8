#include "widgets/PainterDC.h"

#include "portable/IconResource.h"

#include "support/PalmBitmapBuilder.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// An 8-bit 4x2 bitmap: red, green, the transparent index, blue on both rows, with its own table.
std::string iconResource()
{
    PalmBitmapBuilder member = PalmBitmapBuilder::eightBit(4, 2, {0, 1, 2, 3, 0, 1, 2, 3});
    member.colorTable =
        std::vector<PalmBitmapBuilder::RGB>{{0xFF, 0, 0}, {0, 0xFF, 0}, {0xFF, 0xCC, 0xFF}, {0, 0, 0xFF}};
    member.transparentIndex = 1; // system palette entry 1 is FFCCFF, the colour of index 2 here
    PalmBitmapBuilder small = PalmBitmapBuilder::eightBit(2, 1, {3, 3});
    return PalmBitmapFamilyBuilder{{small, member}}.build();
}

TEST(PainterDC, IconIsDrawnCentredWithItsTransparentPixelsLeftAlone)
{
    CIconResourceList list;
    readIcons(list, iconFileWith({iconResource()}));
    ASSERT_EQ(list.GetCount(), 1u);

    QImage canvas(10, 6, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        PainterDC dc(painter);
        ASSERT_EQ(list.GetIconByIndex(0)->Draw(dc, CRect{1, 2, 5, 8}), PalmBitmapError::None); // 6 x 4 at (2, 1)
    }
    // The widest member, 4 x 2, centred in the rectangle: columns 3-6, rows 2-3.
    for (int y : {2, 3}) {
        EXPECT_EQ(canvas.pixel(3, y), qRgb(255, 0, 0));
        EXPECT_EQ(canvas.pixel(4, y), qRgb(0, 255, 0));
        EXPECT_EQ(canvas.pixel(5, y), qRgb(255, 255, 255)); // transparent: the white beneath
        EXPECT_EQ(canvas.pixel(6, y), qRgb(0, 0, 255));
    }
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(canvas.pixel(x, 1), qRgb(255, 255, 255)) << x;
        EXPECT_EQ(canvas.pixel(x, 4), qRgb(255, 255, 255)) << x;
    }
    EXPECT_EQ(canvas.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(7, 2), qRgb(255, 255, 255));
}

TEST(PainterDC, DrawingIsClippedToTheRectangle)
{
    std::unique_ptr<CBitmap> bitmap = CBitmap::Create(4, 4);
    ASSERT_TRUE(bitmap);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            std::fill_n(bitmap->PixelAt(x, y), 4, std::uint8_t(0xFF));
    QImage canvas(6, 6, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        PainterDC dc(painter);
        dc.DrawBitmap(*bitmap, CRect{1, 1, 3, 3}); // 2 x 2: only the middle of the bitmap shows
    }
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(canvas.pixel(x, y), inside ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x << "," << y;
        }
}

} // namespace
