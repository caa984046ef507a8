// The progress column's cell: its bar as numbers, and one render that checks the bar's edge and a text.
#include "widgets/TKProgressBarCell.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

TEST(TKProgressBarCellTest, TheBarIsTheNumbersShareOfTheInsetFrame)
{
    const QRectF frame(10, 20, 102, 18);
    const QRectF inset(11, 21, 100, 16);
    struct Row {
        double percent;
        bool drawn;
        QRectF fill;
    };
    const QList<Row> rows = {
        {50, true, QRectF(11, 21, 50, 16)},
        {100, true, inset},
        {0.5, true, QRectF(11, 21, 0.5, 16)},
        {150, true, QRectF(11, 21, 101, 16)}, // cut to the frame
        {0, false, QRectF()},
        {-5, false, QRectF()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.percent);
        const ProgressBarCellGeometry geometry = progressBarCellGeometry(frame, row.percent);
        EXPECT_EQ(geometry.drawn, row.drawn);
        if (row.drawn) {
            EXPECT_EQ(geometry.outline, inset);
        }
        EXPECT_EQ(geometry.fill, row.fill);
    }
}

QImage renderProgressCell(const QVariant& value, const QPalette& palette)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), value);
    QImage image(120, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 20);
    option.palette = palette;
    TKProgressBarCell cell;
    cell.paint(&painter, option, model.index(0, 0));
    painter.end();
    return image;
}

TEST(TKProgressBarCellTest, AtFiftyTheBarEndsHalfWayAndATextIsDrawnAsText)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 255));
    palette.setColor(QPalette::Text, Qt::black);
    const QImage half = renderProgressCell(50, palette);
    // The inset is 118 wide from x 1: filled up to x 59, not beyond.
    EXPECT_EQ(half.pixelColor(58, 10), QColor(0, 0, 255));
    EXPECT_EQ(half.pixelColor(61, 10), QColor(Qt::white));
    const QImage none = renderProgressCell(0, palette);
    EXPECT_EQ(none.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(none.pixelColor(30, 10), QColor(Qt::white));
    const QImage text = renderProgressCell(QStringLiteral("Skipped"), palette);
    EXPECT_NE(text.pixelColor(10, 10), QColor(0, 0, 255));
    bool inked = false;
    for (int x = 0; x < text.width() && !inked; ++x) {
        for (int y = 0; y < text.height() && !inked; ++y)
            inked = text.pixelColor(x, y).lightness() < 128;
    }
    EXPECT_TRUE(inked);
}

} // namespace
