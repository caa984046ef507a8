#include "widgets/BackgroundViews.h"
#include "widgets/ImageAndTextCell.h"
#include "widgets/TKImageCell.h"
#include "widgets/TSNSettingsTableCellView.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QImage canvas(int width, int height, const QColor& ground = QColor(10, 200, 10))
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(ground);
    return image;
}

// A solid red square.
QImage square(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// The first column, from the left, holding a pixel of this colour; -1 when none does.
int firstColumnOf(const QImage& image, const QColor& colour)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (near(image.pixelColor(x, y), colour))
                return x;
    return -1;
}

TEST(TSNPasswordBgView, WhiteBoxFramedInBlueOnceConfigured)
{
    TSNPasswordBgView view;
    EXPECT_FALSE(view.backgroundColor().isValid());
    EXPECT_FALSE(view.borderColor().isValid());
    EXPECT_EQ(view.borderWidth(), 0);
    EXPECT_EQ(view.cornerRadius(), 0);
    view.configureUI();
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(view.borderColor(), QColor::fromRgbF(0.0f, 122.0f / 255.0f, 251.0f / 255.0f, 0.7f));
    EXPECT_EQ(view.borderWidth(), 0.5);
    EXPECT_EQ(view.cornerRadius(), 3.0);
    view.resize(100, 40);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::white));
    const QColor frame = image.pixelColor(50, 1); // radius 3: the box is inset by 1
    EXPECT_GT(frame.blue(), frame.red() + 20) << frame.name().toStdString();
}

TEST(TSNGrayBackgroundView, LightGrayPanelWithGrayFrame)
{
    TSNGrayBackgroundView view;
    view.resize(60, 30);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(30, 15), QColor(239, 239, 239));
    for (const QPoint corner : {QPoint(0, 0), QPoint(59, 29), QPoint(30, 0), QPoint(0, 15)})
        EXPECT_EQ(image.pixelColor(corner), QColor(Qt::gray)) << corner.x() << "," << corner.y();
}

TEST(TKImageCell, HighlightedCellPaintsNoBackground)
{
    TKImageCell cell;
    cell.setBackgroundColor(Qt::blue);
    QImage image = canvas(40, 20);
    {
        QPainter painter(&image);
        cell.drawWithFrame(painter, QRectF(0, 0, 40, 20), QImage(), true);
    }
    EXPECT_EQ(image.pixelColor(2, 2), QColor(10, 200, 10));
    {
        QPainter painter(&image);
        cell.drawWithFrame(painter, QRectF(0, 0, 40, 20), QImage(), false);
    }
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::blue));
}

TEST(TKImageCell, ImageAlignedLeftMovesSixRight)
{
    TKImageCell cell;
    EXPECT_EQ(TKImageCell::imageFrame(QRectF(4, 0, 40, 20), Qt::AlignLeft), QRectF(10, 0, 40, 20));
    EXPECT_EQ(TKImageCell::imageFrame(QRectF(4, 0, 40, 20), Qt::AlignCenter), QRectF(4, 0, 40, 20));
    cell.setImageAlignment(Qt::AlignLeft);
    QImage image = canvas(40, 20);
    {
        QPainter painter(&image);
        cell.drawWithFrame(painter, QRectF(0, 0, 40, 20), square(10), false);
    }
    EXPECT_EQ(firstColumnOf(image, Qt::red), 6);
}

// A badge cell painted on a canvas, its text part and the count's width in its font.
struct BadgePicture {
    QImage image;
    QRectF textPart;
    qreal countWidth = 0;
};

BadgePicture paintCell(int count, bool highlighted, bool withImage = true)
{
    ImageAndTextCell::Content content;
    if (withImage)
        content.image = square(16);
    content.stringValue = QStringLiteral("Business");
    content.count = count;
    content.font.setPixelSize(12);
    content.badgeFont = content.font;
    content.textColor = Qt::black;
    const QRectF frame(0, 0, 200, 22);
    BadgePicture picture{canvas(200, 22, Qt::white), ImageAndTextCell::textFrame(frame, QSizeF(16, 16)),
        QFontMetricsF(content.font).horizontalAdvance(QString::number(count))};
    QPainter painter(&picture.image);
    ImageAndTextCell::drawWithFrame(painter, frame, content, highlighted);
    painter.end();
    return picture;
}

