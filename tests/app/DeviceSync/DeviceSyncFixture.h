#pragma once

#include "../StoredChoices.h"

#include "app/DeviceSync.h"
#include "app/DeviceSyncHost.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TKEventLoggerWindowController.h"
#include "app/UnlockedSession.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "support/FakeAlertPresenter.h"
#include "support/FakeClock.h"
#include "support/FakeSecretStore.h"
#include "support/FakeServicePublisher.h"
#include "support/GuiFixture.h"
#include "support/LoopbackSyncSettings.h"
#include "support/TempHomeFixture.h"
#include "sync/TSNBlackBerryServer.h"
#include "sync/TWServer.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The window and controller around a DeviceSync as a test plays them: the steps are recorded, the sync method is the
// stored one, the lock flag is the test's, and what the window would refresh is counted.
class FakeDeviceSyncHost : public DeviceSyncHost {
public:
    void noteStep(const QString& name) override { steps << name; }
    int userCloudSyncStatus() override
    {
        return TKUserDefaults::standardUserDefaults().getSyncObjectForKey(StartupKeys::kSyncMethod).toInt();
    }
    bool shouldLockInfoDisplay() const override { return locked; }
    void deviceSyncCompleted(const QString& userName) override { namedUsers << userName; }
    void relodDataAfterSave() override { ++reloads; }
    void refreshAfterDatabaseSync() override { ++fileSyncRefreshes; }
    QWidget* sheetWindow() override { return window; }

    QStringList steps;
    std::atomic<bool> locked{false};
    QStringList namedUsers;
    int reloads = 0;
    int fileSyncRefreshes = 0;
    QWidget* window = nullptr;
};

// A temporary home with fakes for the clock and alerts, the sync servers on loopback, the unlocked session and a
// DeviceSync on a fake host; no controller.
class DeviceSyncFixture : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        TKEventLoggerWindowController::Options options;
        options.logFilePath = homePath("Documents/Tessarin/TessarinLogFile.plist");
        eventLog = std::make_unique<TKEventLoggerWindowController>(options);
        QObject::connect(&m_answerer, &QTimer::timeout, [this] { answerModalWindows(); });
        m_answerer.start(10);
        SyncSettings loopback = loopbackSyncSettings();
        loopback.exitExchangeTimeout = std::chrono::milliseconds(300);
        installServers(loopback);
    }

    void TearDown() override
    {
        m_answerer.stop();
        m_sync.reset();
        TSNBlackBerryServer::installShared(nullptr);
        handheldServer.reset();
        TWServer::installShared(nullptr);
        wifiServer.reset();
        data.reset();
        TempHomeFixture::TearDown();
    }

    // The sync servers the DeviceSync serves, installed as the shared ones.
    void installServers(const SyncSettings& settings)
    {
        m_sync.reset();
        auto wifi = std::make_unique<TWServer>(settings);
        TWServer::installShared(wifi.get());
        wifiServer = std::move(wifi);
        auto handheld = std::make_unique<TSNBlackBerryServer>(settings);
        TSNBlackBerryServer::installShared(handheld.get());
        handheldServer = std::move(handheld);
    }

    // The six records of GuiFixture, protected or not.
    void useFixtureData(const QString& masterPassword = QString())
    {
        data = std::make_unique<GuiFixture>(GuiFixture::Options{masterPassword});
    }

    // A new DeviceSync, as the controller makes one; the earlier one goes.
    DeviceSync& makeDeviceSync()
    {
        m_sync.reset();
        DeviceSync::Services services;
        services.eventLog = eventLog.get();
        services.notificationCenter = &center;
        m_sync = std::make_unique<DeviceSync>(host, session, services);
        return *m_sync;
    }

    // The same, serving the sync servers as after the main window's set-up.
    DeviceSync& makeAwakeDeviceSync()
    {
        DeviceSync& made = makeDeviceSync();
        made.awakeFromNib_iPhoneSync();
        return made;
    }

    TKUserDefaults& store() { return TKUserDefaults::standardUserDefaults(); }
    TessarinDataBaseWrapper& facade() { return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper(); }

    // Sets (or, with none, removes) a stored value.
    void setStored(const QString& key, const std::optional<QVariant>& value) { storedchoices::setStored(key, value); }

    // The current user's synchronisation choice, as the set-up window leaves it.
    void chooseSyncMethod(int method) { storedchoices::chooseSyncMethod(method); }

    // The texts of the alerts shown so far, in order.
    QStringList messages() const { return storedchoices::alertTexts(alerts); }

    qsizetype indexOfStep(const QString& step) const { return host.steps.indexOf(step); }

    // The titles ("Field 1") of the desktop's records, sorted.
    QStringList recordTitles()
    {
        QStringList titles;
        for (const QVariant& item : facade().mItems())
            titles << item.toMap().value(fieldKey(0)).toString();
        titles.sort();
        return titles;
    }

    // The descriptions of the event log's "Sync" lines, in order.
    QStringList syncEvents()
    {
        QStringList events;
        for (const QVariant& entry : eventLog->logArrary()) {
            const QVariantMap map = entry.toMap();
            if (map.value(TKEventLoggerWindowController::kEvent).toString() == QLatin1String("Sync"))
                events << map.value(TKEventLoggerWindowController::kDescription).toString();
        }
        return events;
    }
    // The DeviceSync made last.
    DeviceSync& deviceSync() { return *m_sync; }

    FakeClockScheduler clock;
    FakeAlertPresenter alerts;
    FakeSecretStore secrets;
    FakeServicePublisher servicePublisher;
    NotificationCenter center;
    std::unique_ptr<TKEventLoggerWindowController> eventLog;
    std::unique_ptr<GuiFixture> data;
    UnlockedSession session;
    FakeDeviceSyncHost host;
    QStringList& steps = host.steps;
    std::unique_ptr<TWServer> wifiServer;
    std::unique_ptr<TSNBlackBerryServer> handheldServer;
    // Called with any modal window that is up, to answer it.
    std::function<void(QWidget* window)> onModalWindow;

private:
    void answerModalWindows()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (window != nullptr && window->isVisible() && onModalWindow)
            onModalWindow(window);
    }

    QTimer m_answerer;
    std::unique_ptr<DeviceSync> m_sync;
};
