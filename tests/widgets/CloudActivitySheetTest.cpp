#include "widgets/CloudActivitySheet.h"

#include <QApplication>
#include <QProgressBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CloudActivitySheetTest, ShowsOverItsWindowWithTheBarMovingUntilDismissed)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    CloudActivitySheet sheet;
    EXPECT_FALSE(sheet.isAnimating());

    sheet.showOn(&window);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.parentWidget(), &window);
    EXPECT_EQ(sheet.shownOn(), &window);
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet.isAnimating());
    EXPECT_EQ(sheet.objectName(), QStringLiteral("mActivationProgressPanel"));
    EXPECT_EQ(sheet.findChild<QProgressBar*>(QStringLiteral("mProgressBar")), sheet.progressBar());
    // No modal loop of its own: the caller is back at once and the sheet is still up.
    EXPECT_TRUE(sheet.isVisible());

    sheet.dismiss();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(sheet.isAnimating());
    EXPECT_EQ(sheet.shownOn(), nullptr);
    // A second dismissal changes nothing.
    sheet.dismiss();
    EXPECT_FALSE(sheet.isVisible());
}

TEST(CloudActivitySheetTest, WithoutAWindowNothingIsShownAndAnotherWindowTakesTheSheet)
{
    // The windows outlive the sheet that becomes their child.
    QWidget first;
    QWidget second;
    CloudActivitySheet sheet;
    sheet.showOn(nullptr);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(sheet.isAnimating());

    first.show();
    second.show();
    sheet.showOn(&first);
    sheet.showOn(&second);
    EXPECT_EQ(sheet.parentWidget(), &second);
    EXPECT_TRUE(sheet.isAnimating());
    sheet.dismiss();
}

TEST(CloudActivitySheetTest, GoesWithTheWindowItIsShownOn)
{
    auto window = std::make_unique<QWidget>();
    window->show();
    QPointer<CloudActivitySheet> sheet = new CloudActivitySheet();
    sheet->showOn(window.get());
    window.reset();
    EXPECT_TRUE(sheet.isNull());
}

} // namespace