TEST(ImageAndTextCell, GeometryOfImageAndBadge)
{
    EXPECT_EQ(
        ImageAndTextCell::imageFrameForCellFrame(QRectF(10, 20, 150, 22), QSizeF(16, 16)), QRectF(16, 23, 16, 16));
    EXPECT_EQ(ImageAndTextCell::imageFrameForCellFrame(QRectF(10, 20, 150, 21), QSizeF(16, 16)),
        QRectF(16, 23, 16, 16)); // ceil(2.5)
    EXPECT_EQ(ImageAndTextCell::imageFrameForCellFrame(QRectF(10, 20, 150, 22), QSizeF()), QRectF());
    EXPECT_EQ(ImageAndTextCell::textFrame(QRectF(10, 20, 150, 22), QSizeF(16, 16)), QRectF(32, 20, 128, 22));
    EXPECT_EQ(ImageAndTextCell::textFrame(QRectF(10, 20, 150, 22), QSizeF()), QRectF(16, 20, 144, 22));
    // 18 + 13 wide, ending 1 before the right end (160), 1.5 down from the top and 2 lower.
    EXPECT_EQ(ImageAndTextCell::badgeRect(QRectF(32, 20, 128, 22), 13), QRectF(128, 21.5, 31, 20));
}

TEST(ImageAndTextCell, CountTwelveDrawsABadgeAtTheRightEnd)
{
    const BadgePicture picture = paintCell(12, false);
    const QColor badge = ImageAndTextCell::badgeFillColor(false);
    const QRectF expected = ImageAndTextCell::badgeRect(picture.textPart, picture.countWidth);
    EXPECT_EQ(expected.width(), picture.countWidth + 18);
    EXPECT_EQ(expected.right(), 199);
    // Inside the badge, away from its white text: the fill colour; just right of it, the ground.
    EXPECT_TRUE(near(picture.image.pixelColor(int(expected.left()) + 4, 11), badge));
    EXPECT_TRUE(near(picture.image.pixelColor(int(expected.right()) - 4, 11), badge));
    // The last column holds at most half the one-pixel frame.
    EXPECT_GT(qGray(picture.image.pixel(199, 11)), qGray(badge.rgb()) + 10);
    EXPECT_TRUE(near(picture.image.pixelColor(int(expected.left()) - 3, 11), Qt::white));
    // The count's text is white on the badge.
    bool whiteInside = false;
    for (int x = int(expected.left()) + 8; x < int(expected.right()) - 8; ++x)
        for (int y = 4; y < 19; ++y)
            whiteInside = whiteInside || qGray(picture.image.pixel(x, y)) > 235;
    EXPECT_TRUE(whiteInside);
    // The image 6 in from the left, centred in height.
    EXPECT_EQ(firstColumnOf(picture.image, Qt::red), 6);
    EXPECT_EQ(picture.image.pixelColor(13, 3), QColor(Qt::red));
}

TEST(ImageAndTextCell, NoBadgeWithoutACountAndNothingWithoutAnImage)
{
    const BadgePicture none = paintCell(0, false);
    const QColor badge = ImageAndTextCell::badgeFillColor(false);
    for (int x = 150; x < 200; ++x)
        EXPECT_FALSE(near(none.image.pixelColor(x, 11), badge)) << x;

    const BadgePicture empty = paintCell(12, false, false);
    const QImage blank = canvas(200, 22, Qt::white);
    EXPECT_EQ(empty.image, blank);
}

