#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the device sync servers report to the application and ask it for what a session needs. The application's
// device sync (`DeviceSync`) implements it; each operation says the thread the servers call it on. "Session thread"
// calls are made directly and may block the session (the merge runs inside doSync); "main" calls are handed to the main
// thread and not waited for, unless noted.
class SyncServerDelegate {
public:
    virtual ~SyncServerDelegate() = default;

    // Main thread, the server waits: a connection has been accepted; the progress panel comes up.
    virtual void connectionReceived() = 0;
    // Session thread or main: the connection is over; the progress panel goes.
    virtual void connectionClosed() = 0;

    // Session thread: 0 the desktop's data replaces the device's, 1 the device's replaces the desktop's, 2 merge.
    virtual int syncMode() = 0;
    // Session thread: runs the merge; a result code, 0 success.
    virtual int doSync() = 0;
    // Session thread: the finishing steps after a successful merge.
    virtual bool finalizeTheSync() = 0;
    // Session thread: keeps a copy of the desktop database before the device's data replaces it.
    virtual bool backupDocument() = 0;
    // Session thread: the eight-digit text sent to the device after "SyncFailed" (WifiSyncTexts::failureCodeText).
    virtual QByteArray errorString(int resultCode) = 0;

    // Main thread (the icon exchange's failure: session thread): the sync failed; the pre-sync state comes back.
    virtual void SyncFailed() = 0;
    // Main thread: the device cancelled the sync.
    virtual void SyncHasCancelled() = 0;
    // Main thread: the sync is done.
    virtual void SyncHasSuccessfullyCompleted() = 0;

    // Session thread: the device working folder (the received device database goes there).
    virtual QString getPathToStoreiPhoneDocs() = 0;
    // Session thread: empties the device working folder.
    virtual bool cleanUpiPhonesDBDirectory() = 0;
    // Session thread: the device staging folder (the device's attachment files), made when missing.
    virtual QString getPathToStoreiPhoneAttachments() = 0;
    // Session thread: the merged mobile database file first, then every attachment file.
    virtual QStringList getFileNamesToSend() = 0;
    // Session thread: true the mobile database file alone, false the attachment files alone.
    virtual QStringList getandroidFileNamesToSend(bool databaseOnly) = 0;

    // Session thread: the custom icons folder of the synced user, made when missing.
    virtual QString pathToiPhoneIcons() = 0;
    // Session thread: deletes the desktop's custom icon files.
    virtual void removeDesktopCustomIcons() = 0;
    // Session thread: the desktop's custom icon files (the two lists are the same).
    virtual QStringList customIconsToiPhone() = 0;
    virtual QStringList customIconsForSync() = 0;

    // Session thread: whether the merge made a new desktop user for this device (its first sync).
    virtual bool isVirginSync() = 0;
    // Session thread: the device's password hint for the synced user. The server never hands over a hint that
    // WifiSyncTexts::isEmptyHint calls empty.
    virtual void setHint(const QString& hint) = 0;
    // Session thread: which peer the merge is for.
    virtual void setMIsAndroidSync(bool isAndroid) = 0;
    virtual void setMIsBlackBerrySync(bool isBlackBerry) = 0;

    // Session thread: a peer went away while the desktop was sending; every listener restarts when the progress
    // panel closes.
    virtual void setForSyncCanelled() = 0;

    // Main thread, asked for by the merge engine: the two alerts of a refused device database.
    virtual void showOlderVersionMessage() = 0;
    virtual void showDifferentUserMessage() = 0;
};
