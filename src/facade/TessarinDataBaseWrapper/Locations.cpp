#include "facade/TessarinDataBaseWrapper.h"

#include "facade/DistributedNotificationPoster.h"
#include "facade/FacadeLog.h"
#include "facade/UserFolderNames.h"
#include "facade/UserPreferenceKeys.h"
#include "model/DefaultLocations.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "portable/CTessarinDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>

using namespace UserFolderNames;

namespace {

// The default folders of older installations, from which the all-users operations move users once.
const QString kOlderDefaultDatabaseLocation = QStringLiteral("~/Library/Tessarin");
const QString kOlderDefaultBackupLocation = QStringLiteral("~/Library/Tessarin/Backup");

bool isSameFolder(const QString& a, const QString& b)
{
    return SafePath::resolvedPath(a) == SafePath::resolvedPath(b);
}

} // namespace

// The open database while the folder that holds it is moved or copied: the file is saved and let go, and opened
// again at its new place, unlocked with the key it had, so that no later change is written where it no longer is.
struct TessarinDataBaseWrapper::MovingDatabase {
    // The folder that held the file, and the file's path inside it; empty when no open file was let go.
    QString folder;
    QString relativePath;
    BLOWFISH_CTX key{};
    bool hasKey = false;

    MovingDatabase() = default;
    ~MovingDatabase() { Blowfish_Clear(&key); }
    MovingDatabase(const MovingDatabase&) = delete;
    MovingDatabase& operator=(const MovingDatabase&) = delete;
};

bool TessarinDataBaseWrapper::letGoOfDatabaseIn(const QStringList& folders, MovingDatabase& moving)
{
    if (!m_database)
        return true;
    const QString path = QFile::decodeName(QByteArray::fromStdString(m_database->FilePath()));
    const auto holder = std::find_if(folders.cbegin(), folders.cend(),
        [&](const QString& folder) { return SafePath::isStrictlyInside(path, folder); });
    if (holder == folders.cend())
        return true;
    // A file closed for a synchronisation is opened again by the synchronisation, at the path it knows.
    if (m_windowOwner) {
        facadeLog(QStringLiteral("locations : the database file is closed"));
        return false;
    }
    // A file that did not load is never written, so there is nothing to save.
    if (m_database->LoadStatus() == kDBNoErr && m_database->IsFileOpen() && !saveOpenFile("locations"))
        return false;
    if (const BLOWFISH_CTX* key = m_database->GetBlowfishCntx(); key && key->keyed) {
        moving.key = *key;
        moving.hasKey = true;
    }
    moving.folder = *holder;
    moving.relativePath = QDir(SafePath::resolvedPath(*holder)).relativeFilePath(SafePath::resolvedPath(path));
    closeDatabaseObject();
    return true;
}

void TessarinDataBaseWrapper::reopenMovedDatabase(const MovingDatabase& moving, const QString& folder)
{
    if (moving.folder.isEmpty())
        return;
    cleanUPDS();
    const QString path = QDir(folder).filePath(moving.relativePath);
    // Opening a missing file would make an empty one: better no database than one that hides the user's.
    if (!CTessarinDatabase::DatabaseExists(QFile::encodeName(path).toStdString())) {
        facadeLog(QStringLiteral("locations : the moved database file is missing"));
        return;
    }
    reloadDataFromDB(path);
    if (moving.hasKey && m_database && m_database->IsDBEncrypted()) {
        m_database->SetAnotherContext(&moving.key);
        reloadData();
    }
}

bool TessarinDataBaseWrapper::moveDeviceUserFolders(qsizetype index, const QString& newName, const QString& newLocation)
{
    const QVariantMap entry = m_usersArray.at(index);
    const QString oldName = userNameOf(entry);
    const QString location = expandedLocation(entry, kDataBaseLocation);
    const QString from = folderIn(location, databaseFolder(entry, oldName));
    const QString to = folderIn(newLocation.isEmpty() ? location : newLocation, databaseFolder(entry, newName));
    // The user's open database goes along, so that it is neither left behind nor written where it no longer is.
    MovingDatabase moving;
    if (!from.isEmpty() && !letGoOfDatabaseIn({from}, moving)) {
        facadeLog(QStringLiteral("device users : the open database cannot be let go; the user is not renamed"));
        return false;
    }
    moveUserFolders(entry, oldName, newName, false, newLocation);
    reopenMovedDatabase(moving, QFileInfo(from).isDir() || to.isEmpty() ? from : to);
    return true;
}

