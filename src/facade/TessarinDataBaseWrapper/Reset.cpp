#include "facade/TessarinDataBaseWrapper.h"

#include "model/TKUserDefaults.h"
#include "platform/SafePath.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Appended to the user's database folder for the folder that a reset moves the user's data into.
const QString kOldFolderExtension = QStringLiteral(".(old)");

QString nameOfPath(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

void TessarinDataBaseWrapper::resetUserData(int mode)
{
    const Guard hold = lockFacade();
    // Every path belongs to the current user, so all of them are found before that user is removed.
    const QString user = getCurrentUser();
    const QString databasePath = user.isEmpty() ? QString() : databaseFilePathForUser(user, nullptr);
    const QString userFolder = databasePath.isEmpty() ? QString() : QFileInfo(databasePath).path();
    const QString location = databaseBaseLocationofUser(user);
    const QString backupFolder = getBackupFolderNameForUser(user);
    const QString backupLocation = backupBaseLocation(nullptr);

    resetCurrentUser();
    cleanUPDS();
    closeDatabaseObject();
    if (userFolder.isEmpty())
        return;

    // Failures are not reported: the reset goes on with what can be done, and only inside the user's locations.
    if (mode != kResetMoveAside) {
        if (!backupFolder.isEmpty())
            SafePath::removeRecursivelyInside(backupFolder, backupLocation);
        SafePath::removeRecursivelyInside(userFolder, location);
        return;
    }
    const QString oldFolder = userFolder + kOldFolderExtension;
    if (!QFileInfo(oldFolder).isDir())
        QDir().mkpath(oldFolder);
    if (!backupFolder.isEmpty() && QFileInfo::exists(backupFolder))
        SafePath::moveInside(
            backupFolder, backupLocation, QDir(oldFolder).filePath(nameOfPath(backupFolder)), oldFolder);
    if (!QFileInfo(oldFolder).isDir())
        QDir().mkpath(oldFolder);
    SafePath::moveInside(userFolder, location, QDir(oldFolder).filePath(nameOfPath(userFolder)), oldFolder);
}

void TessarinDataBaseWrapper::resetAllUserData(int mode)
{
    const Guard hold = lockFacade();
    // The open database is saved and closed first, so that nothing is written into the folders once they are
    // deleted or archived.
    cleanUPDS();
    closeDatabaseObject();
    if (mode == kResetDelete)
        deleteAllUserData();
    else if (mode == kResetMoveAside)
        moveAllUserData();
    TKUserDefaults::deletePreferenceFile();
}
