#include "sync/TWServer.h"

#include "model/TessarExtendedString.h"
#include "sync/SyncServerDelegate.h"
#include "sync/WifiSyncTexts.h"

void TWServer::performIconSync(int mode)
{
    if (m_cancelCurrentTransfer)
        return;
    SyncServerDelegate* d = delegate();
    try {
        if (mode == 1)
            d->removeDesktopCustomIcons();
        if (mode != 0 && (!isAndroidSync() || m_isCustomIconSynced)) {
            sendData(WifiSyncTexts::kSendiPhoneCustomIcons);
            if (!recieveiPhoneFilesToPath(d->pathToiPhoneIcons()))
                return;
        }
    } catch (const SessionBroken& broken) {
        // An icon file that could not be written fails the sync; a failed connection ends it as broken.
        if (!broken.localFault)
            throw;
        endWithIconFailure();
    }
    if (mode == 1)
        return;
    if (readText(200) != WifiSyncTexts::kSendDesktopCustomIcons)
        endWithIconFailure();
    sendFiles(mode == 0 ? d->customIconsToiPhone() : d->customIconsForSync());
}

void TWServer::endWithIconFailure()
{
    closeConnection();
    delegate()->SyncFailed();
    throw SessionBroken{true, false};
}

void TWServer::performHintSync()
{
    sendData(WifiSyncTexts::kStartPasswordHintSync);
    readText(2);
    sendData(WifiSyncTexts::kSendPasswordHint);
    const QByteArray hint = readText(200);
    if (!WifiSyncTexts::isEmptyHint(hint))
        delegate()->setHint(TessarExtendedString::utf8Text(hint));
}
