#include "facade/TessarinDataBaseWrapper.h"

#include "facade/UserFolderNames.h"
#include "facade/UserPreferenceKeys.h"

#include <QDir>
#include <QFileInfo>

using namespace UserFolderNames;

namespace {

// Numbered backups cycle through Backup 0 .. Backup 25; archives through Backup 0 .. Backup 4.
constexpr int kLastBackupNumber = 25;
constexpr int kLastArchiveNumber = 4;
const QString kBackupExtension = QStringLiteral(".qrf");
const QString kArchiveExtension = QStringLiteral(".zip");
const QString kWeeklyFolder = QStringLiteral("Weekly");

} // namespace

QString TessarinDataBaseWrapper::numberedBackupPath(
    const QString& name, FacadeResult* returnCode, const QString& extension, int lastNumber, bool folderPerFile)
{
    const qsizetype index = indexOfUser(name);
    const QVariantMap entry = index < m_usersArray.size() ? m_usersArray.at(index) : QVariantMap();
    const QString location = expandedLocation(entry, kBackupLocation);
    const QString folder = folderIn(location, numberedBackupFolder(entry, name));
    if (index == m_usersArray.size() || folder.isEmpty()) {
        if (returnCode)
            *returnCode = FacadeResult::NoSuchUser;
        return QString();
    }
    bool ok = false;
    int number = entry.value(kBackUpID).toInt(&ok);
    if (!ok || number < 0 || number > lastNumber)
        number = 0;
    const QString fileName = QStringLiteral("Backup %1%2").arg(number).arg(extension);
    QString path = QDir(folder).filePath(fileName);
    if (folderPerFile)
        path = QDir(path).filePath(fileName);

    if (returnCode)
        *returnCode = FacadeResult::Success;
    if (!QFileInfo::exists(location))
        QDir().mkpath(location);
    if (!QFileInfo::exists(folder))
        QDir().mkdir(folder);
    m_usersArray[index].insert(kBackUpID, number + 1);
    savePreference();
    return path;
}

QString TessarinDataBaseWrapper::backupbaseFilePathForUser(const QString& name, FacadeResult* returnCode)
{
    const Guard hold = lockFacade();
    return numberedBackupPath(name, returnCode, kBackupExtension, kLastBackupNumber, false);
}

QString TessarinDataBaseWrapper::backupbaseFilePathNEWForUser(const QString& name, FacadeResult* returnCode)
{
    const Guard hold = lockFacade();
    return numberedBackupPath(name, returnCode, kArchiveExtension, kLastArchiveNumber, true);
}

QString TessarinDataBaseWrapper::weeklyBackUpFolderPathForUser(
    const QString& name, FacadeResult* returnCode, const QDate& today)
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    const QString folder = index < m_usersArray.size()
        ? folderIn(expandedLocation(m_usersArray.at(index), kBackupLocation), weeklyBackupParentFolder(name))
        : QString();
    if (folder.isEmpty()) {
        if (returnCode)
            *returnCode = FacadeResult::NoSuchUser;
        return QString();
    }
    if (returnCode)
        *returnCode = FacadeResult::Success;
    const QString weekly = QDir(folder).filePath(kWeeklyFolder);
    QDir().mkpath(weekly);
    return QDir(weekly).filePath(weeklyBackupFolderName(today.isValid() ? today : QDate::currentDate()));
}

QString TessarinDataBaseWrapper::getBackupFolderNameForUser(const QString& name) const
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    if (index == m_usersArray.size())
        return QString();
    const QVariantMap& entry = m_usersArray.at(index);
    return folderIn(expandedLocation(entry, kBackupLocation), backupFolder(entry, name));
}
