#include "lock/TSNSyncSettingsViewController.h"

#include "SyncSettingsFixture.h"

#include "facade/UserPreferenceKeys.h"
#include "lock/SyncModeSetting.h"
#include "lock/TSNSettingsViewController.h"
#include "platform/NotificationCenter.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

namespace {

class SyncSettingsPaneTest : public SyncSettingsFixture {
protected:
    void SetUp() override
    {
        SyncSettingsFixture::SetUp();
        NotificationCenter::defaultCenter().observe(SettingsKeys::kTessarinPreferenceChangedNotification,
            &observerContext, [this](const QVariant&) { ++preferenceNotifications; });
    }

    void TearDown() override
    {
        screen.reset();
        pane.reset();
        SyncSettingsFixture::TearDown();
    }

    TSNSyncSettingsViewController& open()
    {
        pane = std::make_unique<TSNSyncSettingsViewController>();
        pane->resize(880, 620);
        pane->show();
        settle();
        return *pane;
    }

    QVariantMap currentUserEntry()
    {
        const QString user = facade().getDefaultUser();
        for (const QVariant& entry : store().valueForKey(kUser_Preference).toMap().value(kUsers).toList()) {
            if (entry.toMap().value(kUserName) == user)
                return entry.toMap();
        }
        return {};
    }

