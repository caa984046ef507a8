#include "DeviceSyncFixture.h"

#include "app/PasswordPanelKeys.h"
#include "lock/SyncLockPanel.h"
#include "lock/SyncProgressPanel.h"
#include "lock/TSNPatternView.h"
#include "platform/Paths.h"
#include "support/PatternDrawing.h"
#include "support/XmlDbBuilder.h"
#include "sync/TSNBBDataBase.h"
#include "widgets/ModalSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace PasswordPanelKeys;

namespace {

class SyncPasswordPanelTest : public DeviceSyncFixture {
protected:
    void SetUp() override
    {
        DeviceSyncFixture::SetUp();
        useFixtureData();
        makeDeviceSync();
        TessarinDataBaseWrapper::clearSyncPassword();
    }

    void TearDown() override
    {
        TessarinDataBaseWrapper::clearSyncPassword();
        DeviceSyncFixture::TearDown();
    }

    SyncLockPanel& panel() { return deviceSync().syncLockPanel(); }

    // A synchroniser's thread asks (by default DeviceSync directly); `answer` runs on the main thread once the
    // panel is up. Afterwards the progress panel comes back: the test notes whether the answer reaches the thread
    // while it is up, and takes it down.
    int askFromWorker(const std::function<void()>& answer, std::function<int()> ask = {})
    {
        if (!ask)
            ask = [this] { return deviceSync().showSyncPasswordPanelForNewUser(); };
        std::atomic<bool> answered{false};
        int response = 0;
        std::thread worker([&] {
            response = ask();
            answered = true;
        });
        bool panelAnswered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!panelAnswered && panel().isVisible()) {
                panelAnswered = true;
                answer();
            }
            SyncProgressPanel& progress = deviceSync().syncProgressPanel();
            if (progress.isVisible() && progressShown == 0) {
                ++progressShown;
                // The asking thread has its answer while the progress panel is up: nothing it waits for runs
                // inside the progress panel's session.
                QElapsedTimer spin;
                spin.start();
                while (!answered && spin.elapsed() < 5000)
                    QThread::msleep(2);
                answerReachedCallerFirst = answered.load();
                clock.advance(1000);
                deviceSync().dismissSyncProgresssss();
                progressDismissed = !progress.isVisible() && !progress.isAnimating();
            }
        });
        poll.start(5);
        QElapsedTimer waited;
        waited.start();
        while ((!answered || progressShown == 0) && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        worker.join();
        return response;
    }

    int progressShown = 0;
    bool answerReachedCallerFirst = false;
    bool progressDismissed = false;
};

TEST_F(SyncPasswordPanelTest, OKAnswersTheStopResponseWithTheTypedPassword)
{
    const int response = askFromWorker([this] {
        QTest::keyClicks(panel().passwordField(), QStringLiteral("Other-Side-9"));
        panel().okButton()->click();
    });
    EXPECT_EQ(response, ModalSession::kModalResponseStop);
    EXPECT_EQ(TessarinDataBaseWrapper::passwordForSync(), std::optional<QString>(QStringLiteral("Other-Side-9")));
    EXPECT_TRUE(panel().passwordField()->text().isEmpty());
    EXPECT_EQ(progressShown, 1);
    EXPECT_TRUE(answerReachedCallerFirst);
    EXPECT_TRUE(progressDismissed);
    EXPECT_TRUE(steps.contains(QStringLiteral("updateSyncProgressStatus")));
    EXPECT_TRUE(steps.contains(QStringLiteral("updateUI")));
    EXPECT_EQ(ModalSession::depth(), 0);
}

TEST_F(SyncPasswordPanelTest, AHandheldFileOfAnotherUserIsCheckedThroughTheInstalledDeviceSync)
{
    ASSERT_EQ(SyncUi::installed(), static_cast<SyncUiHooks*>(&deviceSync()));
    session.setPassword(QStringLiteral("master"));
    EXPECT_EQ(SyncUi::mPassword(), QStringLiteral("master"));

    XmlDbBuilder file;
    file.userMailId = QStringLiteral("Someone else");
    file.password = QStringLiteral("Other-Side-9");
    file.items.push_back(XmlDbBuilder::category(QStringLiteral("C1"), QStringLiteral("Enciphered")));
    ASSERT_TRUE(file.write(TSNBBDataBase::databasePath()));
    TSNBBDataBase db;
    int opened = -1;
    askFromWorker(
        [this] {
            QTest::keyClicks(panel().passwordField(), QStringLiteral("Other-Side-9"));
            panel().okButton()->click();
        },
        [&] {
            opened = db.initDataBaseWithPath(TSNBBDataBase::databasePath());
            return opened;
        });
    ASSERT_EQ(opened, TSNBBDataBase::kDone);
    EXPECT_TRUE(db.isSyncPassworValid());
    EXPECT_EQ(db.categories().value(0).toMap().value(QStringLiteral("Name")).toString(), QStringLiteral("Enciphered"));
}

