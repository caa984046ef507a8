// The folders and file lists a device sync server moves, the custom icons of the synced user and the device's
// password hint. The servers ask for them on their session thread.
#include "app/DeviceSync.h"
#include "app/DeviceSync/DeviceSyncState.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "platform/Paths.h"
#include "portable/DebugLogSink.h"
#include "sync/TSNBBDataBase.h"
#include "sync/TSNDataBase.h"
#include "sync/TWServer.h"
#include "sync/WifiSyncTexts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace {

// Every file below the folder whose suffix matches, in the enumeration's order.
QStringList deviceSyncFilesBelow(const QString& folder, const QString& suffix, Qt::CaseSensitivity sensitivity)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).suffix().compare(suffix, sensitivity) == 0)
            files << path;
    }
    return files;
}

QStringList deviceSyncAttachmentFiles()
{
    const QString staging = QDir::cleanPath(Paths::deviceStagingFolder());
    if (!QFileInfo(staging).isDir())
        return {};
    return deviceSyncFilesBelow(staging, QStringLiteral("tfa"), Qt::CaseSensitive);
}

void deviceSyncMakeStaging()
{
    const QString staging = QDir::cleanPath(Paths::deviceStagingFolder());
    if (!QDir().mkpath(staging))
        WriteDebugLog("Device sync: error creating the device staging folder");
}

} // namespace

QString DeviceSync::getPathToStoreiPhoneDocs()
{
    return Paths::deviceWorkingFolder();
}

bool DeviceSync::cleanUpiPhonesDBDirectory()
{
    const bool handheld = TWServer::sharedServer().syncingWithDevice() == TWServer::kBlackBerry;
    const QString folder =
        QFileInfo(handheld ? TSNBBDataBase::databasePath() : TSNDataBase::databasePath()).absolutePath();
    bool cleaned = true;
    if (QFileInfo(folder).isDir()) {
        const QString staging = QDir::cleanPath(Paths::deviceStagingFolder());
        if (QFileInfo(staging).isDir())
            cleaned = TessarinDataBaseWrapper::deleteDirectoryContents(staging);
        cleaned = TessarinDataBaseWrapper::deleteDirectoryContents(folder) && cleaned;
    } else {
        QDir().mkpath(folder);
    }
    deviceSyncMakeStaging();
    return cleaned;
}

QString DeviceSync::getPathToStoreiPhoneAttachments()
{
    const QString staging = Paths::deviceStagingFolder();
    if (!QFileInfo(staging).isDir())
        deviceSyncMakeStaging();
    return staging;
}

QStringList DeviceSync::getFileNamesToSend()
{
    return QStringList{TSNDataBase::databasePath()} + deviceSyncAttachmentFiles();
}

QStringList DeviceSync::getandroidFileNamesToSend(bool databaseOnly)
{
    return databaseOnly ? QStringList{TSNDataBase::databasePath()} : deviceSyncAttachmentFiles();
}

QString DeviceSync::pathToiPhoneIcons()
{
    QString user = mSyncUserName();
    if (user.isEmpty())
        user = facade().getDefaultUser();
    FacadeResult result = FacadeResult::Success;
    const QString database = facade().databaseFilePathForUser(user, &result);
    const QString folder = QFileInfo(database).absolutePath() + QStringLiteral("/Icons");
    QDir().mkpath(folder);
    return folder;
}

void DeviceSync::removeDesktopCustomIcons()
{
    for (const QString& icon : customIconsForSync())
        QFile::remove(icon);
}

QStringList DeviceSync::customIconsToiPhone()
{
    return deviceSyncFilesBelow(pathToiPhoneIcons(), QStringLiteral("png"), Qt::CaseInsensitive);
}

QStringList DeviceSync::customIconsForSync()
{
    return customIconsToiPhone();
}

void DeviceSync::setHint(const QString& hint)
{
    if (hint.isEmpty() || WifiSyncTexts::isEmptyHint(hint.toLatin1()))
        return;
    if (facade().seHint(hint, mSyncUserName()) != FacadeResult::Success)
        WriteDebugLog("Device sync: the device's password hint could not be stored");
}
