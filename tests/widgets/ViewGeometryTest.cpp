#include "widgets/ViewGeometry.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(ViewGeometry, CenterIsTheFrameMiddleAndSettingItKeepsTheSize)
{
    EXPECT_EQ(ViewGeometry::centerOf({10, 20, 30, 40}), QPointF(25, 40));
    EXPECT_EQ(ViewGeometry::withCenter({10, 20, 30, 40}, {100, 100}), QRectF(85, 80, 30, 40));
    EXPECT_EQ(ViewGeometry::withCenter({0, 0, 25, 25}, {0, 0}), QRectF(-12.5, -12.5, 25, 25));

    QWidget parent;
    QWidget view(&parent);
    view.setGeometry(10, 20, 30, 40);
    EXPECT_EQ(ViewGeometry::center(&view), QPointF(25, 40));
    ViewGeometry::setCenter(&view, {100, 50});
    EXPECT_EQ(view.geometry(), QRect(85, 30, 30, 40));
}

TEST(ViewGeometry, SingleValueSettersKeepTheOtherValues)
{
    QWidget parent;
    QWidget view(&parent);
    const struct {
        const char* name;
        void (*change)(QWidget*);
        QRect expected;
    } cases[] = {
        {"left", [](QWidget* v) { ViewGeometry::setLeft(v, 5); }, {5, 20, 30, 40}},
        {"right", [](QWidget* v) { ViewGeometry::setRight(v, 100); }, {70, 20, 30, 40}},
        {"top", [](QWidget* v) { ViewGeometry::setTop(v, 7); }, {10, 7, 30, 40}},
        {"bottom", [](QWidget* v) { ViewGeometry::setBottom(v, 100); }, {10, 60, 30, 40}},
        {"width", [](QWidget* v) { ViewGeometry::setWidth(v, 50); }, {10, 20, 50, 40}},
        {"height", [](QWidget* v) { ViewGeometry::setHeight(v, 5); }, {10, 20, 30, 5}},
        {"size",
            [](QWidget* v) {
                ViewGeometry::setSize(v, {1, 2});
            },
            {10, 20, 1, 2}},
    };
    for (const auto& c : cases) {
        view.setGeometry(10, 20, 30, 40);
        c.change(&view);
        EXPECT_EQ(view.geometry(), c.expected) << c.name;
    }
    view.setGeometry(10, 20, 30, 40);
    EXPECT_EQ(ViewGeometry::right(&view), 40);
    EXPECT_EQ(ViewGeometry::bottom(&view), 60);
    EXPECT_EQ(ViewGeometry::size(&view), QSizeF(30, 40));
}

TEST(ViewGeometry, CornersRunClockwiseFromTheTopLeft)
{
    QWidget parent;
    QWidget view(&parent);
    view.setGeometry(10, 20, 30, 40);
    const QPointF expected[] = {{0, 0}, {30, 0}, {30, 40}, {0, 40}, {0, 0}, {0, 0}};
    const int types[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ViewGeometry::cornerCoordinateForType(&view, types[i]), expected[i]) << types[i];
}

TEST(ViewGeometry, MissingViewReadsAsZeroAndIgnoresChanges)
{
    EXPECT_EQ(ViewGeometry::center(nullptr), QPointF());
    EXPECT_EQ(ViewGeometry::width(nullptr), 0);
    EXPECT_EQ(ViewGeometry::cornerCoordinateForType(nullptr, 2), QPointF());
    ViewGeometry::setCenter(nullptr, {1, 1});
    ViewGeometry::setSize(nullptr, {1, 1});
}

} // namespace
