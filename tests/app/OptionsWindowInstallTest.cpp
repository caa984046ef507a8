#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "lock/OptionsWindowHost.h"
#include "lock/TKOptionsWindowController.h"
#include "widgets/TSNTableHeaderView.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

TEST_F(ControllerFixture, TheTableHeaderOpensTheOptionsWindowForTheTypeChosenInThePopUp)
{
    useFixtureData();
    RecordingController& controller = makeShownController();
    EXPECT_EQ(TSNTableHeaderView::optionsPanel().get(), &TKOptionsWindowController::tableHeaderOpener());

    // The list view's pop-up as it is filled: all types first.
    QComboBox& types = *controller.mainWindow()->toolbarTypesPopup();
    types.clear();
    types.addItems({QStringLiteral("All Types"), QStringLiteral("Insurance"), QStringLiteral("Web Logins")});
    types.setCurrentIndex(0);
    EXPECT_EQ(OptionsWindowHooks::columnTypeName(), "All Types");
    types.setCurrentIndex(2);
    EXPECT_EQ(OptionsWindowHooks::columnTypeName(), "Web Logins");
}

} // namespace
