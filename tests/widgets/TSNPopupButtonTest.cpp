#include "widgets/TSNPopupButton.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

QImage filled(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QImage grabShown(TSNPopupButton& button)
{
    button.show();
    QApplication::processEvents();
    return button.grab().toImage();
}

TEST(TSNPopupButtonCell, AlternateIconOnlyWhilePressed)
{
    TSNPopupButton button;
    button.resize(160, 30);
    button.setCellBorder(false);
    button.setIconImage(filled({32, 32}, Qt::red));
    button.setIconAlternateImage(filled({20, 20}, Qt::blue));
    const QPoint iconCentre = TSNPopupButtonCell::iconRect(QRectF(0, 0, 160, 30), {20, 20}, false).center().toPoint();

    EXPECT_EQ(button.cell().shownIcon(), button.cell().iconImage());
    EXPECT_EQ(grabShown(button).pixelColor(iconCentre), QColor(Qt::red));
    button.setHighlighted(true);
    EXPECT_EQ(button.cell().shownIcon(), button.cell().iconAlternateImage());
    EXPECT_EQ(grabShown(button).pixelColor(iconCentre), QColor(Qt::blue));
    button.setHighlighted(false);
    EXPECT_EQ(grabShown(button).pixelColor(iconCentre), QColor(Qt::red));

    // Without an icon the alternate one is shown while pressed, and nothing otherwise.
    TSNPopupButtonCell alone;
    alone.setIconAlternateImage(filled({20, 20}, Qt::blue));
    EXPECT_TRUE(alone.shownIcon().isNull());
    alone.setHighlighted(true);
    EXPECT_FALSE(alone.shownIcon().isNull());
}

TEST(TSNPopupButtonCell, IconPlacesAndSizes)
{
    // 20 by 20 at x 30, 2 below the centre: (30 - 20) / 2 + 2 = 7
    EXPECT_EQ(TSNPopupButtonCell::iconRect(QRectF(0, 0, 200, 30), {64, 32}, false), QRectF(30, 7, 20, 20));
    // Its own size at the left edge: (30 - 12) / 2 + 2 = 11
    EXPECT_EQ(TSNPopupButtonCell::iconRect(QRectF(0, 0, 200, 30), {16, 12}, true), QRectF(0, 11, 16, 12));

    TSNPopupButtonCell cell;
    cell.setIconImage(filled({64, 32}, Qt::red));
    EXPECT_EQ(cell.iconImage().size(), QSize(20, 20));
    cell.setFitImageToSize(true);
    cell.setIconImage(filled({16, 12}, Qt::red));
    EXPECT_EQ(cell.iconImage().size(), QSize(16, 12));
}

TEST(TSNPopupButtonCell, TitleMovesRightOfTheIcon)
{
    TSNPopupButtonCell cell;
    EXPECT_EQ(cell.titleRect(QRectF(10, 0, 150, 30)), QRectF(15, 0, 150, 30));
    cell.setIconImage(filled({20, 20}, Qt::red));
    EXPECT_EQ(cell.titleRect(QRectF(10, 0, 150, 30)), QRectF(65, 0, 150, 30));
}

TEST(TSNPopupButtonCell, FrameOnlyWithCellBorder)
{
    TSNPopupButton button;
    button.resize(160, 30);
    button.cell().setBackgroundImage(filled({100, 30}, Qt::white));
    EXPECT_TRUE(button.cellBorder());
    EXPECT_EQ(button.borderColor().rgb(), QColor(128, 128, 128).rgb());
    EXPECT_EQ(grabShown(button).pixelColor(0, 15), QColor(128, 128, 128));
    EXPECT_EQ(grabShown(button).pixelColor(80, 29), QColor(128, 128, 128));
    button.setCellBorder(false);
    EXPECT_EQ(grabShown(button).pixelColor(0, 15), QColor(Qt::white));
    EXPECT_EQ(grabShown(button).pixelColor(80, 29), QColor(Qt::white));
}

TEST(TSNPopupButtonCell, BackgroundKeepsItsFortyPixelRightCapAtAnyWidth)
{
    // Grey body; the right 40 columns are blue with a black line 10 pixels into them.
    QImage picture = filled({100, 30}, QColor(220, 220, 220));
    for (int y = 0; y < 30; ++y) {
        for (int x = 60; x < 100; ++x)
            picture.setPixelColor(x, y, x == 70 ? QColor(Qt::black) : QColor(Qt::blue));
    }
    for (int width : {150, 300}) {
        TSNPopupButton button;
        button.setCellBorder(false);
        button.cell().setBackgroundImage(picture);
        button.resize(width, 30);
        const QImage image = grabShown(button);
        EXPECT_EQ(image.pixelColor(width - 41, 15), QColor(220, 220, 220)) << width;
        EXPECT_EQ(image.pixelColor(width - 40, 15), QColor(Qt::blue)) << width;
        EXPECT_EQ(image.pixelColor(width - 30, 15), QColor(Qt::black)) << width;
        EXPECT_EQ(image.pixelColor(width - 29, 15), QColor(Qt::blue)) << width;
    }
    TSNPopupButtonCell cell;
    cell.setBackgroundImage(picture);
    ASSERT_TRUE(cell.backgroundImage());
    EXPECT_EQ(cell.backgroundImage()->stretchInsets().right, 40);
    EXPECT_EQ(cell.backgroundImage()->stretchInsets().left, 2);
    cell.setBackgroundImage(QImage());
    EXPECT_FALSE(cell.backgroundImage());
}

TEST(TSNPopupButton, NamedBackgroundAndFontComeFromTheResources)
{
    TSNPopupButton button;
    button.setBackgroundImageName(QStringLiteral("popup-background"));
    ASSERT_TRUE(button.cell().backgroundImage());
    EXPECT_EQ(button.cell().backgroundImage()->size(), QSize(100, 24));
    button.setFontName(QStringLiteral("opensans-regular-webfont"));
    button.setFontSize(12);
    ASSERT_TRUE(button.cell().font());
    EXPECT_EQ(button.font().pixelSize(), 12);
}

} // namespace
