#include "facade/TessarinDataBaseWrapper.h"

#include "facade/UserFolderRemoval.h"
#include "model/TKUserDefaults.h"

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

FacadeResult TessarinDataBaseWrapper::resetUserData(int mode)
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
        return FacadeResult::Success;

    // The reset goes on with what can be done, only inside the user's locations, and says whether anything stayed.
    QStringList failed;
    if (mode != kResetMoveAside) {
        if (!backupFolder.isEmpty())
            UserFolderRemoval::removeInside(backupFolder, backupLocation, failed);
        UserFolderRemoval::removeInside(userFolder, location, failed);
        return failed.isEmpty() ? FacadeResult::Success : FacadeResult::BadInput;
    }
    const QString oldFolder = userFolder + kOldFolderExtension;
    if (!QFileInfo(oldFolder).isDir())
        QDir().mkpath(oldFolder);
    if (!backupFolder.isEmpty())
        UserFolderRemoval::moveInside(
            backupFolder, backupLocation, QDir(oldFolder).filePath(nameOfPath(backupFolder)), oldFolder, failed);
    if (!QFileInfo(oldFolder).isDir())
        QDir().mkpath(oldFolder);
    UserFolderRemoval::moveInside(
        userFolder, location, QDir(oldFolder).filePath(nameOfPath(userFolder)), oldFolder, failed);
    return failed.isEmpty() ? FacadeResult::Success : FacadeResult::BadInput;
}

FacadeResult TessarinDataBaseWrapper::resetAllUserData(int mode, QStringList* notRemoved)
{
    const Guard hold = lockFacade();
    // The open database is saved and closed first, so that nothing is written into the folders once they are
    // deleted or archived.
    cleanUPDS();
    closeDatabaseObject();
    QStringList failed;
    if (mode == kResetDelete)
        failed = deleteAllUserData();
    else if (mode == kResetMoveAside)
        failed = moveAllUserData();
    const QString preferenceFile = store().preferncePath();
    if (!TKUserDefaults::deletePreferenceFile() && QFileInfo::exists(preferenceFile))
        failed.append(preferenceFile);
    if (notRemoved != nullptr)
        notRemoved->append(failed);
    return failed.isEmpty() ? FacadeResult::Success : FacadeResult::BadInput;
}
