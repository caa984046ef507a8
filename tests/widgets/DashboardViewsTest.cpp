#include "widgets/DashboardStyle.h"
#include "widgets/TSNButton.h"
#include "widgets/TSNButtonCell.h"
#include "widgets/TSNCircularProgressView.h"
#include "widgets/TSNDashboardGraphView.h"
#include "widgets/TSNDashboardShieldElementView.h"
#include "widgets/TSNDashboardShieldView.h"
#include "widgets/TSNTextField.h"
#include "widgets/WaitOverlay.h"

#include <QFontInfo>
#include <QImage>
#include <QLineF>

#include <gtest/gtest.h>

namespace {

bool dashboardNear(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether a pixel close to the colour lies within `radius` of the point.
bool colourNear(const QImage& image, QPoint at, const QColor& colour, int radius = 1, int tolerance = 40)
{
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy) {
            const QPoint pixel = at + QPoint(dx, dy);
            if (image.rect().contains(pixel) && dashboardNear(image.pixelColor(pixel), colour, tolerance))
                return true;
        }
    return false;
}

int pixelsNear(const QImage& image, const QColor& colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += dashboardNear(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// The same on the ring of a circle only, leaving out what its centre shows.
int ringPixelsNear(const QImage& image, const QPointF& centre, double radius, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double distance = QLineF(centre, QPointF(x + 0.5, y + 0.5)).length();
            if (std::abs(distance - radius) <= 3 && dashboardNear(image.pixelColor(x, y), colour, 30))
                ++count;
        }
    return count;
}

QImage grabbed(QWidget& view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

const QDateTime kGraphCreated(QDate(2021, 3, 15), QTime(12, 0), Qt::LocalTime);

TEST(TSNDashboardGraphView, LineColourAtTheDataPointsAndNoneWithoutData)
{
    TSNDashboardGraphView view(nullptr, kGraphCreated);
    view.resize(305, 160);
    // On black, so the light grid and the faint fill show.
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, Qt::black);
    view.setPalette(palette);
    view.setAutoFillBackground(true);
    view.setGraphData(QVariantMap());
    const QImage grid = grabbed(view);
    EXPECT_EQ(pixelsNear(grid, view.graphLineColor(), 10), 0);
    EXPECT_TRUE(colourNear(grid, QPoint(250, 105), view.gridColor(), 0, 10));
    EXPECT_TRUE(colourNear(grid, QPoint(85, 70), view.gridColor(), 0, 10));

    // Five columns show the latest five months, Nov-2020 to Mar-2021; the data has the first and the third of them
    // (unit 1), and a month too early to show. Each point stands on its own month's column.
    view.setGraphData(QVariantMap{{"2020-11", 2}, {"2021-01", "3"}, {"2020-06", 1}});
    const QImage image = grabbed(view);
    EXPECT_TRUE(colourNear(image, QPoint(85, 160 - 20 - 70), view.graphLineColor(), 0));
    EXPECT_TRUE(colourNear(image, QPoint(195, 160 - 20 - 105), view.graphLineColor(), 0));
    // The second column has no point; beneath the line the fill is a light blue, and none lies left of the first
    // month drawn or right of the last.
    EXPECT_FALSE(colourNear(image, QPoint(140, 60), view.graphLineColor(), 2));
    EXPECT_TRUE(colourNear(image, QPoint(150, 135), QColor(1, 25, 51), 0, 12))
        << image.pixelColor(150, 135).name().toStdString();
    EXPECT_TRUE(colourNear(image, QPoint(60, 135), Qt::black, 0, 0));
    EXPECT_TRUE(colourNear(image, QPoint(260, 135), Qt::black, 0, 0));
}

TEST(TSNCircularProgressView, ArcInTheRingColourOnlyForItsShare)
{
    TSNCircularProgressView ring;
    ring.resize(60, 40);
    ring.setCount(7);
    EXPECT_EQ(ring.textField()->stringValue(), "7");
    ring.setProgress(0);
    const QImage empty = grabbed(ring);
    const QPointF centre(30, 20);
    EXPECT_EQ(ringPixelsNear(empty, centre, 18, TSNCircularProgressView::ringColor()), 0);
    // The count, in the ring's colour, in the middle.
    EXPECT_GT(pixelsNear(empty, TSNCircularProgressView::ringColor(), 30), 0);
    // The grey circle, diameter 36 centred: its left and right ends.
    EXPECT_TRUE(colourNear(empty, QPoint(12, 20), QColor(170, 170, 170)));
    EXPECT_TRUE(colourNear(empty, QPoint(48, 20), QColor(170, 170, 170)));

    ring.setProgress(0.25);
    const QImage quarter = grabbed(ring);
    // 45 degrees clockwise from the top lies on the arc; the bottom and the left do not.
    EXPECT_TRUE(colourNear(quarter, QPoint(43, 7), TSNCircularProgressView::ringColor()));
    EXPECT_FALSE(colourNear(quarter, QPoint(30, 38), TSNCircularProgressView::ringColor()));
    EXPECT_FALSE(colourNear(quarter, QPoint(12, 20), TSNCircularProgressView::ringColor()));

    EXPECT_GT(ringPixelsNear(quarter, centre, 18, TSNCircularProgressView::ringColor()), 20);

    ring.setProgress(std::nan(""));
    EXPECT_EQ(ringPixelsNear(grabbed(ring), centre, 18, TSNCircularProgressView::ringColor()), 0);
}

TEST(WaitOverlay, ShownTwiceHiddenOnceLeavesNone)
{
    QWidget screen;
    screen.resize(200, 100);
    auto* content = new QWidget(&screen);
    content->setObjectName("content");
    screen.show();
    displayWaitAnimation(screen);
    QWidget* overlay = viewWithIdentifier(screen, kWaitOverlayIdentifier);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 200, 100));
    auto* indicator = qobject_cast<TSNWaitIndicator*>(viewWithIdentifier(*overlay, kWaitOverlayIdentifier));
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(indicator->geometry(), QRect(82, 32, 35, 35));

