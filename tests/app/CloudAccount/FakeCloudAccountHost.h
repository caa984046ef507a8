#pragma once

#include "CloudAccount/FakeLockPanelHost.h"

#include "app/CloudAccountHost.h"
#include "app/MailPanels.h"
#include "app/ReceivedRecordsOutline.h"
#include "model/DebugLogWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <optional>

// A cloud account's host without a controller or window: the window on screen and the master password (in the lock
// side's session, which the account is handed) are what the test sets, the steps and the indicators are recorded, and
// the menu items are plain actions.
class FakeCloudAccountHost : public CloudAccountHost {
public:
    void noteStep(const QString& name) override
    {
        QMutexLocker locker(&m_lock);
        steps.append(name);
    }
    int visibleWindow() override { return window.load(); }
    // The master password in the session the account is handed.
    void setPassword(const QString& text) { lock.unlockedSession().setPassword(text); }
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
    void authenticateUser() override { noteStep(QStringLiteral("authenticateUser")); }
    void updateWifiSyncStatus() override { noteStep(QStringLiteral("updateWifiSyncStatus")); }
    QWidget* parentWindow() override { return nullptr; }
    bool cloudServiceConfigured() override { return serviceConfigured; }
    std::int64_t recordInDetails() override { return shownRecord; }
    QList<std::uint32_t> chosenRecords() override { return chosen; }
    QList<std::uint32_t> highlightedRecords() override { return highlighted; }
    ReceivedRecordsOutline& mRecordsReceivedOutlineView() override
    {
        if (!m_outline)
            m_outline = new ReceivedRecordsOutline(nullptr);
        return *m_outline;
    }
    void setMReceivedRecordSummaryArray(const QVariantList& summaries) override
    {
        mRecordsReceivedOutlineView().setSummaries(summaries);
    }
    // The package's import as the test scripts it.
    int getDetailsoFRecordsReferenceID(const QString& referenceID) override
    {
        noteStep(QStringLiteral("import ") + referenceID);
        return importAnswer;
    }
    QRFEmailPanel& qRFEmailPanel() override
    {
        if (!m_qrfPanel)
            m_qrfPanel = std::make_unique<QRFEmailPanel>(nullptr, new QCheckBox);
        return *m_qrfPanel;
    }
    std::optional<QVariantMap> selectedRecord() override { return selected; }
    // The export as the test scripts it, the path noted.
    std::optional<bool> exportForMail(const QString& path, MailScope, bool) override
    {
        noteStep(QStringLiteral("export ") + path);
        return exportAnswer;
    }
    void addLogEvent(const QString& event) override { noteStep(QStringLiteral("event ") + event); }
    LockPanelHost& lockPanelHost() override { return lock; }
    ~FakeCloudAccountHost() override
    {
        // The records-received panel takes the outline in; one it never took is the host's.
        if (m_outline && m_outline->parent() == nullptr)
            delete m_outline.data();
    }

    std::atomic<int> window{0};
    QStringList steps;
    std::atomic<bool> spinning{false};
    bool buttonShown = false;
    QString lastSync;
    std::map<int, std::unique_ptr<QAction>> menuItems;
    bool quitting = false;
    bool serviceConfigured = true;
    std::int64_t shownRecord = -1;
    QList<std::uint32_t> chosen;
    QList<std::uint32_t> highlighted;
    int importAnswer = CloudAccountHost::kReferenceCancelled;
    std::optional<QVariantMap> selected;
    std::optional<bool> exportAnswer;
    FakeLockPanelHost lock{window, [this](const QString& name) { noteStep(name); }};

private:
    QMutex m_lock;
    QPointer<ReceivedRecordsOutline> m_outline;
    std::unique_ptr<QRFEmailPanel> m_qrfPanel;
};