    QObject observerContext;
    int preferenceNotifications = 0;
    std::unique_ptr<TSNSyncSettingsViewController> pane;
    std::unique_ptr<TSNSettingsViewController> screen;
};

// --- Device-sync mode ---

struct ModeCase {
    std::string name;
    std::optional<int> stored;
    int tag;
    int storedAfter;
};

class SyncModeTest : public SyncSettingsPaneTest, public ::testing::WithParamInterface<ModeCase> { };

TEST_P(SyncModeTest, SelectsTheCellOfTheStoredModeAndStoresTwoWayWhenAbsent)
{
    const ModeCase& mode = GetParam();
    if (mode.stored)
        store().setValue(*mode.stored, SettingsKeys::kSelectedSyncMode);
    else
        store().removeObjectForKey(SettingsKeys::kSelectedSyncMode);
    open();
    EXPECT_EQ(pane->mSyncModeMatrix()->selectedTag(), mode.tag);
    EXPECT_EQ(store().objectForKey(SettingsKeys::kSelectedSyncMode), QVariant(mode.storedAfter));
}

INSTANTIATE_TEST_SUITE_P(Modes, SyncModeTest,
    ::testing::Values(ModeCase{"absent", std::nullopt, 2, 2}, ModeCase{"desktop_overrides", 0, 3, 0},
        ModeCase{"device_overrides", 1, 1, 1}, ModeCase{"two_way", 2, 2, 2}),
    [](const ::testing::TestParamInfo<ModeCase>& testCase) { return testCase.param.name; });

TEST_F(SyncSettingsPaneTest, ChoosingACellStoresItsModeAndTheFileIsWritten)
{
    open();
    const struct {
        int tag;
        int stored;
    } cases[] = {{3, 0}, {1, 1}, {2, 2}};
    for (const auto& each : cases) {
        pane->mSyncModeMatrix()->cellWithTag(each.tag)->click();
        EXPECT_EQ(store().objectForKey(SettingsKeys::kSelectedSyncMode), QVariant(each.stored)) << each.tag;
        // Written to the file: a fresh store on the same file reads it.
        TKUserDefaults reread;
        EXPECT_EQ(reread.objectForKey(SettingsKeys::kSelectedSyncMode), QVariant(each.stored)) << each.tag;
    }
}

TEST_F(SyncSettingsPaneTest, ASyncThatResetTheModeReselectsItsCell)
{
    store().setValue(1, SettingsKeys::kSelectedSyncMode);
    open();
    ASSERT_EQ(pane->mSyncModeMatrix()->selectedTag(), 1);
    store().setValue(0, SettingsKeys::kSelectedSyncMode);
    NotificationCenter::defaultCenter().post(SettingsKeys::kSynchCompletedNotification);
    settle();
    EXPECT_EQ(pane->mSyncModeMatrix()->selectedTag(), 3);
}

TEST_F(SyncSettingsPaneTest, TheStoredModeReadsZeroWhileAbsentAndStoresNothing)
{
    store().removeObjectForKey(SettingsKeys::kSelectedSyncMode);
    EXPECT_EQ(SyncModeSetting::syncMode(store()), 0);
    EXPECT_FALSE(store().objectForKey(SettingsKeys::kSelectedSyncMode).isValid());
}

// --- Desktop address and network changes ---

TEST_F(SyncSettingsPaneTest, ANetworkChangeRefreshesTheAddressOnlyWhileTheSyncRowIsShown)
{
    setInterfaces("10.0.0.2");
    open();
    SettingsScreenHooks::setSyncSettingsPane(pane.get());
    screen = std::make_unique<TSNSettingsViewController>();
    screen->resize(1200, 680);
    screen->show();
    const auto choose = [this](int row) {
        screen->settingsTableView()->selectionModel()->select(
            screen->settingsTableView()->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
        settle();
    };
    choose(TSNSettingsViewController::kSyncRow);
    EXPECT_EQ(pane->mipAddress()->text(), "Desktop IP Address - 10.0.0.2");
    EXPECT_TRUE(monitor.isNotifying());

    setInterfaces("192.168.1.5");
    monitor.change(ReachabilityMonitor::Status::Reachable);
    settle();
    EXPECT_EQ(pane->mipAddress()->text(), "Desktop IP Address - 192.168.1.5");

    choose(TSNSettingsViewController::kGeneralRow);
    setInterfaces("");
    monitor.change(ReachabilityMonitor::Status::NotReachable);
    settle();
    EXPECT_EQ(pane->mipAddress()->text(), "Desktop IP Address - 192.168.1.5");

    // Shown again: the address is read again, and changes are followed once more (once, not twice).
    choose(TSNSettingsViewController::kSyncRow);
    EXPECT_EQ(pane->mipAddress()->text(), "Desktop IP Address - None");
    screen.reset();
    SettingsScreenHooks::setSyncSettingsPane(nullptr);
}

// --- Automatic backup, OK and Cancel ---

TEST_F(SyncSettingsPaneTest, DaysOutsideOneToThreeSixtyFiveAreRefusedAndNothingIsStored)
{
    open();
    for (const char* days : {"0", "366", "x", "", "-3", "12x"}) {
        pane->mAutoBackupCheckmark()->setChecked(true);
        pane->mBackupDaysField()->setText(days);
        pane->atExitCheckBox()->setChecked(!pane->atExitCheckBox()->isChecked());
        const QVariant atExit = store().objectForKey(SettingsKeys::kClearClipBoardAtExit);
        EXPECT_FALSE(pane->ok()) << days;
        ASSERT_FALSE(alerts->alerts().isEmpty());
        EXPECT_EQ(alerts->alerts().last().title, "Tessarin Dadi");
        EXPECT_EQ(alerts->alerts().last().message, "Please enter an integer between 1 and 365");
        EXPECT_FALSE(facade().autoBackupEnabled()) << days;
        EXPECT_EQ(store().objectForKey(SettingsKeys::kClearClipBoardAtExit), atExit) << days;
    }
    EXPECT_EQ(preferenceNotifications, 0);
}

TEST_F(SyncSettingsPaneTest, OkStoresTheBackupAndTheFourBoxesAndAnnouncesTheChange)
{
    RecordingPoster poster;
    open();
    const QVariantMap before = currentUserEntry();
    // Stored with the home folder as "~", which must not be expanded by confirming the pane.
    ASSERT_TRUE(before.value(kDataBaseLocation).toString().startsWith("~"))
        << before.value(kDataBaseLocation).toString().toStdString();
    pane->mAutoBackupCheckmark()->setChecked(true);
    pane->mBackupDaysField()->setText("7");
    pane->atExitCheckBox()->setChecked(true);
    pane->afterTimeCheckBox()->setChecked(false);
    pane->mClearFiltersOnExitButton()->setChecked(true);
    pane->mPlaySoundOnLock()->setChecked(false);
    pane->okButton()->click();
    EXPECT_TRUE(alerts->alerts().isEmpty());
    EXPECT_TRUE(facade().autoBackupEnabled());
    EXPECT_EQ(facade().backupRepeatationDays(), 7);
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearClipBoardAtExit), QVariant(1));
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearClipBoardAfterTime), QVariant(0));
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearFiltersOnExit), QVariant(1));
    EXPECT_EQ(store().objectForKey(SettingsKeys::kPlaySoundOnLockAndUnlock), QVariant(0));
    EXPECT_EQ(preferenceNotifications, 1);
    // The locations stay as stored (no expansion of "~" or a removable disk's "%@/"), and other processes hear.
    const QVariantMap after = currentUserEntry();
    EXPECT_EQ(after.value(kDataBaseLocation), before.value(kDataBaseLocation));
    EXPECT_EQ(after.value(kBackupLocation), before.value(kBackupLocation));
    EXPECT_EQ(poster.posted, QStringList{"DefaultUserChanged"});
}

