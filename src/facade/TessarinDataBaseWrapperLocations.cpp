#include "facade/TessarinDataBaseWrapper.h"

#include "facade/DistributedNotificationPoster.h"
#include "facade/UserFolderNames.h"
#include "facade/UserPreferenceKeys.h"
#include "model/DefaultLocations.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

using namespace UserFolderNames;

namespace {

// The default folders of older installations, from which the all-users operations move users once.
const QString kOlderDefaultDatabaseLocation = QStringLiteral("~/Library/Tessarin");
const QString kOlderDefaultBackupLocation = QStringLiteral("~/Library/Tessarin/Backup");

bool isSameFolder(const QString& a, const QString& b)
{
    return SafePath::resolvedPath(a) == SafePath::resolvedPath(b);
}

void logFolderCreation(bool created, const QString& path)
{
    qInfo("Create Folder Error : %s", created ? "" : qPrintable(QStringLiteral("cannot create ") + path));
}

} // namespace

QString TessarinDataBaseWrapper::databaseFilePathForUser(const QString& name, int* returnCode)
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    const QVariantMap entry = index < mUsersArray.size() ? mUsersArray.at(index) : QVariantMap();
    const QString location = expandedLocation(entry, kDataBaseLocation);
    const QString folder = folderIn(location, databaseFolder(entry, name));
    if (index == mUsersArray.size() || folder.isEmpty()) {
        if (returnCode)
            *returnCode = kFacadeNoSuchUser;
        return QString();
    }
    if (returnCode)
        *returnCode = kFacadeSuccess;
    if (!QFileInfo::exists(location))
        logFolderCreation(QDir().mkpath(location), location);
    if (!QFileInfo::exists(folder))
        logFolderCreation(QDir().mkdir(folder), folder);
    return QDir(folder).filePath(databaseFileName());
}

QString TessarinDataBaseWrapper::databaseBaseLocationofUser(const QString& name) const
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    return index < mUsersArray.size() ? expandedLocation(mUsersArray.at(index), kDataBaseLocation) : QString();
}

QString TessarinDataBaseWrapper::dataBaseLocation(int* returnCode) const
{
    const Guard hold = lockFacade();
    const qsizetype index = currentUserIndex();
    if (returnCode)
        *returnCode = index < mUsersArray.size() ? kFacadeSuccess : kFacadeNoSuchUser;
    return index < mUsersArray.size() ? expandedLocation(mUsersArray.at(index), kDataBaseLocation) : QString();
}

QString TessarinDataBaseWrapper::backupBaseLocation(int* returnCode) const
{
    const Guard hold = lockFacade();
    const qsizetype index = currentUserIndex();
    if (returnCode)
        *returnCode = index < mUsersArray.size() ? kFacadeSuccess : kFacadeNoSuchUser;
    return index < mUsersArray.size() ? expandedLocation(mUsersArray.at(index), kBackupLocation) : QString();
}

int TessarinDataBaseWrapper::setDataBaseLocation(const QString& location)
{
    const Guard hold = lockFacade();
    const qsizetype index = currentUserIndex();
    if (index == mUsersArray.size())
        return kFacadeNoSuchUser;
    const QVariantMap entry = mUsersArray.at(index);
    const QString name = userNameOf(entry);
    const QString oldLocation = expandedLocation(entry, kDataBaseLocation);
    const QString newLocation = stringByAddingBasePath(location);
    if (newLocation.isEmpty())
        return kFacadeBadInput;

    // The files folder, and a device user's database folder when that is another one, go along.
    QStringList folders{filesFolder(entry, name)};
    if (databaseFolder(entry, name) != folders.first())
        folders.append(databaseFolder(entry, name));
    QList<QPair<QString, QString>> moved;
    for (const QString& folderName : folders) {
        const QString from = folderIn(oldLocation, folderName);
        if (from.isEmpty())
            return kFacadeNoSuchUser;
        if (!QFileInfo(from).isDir())
            continue;
        if (!QFileInfo(newLocation).isDir())
            QDir().mkpath(newLocation);
        const QString to = folderIn(newLocation, folderName);
        if (isSameFolder(from, to))
            continue;
        if (!SafePath::moveInside(from, oldLocation, to, newLocation)) {
            // Nothing is half done: what moved goes back, and the location stays.
            for (const auto& [source, target] : moved)
                SafePath::moveInside(target, newLocation, source, oldLocation);
            qWarning("locations: cannot move %s into %s", qPrintable(from), qPrintable(newLocation));
            return kFacadeBadInput;
        }
        moved.append({from, to});
    }
    mUsersArray[index].insert(kDataBaseLocation, location);
    savePreference();
    postDistributedNotification(kDefaultUserChangedNotification);
    return kFacadeSuccess;
}

