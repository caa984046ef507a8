#include "sync/TWServer.h"

#include "sync/SyncServerDelegate.h"
#include "sync/WifiSyncTexts.h"

void TWServer::performDesktopOveridesiPhone()
{
    SyncServerDelegate* d = delegate();
    const int result = d->doSync();
    if (result != 0) {
        sendFailureReport(result, false);
        return;
    }
    sendText(WifiSyncTexts::kSyncFinalize);
    if (isAndroidSync()) {
        readText(200);
        sendText(WifiSyncTexts::kOK);
    }
    sendFilesToiPhone();
    if (m_cancelCurrentTransfer)
        return;
    sendText(WifiSyncTexts::kOK);
    const QByteArray answer = readText(200);
    if (answer == WifiSyncTexts::kSyncSuccess) {
        d->finalizeTheSync();
        if (isAndroidSync() && m_isAttachments)
            sendAttachmentsToAndroid();
        performIconSync(0);
        if (!m_cancelCurrentTransfer)
            onMainDelegate(&SyncServerDelegate::SyncHasSuccessfullyCompleted);
    } else if (answer == WifiSyncTexts::kSyncFailed) {
        onMainDelegate(&SyncServerDelegate::SyncFailed);
    }
}

void TWServer::performiPhoneOveridesDesktop()
{
    SyncServerDelegate* d = delegate();
    if (!d->backupDocument()) {
        sendProcessFailure();
        return;
    }
    if (!isAndroidSync() || m_isAttachments) {
        sendText(WifiSyncTexts::kOK);
        if (!receiveFileList(d->getPathToStoreiPhoneAttachments()))
            return;
    }
    const int result = d->doSync();
    if (result != 0) {
        sendFailureReport(result, false);
        return;
    }
    d->finalizeTheSync();
    sendText(WifiSyncTexts::kSyncFinalize);
    const QByteArray answer = readText(200);
    if (answer == WifiSyncTexts::kSyncSuccess) {
        performIconSync(1);
        if (m_cancelCurrentTransfer)
            return;
        if (!isAndroidSync() && d->isVirginSync())
            performHintSync();
        onMainDelegate(&SyncServerDelegate::SyncHasSuccessfullyCompleted);
    } else if (answer == WifiSyncTexts::kSyncFailed) {
        onMainDelegate(&SyncServerDelegate::SyncFailed);
    }
}

void TWServer::performSynchronization()
{
    SyncServerDelegate* d = delegate();
    if (!isAndroidSync() || m_isAttachments) {
        if (!receiveNewAndModifiedAttachments(d->getPathToStoreiPhoneAttachments()))
            return;
    }
    d->setMIsAndroidSync(false);
    if (isAndroidSync())
        d->setMIsAndroidSync(true);
    d->setMIsBlackBerrySync(false);
    const int result = d->doSync();
    if (result != 0) {
        sendFailureReport(result, true);
        return;
    }
    sendProcessSuccess();
    sendText(WifiSyncTexts::kOK);
    sendFilesToiPhone();
    if (m_cancelCurrentTransfer)
        return;
    sendText(WifiSyncTexts::kOK);
    const QByteArray answer = readText(12);
    if (answer == WifiSyncTexts::kSyncFinalize) {
        if (m_cancelCurrentTransfer)
            return;
        d->finalizeTheSync();
        if (isAndroidSync() && m_isAttachments)
            sendAttachmentsToAndroid();
        performIconSync(2);
        if (!m_cancelCurrentTransfer)
            onMainDelegate(&SyncServerDelegate::SyncHasSuccessfullyCompleted);
    } else if (answer == WifiSyncTexts::kSyncFailed) {
        onMainDelegate(&SyncServerDelegate::SyncFailed);
    }
}

void TWServer::sendFailureReport(int resultCode, bool twoWayForm)
{
    SyncServerDelegate* d = delegate();
    if (twoWayForm) {
        sendProcessFailure();
        sendText(d->errorString(resultCode));
        readText(2);
        return;
    }
    sendText(WifiSyncTexts::kSyncFailed);
    readText(2);
    sendText(d->errorString(resultCode));
    readText(2);
    onMainDelegate(&SyncServerDelegate::SyncFailed);
}

void TWServer::sendProcessSuccess()
{
    sendText(WifiSyncTexts::kSyncFinalize);
    readText(2);
}

void TWServer::sendProcessFailure()
{
    sendText(WifiSyncTexts::kSyncFailed);
    onMainDelegate(&SyncServerDelegate::SyncFailed);
    readText(2);
}

bool TWServer::receiveNewAndModifiedAttachments(const QString& folder)
{
    sendText(WifiSyncTexts::kSendNewAndModifiedAttachments);
    if (!receiveFileList(folder))
        return false;
    readText(2);
    return true;
}

void TWServer::sendFilesToiPhone()
{
    const QStringList files = delegate()->getFileNamesToSend();
    if (readText(200) != WifiSyncTexts::kSendDesktopDatabase)
        return;
    sendText(WifiSyncTexts::kOK);
    readText(2);
    sendFiles(files.mid(0, 1));
    if (m_cancelCurrentTransfer || isAndroidSync())
        return;
    sendFiles(files.mid(1));
}

void TWServer::sendAttachmentsToAndroid()
{
    sendFiles(delegate()->getandroidFileNamesToSend(false));
}
