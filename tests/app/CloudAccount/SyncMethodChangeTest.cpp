#include "CloudAccount/FakeCloudAccountHost.h"
#include "ControllerFixture.h"

#include "app/CloudAccount.h"
#include "lock/SettingsScreenHooks.h"
#include "lock/SyncMethodChoice.h"
#include "lock/SyncMethodCloud.h"
#include "model/SettingsKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class SyncMethodChangeTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        user = data->wrapper().getDefaultUser();
        // The first call makes the user's cloud entry.
        data->store().setSyncValue(SyncMethod::kCloud, SettingsKeys::kSyncMethod, user);
        data->store().setSyncValue(SyncMethod::kCloud, SettingsKeys::kSyncMethod, user);
    }

    void TearDown() override
    {
        m_account.reset();
        ControllerFixture::TearDown();
    }

    // The account on a host without a controller, with its side of the method change installed.
    void makeAccount()
    {
        m_account = std::make_unique<CloudAccount>(host, host.lock.unlockedSession());
        m_account->installSyncMethodChange();
    }

    int storedMethod() { return data->store().getSyncObjectForKey(SettingsKeys::kSyncMethod, user).toInt(); }

    QString user;
    FakeCloudAccountHost host;
    std::unique_ptr<CloudAccount> m_account;
};

// Without a configured service a local user moves between Wi-Fi and no sync, and nobody moves to the cloud.
struct LocalOnlyCase {
    std::string name;
    bool deleteAccount; // deleteAccountWithEmailID, else updateSyncMethodOnServer
    int method;
    bool answer;
    int storedAfter;
};

class SyncMethodLocalOnlyTest : public SyncMethodChangeTest, public ::testing::WithParamInterface<LocalOnlyCase> { };

TEST_P(SyncMethodLocalOnlyTest, StoresALocalMethodAndRefusesTheCloud)
{
    CloudSettings::setForTesting(CloudSettings());
    const LocalOnlyCase& call = GetParam();
    makeAccount();
    SyncMethodCloud& cloud = syncMethodCloud();
    const bool answer = call.deleteAccount ? cloud.deleteAccountWithEmailID(user, "pass", call.method)
                                           : cloud.updateSyncMethodOnServer(call.method, user, "pass");
    EXPECT_EQ(answer, call.answer);
    EXPECT_EQ(storedMethod(), call.storedAfter);
    EXPECT_EQ(cloud.userCloudSyncStatus(), call.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(Calls, SyncMethodLocalOnlyTest,
    ::testing::Values(LocalOnlyCase{"update_to_wifi", false, 2, true, 2},
        LocalOnlyCase{"update_to_none", false, 3, true, 3}, LocalOnlyCase{"update_to_cloud", false, 1, false, 1},
        LocalOnlyCase{"update_to_unknown", false, 0, false, 1}, LocalOnlyCase{"leave_cloud_for_wifi", true, 2, true, 2},
        LocalOnlyCase{"leave_cloud_for_none", true, 3, true, 3}, LocalOnlyCase{"delete_for_cloud", true, 1, false, 1}),
    [](const ::testing::TestParamInfo<LocalOnlyCase>& testCase) { return testCase.param.name; });

// With a service that does not answer, nothing is stored and the change is refused.
TEST_F(SyncMethodChangeTest, WithAServiceThatDoesNotAnswerTheMethodStays)
{
    makeAccount();
    SyncMethodCloud& cloud = syncMethodCloud();
    EXPECT_FALSE(cloud.updateSyncMethodOnServer(SyncMethod::kWiFiOnly, user, "pass"));
    EXPECT_FALSE(cloud.deleteAccountWithEmailID(user, "pass", SyncMethod::kNone));
    EXPECT_EQ(storedMethod(), SyncMethod::kCloud);
}

// The network check is the request manager's; the web client's sign-in needs the service's web site, which is not
// set here, while the account page lies beside the service's own scripts, and there is none without a service.
TEST_F(SyncMethodChangeTest, TheAccountAnswersTheNetworkCheckAndTheAccountPageFollowsTheService)
{
    makeAccount();
    SyncMethodCloud& cloud = syncMethodCloud();
    EXPECT_TRUE(cloud.isNetworkAvalable());
    reachability.status = ReachabilityMonitor::Status::NotReachable;
    EXPECT_FALSE(cloud.isNetworkAvalable());
    ASSERT_FALSE(alerts.alerts().isEmpty());
    EXPECT_TRUE(alerts.alerts().last().message.contains("unable to connect to the Internet"));
    EXPECT_TRUE(cloud.browserLoginUrl().isEmpty());
    EXPECT_EQ(cloud.webClientSyncPageUrl(), QStringLiteral("https://127.0.0.1:9/personal/webclient/sync/"));
    EXPECT_EQ(SyncMethodChoice::accountOverviewAddress(cloud.webClientSyncPageUrl()),
        QStringLiteral("https://127.0.0.1:9/personal/webclient/sync/accountOverview.php"));
    CloudSettings::setForTesting(CloudSettings());
    EXPECT_TRUE(cloud.webClientSyncPageUrl().isEmpty());
    // The settings screen's Sync row has its pane.
    EXPECT_NE(SettingsScreenHooks::sharedOptionsWindowController(), nullptr);
}

TEST_F(SyncMethodChangeTest, WithoutTheAccountNothingReachesTheService)
{
    makeAccount();
    m_account.reset();
    SyncMethodCloud& cloud = syncMethodCloud();
    EXPECT_FALSE(cloud.isNetworkAvalable());
    EXPECT_FALSE(cloud.updateSyncMethodOnServer(SyncMethod::kWiFiOnly, user, "pass"));
    EXPECT_EQ(storedMethod(), SyncMethod::kCloud);
}

// What follows a change on the screens reaches the host in the screens' order, and the full resync and the status
// request are the account's own.
TEST_F(SyncMethodChangeTest, TheScreensFollowUpCallsReachTheHost)
{
    makeAccount();
    SyncMethodCloud& cloud = syncMethodCloud();
    cloud.syncAllrecordsWithCloud();
    cloud.updateWifiSyncStatus();
    cloud.authenticateUser();
    cloud.userCloudStatus(true);
    cloud.userCloudStatus(false);
    cloud.updateTables();
    EXPECT_EQ(host.steps,
        QStringList({"syncAllrecordsWithCloud", "updateWifiSyncStatus", "authenticateUser", "userCloudStatus",
            "userCloudStatus", "updateTables"}));
}

} // namespace
