#include "CloudInstallationReset.h"
#include "ControllerFixture.h"

#include "app/CloudInstallation.h"
#include "app/LaterCommands.h"
#include "app/ScreenFactory.h"
#include "app/TSNBackupViewController.h"
#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/TSNRequestManager.h"
#include "facade/CloudHooks.h"
#include "lock/SettingsScreenHooks.h"

#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class CloudInstallationTest : public ControllerFixture {
protected:
    void TearDown() override
    {
        uninstallCloudForTesting();
        ControllerFixture::TearDown();
    }
};

TEST_F(CloudInstallationTest, TheRequestManagerFilesAnswersAndTellsTheFacadeTheLastSyncTime)
{
    useFixtureData();
    const QString user = facade().getDefaultUser();
    facade().createCloudSyncUserWithEmailId(user);
    store().setSyncValue(qint64(1700000077), CloudKeys::kLastUpdatedTimestamp, user);
    installCloud(makeController());
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    EXPECT_EQ(CloudAnswerSink::shared(), &manager);
    ASSERT_NE(CloudLocalUsers::installed(), nullptr);
    EXPECT_EQ(CloudLocalUsers::installed()->defaultUser(), user);

    // The facade's question is answered from what the manager last read, without reading the store itself.
    EXPECT_EQ(manager.getLastSyncTime(), 1700000077);
    EXPECT_EQ(CloudHooks::getLastSyncTime(), 1700000077);

    // The download goes to the manager, which returns at once.
    const int downloads = manager.downloadRequests();
    CloudHooks::downloadSyncData();
    EXPECT_EQ(manager.downloadRequests(), downloads + 1);
}

// The backups screen replaces the row's empty page; each later visit loads the list again.
TEST_F(CloudInstallationTest, TheBackupsScreenIsMadeOnceAndLoadsAgainOnEachVisit)
{
    useFixtureData();
    RecordingController& controller = makeController();
    installCloud(controller);
    ScreenFactory& screens = controller.screenFactory();
    ASSERT_TRUE(screens.isInstalled(ScreenFactory::Screen::Backups));
    reachability.change(ReachabilityMonitor::Status::NotReachable);
    bool made = false;
    std::unique_ptr<QWidget> page(
        &screens.screenForShowing(ScreenFactory::Screen::Backups, QStringLiteral("Tessarin Backup"), &made));
    auto* screen = qobject_cast<TSNBackupViewController*>(page.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(made);
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_EQ(messages(), QStringList{TSNBackupViewController::kOfflineView});
    EXPECT_EQ(&screens.screenForShowing(ScreenFactory::Screen::Backups, QStringLiteral("Tessarin Backup"), &made),
        page.get());
    EXPECT_FALSE(made);
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_EQ(messages(), (QStringList{TSNBackupViewController::kOfflineView, TSNBackupViewController::kOfflineView}));
}

// The mail relay goes through the form poster while a service is configured; each mail's outcome reaches its own
// caller, and the options' mailed backup is offered only then.
TEST_F(CloudInstallationTest, TheMailRelayFollowsTheServiceSettings)
{
    useFixtureData();
    installCloud(makeController());
    MailRelay* relay = LaterCommands::mailRelay().get();
    ASSERT_NE(relay, nullptr);
    EXPECT_TRUE(relay->isConfigured());
    EXPECT_TRUE(SettingsScreenHooks::canMailBackups());

    CloudSettings::setForTesting(CloudSettings());
    EXPECT_FALSE(relay->isConfigured());
    EXPECT_FALSE(SettingsScreenHooks::canMailBackups());
    QList<int> outcomes;
    for (int i = 0; i < 2; ++i) {
        relay->sendMail(QStringLiteral("me@example.com"), QStringLiteral("you@example.com"), QStringLiteral("S"),
            QStringLiteral("T"), QString(), [&outcomes, i](bool sent) { outcomes << (sent ? 100 + i : i); });
    }
    EXPECT_TRUE(outcomes.isEmpty()) << "reported before the call returned";
    EXPECT_TRUE(QTest::qWaitFor([&outcomes] { return outcomes.size() == 2; }, 2000));
    EXPECT_EQ(outcomes, (QList<int>{0, 1}));
}

} // namespace

namespace {

TEST_F(CloudInstallationTest, AnIconTheUserAddsIsCopiedForUploadAndItsUploadAskedFor)
{
    useFixtureData();
    installCloud(makeController());
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    const int asked = manager.customIconUploadRequests();
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    const QString path = homePath("picture.png");
    ASSERT_TRUE(picture.save(path, "PNG"));

    facade().addCustomIconsFromImages({path});
    const QString waiting = QDir(facade().pathToCustomCloudSyncIconFolder()).filePath("10001.png");
    ASSERT_TRUE(QFileInfo::exists(waiting));
    QFile copy(waiting);
    QFile icon(QDir(facade().pathToCustomIconFolder()).filePath("10001.png"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && icon.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), icon.readAll());
    EXPECT_EQ(manager.customIconUploadRequests(), asked + 1);
}

} // namespace