    // The second display reuses the veil, on top of a child added since.
    auto* later = new QWidget(&screen);
    later->show();
    displayWaitAnimation(screen);
    EXPECT_EQ(viewWithIdentifier(screen, kWaitOverlayIdentifier), overlay);
    EXPECT_EQ(screen.children().last(), overlay);
    EXPECT_EQ(screen.findChildren<TSNWaitOverlay*>().size(), 1);

    // It follows the screen's size.
    screen.resize(300, 150);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 300, 150));
    EXPECT_EQ(indicator->geometry(), QRect(132, 57, 35, 35));

    hideWaitAnimation(screen);
    EXPECT_EQ(viewWithIdentifier(screen, kWaitOverlayIdentifier), nullptr);
    EXPECT_TRUE(screen.findChildren<TSNWaitOverlay*>().isEmpty());
    hideWaitAnimation(screen);
    displayWaitAnimation(screen);
    EXPECT_NE(viewWithIdentifier(screen, kWaitOverlayIdentifier), nullptr);
}

TEST(WaitOverlay, DarkensTheScreenAndFindsOnlyDirectChildren)
{
    QWidget screen;
    screen.resize(120, 80);
    QPalette palette = screen.palette();
    palette.setColor(QPalette::Window, Qt::white);
    screen.setPalette(palette);
    screen.setAutoFillBackground(true);
    displayWaitAnimation(screen);
    const QColor corner = grabbed(screen).pixelColor(2, 2);
    EXPECT_TRUE(dashboardNear(corner, QColor(102, 102, 102), 6)) << corner.name().toStdString();

    auto* box = new QWidget(&screen);
    auto* deep = new QWidget(box);
    deep->setObjectName("deep");
    EXPECT_EQ(viewWithIdentifier(screen, "deep"), nullptr);
    EXPECT_EQ(viewWithIdentifier(*box, "deep"), deep);
}

TEST(TSNDashboardShieldView, TitleBandFontsAndColours)
{
    TSNDashboardShieldView shield;
    shield.resize(320, 200);
    shield.titleField()->setStringValue("Shield");
    shield.viewButton()->setTitle("View");
    shield.configureUI();

    EXPECT_EQ(shield.titleView()->backgroundColor(), QColor(247, 247, 247));
    const QImage image = grabbed(shield);
    EXPECT_TRUE(dashboardNear(image.pixelColor(4, 4), QColor(247, 247, 247), 0))
        << image.pixelColor(4, 4).name().toStdString();

    const QFont title = shield.titleField()->font();
    EXPECT_TRUE(QFontInfo(title).family().startsWith("Open Sans"));
    EXPECT_EQ(title.pixelSize(), 18);
    EXPECT_LT(QFontInfo(title).weight(), QFont::Normal);
    EXPECT_EQ(shield.titleField()->palette().color(QPalette::WindowText), QColor(Qt::black));

    const auto& styled = shield.viewButton()->styledTitle();
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->font.pixelSize(), 13);
    EXPECT_EQ(QFontInfo(styled->font).weight(), QFont::Normal);
    EXPECT_EQ(styled->color, QColor(Qt::white));
    auto* cell = dynamic_cast<TSNButtonCell*>(shield.viewButton()->cell());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->backgroundColor(), QColor(3, 122, 255));
    const QRect button = shield.viewButton()->geometry();
    EXPECT_TRUE(colourNear(image, button.center() + QPoint(button.width() / 2 - 6, 0), QColor(3, 122, 255), 0));
}

TEST(TSNDashboardShieldView, MissingFontLeavesTheFieldsOwn)
{
    TSNTextField field;
    QFont own = field.font();
    own.setPixelSize(21);
    field.setFont(own);
    TSNDashboardShieldView::configureField(field, DashboardStyle::bundleFont("no-such-font", 18), Qt::red);
    EXPECT_EQ(field.font(), own);
    EXPECT_EQ(field.palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST(TSNDashboardShieldElementView, PillIsRoundAndBlue)
{
    TSNDashboardShieldElementView tile;
    tile.resize(240, 40);
    tile.show();
    tile.titleField()->setStringValue("Weak passwords");
    tile.counterField()->setStringValue("3");
    tile.configureUI();
    EXPECT_EQ(tile.counterView()->cornerRadius(), TSNDashboardShieldElementView::kPillHeight / 2.0);
    EXPECT_EQ(tile.counterView()->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(tile.counterView()->borderColor(), QColor(3, 122, 255));
    EXPECT_EQ(tile.counterField()->palette().color(QPalette::WindowText), QColor(3, 122, 255));
    EXPECT_EQ(tile.titleField()->font().pixelSize(), 14);
    EXPECT_EQ(tile.counterField()->font().pixelSize(), 14);
    EXPECT_EQ(tile.counterView()->geometry(), QRect(196, 7, 44, 26));
}

} // namespace
