#include "app/MainWindow.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(MainWindow, ShowsTheApplicationTitle)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tessarin Dadi"));
    EXPECT_FALSE(window.grab().isNull());
}

} // namespace
