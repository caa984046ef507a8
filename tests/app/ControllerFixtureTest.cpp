// The application tests' data: what a test makes last is what the shared preference store and facade answer, also
// when it takes the place of data made before in the same test (rows of a table do that).
#include "ControllerFixture.h"

#include "lock/TKOptionsWindowController.h"
#include "model/SettingsKeys.h"

#include <gtest/gtest.h>

namespace {

struct DataSwapCase {
    const char* name;
    bool firstInstallationOnly;
    bool secondInstallationOnly;
};

void PrintTo(const DataSwapCase& row, std::ostream* os)
{
    *os << row.name;
}

class ControllerFixtureDataTest : public ControllerFixture, public ::testing::WithParamInterface<DataSwapCase> {
protected:
    void useData(bool installationOnly)
    {
        if (installationOnly)
            useInstalledData();
        else
            useFixtureData();
    }
};

// The earlier data's end takes nothing of the later data's away: neither its place as the shared store and facade,
// nor the facade's answers to the store about the current user.
TEST_P(ControllerFixtureDataTest, TheSharedStoreAndFacadeAreThoseOfTheDataMadeLast)
{
    const DataSwapCase& row = GetParam();
    useData(row.firstInstallationOnly);
    useData(row.secondInstallationOnly);

    EXPECT_EQ(&store(), &data->store());
    EXPECT_EQ(&facade(), &data->wrapper());
    // A setting of the current user's, stored without naming the user, goes through the facade's answer.
    chooseSyncMethod(SyncMethod::kWiFiOnly);
    EXPECT_EQ(store().getSyncObjectForKey(SettingsKeys::kSyncMethod), QVariant(SyncMethod::kWiFiOnly));
    EXPECT_TRUE(store().synchronize());
}

INSTANTIATE_TEST_SUITE_P(Data, ControllerFixtureDataTest,
    ::testing::Values(DataSwapCase{"records_after_records", false, false},
        DataSwapCase{"records_after_installation", true, false},
        DataSwapCase{"installation_after_records", false, true},
        DataSwapCase{"installation_after_installation", true, true}),
    [](const ::testing::TestParamInfo<DataSwapCase>& testCase) { return std::string(testCase.param.name); });

} // namespace

// Work queued for the application object (by the options window, which lives as long as the process) runs within
// the test that queued it: left waiting, the next test's event loop would carry it out against that test's
// controller, which then opens the device listeners while its lock panel is up.
TEST_F(ControllerFixture, WorkATestQueuedForTheMainThreadNeverReachesTheNextTestsController)
{
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& earlier = makeController();
    (void)TKOptionsWindowController::sharedOptionsWindowController();
    earlier.cloudAccount().upgradeSetiingForCloudServices(1);

    // The next test begins before the event loop turned.
    TearDown();
    SetUp();
    steps.clear();
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    makeController();
    QCoreApplication::processEvents();
    EXPECT_FALSE(steps.contains(QStringLiteral("listenForDevicesAsChosen")));
}
