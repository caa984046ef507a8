#pragma once

#include "sync/SyncServerDelegate.h"

// The application's side of a sync for the sync targets: every call answers at once with nothing, a merge with
// its result and the mode with its setting; a target overrides what its sync reads.
class SilentSyncDelegate : public SyncServerDelegate {
public:
    int mode = 2;
    int mergeResult = 0;

    void connectionReceived() override { }
    void connectionClosed() override { }
    int syncMode() override { return mode; }
    int doSync() override { return mergeResult; }
    bool finalizeTheSync() override { return true; }
    bool backupDocument() override { return true; }
    QByteArray errorString(int) override { return {}; }
    void SyncFailed() override { }
    void SyncHasCancelled() override { }
    void SyncHasSuccessfullyCompleted() override { }
    QString getPathToStoreiPhoneDocs() override { return {}; }
    bool cleanUpiPhonesDBDirectory() override { return true; }
    QString getPathToStoreiPhoneAttachments() override { return {}; }
    QStringList getFileNamesToSend() override { return {}; }
    QStringList getandroidFileNamesToSend(bool) override { return {}; }
    QString pathToiPhoneIcons() override { return {}; }
    void removeDesktopCustomIcons() override { }
    QStringList customIconsToiPhone() override { return {}; }
    QStringList customIconsForSync() override { return {}; }
    bool isVirginSync() override { return false; }
    void setHint(const QString&) override { }
    void setMIsAndroidSync(bool) override { }
    void setMIsBlackBerrySync(bool) override { }
    void setForSyncCanelled() override { }
    void showOlderVersionMessage() override { }
    void showDifferentUserMessage() override { }
};