QString TessarinDataBaseWrapper::databaseFilePathForUser(const QString& name, FacadeResult* returnCode)
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    const QVariantMap entry = index < m_usersArray.size() ? m_usersArray.at(index) : QVariantMap();
    const QString location = expandedLocation(entry, kDataBaseLocation);
    const QString folder = folderIn(location, databaseFolder(entry, name));
    if (index == m_usersArray.size() || folder.isEmpty()) {
        if (returnCode)
            *returnCode = FacadeResult::NoSuchUser;
        return QString();
    }
    if (returnCode)
        *returnCode = FacadeResult::Success;
    if (!QFileInfo::exists(location))
        createDirectoryRecursivelyAtPath(location);
    if (!QFileInfo::exists(folder))
        createDirectoryRecursivelyAtPath(folder);
    return QDir(folder).filePath(databaseFileName());
}

QString TessarinDataBaseWrapper::databaseBaseLocationofUser(const QString& name) const
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    return index < m_usersArray.size() ? expandedLocation(m_usersArray.at(index), kDataBaseLocation) : QString();
}

QString TessarinDataBaseWrapper::dataBaseLocation(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const qsizetype index = currentUserIndex();
    if (returnCode)
        *returnCode = index < m_usersArray.size() ? FacadeResult::Success : FacadeResult::NoSuchUser;
    return index < m_usersArray.size() ? expandedLocation(m_usersArray.at(index), kDataBaseLocation) : QString();
}

QString TessarinDataBaseWrapper::backupBaseLocation(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const qsizetype index = currentUserIndex();
    if (returnCode)
        *returnCode = index < m_usersArray.size() ? FacadeResult::Success : FacadeResult::NoSuchUser;
    return index < m_usersArray.size() ? expandedLocation(m_usersArray.at(index), kBackupLocation) : QString();
}

