#include "app/ApplicationHooks.h"
#include "app/TKEventLoggerWindowController.h"

#include "facade/ShellHooks.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/SyncModeSetting.h"
#include "lock/TSNSyncSettingsViewController.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "support/FakeClock.h"
#include "support/GuiFixture.h"
#include "support/PrivateSessionBus.h"
#include "support/TempHomeFixture.h"
#include "widgets/QtAlertPresenter.h"
#include "widgets/STToast.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>

namespace {

// The application's hooks as installed at start-up, on a facade with six records.
class ApplicationHooksTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        TKEventLoggerWindowController::Options options;
        options.logFilePath = homePath("Documents/Tessarin/TessarinLogFile.plist");
        options.defaultUser = [] { return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser(); };
        m_log = std::make_unique<TKEventLoggerWindowController>(options);
        ShellHooks::setEventLogHook(m_log.get());
        m_fixture = std::make_unique<GuiFixture>();
    }

    void TearDown() override
    {
        m_fixture.reset();
        ShellHooks::setEventLogHook(nullptr);
        setDistributedNotificationPoster(nullptr);
        m_log.reset();
        TempHomeFixture::TearDown();
    }

    QStringList loggedEvents() const
    {
        QStringList events;
        for (const QVariant& entry : m_log->logArrary())
            events << entry.toMap().value("Event").toString() + ": " + entry.toMap().value("Description").toString();
        return events;
    }

    static void waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    FakeClockScheduler m_time;
    std::unique_ptr<TKEventLoggerWindowController> m_log;
    std::unique_ptr<GuiFixture> m_fixture;
};

TEST_F(ApplicationHooksTest, AFacadeRecordChangeLandsInTheEventLog)
{
    TessarinDataBaseWrapper& facade = m_fixture->wrapper();
    const qsizetype before = m_log->logArrary().size();
    ASSERT_EQ(facade.removeItemAtIndex(0), FacadeResult::Success);
    const QStringList events = loggedEvents().mid(before);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first(), "Delete Record: Bank portal");
    EXPECT_EQ(m_log->logArrary().last().toMap().value("User").toString(), facade.getDefaultUser());
}

TEST_F(ApplicationHooksTest, DefaultUserChangedReachesAListenerOnTheSessionBus)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon could not be started";
    DistributedNotifier listener(bus.connect("listener"));
    ASSERT_TRUE(listener.listen());
    QStringList received;
    QObject::connect(&listener, &DistributedNotifier::received, [&](const QString& name) { received << name; });
    SessionBusPoster poster(bus.connect("application"));
    setDistributedNotificationPoster(&poster);

    ASSERT_EQ(m_fixture->wrapper().storePassword("new master password"), FacadeResult::Success);
    waitFor([&] { return received.contains(kDefaultUserChangedNotification); });
    EXPECT_TRUE(received.contains(kDefaultUserChangedNotification)) << received.join(", ").toStdString();
}

TEST_F(ApplicationHooksTest, TheCloudClientsMessagesShowInTheToastFromAnyThread)
{
    // A toast an earlier test left on screen must not stand in for this one.
    STToast& toast = STToast::sharedObject();
    toast.dismiss();
    ToastCloudNotices notices;
    std::thread worker(
        [&notices] { notices.showToast(QStringLiteral("Failed to process the request please try again.")); });
    worker.join();
    waitFor([&toast] { return toast.textField() != nullptr && toast.window()->isVisible(); });
    ASSERT_NE(toast.textField(), nullptr);
    EXPECT_EQ(toast.textField()->text(), QStringLiteral("Failed to process the request please try again."));
    EXPECT_EQ(toast.lastDisplayThread(), QThread::currentThread());
    toast.dismiss();
}

TEST_F(ApplicationHooksTest, ASyncSettingsRefreshAskedFromAWorkerRunsOnTheMainThread)
{
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    store.setValue(2, SettingsKeys::kSelectedSyncMode);
    TSNSyncSettingsViewController& pane = TSNSyncSettingsViewController::sharedOptionsWindowController();
    pane.refresh();
    waitFor([&pane] { return pane.mSyncModeMatrix()->selectedTag() == 2; });
    store.setValue(1, SettingsKeys::kSelectedSyncMode);
    ToastCloudNotices notices;
    std::thread worker([&notices] { notices.refreshSyncSettings(); });
    worker.join();
    waitFor([&pane] { return pane.mSyncModeMatrix()->selectedTag() == 1; });
    EXPECT_EQ(pane.mSyncModeMatrix()->selectedTag(), 1);
}

TEST_F(ApplicationHooksTest, WithoutABusPostingDoesNothing)
{
    SessionBusPoster poster(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"));
    setDistributedNotificationPoster(&poster);
    EXPECT_EQ(m_fixture->wrapper().storePassword("new master password"), FacadeResult::Success);
    setDistributedNotificationPoster(nullptr);
    QDBusConnection::disconnectFromBus("none");
}

// The preference store's start-up alert, from the model layer, reaches the Qt panel; the store then ends the
// process, so this runs in a child process.
TEST(ApplicationHooksAlert, TheModelLayersAlertReachesTheQtPanel)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FakeClockScheduler time;
            setAlertPresenter(&QtAlertPresenter::shared());
            QTimer::singleShot(0, [] {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<AlertDialog*>(widget); dialog && dialog->isVisible()) {
                        std::fprintf(
                            stderr, "panel: %s\n", qPrintable(dialog->findChild<QLabel*>("messageLabel")->text()));
                        QTest::mouseClick(dialog->findChild<QPushButton*>("defaultButton"), Qt::LeftButton);
                    }
            });
            TKUserDefaults::StartupProbes probes;
            probes.applicationFolder = QStringLiteral("/tmp");
            probes.isOnRemovableVolume = [](const QString&) { return true; };
            probes.isWritableFolder = [](const QString&) { return false; };
            TKUserDefaults store(probes);
        },
        testing::ExitedWithCode(TKUserDefaults::kExitUnwritableRemovableDisk),
        "panel: Installed Disk doesn't have write permission");
}

} // namespace
