#pragma once

#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "sync/SyncServerDelegate.h"
#include "sync/WifiSyncTexts.h"

#include <QDir>
#include <QStringList>

#include <functional>
#include <mutex>

// The application's side of a Wi-Fi sync session for the sync tests: answers from its table, records every call
// by name (with its argument) on the thread it came on, main or session. Its folders are the device folders under
// the test's HOME (TempHomeFixture) and an "Icons" folder beside them.
class FakeSyncDelegate : public SyncServerDelegate {
public:
    struct Answers {
        int syncMode = 2;
        int doSyncResult = 0;
        bool isVirginSync = false;
        bool backupDocument = true;
        QStringList filesToSend; // the merged database first, then the attachment files
        QStringList customIcons;
    };
    Answers answers;
    // Runs after each call made on the main thread is recorded, with the call's name (a test acts at that point).
    std::function<void(const QString& call)> onMainCall;
    // Runs as each call made on the session thread is recorded, before it answers, with the call's name (a test
    // looks at what the session has received at that point).
    std::function<void(const QString& call)> onSessionCall;

    FakeSyncDelegate()
    {
        QDir().mkpath(Paths::deviceWorkingFolder());
        QDir().mkpath(iconsFolder());
    }

    static QString iconsFolder() { return Paths::fromHome(QStringLiteral("Icons")); }

    // The calls made on the session thread and on the main thread, each in order.
    QStringList sessionCalls() const
    {
        std::lock_guard lock(m_mutex);
        return m_sessionCalls;
    }
    QStringList mainCalls() const
    {
        std::lock_guard lock(m_mutex);
        return m_mainCalls;
    }

    void connectionReceived() override { record(QStringLiteral("connectionReceived")); }
    void connectionClosed() override { record(QStringLiteral("connectionClosed")); }
    int syncMode() override { return record(QStringLiteral("syncMode"), answers.syncMode); }
    int doSync() override { return record(QStringLiteral("doSync"), answers.doSyncResult); }
    bool finalizeTheSync() override { return record(QStringLiteral("finalizeTheSync"), true); }
    bool backupDocument() override { return record(QStringLiteral("backupDocument"), answers.backupDocument); }
    QByteArray errorString(int resultCode) override
    {
        return record(QStringLiteral("errorString %1").arg(resultCode), WifiSyncTexts::failureCodeText(resultCode));
    }
    void SyncFailed() override { record(QStringLiteral("SyncFailed")); }
    void SyncHasCancelled() override { record(QStringLiteral("SyncHasCancelled")); }
    void SyncHasSuccessfullyCompleted() override { record(QStringLiteral("SyncHasSuccessfullyCompleted")); }
    QString getPathToStoreiPhoneDocs() override
    {
        return record(QStringLiteral("getPathToStoreiPhoneDocs"), Paths::deviceWorkingFolder());
    }
    bool cleanUpiPhonesDBDirectory() override
    {
        const QDir folder(Paths::deviceWorkingFolder());
        for (const QString& name : folder.entryList(QDir::Files | QDir::System))
            QFile::remove(folder.filePath(name));
        return record(QStringLiteral("cleanUpiPhonesDBDirectory"), true);
    }
    QString getPathToStoreiPhoneAttachments() override
    {
        QDir().mkpath(Paths::deviceStagingFolder());
        return record(QStringLiteral("getPathToStoreiPhoneAttachments"), Paths::deviceStagingFolder());
    }
    QStringList getFileNamesToSend() override
    {
        return record(QStringLiteral("getFileNamesToSend"), answers.filesToSend);
    }
    QStringList getandroidFileNamesToSend(bool databaseOnly) override
    {
        return record(QStringLiteral("getandroidFileNamesToSend %1").arg(databaseOnly),
            databaseOnly ? answers.filesToSend.mid(0, 1) : answers.filesToSend.mid(1));
    }
    QString pathToiPhoneIcons() override { return record(QStringLiteral("pathToiPhoneIcons"), iconsFolder()); }
    void removeDesktopCustomIcons() override { record(QStringLiteral("removeDesktopCustomIcons")); }
    QStringList customIconsToiPhone() override
    {
        return record(QStringLiteral("customIconsToiPhone"), answers.customIcons);
    }
    QStringList customIconsForSync() override
    {
        return record(QStringLiteral("customIconsForSync"), answers.customIcons);
    }
    bool isVirginSync() override { return record(QStringLiteral("isVirginSync"), answers.isVirginSync); }
    void setHint(const QString& hint) override { record(QStringLiteral("setHint ") + hint); }
    void setMIsAndroidSync(bool isAndroid) override { record(QStringLiteral("setMIsAndroidSync %1").arg(isAndroid)); }
    void setMIsBlackBerrySync(bool isBlackBerry) override
    {
        record(QStringLiteral("setMIsBlackBerrySync %1").arg(isBlackBerry));
    }
    void setForSyncCanelled() override { record(QStringLiteral("setForSyncCanelled")); }
    void showOlderVersionMessage() override { record(QStringLiteral("showOlderVersionMessage")); }
    void showDifferentUserMessage() override { record(QStringLiteral("showDifferentUserMessage")); }

private:
    void record(const QString& call)
    {
        const bool onMain = isMainThread();
        {
            std::lock_guard lock(m_mutex);
            (onMain ? m_mainCalls : m_sessionCalls) << call;
        }
        if (onMain && onMainCall)
            onMainCall(call);
        else if (!onMain && onSessionCall)
            onSessionCall(call);
    }
    template <typename Answer> Answer record(const QString& call, Answer answer)
    {
        record(call);
        return answer;
    }

    mutable std::mutex m_mutex;
    QStringList m_sessionCalls;
    QStringList m_mainCalls;
};
