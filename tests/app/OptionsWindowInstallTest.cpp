#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "lock/OptionsWindowHost.h"
#include "lock/TKOptionsWindowController.h"
#include "widgets/TSNTableHeaderView.h"

#include <QComboBox>

#include "support/WidgetNamed.h"
#include <gtest/gtest.h>

namespace {

TEST_F(ControllerFixture, TheTableHeaderOpensTheOptionsWindowForTheTypeChosenInThePopUp)
{
    useFixtureData();
    RecordingController& controller = makeShownController();
    EXPECT_EQ(TSNTableHeaderView::optionsPanel().get(), &TKOptionsWindowController::tableHeaderOpener());

    // The list view's pop-up as it is filled: all types first.
    QComboBox& types = *widgetNamed<QComboBox>(controller.mainWindow(), QStringLiteral("mTypesPopup"));
    types.clear();
    types.addItems({QStringLiteral("All Types"), QStringLiteral("Insurance"), QStringLiteral("Web Logins")});
    types.setCurrentIndex(0);
    EXPECT_EQ(OptionsWindowHooks::columnTypeName(), "All Types");
    types.setCurrentIndex(2);
    EXPECT_EQ(OptionsWindowHooks::columnTypeName(), "Web Logins");
}

} // namespace