FacadeResult TessarinDataBaseWrapper::setDataBaseLocation(const QString& location)
{
    const Guard hold = lockFacade();
    const qsizetype index = currentUserIndex();
    if (index == m_usersArray.size())
        return FacadeResult::NoSuchUser;
    const QVariantMap entry = m_usersArray.at(index);
    const QString name = userNameOf(entry);
    const QString oldLocation = expandedLocation(entry, kDataBaseLocation);
    const QString newLocation = stringByAddingBasePath(location);
    if (newLocation.isEmpty())
        return FacadeResult::BadInput;

    // The files folder, and a device user's database folder when that is another one, go along.
    QStringList folders{filesFolder(entry, name)};
    if (databaseFolder(entry, name) != folders.first())
        folders.append(databaseFolder(entry, name));
    QList<QPair<QString, QString>> moves;
    QStringList sources;
    for (const QString& folderName : folders) {
        const QString from = folderIn(oldLocation, folderName);
        if (from.isEmpty())
            return FacadeResult::NoSuchUser;
        const QString to = folderIn(newLocation, folderName);
        if (QFileInfo(from).isDir() && !isSameFolder(from, to)) {
            moves.append({from, to});
            sources.append(from);
        }
    }

    MovingDatabase moving;
    if (!letGoOfDatabaseIn(sources, moving))
        return FacadeResult::NoNewItem;
    QString databaseFolderNow = moving.folder;
    QList<QPair<QString, QString>> moved;
    for (const auto& [from, to] : moves) {
        if (!QFileInfo(newLocation).isDir())
            QDir().mkpath(newLocation);
        if (!SafePath::moveInside(from, oldLocation, to, newLocation)) {
            // Nothing is half done: what moved goes back, and the location stays. The database is opened where
            // its folder is in the end.
            databaseFolderNow = moving.folder;
            for (const auto& [source, target] : moved) {
                if (!SafePath::moveInside(target, newLocation, source, oldLocation) && source == moving.folder)
                    databaseFolderNow = target;
            }
            qWarning("locations: cannot move %s into %s", qPrintable(from), qPrintable(newLocation));
            reopenMovedDatabase(moving, databaseFolderNow);
            return FacadeResult::BadInput;
        }
        moved.append({from, to});
        if (from == moving.folder)
            databaseFolderNow = to;
    }
    m_usersArray[index].insert(kDataBaseLocation, location);
    savePreference();
    reopenMovedDatabase(moving, databaseFolderNow);
    postDistributedNotification(kDefaultUserChangedNotification);
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::setBackUpLocation(const QString& location)
{
    const Guard hold = lockFacade();
    const qsizetype index = currentUserIndex();
    if (index == m_usersArray.size())
        return FacadeResult::NoSuchUser;
    const QString name = userNameOf(m_usersArray.at(index));
    const QString backupPath = backupbaseFilePathForUser(name, nullptr);
    if (backupPath.isEmpty())
        return FacadeResult::NoSuchUser;
    const QString oldLocation = expandedLocation(m_usersArray.at(index), kBackupLocation);
    const QString newLocation = stringByAddingBasePath(location);
    if (newLocation.isEmpty())
        return FacadeResult::BadInput;
    const QString from = QFileInfo(backupPath).path();
    if (!QFileInfo(newLocation).isDir())
        QDir().mkpath(newLocation);
    const QString to = folderIn(newLocation, QFileInfo(from).fileName());
    if (!isSameFolder(from, to) && !SafePath::moveInside(from, oldLocation, to, newLocation)) {
        qWarning("locations: cannot move %s into %s", qPrintable(from), qPrintable(newLocation));
        return FacadeResult::BadInput;
    }
    m_usersArray[index].insert(kBackupLocation, location);
    savePreference();
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::changeDatabaseLocationForAllUsersToPath(const QString& path)
{
    const Guard hold = lockFacade();
    const QString stored = path.isEmpty() ? stringByAddingBasePath(getDeafultDatabaseLocation()) : path;
    const QString newLocation = stringByAddingBasePath(stored);
    const QString oldLocation = Paths::expand(kOlderDefaultDatabaseLocation);
    for (qsizetype index = 0; index < m_usersArray.size(); ++index) {
        const QVariantMap entry = m_usersArray.at(index);
        if (!isSameFolder(expandedLocation(entry, kDataBaseLocation), oldLocation))
            break;
        const QString folderName = filesFolder(entry, userNameOf(entry));
        const QString from = folderIn(oldLocation, folderName);
        const QString to = folderIn(newLocation, folderName);
        // The open database is saved before the copy and goes on in the copy; the old one is left as it was.
        MovingDatabase moving;
        if (!from.isEmpty() && QFileInfo(from).isDir()) {
            if (!letGoOfDatabaseIn({from}, moving))
                continue;
            if (!QFileInfo::exists(newLocation))
                QDir().mkpath(newLocation);
            // A user whose folder did not arrive keeps the location that still holds it.
            if (!SafePath::copyInside(from, oldLocation, to, newLocation)) {
                qWarning("locations: cannot copy %s into %s", qPrintable(from), qPrintable(newLocation));
                reopenMovedDatabase(moving, from);
                continue;
            }
        }
        m_usersArray[index].insert(kDataBaseLocation, stored);
        savePreference();
        reopenMovedDatabase(moving, to);
        postDistributedNotification(kDefaultUserChangedNotification);
    }
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::changeDatabaseBackupLocationForAllUsersToPath(const QString& path)
{
    const Guard hold = lockFacade();
    const QString stored = path.isEmpty() ? stringByAddingBasePath(getDeafultDatabaseBackupLocation()) : path;
    const QString newLocation = stringByAddingBasePath(stored);
    const QString oldLocation = Paths::expand(kOlderDefaultBackupLocation);
    for (qsizetype index = 0; index < m_usersArray.size(); ++index) {
        if (!isSameFolder(expandedLocation(m_usersArray.at(index), kBackupLocation), oldLocation))
            break;
        const QString backupPath = backupbaseFilePathForUser(userNameOf(m_usersArray.at(index)), nullptr);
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
        m_usersArray[index].insert(kBackupLocation, stored);
        savePreference();
    }
    return FacadeResult::Success;
}

void TessarinDataBaseWrapper::createDirectoryRecursivelyAtPath(const QString& path)
{
    if (path.isEmpty() || QDir().mkpath(path))
        return;
    facadeLog(QStringLiteral("Create Folder Error : cannot create %1").arg(path));
}
