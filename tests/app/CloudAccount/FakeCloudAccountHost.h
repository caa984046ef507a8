#pragma once

#include "app/CloudAccountHost.h"
#include "model/DebugLogWriter.h"

#include <QAction>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>

// A cloud account's host without a controller or window: the window on screen and the master password are what the
// test sets, the steps and the indicators are recorded, and the menu items are plain actions.
class FakeCloudAccountHost : public CloudAccountHost {
public:
    void noteStep(const QString& name) override
    {
        QMutexLocker locker(&m_lock);
        steps.append(name);
    }
    int visibleWindow() override { return window.load(); }
    QString mPassword() override
    {
        QMutexLocker locker(&m_lock);
        return password;
    }
    void setPassword(const QString& text)
    {
        QMutexLocker locker(&m_lock);
        password = text;
    }
    DebugLogWriter& debugLog() override { return DebugLogWriter::sharedWriter(); }
    void animateSyncButton(bool animate) override { spinning = animate; }
    void showSyncButton(bool shown) override { buttonShown = shown; }
    void showLastSync(const QString& text) override { lastSync = text; }
    QAction* menuItemWithTag(int tag) override
    {
        std::unique_ptr<QAction>& item = menuItems[tag];
        if (!item)
            item = std::make_unique<QAction>();
        return item.get();
    }
    bool terminating() override { return quitting; }
    void downloadSyncData() override { noteStep(QStringLiteral("downloadSyncData")); }
    void showRecordsReceivedAlert() override { noteStep(QStringLiteral("showRecordsReceivedAlert")); }
    void updateTables() override { noteStep(QStringLiteral("updateTables")); }
    bool upgradeNeeded() override { return false; }
    // The steps so far, read while a worker may still note one.
    QStringList notedSteps()
    {
        QMutexLocker locker(&m_lock);
        return steps;
    }

    std::atomic<int> window{0};
    QString password;
    QStringList steps;
    std::atomic<bool> spinning{false};
    bool buttonShown = false;
    QString lastSync;
    std::map<int, std::unique_ptr<QAction>> menuItems;
    bool quitting = false;

private:
    QMutex m_lock;
};