int TessarinDataBaseWrapper::setBackUpLocation(const QString& location)
{
    const Guard hold = lockFacade();
    const qsizetype index = currentUserIndex();
    if (index == mUsersArray.size())
        return kFacadeNoSuchUser;
    const QString name = userNameOf(mUsersArray.at(index));
    const QString backupPath = backupbaseFilePathForUser(name, nullptr);
    if (backupPath.isEmpty())
        return kFacadeNoSuchUser;
    const QString oldLocation = expandedLocation(mUsersArray.at(index), kBackupLocation);
    const QString newLocation = stringByAddingBasePath(location);
    if (newLocation.isEmpty())
        return kFacadeBadInput;
    const QString from = QFileInfo(backupPath).path();
    if (!QFileInfo(newLocation).isDir())
        QDir().mkpath(newLocation);
    const QString to = folderIn(newLocation, QFileInfo(from).fileName());
    if (!isSameFolder(from, to) && !SafePath::moveInside(from, oldLocation, to, newLocation)) {
        qWarning("locations: cannot move %s into %s", qPrintable(from), qPrintable(newLocation));
        return kFacadeBadInput;
    }
    mUsersArray[index].insert(kBackupLocation, location);
    savePreference();
    return kFacadeSuccess;
}

int TessarinDataBaseWrapper::changeDatabaseLocationForAllUsersToPath(const QString& path)
{
    const Guard hold = lockFacade();
    const QString stored = path.isEmpty() ? stringByAddingBasePath(getDeafultDatabaseLocation()) : path;
    const QString newLocation = stringByAddingBasePath(stored);
    const QString oldLocation = Paths::expand(kOlderDefaultDatabaseLocation);
    for (qsizetype index = 0; index < mUsersArray.size(); ++index) {
        const QVariantMap entry = mUsersArray.at(index);
        if (!isSameFolder(expandedLocation(entry, kDataBaseLocation), oldLocation))
            break;
        const QString folderName = filesFolder(entry, userNameOf(entry));
        const QString from = folderIn(oldLocation, folderName);
        if (!from.isEmpty() && QFileInfo(from).isDir()) {
            if (!QFileInfo::exists(newLocation))
                QDir().mkpath(newLocation);
            // A user whose folder did not arrive keeps the location that still holds it.
            if (!SafePath::copyInside(from, oldLocation, folderIn(newLocation, folderName), newLocation)) {
                qWarning("locations: cannot copy %s into %s", qPrintable(from), qPrintable(newLocation));
                continue;
            }
        }
        mUsersArray[index].insert(kDataBaseLocation, stored);
        savePreference();
        postDistributedNotification(kDefaultUserChangedNotification);
    }
    return kFacadeSuccess;
}

int TessarinDataBaseWrapper::changeDatabaseBackupLocationForAllUsersToPath(const QString& path)
{
    const Guard hold = lockFacade();
    const QString stored = path.isEmpty() ? stringByAddingBasePath(getDeafultDatabaseBackupLocation()) : path;
    const QString newLocation = stringByAddingBasePath(stored);
    const QString oldLocation = Paths::expand(kOlderDefaultBackupLocation);
    for (qsizetype index = 0; index < mUsersArray.size(); ++index) {
        if (!isSameFolder(expandedLocation(mUsersArray.at(index), kBackupLocation), oldLocation))
            break;
        const QString backupPath = backupbaseFilePathForUser(userNameOf(mUsersArray.at(index)), nullptr);
        if (!backupPath.isEmpty()) {
            const QString from = QFileInfo(backupPath).path();
            if (!QFileInfo::exists(newLocation))
                QDir().mkpath(newLocation);
            const QString to = folderIn(newLocation, QFileInfo(from).fileName());
            if (!SafePath::copyInside(from, oldLocation, to, newLocation)) {
                qWarning("locations: cannot copy %s into %s", qPrintable(from), qPrintable(newLocation));
                continue;
            }
        }
        mUsersArray[index].insert(kBackupLocation, stored);
        savePreference();
    }
    return kFacadeSuccess;
}

void TessarinDataBaseWrapper::createDirectoryRecursivelyAtPath(const QString& path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
}