TEST_F(SyncSettingsPaneTest, TheBoxesShowWhatIsStoredSoOkChangesNothingUnseen)
{
    store().setValue(1, SettingsKeys::kClearClipBoardAfterTime);
    store().setValue(0, SettingsKeys::kClearClipBoardAtExit);
    store().setValue(1, SettingsKeys::kPlaySoundOnLockAndUnlock);
    store().setValue(0, SettingsKeys::kClearFiltersOnExit);
    open();
    pane->mBackupDaysField()->setText("3");
    ASSERT_TRUE(pane->ok());
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearClipBoardAfterTime), QVariant(1));
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearClipBoardAtExit), QVariant(0));
    EXPECT_EQ(store().objectForKey(SettingsKeys::kPlaySoundOnLockAndUnlock), QVariant(1));
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearFiltersOnExit), QVariant(0));
}

// The mailed backup goes to an account's address: a cloud user's name is one; a local user's name is not and is
// never offered as a recipient.
TEST(SyncSettingsBackupNote, NamesTheRecipientOnlyWhenTheUserIsAnAddress)
{
    const QString toAccount = TSNSyncSettingsViewController::backupNote(QStringLiteral("dan@example.com"));
    EXPECT_TRUE(toAccount.contains(QStringLiteral("sent to dan@example.com in an encrypted qRF file")));
    for (const QString& local : {QStringLiteral("Stand alone"), QStringLiteral("kim"), QString()}) {
        const QString note = TSNSyncSettingsViewController::backupNote(local);
        EXPECT_TRUE(note.contains(QStringLiteral("sent to the email address of your Tessarin Cloud account in")))
            << local.toStdString();
        if (!local.isEmpty()) {
            EXPECT_FALSE(note.contains(local)) << local.toStdString();
        }
    }
}

TEST_F(SyncSettingsPaneTest, BackupControlsFollowTheStoredChoiceAndCancelResetsTheBox)
{
    ASSERT_EQ(facade().setAutoBackup(false, 0), FacadeResult::Success);
    open();
    EXPECT_EQ(pane->mBackupDaysField()->text(), "1"); // 0 days shown as 1
    EXPECT_FALSE(pane->mAutoBackupCheckmark()->isChecked());
    EXPECT_FALSE(pane->mBackupDaysField()->isVisible());
    EXPECT_EQ(pane->mBackupNoteLabel()->text(),
        TSNSyncSettingsViewController::backupNote(
            TessarinDataBaseWrapper::userNameByRemovingStandaloneKeyFromString(facade().getDefaultUser())));

    pane->mAutoBackupCheckmark()->click();
    settle();
    EXPECT_TRUE(pane->mBackupDaysField()->isVisible());
    EXPECT_TRUE(pane->mBackupLabelOne()->isVisible());
    EXPECT_TRUE(pane->mBackupLabelTwo()->isVisible());

    pane->cancelButton()->click();
    settle();
    EXPECT_FALSE(pane->mAutoBackupCheckmark()->isChecked());
    EXPECT_FALSE(pane->mBackupDaysField()->isVisible());
    EXPECT_FALSE(facade().autoBackupEnabled());
    EXPECT_EQ(preferenceNotifications, 0);
}

// --- Offline mode ---

