#include "sync/TWServer.h"

#include "sync/SyncServerDelegate.h"
#include "sync/WifiSyncTexts.h"

void TWServer::performDesktopOveridesiPhone()
{
    SyncServerDelegate* d = delegate();
    const int result = mergeWithPeer();
    if (result != 0) {
        sendFailureReport(result, false);
        return;
    }
    sendData(WifiSyncTexts::kSyncFinalize);
    if (isAndroidSync()) {
        readText(200);
        sendData(WifiSyncTexts::kOK);
    }
    sendFilesToiPhone();
    if (m_cancelCurrentTransfer)
        return;
    sendData(WifiSyncTexts::kOK);
    const QByteArray answer = readText(200);
    if (answer == WifiSyncTexts::kSyncSuccess) {
        d->finalizeTheSync();
        if (isAndroidSync() && m_isAttachments)
            sendAttachmentsToAndroid();
        performIconSync(0);
        if (!m_cancelCurrentTransfer)
            reportSuccess();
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
        sendData(WifiSyncTexts::kOK);
        if (!receiveFileList(d->getPathToStoreiPhoneAttachments(), m_settings.maxReceivedFileBytes))
            return;
    }
    const int result = mergeWithPeer();
    if (result != 0) {
        sendFailureReport(result, false);
        return;
    }
    d->finalizeTheSync();
    sendData(WifiSyncTexts::kSyncFinalize);
    const QByteArray answer = readText(200);
    if (answer == WifiSyncTexts::kSyncSuccess) {
        performIconSync(1);
        if (m_cancelCurrentTransfer)
            return;
        if (!isAndroidSync() && d->isVirginSync())
            performHintSync();
        reportSuccess();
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
    const int result = mergeWithPeer();
    if (result != 0) {
        sendFailureReport(result, true);
        return;
    }
    sendProcessSuccess();
    sendData(WifiSyncTexts::kOK);
    sendFilesToiPhone();
    if (m_cancelCurrentTransfer)
        return;
    sendData(WifiSyncTexts::kOK);
    const QByteArray answer = readText(12);
    if (answer == WifiSyncTexts::kSyncFinalize) {
        if (m_cancelCurrentTransfer)
            return;
        d->finalizeTheSync();
        if (isAndroidSync() && m_isAttachments)
            sendAttachmentsToAndroid();
        performIconSync(2);
        if (!m_cancelCurrentTransfer)
            reportSuccess();
    } else if (answer == WifiSyncTexts::kSyncFailed) {
        onMainDelegate(&SyncServerDelegate::SyncFailed);
    }
}

int TWServer::mergeWithPeer()
{
    m_peerLimits.mergeBegins();
    return delegate()->doSync();
}

void TWServer::reportSuccess()
{
    m_peerLimits.succeeded();
    onMainDelegate(&SyncServerDelegate::SyncHasSuccessfullyCompleted);
}

void TWServer::sendFailureReport(int resultCode, bool twoWayForm)
{
    SyncServerDelegate* d = delegate();
    if (twoWayForm) {
        sendProcessFailure();
        sendData(d->errorString(resultCode));
        readText(2);
        return;
    }
    sendData(WifiSyncTexts::kSyncFailed);
    readText(2);
    sendData(d->errorString(resultCode));
    readText(2);
    onMainDelegate(&SyncServerDelegate::SyncFailed);
}

void TWServer::sendProcessSuccess()
{
    sendData(WifiSyncTexts::kSyncFinalize);
    readText(2);
}

void TWServer::sendProcessFailure()
{
    sendData(WifiSyncTexts::kSyncFailed);
    onMainDelegate(&SyncServerDelegate::SyncFailed);
    readText(2);
}

bool TWServer::receiveNewAndModifiedAttachments(const QString& folder)
{
    sendData(WifiSyncTexts::kSendNewAndModifiedAttachments);
    if (!receiveFileList(folder, m_settings.maxReceivedFileBytes))
        return false;
    readText(2);
    return true;
}

void TWServer::sendFilesToiPhone()
{
    const QStringList files = delegate()->getFileNamesToSend();
    if (readText(200) != WifiSyncTexts::kSendDesktopDatabase)
        return;
    sendData(WifiSyncTexts::kOK);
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