// The master password is asked of the session when a sync needs it: once the session ends, neither what a sync asks
// of the application, the facade's sync slot nor the writer of a handheld's merged file answers it, and its one copy
// was wiped.
TEST_F(SyncPasswordPanelTest, AfterTheSessionEndsNoSyncRoadAnswersThePassword)
{
    session.unlock(facade().getDefaultUser(), QStringLiteral("master"));
    TessarinDataBaseWrapper::followSessionPasswordForSync();
    ASSERT_EQ(SyncUi::mPassword(), QStringLiteral("master"));
    ASSERT_EQ(TessarinDataBaseWrapper::passwordForSync(), std::optional<QString>(QStringLiteral("master")));
    // A handheld's merged file written under the sync password during the session; its database keeps the writer.
    TSNBBDataBase handheld;
    handheld.setPasswordInfo({{QStringLiteral("PasswordCrib"), QStringLiteral("accepted")}});
    const QVariantMap content{{QStringLiteral("Categories"),
        QVariantList{QVariantMap{
            {QStringLiteral("UID"), QStringLiteral("C1")}, {QStringLiteral("Name"), QStringLiteral("Enciphered")}}}}};
    ASSERT_EQ(handheld.writeNewDatabase(content), TSNBBDataBase::kDone);
    ASSERT_NE(handheld.xmlParser(), nullptr);
    QFile written(TSNBBDataBase::databasePath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains("Enciphered"));
    const int wipesBefore = session.wipes();

    session.clear();

    EXPECT_TRUE(SyncUi::mPassword().isEmpty());
    EXPECT_TRUE(deviceSync().mPassword().isEmpty());
    EXPECT_EQ(TessarinDataBaseWrapper::passwordForSync(), std::nullopt);
    EXPECT_TRUE(handheld.xmlParser()->passwordString().isEmpty());
    EXPECT_EQ(session.wipes() - wipesBefore, 1);
}

TEST_F(SyncPasswordPanelTest, QuitAnswersTheAbortResponseAndKeepsNoPassword)
{
    TessarinDataBaseWrapper::savePasswordForSync(QStringLiteral("earlier"));
    const int response = askFromWorker([this] {
        QTest::keyClicks(panel().passwordField(), QStringLiteral("typed"));
        panel().quitButton()->click();
    });
    EXPECT_EQ(response, ModalSession::kModalResponseAbort);
    EXPECT_EQ(TessarinDataBaseWrapper::passwordForSync(), std::optional<QString>(QStringLiteral("earlier")));
}

TEST_F(SyncPasswordPanelTest, ADrawnPatternIsSubmittedAtOnce)
{
    store().setValue(kLastSyncTypePattern, kLastSyncPasswordType);
    bool patternShown = false;
    const int response = askFromWorker([&] {
        patternShown = panel().tabView()->currentIndex() == SyncLockPanel::kPatternTab && panel().height() == 552;
        auto* grid = panel().tabView()->widget(SyncLockPanel::kPatternTab)->findChild<TSNPatternView*>();
        ASSERT_NE(grid, nullptr);
        drawOnGrid(*grid, {1, 2, 3, 5});
    });
    EXPECT_TRUE(patternShown);
    EXPECT_EQ(response, ModalSession::kModalResponseStop);
    EXPECT_EQ(TessarinDataBaseWrapper::passwordForSync(), std::optional<QString>(QStringLiteral("1235")));
}

TEST_F(SyncPasswordPanelTest, WithoutALastTypeTheKeyboardIsShownAndSwitchingStoresEachType)
{
    store().removeObjectForKey(kLastSyncPasswordType);
    QList<std::pair<int, int>> seen; // (height, stored type) after opening and after each switch
    int tabAtOpening = -1;
    askFromWorker([&] {
        tabAtOpening = panel().tabView()->currentIndex();
        seen << std::pair{panel().height(), store().objectForKey(kLastSyncPasswordType).toInt()};
        panel().switchButton()->click();
        seen << std::pair{panel().height(), store().objectForKey(kLastSyncPasswordType).toInt()};
        EXPECT_EQ(panel().switchButton()->text(), QStringLiteral("Keyboard"));
        panel().switchButton()->click();
        seen << std::pair{panel().height(), store().objectForKey(kLastSyncPasswordType).toInt()};
        EXPECT_EQ(panel().switchButton()->text(), QStringLiteral("Pattern"));
        panel().quitButton()->click();
    });
    EXPECT_EQ(tabAtOpening, SyncLockPanel::kKeyboardTab);
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{240, 2}, {552, 1}, {240, 2}}));
}

TEST_F(SyncPasswordPanelTest, AskingWhileLockedLeavesTheLockFlagSet)
{
    host.locked = true;
    askFromWorker([this] {
        QTest::keyClicks(panel().passwordField(), QStringLiteral("Other-Side-9"));
        panel().okButton()->click();
    });
    EXPECT_TRUE(host.shouldLockInfoDisplay());
}

} // namespace