TEST_F(SyncSettingsPaneTest, TheOfflineBoxIsDisabledForCloudSyncButShowsTheStoredState)
{
    const struct {
        int method;
        bool offline;
        bool enabled;
    } cases[] = {{1, true, false}, {1, false, false}, {2, true, true}, {3, false, true}};
    for (const auto& each : cases) {
        setSyncMethod(each.method);
        store().setValue(each.offline, SettingsKeys::kOfflineModeEnabled);
        open();
        QCheckBox* box = pane->syncMethodChoice().offlineModeButton();
        EXPECT_EQ(box->isEnabled(), each.enabled) << each.method;
        EXPECT_EQ(box->isChecked(), each.offline) << each.method;
        EXPECT_EQ(pane->syncMethodChoice().mOfflineAlertLabel()->isVisible(), each.offline) << each.method;
        // A box that cannot be used says why, beside it and in its tip.
        QLabel* reason = pane->syncMethodChoice().offlineUnavailableLabel();
        EXPECT_EQ(reason->isVisible(), !each.enabled && !each.offline) << each.method;
        EXPECT_FALSE(box->toolTip().isEmpty()) << each.method;
        if (!each.enabled) {
            EXPECT_EQ(box->toolTip(), reason->text());
            EXPECT_TRUE(reason->text().contains(QStringLiteral("cloud sync"))) << reason->text().toStdString();
        }
        if (reason->isVisible()) {
            ASSERT_FALSE(pane->grab().isNull());
            EXPECT_FALSE(reason->geometry().intersects(box->geometry()));
            EXPECT_GE(reason->height(), reason->heightForWidth(reason->width()));
        }
    }
}

// The Wi-Fi section takes the height its content needs: no empty band between it and the no-sync button.
TEST_F(SyncSettingsPaneTest, NoEmptyBandLiesUnderTheWiFiSection)
{
    setSyncMethod(SyncMethod::kWiFiOnly);
    open();
    ASSERT_FALSE(pane->grab().isNull());
    SyncMethodChoice& choice = pane->syncMethodChoice();
    QWidget* section = choice.mSyncView();
    ASSERT_TRUE(section->isVisible());
    int contentBottom = 0;
    for (const QWidget* child : section->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            contentBottom = std::max(contentBottom, child->geometry().bottom());
    }
    const int sectionTop = section->mapTo(choice.mSyncWithCloudView(), QPoint(0, 0)).y();
    const int gap = choice.mDoNotSyncMe()->geometry().top() - (sectionTop + contentBottom);
    EXPECT_GT(gap, 0);
    EXPECT_LE(gap, 40) << "an empty band of " << gap << " px";
}

TEST_F(SyncSettingsPaneTest, TogglingOfflineStoresItAndShowsTheWarning)
{
    setSyncMethod(SyncMethod::kWiFiOnly);
    open();
    QCheckBox* box = pane->syncMethodChoice().offlineModeButton();
    box->click();
    EXPECT_EQ(store().objectForKey(SettingsKeys::kOfflineModeEnabled), QVariant(true));
    EXPECT_EQ(TKUserDefaults().objectForKey(SettingsKeys::kOfflineModeEnabled), QVariant(true));
    EXPECT_TRUE(pane->syncMethodChoice().mOfflineAlertLabel()->isVisible());
    box->click();
    EXPECT_EQ(store().objectForKey(SettingsKeys::kOfflineModeEnabled), QVariant(false));
    EXPECT_FALSE(pane->syncMethodChoice().mOfflineAlertLabel()->isVisible());
}

TEST_F(SyncSettingsPaneTest, RefreshFromAnotherThreadUpdatesTheControlsOnTheMainThread)
{
    setSyncMethod(SyncMethod::kWiFiOnly);
    open();
    ASSERT_TRUE(pane->syncMethodChoice().mSyncView()->isVisible());
    setSyncMethod(SyncMethod::kNone);
    store().setValue(0, SettingsKeys::kSelectedSyncMode);
    std::thread worker([this] { pane->refresh(); });
    worker.join();
    settle();
    EXPECT_FALSE(pane->syncMethodChoice().mSyncView()->isVisible());
    EXPECT_TRUE(pane->syncMethodChoice().mDoNotSyncMe()->isChecked());
    EXPECT_EQ(pane->mSyncModeMatrix()->selectedTag(), 3);
}

TEST_F(SyncSettingsPaneTest, TheSharedPaneIsMadeWhenTheSettingsScreenFirstShowsTheSyncRow)
{
    TSNSyncSettingsViewController::installInSettingsScreen();
    SettingsScreenHooks::SyncSettingsPane* hook = SettingsScreenHooks::sharedOptionsWindowController();
    ASSERT_NE(hook, nullptr);
    hook->removeReachabilityNotificaion();
    QWidget* view = hook->view();
    EXPECT_EQ(view, &TSNSyncSettingsViewController::sharedOptionsWindowController());
    EXPECT_EQ(hook->view(), view);
    SettingsScreenHooks::setSyncSettingsPane(nullptr);
    delete &TSNSyncSettingsViewController::sharedOptionsWindowController();
}

} // namespace
