#include "facade/TessarinDataBaseWrapper.h"

#include "facade/UserFolderNames.h"
#include "facade/UserFolderRemoval.h"
#include "facade/UserPreferenceKeys.h"
#include "model/DefaultLocations.h"
#include "model/TKUserDefaults.h"
#include "platform/FileTree.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

using namespace UserFolderNames;

namespace {

// Where a program started from a removable disk looks for its preferences and data: beside its executable.
const QString kPortableFolderName = QStringLiteral("Tessarin");

std::mutex gProgramFolderLock;
QString gProgramFolderForTesting;

QString programFolder()
{
    std::lock_guard<std::mutex> hold(gProgramFolderLock);
    return gProgramFolderForTesting.isEmpty() ? Paths::executableFolder() : gProgramFolderForTesting;
}

QString defaultDatabaseFolder()
{
    return SafePath::resolvedPath(stringByAddingBasePath(getDeafultDatabaseLocation()));
}

QString defaultBackupFolder()
{
    return SafePath::resolvedPath(stringByAddingBasePath(getDeafultDatabaseBackupLocation()));
}

} // namespace

void TessarinDataBaseWrapper::setProgramFolderForTesting(const QString& folder)
{
    std::lock_guard<std::mutex> hold(gProgramFolderLock);
    gProgramFolderForTesting = folder;
}

QStringList TessarinDataBaseWrapper::moveAllUserData()
{
    const Guard hold = lockFacade();
    const QString databases = defaultDatabaseFolder();
    const QString backups = defaultBackupFolder();
    const QString parent = QFileInfo(databases).path();
    const QString archive = databases + kArchiveFolderExtension;
    QStringList failed;
    UserFolderRemoval::removeInside(archive, parent, failed);

    for (const QVariantMap& entry : std::as_const(m_usersArray)) {
        const QString name = userNameOf(entry);
        const QString location = expandedLocation(entry, kDataBaseLocation);
        if (SafePath::resolvedPath(location) != databases) {
            const QString folder = folderIn(location, databaseFolder(entry, name));
            if (!folder.isEmpty() && QFileInfo::exists(folder)) {
                const QString target = folderIn(databases, QFileInfo(folder).fileName());
                UserFolderRemoval::removeInside(target, databases, failed);
                QDir().mkpath(databases);
                UserFolderRemoval::moveInside(folder, location, target, databases, failed);
            }
        }
        const QString backupLocation = expandedLocation(entry, kBackupLocation);
        const QString backupFolderPath = folderIn(backupLocation, backupFolder(entry, name));
        if (!backupFolderPath.isEmpty() && SafePath::resolvedPath(backupLocation) != backups
            && QFileInfo::exists(backupFolderPath)) {
            QDir().mkpath(backups);
            UserFolderRemoval::moveInside(backupFolderPath, backupLocation,
                folderIn(backups, QFileInfo(backupFolderPath).fileName()), backups, failed);
        }
    }
    UserFolderRemoval::moveInside(databases, parent, archive, parent, failed);
    return failed;
}

QStringList TessarinDataBaseWrapper::deleteAllUserData()
{
    const Guard hold = lockFacade();
    const QString databases = defaultDatabaseFolder();
    const QString backups = defaultBackupFolder();
    QStringList failed;
    for (const QVariantMap& entry : std::as_const(m_usersArray)) {
        const QString name = userNameOf(entry);
        const QString location = expandedLocation(entry, kDataBaseLocation);
        if (SafePath::resolvedPath(location) != databases) {
            const QString folder = folderIn(location, databaseFolder(entry, name));
            UserFolderRemoval::removeInside(folder, location, failed);
        }
        const QString backupLocation = expandedLocation(entry, kBackupLocation);
        const QString backupFolderPath = folderIn(backupLocation, backupFolder(entry, name));
        if (SafePath::resolvedPath(backupLocation) != backups)
            UserFolderRemoval::removeInside(backupFolderPath, backupLocation, failed);
    }
    UserFolderRemoval::removeInside(databases, QFileInfo(databases).path(), failed);
    return failed;
}

void TessarinDataBaseWrapper::installTessarinToRemovableDisk(const QString& destination)
{
    const Guard hold = lockFacade();
    if (destination.isEmpty())
        return;
    // A save that fails leaves the file as last saved, which is what is copied then.
    (void)saveToDataBase();
    QDir().mkpath(destination);

    const QString program = programFolder();
    const QString programCopy = QDir(destination).filePath(QFileInfo(program).fileName());
    if (!FileTree::copyRecursively(program, programCopy))
        qWarning("portable installation: the program was not copied whole into %s", qPrintable(programCopy));

    // The store of a program on a removable disk lives beside its executable.
    const QString portable = QDir(programCopy).filePath(kPortableFolderName);
    QDir().mkpath(portable);
    TKUserDefaults& defaults = store();
    defaults.synchronize();
    const QString preferenceFile = QDir(portable).filePath(QFileInfo(defaults.preferncePath()).fileName());
    QFile::remove(preferenceFile);
    QFile::copy(defaults.preferncePath(), preferenceFile);

    const qsizetype index = currentUserIndex();
    if (index == m_usersArray.size())
        return;
    QVariantMap entry = m_usersArray.at(index);
    const QString name = userNameOf(entry);

    const QString location = expandedLocation(entry, kDataBaseLocation);
    const QString databaseFolderPath = folderIn(location, databaseFolder(entry, name));
    if (!databaseFolderPath.isEmpty() && QFileInfo::exists(databaseFolderPath)) {
        SafePath::copyInside(
            databaseFolderPath, location, QDir(portable).filePath(QFileInfo(databaseFolderPath).fileName()), portable);
    }
    entry.insert(kDataBaseLocation, kDefaultDataBaseLocationForRemovableDisk);

    const QString backupLocation = expandedLocation(entry, kBackupLocation);
    const QString backupPath = backupbaseFilePathForUser(name, nullptr);
    // The backups go to the folder of the translated name, and the location names that folder.
    const QString portableBackupsName = backupFolderName();
    if (!backupPath.isEmpty()) {
        const QString backupFolderPath = QFileInfo(backupPath).path();
        const QString portableBackups = QDir(portable).filePath(portableBackupsName);
        QDir().mkpath(portableBackups);
        SafePath::copyInside(backupFolderPath, backupLocation,
            QDir(portableBackups).filePath(QFileInfo(backupFolderPath).fileName()), portableBackups);
    }
    entry.insert(kBackupLocation, kDefaultDataBaseLocationForRemovableDisk + portableBackupsName);
    entry.remove(kDataSynchDetails);

    QVariantMap preferences = PropertyList::readFile(preferenceFile).toMap();
    QVariantMap users = preferenceDictionaryForStore();
    users.insert(kUsers, QVariantList{entry});
    preferences.insert(kUser_Preference, users);
    if (!PropertyList::writeFile(preferenceFile, preferences))
        qWarning("portable installation: cannot write %s", qPrintable(preferenceFile));
}
