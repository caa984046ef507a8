#include "ControllerFixture.h"

#include "app/LockFlow/PasswordWindows.h"
#include "cloud/TSNRequestManager.h"
#include "lock/SyncMethodCloud.h"
#include "model/SettingsKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every command that asks for the network before it asks anything of the cloud service, under each state of the
// network: only a configured service with a connection passes, and otherwise the person is told why. Two steps that
// need no service where there is none treat such an installation as local-only and go on without an alert: the
// start-up's upgrade marking, which nobody asked for, and the settings' change between the local sync methods.
enum class CheckEntry { SyncMethodPage, UpgradeMarking, SyncMethodChange, PatternWindow };
enum class NetworkState { Reachable, Unreachable, NotConfigured };

struct EntryCase {
    std::string name;
    CheckEntry entry;
    NetworkState state;
};

class NetworkCheckEntryPointsTest : public ControllerFixture, public ::testing::WithParamInterface<EntryCase> {
protected:
    // Reaches the entry point; answers whether it went on past the check.
    bool runEntry(CheckEntry entry)
    {
        switch (entry) {
        case CheckEntry::SyncMethodPage: {
            useInstalledData();
            facade().createCloudSyncUserWithEmailId(facade().getDefaultUser());
            StartupWizardWindow& window = makeController().startupWizardWindow();
            window.showPage(StartupWizardWindow::Page::SyncMethod);
            window.show();
            window.selectSyncMethod(SyncMethod::kCloud);
            window.continueButton()->click();
            // Past the check, cloud synchronisation goes on to the account page.
            return window.page() == StartupWizardWindow::Page::CloudAccount;
        }
        case CheckEntry::UpgradeMarking: {
            useFixtureData(QStringLiteral("Correct-Horse-7"));
            facade().createCloudSyncUserWithEmailId(facade().getDefaultUser());
            setStored(kOlderEditionUsersImported, QVariant(true));
            RecordingController& controller = makeController();
            start();
            return controller.upgradeNeeded();
        }
        case CheckEntry::SyncMethodChange:
            useFixtureData();
            makeController();
            return syncMethodCloud().isNetworkAvalable();
        case CheckEntry::PatternWindow: {
            useFixtureData();
            LockFlowHost* lockHost = nullptr;
            lockFlowMaker = [this, &lockHost](LockFlowHost& host) {
                lockHost = &host;
                return std::unique_ptr<LockFlow>(std::make_unique<RecordingLockFlow>(host, forcedPassword));
            };
            RecordingController& controller = makeController();
            PatternWindowDelegate delegate(controller.lockFlow(), *lockHost);
            return delegate.isNetworkAvalable();
        }
        }
        return false;
    }
};

TEST_P(NetworkCheckEntryPointsTest, OnlyAConfiguredReachableServicePasses)
{
    const EntryCase& row = GetParam();
    reachability.status = row.state == NetworkState::Unreachable ? ReachabilityMonitor::Status::NotReachable
                                                                 : ReachabilityMonitor::Status::Reachable;
    if (row.state == NetworkState::NotConfigured)
        CloudSettings::setForTesting(CloudSettings());
    const bool passed = runEntry(row.entry);
    const bool localOnly = row.state == NetworkState::NotConfigured
        && (row.entry == CheckEntry::UpgradeMarking || row.entry == CheckEntry::SyncMethodChange);
    EXPECT_EQ(passed, row.state == NetworkState::Reachable || localOnly);
    const QList<FakeAlertPresenter::Alert> shown = alerts.alerts();
    if (row.state == NetworkState::Reachable || localOnly) {
        EXPECT_TRUE(shown.isEmpty());
        return;
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(shown[0].message,
        row.state == NetworkState::Unreachable
            ? QStringLiteral(
                "We were unable to connect to the Internet.  Please check your network settings and try again.")
            : QStringLiteral("Cloud services are not configured for this installation."));
    EXPECT_EQ(shown[0].defaultButton, QStringLiteral("OK"));
}

std::vector<EntryCase> networkCheckEntryCases()
{
    const QList<QPair<std::string, CheckEntry>> entries = {{"SyncMethodPage", CheckEntry::SyncMethodPage},
        {"UpgradeMarking", CheckEntry::UpgradeMarking}, {"SyncMethodChange", CheckEntry::SyncMethodChange},
        {"PatternWindow", CheckEntry::PatternWindow}};
    const QList<QPair<std::string, NetworkState>> states = {{"Reachable", NetworkState::Reachable},
        {"Unreachable", NetworkState::Unreachable}, {"NotConfigured", NetworkState::NotConfigured}};
    std::vector<EntryCase> rows;
    for (const auto& entry : entries) {
        for (const auto& state : states)
            rows.push_back({entry.first + state.first, entry.second, state.second});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EntriesAndStates, NetworkCheckEntryPointsTest, ::testing::ValuesIn(networkCheckEntryCases()),
    [](const ::testing::TestParamInfo<EntryCase>& testCase) { return testCase.param.name; });

} // namespace
