// The dashboard row of an installation that synchronises with no cloud service, with the application's own
// screens and no cloud service configured: declining the offer to switch leaves the person on the password health,
// and the offer is not made again at each visit.
#include "CloudInstallationReset.h"
#include "LeftPaneFixture.h"

#include "app/CloudInstallation.h"
#include "app/PasswordHealth.h"
#include "app/ScreenFactory.h"
#include "app/TSNDashboardFeedbackView.h"
#include "app/TSNDashboardViewController.h"
#include "app/TSNLeftPaneCellView.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <string>

namespace {

const QString kDashboardOffer = QStringLiteral(
    "Tessarin Dashboard is available only for cloud sync users. Would you like to switch to cloud sync?");

struct DeclineCase {
    const char* name;
    int method;
    int answer; // No, or Escape (the question ended without a press)
};

class NoSyncDashboardTest : public LeftPaneFixture, public ::testing::WithParamInterface<DeclineCase> {
public:
    void SetUp() override
    {
        LeftPaneFixture::SetUp();
        clock.advance(1000); // the records row is selected
        CloudSettings::setForTesting(CloudSettings{});
        controller->cloudService = false;
        chooseSyncMethod(GetParam().method);
        installCloud(*controller);
    }
    void TearDown() override
    {
        uninstallCloudForTesting();
        LeftPaneFixture::TearDown();
    }

    TSNDashboardViewController* shownDashboard() const
    {
        auto* dashboard = qobject_cast<TSNDashboardViewController*>(
            controller->screenFactory().screen(ScreenFactory::Screen::Dashboard));
        return dashboard != nullptr && dashboard->isVisible() ? dashboard : nullptr;
    }
};

TEST_P(NoSyncDashboardTest, DecliningShowsThePasswordHealthWithoutAnErrorAndIsNotAskedAgain)
{
    alerts.answerNext(GetParam().answer);
    clickRow(TSNLeftPaneCellView::kDashboardRow);

    EXPECT_EQ(messages(), QStringList{kDashboardOffer});
    TSNDashboardViewController* dashboard = shownDashboard();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_TRUE(dashboard->feedbackHolderView()->isVisible());
    EXPECT_FALSE(dashboard->graphHolderBox()->isVisible());
    const PasswordHealth::Sets sets = PasswordHealth::compute(facade(), controller->currentDateTime());
    ASSERT_FALSE(sets.noRecords);
    EXPECT_EQ(dashboard->feedbackContainerView()->block(PasswordHealth::kWeak).value->text(),
        QStringLiteral("%1 out of %2 web logins").arg(sets.weak.count()).arg(sets.webLogins));
    EXPECT_EQ(pane->selectedRow(), TSNLeftPaneCellView::kDashboardRow);

    // Later visits in this session go straight to the same screen, and say nothing.
    for (int visit = 0; visit < 2; ++visit) {
        clickRow(TSNLeftPaneCellView::kRecordsRow);
        clickRow(TSNLeftPaneCellView::kDashboardRow);
        EXPECT_EQ(shownDashboard(), dashboard);
        EXPECT_EQ(pane->selectedRow(), TSNLeftPaneCellView::kDashboardRow);
    }
    EXPECT_EQ(messages(), QStringList{kDashboardOffer});
}

INSTANTIATE_TEST_SUITE_P(Answers, NoSyncDashboardTest,
    ::testing::Values(DeclineCase{"NoSyncNo", SyncMethod::kNone, kAlertAlternateReturn},
        DeclineCase{"NoSyncEscape", SyncMethod::kNone, kAlertAbortedReturn},
        DeclineCase{"WifiNo", SyncMethod::kWiFiOnly, kAlertAlternateReturn}),
    [](const ::testing::TestParamInfo<DeclineCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
