// Switching the signed-in user (the flow's logoutUser, the controller's userChanged); the window's side of a switch is
// the host's (LockFlowHostingTest).
#include "LockFlow/LockFlowFixture.h"
#include "LockFlow/SecondUser.h"

#include "cloud/CloudPreferenceKeys.h"
#include "facade/DistributedNotificationPoster.h"
#include "facade/UserPreferenceKeys.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kFirstPassword = QStringLiteral("first-pass 1");
const QString kSecondPassword = QStringLiteral("second-pass 2");
const QString kSecondUsersRecord = QStringLiteral("Only the second user's");

class RecordingPoster : public DistributedNotificationPoster {
public:
    void postDistributedNotification(const QString& name) override { posted << name; }
    QStringList posted;
};

// Notes how the lock panel is asked for, and can stand in for it.
class SwitchLockFlow : public LockFlow {
public:
    using LockFlow::LockFlow;
    // None: the real panel runs (answered by the fixture).
    std::optional<bool> panelAnswer;
    QString quitTitleWhileShown;
    QString popupWhileShown;
    QString shownFor;
    bool showLockPanel(const QString& userName) override
    {
        shownFor = userName;
        if (auto* quit = lockPanel().findChild<QPushButton*>(QStringLiteral("mLockPanelQuitButton")))
            quitTitleWhileShown = quit->text();
        popupWhileShown = lockPanel().selectedUserTitle();
        if (panelAnswer) {
            host().noteStep(QStringLiteral("showLockPanel"));
            return *panelAnswer;
        }
        return LockFlow::showLockPanel(userName);
    }
};

class UserSwitchTest : public LockFlowFixture {
protected:
    void SetUp() override
    {
        LockFlowFixture::SetUp();
        useFixtureData(kFirstPassword);
        first = facade().getDefaultUser();
        facade().createCloudSyncUser();
        setDistributedNotificationPoster(&poster);
    }
    void TearDown() override
    {
        setDistributedNotificationPoster(nullptr);
        LockFlowFixture::TearDown();
    }

    // A second user holding one record of its own, under its own password (none: no password); the first user is
    // current and unlocked again afterwards.
    void addSecondUser(const std::optional<QString>& password)
    {
        ::addSecondUser(*data, first, kFirstPassword, password, kSecondUsersRecord, second);
        poster.posted.clear();
    }

    // The flow with its lock panel made, unlocked for the first user.
    SwitchLockFlow& switchFlow()
    {
        SwitchLockFlow& made = makeFlow<SwitchLockFlow>();
        made.createLockPanelTabView();
        made.initializePasswordPanel();
        made.setMPassword(kFirstPassword);
        steps().clear();
        return made;
    }

    QStringList titles()
    {
        QStringList found;
        for (const QVariant& item : facade().mItems())
            found << item.toMap().value(QStringLiteral("Field 1")).toString();
        return found;
    }

    // What every switch ends with, for the user now current. The host's window steps: the leaving user's state kept and
    // the clear copies removed before the panel, the user now current entered, the main window shown last.
    void expectFinishedFor(SwitchLockFlow& flow, const QString& user)
    {
        EXPECT_EQ(facade().getDefaultUser(), user);
        EXPECT_EQ(flow.lockPanel().findChild<QPushButton*>(QStringLiteral("mLockPanelQuitButton"))->text(),
            QStringLiteral("Quit"));
        EXPECT_EQ(flow.quitTitleWhileShown, QStringLiteral("Cancel"));
        EXPECT_EQ(flow.lockPanel().selectedUserTitle(), user);
        EXPECT_TRUE(store().hasSyncUser(user));
        for (const char* step : {"leaveUser", "cancelAllOperations", "enterUser", "hideSyncButton",
                 "upgradeSetiingForCloudServices", "authenticateUser"})
            EXPECT_TRUE(steps().contains(QLatin1String(step))) << step;
        EXPECT_TRUE(recordedInOrder("leaveUser", "showLockPanel"));
        EXPECT_TRUE(recordedInOrder("showLockPanel", "enterUser"));
        EXPECT_TRUE(recordedInOrder("showLockPanel", "authenticateUser"));
        ASSERT_FALSE(steps().isEmpty());
        EXPECT_EQ(steps().last(), QStringLiteral("showMainWindow"));
    }

    RecordingPoster poster;
    QString first;
    QString second;
};

TEST_F(UserSwitchTest, AnUnlockedSwitchOpensTheUsersRecordsWithTheVerifiedPassword)
{
    addSecondUser(kSecondPassword);
    SwitchLockFlow& flow = switchFlow();
    lockPanelAnswer = kSecondPassword;
    // No Secret Service: no keychain copy can be read back, and the verified password still opens the records.
    secrets.reachable = false;

    flow.logoutUser(QVariant(second));
    expectFinishedFor(flow, second);
    EXPECT_EQ(flow.shownFor, second);
    EXPECT_EQ(flow.popupWhileShown, second);
    EXPECT_EQ(poster.posted, QStringList({kDefaultUserChangedNotification}));
    EXPECT_EQ(titles(), QStringList({kSecondUsersRecord}));
    EXPECT_EQ(flow.session().mPassword(), kSecondPassword);
    // The user's name in the lock panel's pop-up; the window shows the switched user's records, filters and title
    // before the user is entered (its own recent searches).
    EXPECT_EQ(flow.lockPanel().selectedUserTitle(), second);
    EXPECT_EQ(countOfStep("showSwitchedUser"), 1);
    EXPECT_TRUE(recordedInOrder("showLockPanel", "showSwitchedUser"));
    EXPECT_TRUE(recordedInOrder("showSwitchedUser", "enterUser"));
    // A user with a master password has its account checked.
    EXPECT_GT(indexOfStep("saveUserCloudSyncStatusForEmailId"), indexOfStep("showLockPanel"));
}

TEST_F(UserSwitchTest, ACancelledSwitchFinishesForTheRemainingUser)
{
    addSecondUser(kSecondPassword);
    SwitchLockFlow& flow = switchFlow();
    // The person presses the panel's Cancel.
    lockPanelAnswer.reset();
    soon([&flow] { flow.lockPanel().findChild<QPushButton*>(QStringLiteral("mLockPanelQuitButton"))->click(); });

    flow.logoutUser(QVariant(second));
    expectFinishedFor(flow, first);
    EXPECT_FALSE(host->terminating);
    EXPECT_EQ(quits(), 0);
    EXPECT_TRUE(poster.posted.isEmpty());
    EXPECT_EQ(titles(), GuiFixture::recordTitles());
    EXPECT_EQ(flow.session().mPassword(), kFirstPassword);
    // The leaving user's window state was kept and is entered again; nothing of the other user was shown.
    EXPECT_EQ(countOfStep("showSwitchedUser"), 0);
}

TEST_F(UserSwitchTest, AUserWithoutMasterPasswordIsNotYetKnownToTheService)
{
    addSecondUser(std::nullopt);
    SwitchLockFlow& flow = switchFlow();
    flow.panelAnswer = true;
    flow.setMPassword(QString());

    flow.logoutUser(QVariant(second));
    expectFinishedFor(flow, second);
    EXPECT_EQ(store().getSyncObjectForKey(CloudKeys::kUserSubscriptionStatus, second).toInt(), 100);
    EXPECT_EQ(countOfStep("saveUserCloudSyncStatusForEmailId"), 0);
    EXPECT_EQ(titles(), QStringList({kSecondUsersRecord}));
}

} // namespace
