#pragma once

#include "StoredChoices.h"

#include "app/TKEventLoggerWindowController.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/LockPanel.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"
#include "support/FakeAlertPresenter.h"
#include "support/FakeClock.h"
#include "support/FakeReachabilityMonitor.h"
#include "support/FakeSecretStore.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// What the application's tests run in, with or without a controller: a temporary home with fakes for the clock,
// alerts, reachability and the secret store, a configured cloud service that nothing reaches with a request manager
// of the test's own, the debug and event logs, and the data of GuiFixture (or a fresh installation). Whenever the
// lock panel runs modally it is answered with lockPanelAnswer; any other modal window goes to answerModalWindow.
class AppTestEnvironment : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        ReachabilityMonitor::setSharedForTesting(&reachability);
        // A configured service that nothing here reaches: the network check then goes by the fake reachability.
        CloudSettings configured;
        configured.baseAddress = QStringLiteral("https://127.0.0.1:9/personal/webclient/sync/");
        configured.credentialKey = CloudSettings::kDefaultCredentialKey;
        CloudSettings::setForTesting(configured);
        // A request manager of the test's own, so no queued request outlives it.
        cloudManager = std::make_unique<TSNRequestManager>();
        TSNRequestManager::setSharedForTesting(cloudManager.get());
        debugLog = std::make_unique<DebugLogWriter>(homePath("DebugLog.txt"));
        TKEventLoggerWindowController::Options options;
        options.logFilePath = homePath("Documents/Tessarin/TessarinLogFile.plist");
        eventLog = std::make_unique<TKEventLoggerWindowController>(options);
        QObject::connect(&m_answerer, &QTimer::timeout, [this] { answerModalWindows(); });
        m_answerer.start(10);
        m_soonContext = std::make_unique<QObject>();
    }

    // A subclass ends what it made on top (stopAnswering() first), then calls this.
    void TearDown() override
    {
        runQueuedMainThreadWork();
        stopAnswering();
        TSNRequestManager::setSharedForTesting(nullptr);
        cloudManager.reset();
        data.reset();
        ReachabilityMonitor::setSharedForTesting(nullptr);
        CloudSettings::setForTesting(std::nullopt);
        TempHomeFixture::TearDown();
    }

    // Work queued for the application object (which outlives every test) runs now, while this test's objects are
    // still here and its modal windows still answered: left waiting, it would run in the next test, against the
    // controller and cloud account that test installed.
    static void runQueuedMainThreadWork() { QCoreApplication::sendPostedEvents(); }

    // No work waiting for the event loop runs any more, and no modal window is answered.
    void stopAnswering()
    {
        m_soonContext.reset();
        m_answerer.stop();
    }

    // The six records of GuiFixture, protected or not; the lock panel is answered with their password.
    void useFixtureData(const QString& masterPassword = QString())
    {
        data = std::make_unique<GuiFixture>(GuiFixture::Options{masterPassword});
        lockPanelAnswer = masterPassword;
    }

    // The store and facade a first start of the application makes (or finds again, on the next start).
    void useInstalledData()
    {
        data.reset();
        data = std::make_unique<GuiFixture>(GuiFixture::Options{QString(), true});
    }

    TKUserDefaults& store() { return TKUserDefaults::standardUserDefaults(); }
    TessarinDataBaseWrapper& facade() { return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper(); }

    // Sets (or, with none, removes) a stored value.
    void setStored(const QString& key, const std::optional<QVariant>& value) { storedchoices::setStored(key, value); }

    // The current user's synchronisation choice, as the set-up window leaves it.
    void chooseSyncMethod(int method) { storedchoices::chooseSyncMethod(method); }

    // Runs the work once the event loop turns (inside the modal session the test starts next). Work still waiting
    // when the test ends is dropped, so it never runs into a later test.
    void soon(std::function<void()> work) { QTimer::singleShot(0, m_soonContext.get(), std::move(work)); }

    // The texts of the alerts shown so far, in order.
    QStringList messages() const { return storedchoices::alertTexts(alerts); }

    // A modal window other than the lock panel that is up and shown; by default onModalWindow answers it.
    virtual void answerModalWindow(QWidget& window)
    {
        if (onModalWindow)
            onModalWindow(&window);
    }

    FakeClockScheduler clock;
    FakeAlertPresenter alerts;
    FakeReachabilityMonitor reachability;
    std::unique_ptr<TSNRequestManager> cloudManager;
    std::unique_ptr<DebugLogWriter> debugLog;
    std::unique_ptr<TKEventLoggerWindowController> eventLog;
    std::unique_ptr<GuiFixture> data;
    FakeSecretStore secrets;
    // Whenever the lock panel runs modally, this password is typed and signed in with; none leaves it to the test.
    std::optional<QString> lockPanelAnswer;
    // Called with any other modal window that is up (the start-up prompts' panels and sheets), to answer it.
    std::function<void(QWidget* window)> onModalWindow;

private:
    void answerModalWindows()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* panel = qobject_cast<LockPanel*>(modal)) {
            if (lockPanelAnswer && panel->isVisible() && !panel->isWaiting()) {
                panel->setPasswordText(*lockPanelAnswer);
                Q_EMIT panel->signInRequested();
            }
            return;
        }
        if (modal != nullptr && modal->isVisible())
            answerModalWindow(*modal);
    }

    QTimer m_answerer;
    std::unique_ptr<QObject> m_soonContext;
};
