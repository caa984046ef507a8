// Switching the signed-in user through the per-user command (userChanged).
#include "ControllerFixture.h"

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
class SwitchLockFlow : public RecordingLockFlow {
public:
    using RecordingLockFlow::RecordingLockFlow;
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
        return RecordingLockFlow::showLockPanel(userName);
    }
};

class UserSwitchTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData(kFirstPassword);
        first = facade().getDefaultUser();
        facade().createCloudSyncUser();
        setDistributedNotificationPoster(&poster);
    }
    void TearDown() override
    {
        setDistributedNotificationPoster(nullptr);
        ControllerFixture::TearDown();
    }

    // A second user holding one record of its own, under its own password (none: no password); the first user is
    // current and unlocked again afterwards.
    void addSecondUser(const std::optional<QString>& password)
    {
        ASSERT_EQ(facade().addUser(QStringLiteral("Sam")), FacadeResult::Success);
        for (const QString& name : facade().getUsers()) {
            if (name != first)
                second = name;
        }
        ASSERT_FALSE(second.isEmpty());
        ASSERT_EQ(facade().setCurrentUser(second), FacadeResult::Success);
        QVariantMap record = data->storedRecord(GuiFixture::recordTitles().first());
        record.remove(QStringLiteral("RecordUniqueID"));
        record.insert(QStringLiteral("Field 1"), kSecondUsersRecord);
        (void)facade().addNewItem(record);
        ASSERT_EQ(facade().setSelectedCategory(GuiFixture::kPersonalUID), FacadeResult::Success);
        if (password)
            ASSERT_EQ(facade().storePassword(*password), FacadeResult::Success);
        ASSERT_EQ(facade().setCurrentUser(first), FacadeResult::Success);
        ASSERT_TRUE(facade().decryptWrapperWithPassword(kFirstPassword));
        poster.posted.clear();
    }

    RecordingController& shownController()
    {
        lockFlowMaker = [this](LockFlowHost& host) {
            return std::unique_ptr<LockFlow>(std::make_unique<SwitchLockFlow>(host, forcedPassword));
        };
        RecordingController& controller = makeShownController();
        controller.lockFlow().setMPassword(kFirstPassword);
        controller.setRecentSearches({QStringLiteral("bank")});
        steps.clear();
        return controller;
    }

    static SwitchLockFlow& flow(RecordingController& controller)
    {
        return static_cast<SwitchLockFlow&>(controller.lockFlow());
    }

    QStringList titles()
    {
        QStringList found;
        for (const QVariant& item : facade().mItems())
            found << item.toMap().value(QStringLiteral("Field 1")).toString();
        return found;
    }

    // What every switch ends with, for the user now current.
    void expectFinishedFor(RecordingController& controller, const QString& user)
    {
        EXPECT_EQ(facade().getDefaultUser(), user);
        EXPECT_EQ(
            controller.lockFlow().lockPanel().findChild<QPushButton*>(QStringLiteral("mLockPanelQuitButton"))->text(),
            QStringLiteral("Quit"));
        EXPECT_EQ(flow(controller).quitTitleWhileShown, QStringLiteral("Cancel"));
        EXPECT_EQ(controller.lockFlow().lockPanel().selectedUserTitle(), user);
        EXPECT_TRUE(store().hasSyncUser(user));
        for (const char* step : {"clearTmpFiles", "cancelAllOperations", "showExpiredReminders", "hideSyncButton",
                 "upgradeSetiingForCloudServices", "authenticateUser"})
            EXPECT_TRUE(steps.contains(QLatin1String(step))) << step;
        EXPECT_LT(indexOfStep("clearTmpFiles"), indexOfStep("showLockPanel"));
        EXPECT_LT(indexOfStep("showLockPanel"), indexOfStep("authenticateUser"));
        EXPECT_TRUE(controller.mainWindow()->isVisible());
    }

    RecordingPoster poster;
    QString first;
    QString second;
};

TEST_F(UserSwitchTest, AnUnlockedSwitchOpensTheUsersRecordsWithTheVerifiedPassword)
{
    addSecondUser(kSecondPassword);
    RecordingController& controller = shownController();
    lockPanelAnswer = kSecondPassword;
    // No Secret Service: no keychain copy can be read back, and the verified password still opens the records.
    secrets.reachable = false;

    controller.userChanged(QVariant(second));
    expectFinishedFor(controller, second);
    EXPECT_EQ(flow(controller).shownFor, second);
    EXPECT_EQ(flow(controller).popupWhileShown, second);
    EXPECT_EQ(poster.posted, QStringList({kDefaultUserChangedNotification}));
    EXPECT_EQ(titles(), QStringList({kSecondUsersRecord}));
    EXPECT_EQ(controller.lockFlow().session().mPassword(), kSecondPassword);
    // The user's stored selection, its name in the lock panel's pop-up, its own (empty) recent searches.
    EXPECT_EQ(controller.recordBrowser().filteredCategoryID(), GuiFixture::kPersonalUID);
    EXPECT_EQ(controller.lockFlow().lockPanel().selectedUserTitle(), second);
    EXPECT_TRUE(controller.recentSearches().isEmpty());
    EXPECT_TRUE(controller.mainWindow()->windowTitle().endsWith(QStringLiteral("Sam")));
    // A user with a master password has its account checked.
    EXPECT_GT(indexOfStep("saveUserCloudSyncStatusForEmailId"), indexOfStep("showLockPanel"));
}

TEST_F(UserSwitchTest, ACancelledSwitchFinishesForTheRemainingUser)
{
    addSecondUser(kSecondPassword);
    RecordingController& controller = shownController();
    // The person presses the panel's Cancel.
    lockPanelAnswer.reset();
    soon([&controller] {
        controller.lockFlow().lockPanel().findChild<QPushButton*>(QStringLiteral("mLockPanelQuitButton"))->click();
    });

    controller.userChanged(QVariant(second));
    expectFinishedFor(controller, first);
    EXPECT_FALSE(controller.isTerminating());
    EXPECT_EQ(leaves, 0);
    EXPECT_TRUE(poster.posted.isEmpty());
    EXPECT_EQ(titles(), GuiFixture::recordTitles());
    EXPECT_EQ(controller.lockFlow().session().mPassword(), kFirstPassword);
    // The leaving user's searches were kept and come back.
    EXPECT_EQ(controller.recentSearches(), QVariantList({QStringLiteral("bank")}));
}

TEST_F(UserSwitchTest, AUserWithoutMasterPasswordIsNotYetKnownToTheService)
{
    addSecondUser(std::nullopt);
    RecordingController& controller = shownController();
    flow(controller).panelAnswer = true;
    controller.lockFlow().setMPassword(QString());

    controller.userChanged(QVariant(second));
    expectFinishedFor(controller, second);
    EXPECT_EQ(store().getSyncObjectForKey(CloudKeys::kUserSubscriptionStatus, second).toInt(), 100);
    EXPECT_EQ(countOfStep("saveUserCloudSyncStatusForEmailId"), 0);
    EXPECT_EQ(titles(), QStringList({kSecondUsersRecord}));
}

} // namespace