TEST(ImageAndTextCell, HighlightedBadgeHasItsOwnColours)
{
    EXPECT_NE(ImageAndTextCell::badgeFillColor(true), ImageAndTextCell::badgeFillColor(false));
    EXPECT_NE(ImageAndTextCell::badgeStrokeColor(true), ImageAndTextCell::badgeFillColor(true));
    const BadgePicture picture = paintCell(7, true);
    const QRectF badge = ImageAndTextCell::badgeRect(picture.textPart, picture.countWidth);
    EXPECT_TRUE(near(picture.image.pixelColor(int(badge.left()) + 4, 11), ImageAndTextCell::badgeFillColor(true)));
}

// A settings row painted by a list view, its icons drawn in one colour: yellow for the "-white" variant, red for
// the plain one.
QImage paintSettingsRow(bool selected)
{
    QStandardItemModel model;
    auto* item = new QStandardItem(QStringLiteral("General"));
    item->setData(QVariantMap{{"IMAGE", "general"}}, TSNSettingsTableCellView::kObjectValueRole);
    item->setData(QStringLiteral("Fonts, clipboard and locking"), TSNSettingsTableCellView::kDescriptionRole);
    model.appendRow(item);
    QListView view;
    TSNSettingsTableCellView cell;
    QStringList asked;
    cell.setImageProvider([&asked](const QString& name) {
        asked.append(name);
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(name.endsWith("-white") ? Qt::yellow : Qt::red);
        return image;
    });
    view.setItemDelegate(&cell);
    view.setModel(&model);
    view.resize(300, 80);
    if (selected)
        view.setCurrentIndex(model.index(0, 0));
    view.show();
    const QImage image = view.viewport()->grab().toImage();
    view.setItemDelegate(nullptr);
    EXPECT_EQ(asked.last(), selected ? "general-white" : "general");
    return image;
}

TEST(TSNSettingsTableCellView, SelectedRowShowsTheWhiteIconAndWhiteTexts)
{
    TSNSettingsTableCellView::Look look = TSNSettingsTableCellView::setBackgroundStyle("sync", true);
    EXPECT_EQ(look.iconName, "sync-white");
    EXPECT_EQ(look.titleColor, QColor(Qt::white));
    EXPECT_EQ(look.descriptionColor, QColor(Qt::white));
    look = TSNSettingsTableCellView::setBackgroundStyle("sync", false);
    EXPECT_EQ(look.iconName, "sync");
    EXPECT_EQ(look.titleColor, QColor(Qt::black));
    EXPECT_EQ(look.descriptionColor, QColor(Qt::gray));

    const QRectF frame(0, 0, 300, TSNSettingsTableCellView::kRowHeight);
    const QRect title = TSNSettingsTableCellView::titleFrame(frame).toRect();
    const QRect description = TSNSettingsTableCellView::descriptionFrame(frame).toRect();
    const QPoint icon = TSNSettingsTableCellView::iconFrame(frame).center().toPoint();
    const auto whitePixels = [](const QImage& image, const QRect& box) {
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                count += std::min({qRed(image.pixel(x, y)), qGreen(image.pixel(x, y)), qBlue(image.pixel(x, y))}) > 200
                    ? 1
                    : 0;
        return count;
    };
    const QImage selected = paintSettingsRow(true);
    EXPECT_EQ(selected.pixelColor(icon), QColor(Qt::yellow));
    EXPECT_GT(whitePixels(selected, title), 5);
    EXPECT_GT(whitePixels(selected, description), 5);
    const QImage normal = paintSettingsRow(false);
    EXPECT_EQ(normal.pixelColor(icon), QColor(Qt::red));
    const auto darkPixels = [](const QImage& image, const QRect& box) {
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                count += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
        return count;
    };
    EXPECT_GT(darkPixels(normal, title), 5);
    EXPECT_EQ(darkPixels(selected, title), 0);
}

TEST(TSNSettingsTableCellView, FontsAreTheLightResourceFont)
{
    TSNSettingsTableCellView cell;
    EXPECT_TRUE(QFontInfo(cell.titleFont()).family().contains("Open Sans"));
    EXPECT_EQ(cell.titleFont().pixelSize(), 14);
    EXPECT_EQ(cell.descriptionFont().pixelSize(), 11);
}

} // namespace
