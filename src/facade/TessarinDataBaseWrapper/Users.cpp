#include "facade/TessarinDataBaseWrapper.h"

#include "facade/PreferenceArchive.h"
#include "facade/UserFolderNames.h"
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
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

using namespace UserFolderNames;

namespace {

// The older edition of the application kept its users in a preference file of its own identifier.
const QString kOlderApplicationPreferenceFile = QStringLiteral("org.tessarin.TessarinDesktop.plist");
// Where an older installation kept its databases; the first start moves it to the default location.
const QString kOlderInstallationFolder = QStringLiteral("~/Library/Tessarin/");
// The locations that users taken from the older application get, whatever the defaults are.
const QString kMigratedDataBaseLocation = QStringLiteral("~/Library/Tessarin Dadi/");
const QString kMigratedBackupLocation = QStringLiteral("~/Library/Tessarin Dadi/Backup");
// The first user's name and backup folder as older installations wrote them, untranslated.
const QString kFirstUserName = QStringLiteral("Stand alone");
const QString kFirstUserFolder = QStringLiteral("Stand alone");
const QString kFirstUserBackupFolder = QStringLiteral("Backup/Backup--_Standalone_Stand alone");

// The user list as the shared instance last saw it. A private instance, which has no users of its own, takes it
// when it first asks for the current user.
std::mutex gRememberedUsersLock;
QList<QVariantMap> gRememberedUsers;

void rememberUsers(const QList<QVariantMap>& users)
{
    std::lock_guard<std::mutex> hold(gRememberedUsersLock);
    gRememberedUsers = users;
}

QList<QVariantMap> rememberedUsers()
{
    std::lock_guard<std::mutex> hold(gRememberedUsersLock);
    return gRememberedUsers;
}

// Older installations kept the master password itself and a plain hint in the entry: the one is blanked, the
// other dropped. Answers whether the entry held either.
bool removeOlderSecrets(QVariantMap& entry)
{
    bool changed = false;
    if (entry.contains(kUserPassword)) {
        entry.insert(kUserPassword, PreferenceArchive::archiveText(QString()));
        changed = true;
    }
    if (entry.remove(kUserPasswordHint) > 0)
        changed = true;
    return changed;
}

// The user entries of a stored "User_Preference", in order.
QList<QVariantMap> userEntries(const QVariantMap& preferences)
{
    QList<QVariantMap> entries;
    for (const QVariant& user : preferences.value(kUsers).toList()) {
        if (user.typeId() == QMetaType::QVariantMap)
            entries.append(user.toMap());
    }
    return entries;
}

QFont systemFont()
{
    // Outside a GUI process (tools) there is no platform font to ask for.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QFont();
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

} // namespace

QString olderApplicationPreferencePath()
{
    return QDir(Paths::preferencesFolder()).filePath(kOlderApplicationPreferenceFile);
}

// --- Start-up ---

void TessarinDataBaseWrapper::User_Preference_Management_Init()
{
    const Guard hold = lockFacade();
    TKUserDefaults& defaults = store();
    const QVariant stored = defaults.valueForKey(kUser_Preference);
    QList<QVariantMap> storedUsers = userEntries(stored.toMap());
    // A store without users (left so by an earlier version after a reset of the last user) starts as a first run.
    if (stored.typeId() == QMetaType::QVariantMap && !storedUsers.isEmpty()) {
        QVariantMap dictionary = stored.toMap();
        m_usersArray.clear();
        bool removedSecrets = false;
        for (QVariantMap& entry : storedUsers) {
            removedSecrets = removeOlderSecrets(entry) || removedSecrets;
            m_usersArray.append(entry);
        }
        dictionary.insert(kUsers, QVariantList());
        m_preferenceDictionary = dictionary;
        // Written at once, so that neither the old password nor the hint stays in the file.
        if (removedSecrets)
            savePreference();
    } else {
        // First run.
        const QString location = QDir::cleanPath(stringByAddingBasePath(getDeafultDatabaseLocation()));
        const QString olderFolder = QDir::cleanPath(Paths::expand(kOlderInstallationFolder));
        if (QFileInfo(olderFolder).isDir() && !QFileInfo::exists(location)) {
            QDir().mkpath(QFileInfo(location).path());
            FileTree::moveItem(olderFolder, location);
        }
        if (!QFileInfo::exists(location))
            QDir().mkpath(location);
        if (QFileInfo(location).isDir()) {
            if (!QFileInfo::exists(QDir(location).filePath(standaloneName())))
                QDir(location).mkdir(standAloneUserName());
            if (!QFileInfo::exists(QDir(location).filePath(backupFolderName())))
                QDir(location).mkdir(backupFolderName());
        }

        m_preferenceDictionary = QVariantMap();
        m_usersArray.clear();
        if (!importOlderApplicationUsers(olderApplicationPreferencePath())) {
            QVariantMap entry = createDefaultUserDictionary();
            entry.insert(kUserName, standAloneUserName());
            m_usersArray = {entry};
            m_preferenceDictionary = QVariantMap{{kUsers, QVariantList()}, {kDefaultUser, standAloneUserName()}};
            defaults.setValue(true, kIsAppUpgraded);
        }
        savePreference();
    }

    // A Palm user is never the current user after a start.
    const qsizetype index = indexOfUser(getDefaultUser());
    if (index < m_usersArray.size() && isPalmUser(m_usersArray.at(index))) {
        m_preferenceDictionary->insert(kDefaultUser, standaloneName());
        savePreference();
    }
}

bool TessarinDataBaseWrapper::importOlderApplicationUsers(const QString& file)
{
    if (!QFileInfo::exists(file))
        return false;
    const QVariant contents = PropertyList::readFile(file);
    if (contents.typeId() != QMetaType::QVariantMap) {
        qWarning("users: the older preference file %s does not read; it is left in place", qPrintable(file));
        return false;
    }
    QVariantMap dictionary = contents.toMap().value(kUser_Preference).toMap();
    QList<QVariantMap> users;
    for (const QVariant& user : dictionary.value(kUsers).toList()) {
        QVariantMap entry = user.toMap();
        if (!isAcceptableUserName(userNameOf(entry)))
            continue;
        removeOlderSecrets(entry);
        entry.insert(kDataBaseLocation, kMigratedDataBaseLocation);
        entry.insert(kBackupLocation, kMigratedBackupLocation);
        users.append(entry);
    }
    // Nothing usable: the file stays for a later look, and the start makes its own first user.
    if (users.isEmpty())
        return false;

    const QString defaultUser = dictionary.value(kDefaultUser).toString();
    const bool defaultIsKnown = std::any_of(
        users.cbegin(), users.cend(), [&](const QVariantMap& entry) { return userNameOf(entry) == defaultUser; });
    if (!defaultIsKnown)
        dictionary.insert(kDefaultUser, userNameOf(users.first()));
    dictionary.insert(kUsers, QVariantList());
    m_preferenceDictionary = dictionary;
    m_usersArray = users;
    QFile::remove(file);
    return true;
}

void TessarinDataBaseWrapper::User_Preference_Management_Dealloc()
{
    const Guard hold = lockFacade();
    m_preferenceDictionary.reset();
    m_usersArray.clear();
}

QVariantMap TessarinDataBaseWrapper::createDefaultUserDictionary() const
{
    // The colour's components are kept as the raw numbers they always were (not divided by 255).
    return QVariantMap{
        {kAutoLock, true},
        {kLockTime, kDefaultLockTime},
        {kSafariPlugInLockTime, kDefaultSafariPlugInLockTime},
        {kAutoSubmit, false},
        {kSafariPlugInAutoSubmit, false},
        {kFont, PreferenceArchive::archiveFont(systemFont())},
        {kBackGroundColor, PreferenceArchive::archiveColor(52, 84, 136, 1)},
        {kColumnListInView, kDefaultColumnListInView},
        {kDataBaseLocation, getDeafultDatabaseLocation()},
        {kBackupLocation, getDeafultDatabaseBackupLocation()},
        {kColumnDescriptor, PreferenceArchive::archiveSortDescriptor(SortDescriptor{kDefaultSortKey, true})},
        {kPasswordGeneratorFlags, kDefaultPasswordGeneratorFlags},
        {kPasswordGeneratorLength, kDefaultPasswordGeneratorLength},
        {kNumberPasswordAttemptesMade, 0},
    };
}

// --- Names ---

qsizetype TessarinDataBaseWrapper::indexOfUser(const QString& name) const
{
    const Guard hold = lockFacade();
    for (qsizetype index = 0; index < m_usersArray.size(); ++index) {
        if (userNameOf(m_usersArray.at(index)) == name)
            return index;
    }
    return m_usersArray.size();
}

QString TessarinDataBaseWrapper::userNameByRemovingStandaloneKeyFromString(const QString& name)
{
    return removingDisplayPrefix(name);
}

bool TessarinDataBaseWrapper::sortUsersArray(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void TessarinDataBaseWrapper::savePreference()
{
    const Guard hold = lockFacade();
    TKUserDefaults& defaults = store();
    // Users are what makes a start other than the first: without any, nothing is stored that would say otherwise.
    if (m_preferenceDictionary && !m_usersArray.isEmpty())
        defaults.setValue(preferenceDictionaryForStore(), kUser_Preference);
    else
        defaults.removeObjectForKey(kUser_Preference);
    defaults.synchronize();
    rememberUsers(m_usersArray);
    createRemindersPlistFile();
}

QString TessarinDataBaseWrapper::getDefaultUser()
{
    const Guard hold = lockFacade();
    if (m_preferenceDictionary) {
        rememberUsers(m_usersArray);
        return m_preferenceDictionary->value(kDefaultUser).toString();
    }
    const QString path = store().preferncePath();
    if (!QFileInfo::exists(path))
        return QString();
    // After the last user was reset there are no users to read: the instance stays without them, so that no later
    // savePreference stores an empty user list that would keep the next start from being a first run.
    const QVariant stored = PropertyList::readFile(path).toMap().value(kUser_Preference);
    if (stored.typeId() != QMetaType::QVariantMap)
        return QString();
    m_preferenceDictionary = stored.toMap();
    // The shared instance's list; in a process that has none yet, the file's.
    m_usersArray = rememberedUsers();
    if (m_usersArray.isEmpty())
        m_usersArray = userEntries(*m_preferenceDictionary);
    return m_preferenceDictionary->value(kDefaultUser).toString();
}

QString TessarinDataBaseWrapper::getCurrentUser() const
{
    const Guard hold = lockFacade();
    return m_preferenceDictionary ? m_preferenceDictionary->value(kDefaultUser).toString() : QString();
}

QStringList TessarinDataBaseWrapper::getUsers() const
{
    const Guard hold = lockFacade();
    QStringList names;
    for (qsizetype index = 1; index < m_usersArray.size(); ++index) {
        if (!isPalmUser(m_usersArray.at(index)))
            names.append(userNameOf(m_usersArray.at(index)));
    }
    std::stable_sort(names.begin(), names.end(), sortUsersArray);
    if (!m_usersArray.isEmpty())
        names.prepend(userNameOf(m_usersArray.first()));
    return names;
}

bool TessarinDataBaseWrapper::isIphoneUser(const QString& name) const
{
    const Guard hold = lockFacade();
    if (name == standaloneName())
        return true;
    const qsizetype index = indexOfUser(name);
    return index < m_usersArray.size() && isDeviceUser(m_usersArray.at(index));
}

// --- The current user ---

void TessarinDataBaseWrapper::setDefaultUserName(const QString& name)
{
    if (!m_preferenceDictionary)
        m_preferenceDictionary = QVariantMap{{kUsers, QVariantList()}};
    m_preferenceDictionary->insert(kDefaultUser, name);
}

FacadeResult TessarinDataBaseWrapper::setCurrentUser(const QString& name)
{
    const Guard hold = lockFacade();
    if (indexOfUser(name) == m_usersArray.size())
        return FacadeResult::NoSuchUser;
    setDefaultUserName(name);
    savePreference();
    readDatabaseFromUser(name);
    return FacadeResult::Success;
}

void TessarinDataBaseWrapper::changeDefaultUser(const QString& newName)
{
    const Guard hold = lockFacade();
    const qsizetype index = currentUserIndex();
    if (index == m_usersArray.size() || !isAcceptableUserName(newName))
        return;
    const QString oldName = userNameOf(m_usersArray.at(index));
    // Another user of that name would take this one's place as the current user.
    if (newName != oldName && indexOfUser(newName) != m_usersArray.size())
        return;
    moveUserFolders(m_usersArray.at(index), oldName, newName, false);
    m_usersArray[index].insert(kUserName, newName);
    setDefaultUserName(newName);
    savePreference();
}

void TessarinDataBaseWrapper::moveUserFolders(const QVariantMap& entry, const QString& oldName, const QString& newName,
    bool withBackups, const QString& newLocation)
{
    const auto move = [](const QString& fromLocation, const QString& from, const QString& toLocation,
                          const QString& to) {
        const QString source = folderIn(fromLocation, from);
        const QString target = folderIn(toLocation, to);
        if (source.isEmpty() || target.isEmpty() || source == target || !QFileInfo(source).isDir())
            return;
        if (!QFileInfo(toLocation).isDir())
            QDir().mkpath(toLocation);
        SafePath::moveInside(source, fromLocation, target, toLocation);
    };
    const QString location = expandedLocation(entry, kDataBaseLocation);
    const QString target = newLocation.isEmpty() ? location : newLocation;
    move(location, databaseFolder(entry, oldName), target, databaseFolder(entry, newName));
    if (filesFolder(entry, oldName) != databaseFolder(entry, oldName))
        move(location, filesFolder(entry, oldName), target, filesFolder(entry, newName));
    if (withBackups) {
        const QString backups = expandedLocation(entry, kBackupLocation);
        move(backups, numberedBackupFolder(entry, oldName), backups, numberedBackupFolder(entry, newName));
    }
}

// --- Failed attempts and the pattern flag ---

FacadeResult TessarinDataBaseWrapper::setNumberofAttemptsLeft(int count, const QString& name)
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    if (index == m_usersArray.size())
        return FacadeResult::NoSuchUser;
    m_usersArray[index].insert(kNumberPasswordAttemptesMade, count);
    savePreference();
    return FacadeResult::Success;
}

int TessarinDataBaseWrapper::numberofAttemptsLeft(const QString& name, FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    if (returnCode)
        *returnCode = index == m_usersArray.size() ? FacadeResult::NoSuchUser : FacadeResult::Success;
    if (index == m_usersArray.size())
        return 0;
    return m_usersArray.at(index).value(kNumberPasswordAttemptesMade).toInt();
}

FacadeResult TessarinDataBaseWrapper::setPasswordTypePattern(bool flag, const QString& name)
{
    const Guard hold = lockFacade();
    Q_UNUSED(name);
    store().setValue(flag, kPasswordSetUsingPattern);
    store().synchronize();
    return FacadeResult::Success;
}

bool TessarinDataBaseWrapper::passwordTypePatternForUser(const QString& name) const
{
    const Guard hold = lockFacade();
    Q_UNUSED(name);
    return store().valueForKey(kPasswordSetUsingPattern).toBool();
}

// --- Adding, renaming and removing users ---

FacadeResult TessarinDataBaseWrapper::addUser(const QString& name)
{
    const Guard hold = lockFacade();
    if (!isAcceptableUserName(name))
        return FacadeResult::NoSuchUser;
    const QString prefixed = displayPrefix() + name;
    if (getUsers().contains(prefixed))
        return FacadeResult::AlreadyExists;
    QVariantMap entry = createDefaultUserDictionary();
    entry.insert(kUserName, prefixed);
    const QString folder = folderIn(stringByAddingBasePath(getDeafultDatabaseLocation()), filesFolder(entry, prefixed));
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    m_usersArray.append(entry);
    savePreference();
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::deleteUser(const QString& name)
{
    const Guard hold = lockFacade();
    if (!getUsers().contains(name) || name == getCurrentUser() || !isAcceptableUserName(name))
        return FacadeResult::NoSuchUser;
    const qsizetype index = indexOfUser(name);
    const QVariantMap entry = m_usersArray.at(index);

    QString folderName =
        name == standaloneName() ? name : QStringLiteral("_%1_%2").arg(standaloneName(), removingDisplayPrefix(name));
    if (isDeviceUser(entry))
        folderName = name;
    const QString location = expandedLocation(entry, kDataBaseLocation);
    const QString folder = folderIn(location, folderName);
    if (folder.isEmpty())
        return FacadeResult::NoSuchUser;
    if (QFileInfo(folder).isDir())
        SafePath::removeRecursivelyInside(folder, location);

    const QString backupLocation = expandedLocation(entry, kBackupLocation);
    const QString backups = folderIn(backupLocation, numberedBackupFolder(entry, name));
    if (!backups.isEmpty() && QFileInfo::exists(backups))
        SafePath::removeRecursivelyInside(backups, backupLocation);

    m_usersArray.removeAt(index);

    if (name == kFirstUserName) {
        for (const QString& older : {kFirstUserFolder, kFirstUserBackupFolder}) {
            const QString path = QDir::cleanPath(location + QLatin1Char('/') + older);
            if (QFileInfo(path).isDir())
                SafePath::removeRecursivelyInside(path, location);
        }
    }
    savePreference();
    return FacadeResult::Success;
}

void TessarinDataBaseWrapper::deleteUserFromPreferenceListOnly(const QString& name)
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    if (index == m_usersArray.size())
        return;
    m_usersArray.removeAt(index);
    savePreference();
}

FacadeResult TessarinDataBaseWrapper::replaceUser(const QString& oldName, const QString& newName)
{
    const Guard hold = lockFacade();
    const QString name = removingDisplayPrefix(newName);
    const QStringList users = getUsers();
    if (oldName == name || users.contains(name) || indexOfUser(name) != m_usersArray.size())
        return FacadeResult::AlreadyExists;
    if (!users.contains(oldName) || oldName == standaloneName() || !isAcceptableUserName(name))
        return FacadeResult::NoSuchUser;

    const qsizetype index = indexOfUser(oldName);
    moveUserFolders(m_usersArray.at(index), oldName, name, true);
    m_usersArray[index].insert(kUserName, name);
    // The current user keeps being the current user under the new name.
    if (getCurrentUser() == oldName)
        setDefaultUserName(name);
    savePreference();
    return FacadeResult::Success;
}

void TessarinDataBaseWrapper::resetCurrentUser()
{
    const Guard hold = lockFacade();
    const qsizetype index = currentUserIndex();
    if (index < m_usersArray.size())
        m_usersArray.removeAt(index);
    if (!m_usersArray.isEmpty()) {
        setDefaultUserName(userNameOf(m_usersArray.first()));
    } else {
        // The next start is a first run.
        TKUserDefaults& defaults = store();
        defaults.setValue(true, kApplicationFirstRun);
        defaults.removeObjectForKey(kDatabaseUpdated);
        defaults.synchronize();
        m_preferenceDictionary.reset();
    }
    savePreference();
}

// --- Paths of the current user ---

QString TessarinDataBaseWrapper::getCurrentUserFilesPath() const
{
    const Guard hold = lockFacade();
    if (!m_preferenceDictionary)
        return QString();
    const qsizetype index = currentUserIndex();
    if (index == m_usersArray.size())
        return QString();
    const QVariantMap& entry = m_usersArray.at(index);
    return folderIn(expandedLocation(entry, kDataBaseLocation), filesFolder(entry, userNameOf(entry)));
}

void TessarinDataBaseWrapper::saveOldDBUsers()
{
    const Guard hold = lockFacade();
    store().setValue(getUsers(), kOldDBUsers);
}
