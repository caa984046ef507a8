#include "facade/FacadeLog.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserFolderNames.h"
#include "facade/UserPreferenceKeys.h"
#include "model/DefaultLocations.h"
#include "platform/PropertyList.h"
#include "platform/SafePath.h"

#include <QFileInfo>

#include <algorithm>

using namespace UserFolderNames;

namespace {

// A name and id that may name the user's folders ("name(id)" for a device's id).
bool isAcceptableDeviceUser(const QString& name, const QString& id)
{
    return isAcceptableUserName(name) && SafePath::isSafeName(id);
}

} // namespace

TessarinDataBaseWrapper::DeviceUserResult TessarinDataBaseWrapper::addiPhoneUser(const QString& name, const QString& id)
{
    const Guard hold = lockFacade();
    if (!isAcceptableDeviceUser(name, id))
        return DeviceUserResult::Refused;
    const qsizetype found = iPhoneUserIndexWithUsername(name);
    if (found == m_usersArray.size()) {
        QVariantMap entry = createDefaultUserDictionary();
        entry.insert(kUserName, name);
        if (id == kManualUserID) {
            entry.insert(kiPhoneUserID, kDeviceUserID);
            entry.insert(kManuallCreatedUser, kManualUserID);
        } else {
            entry.insert(kiPhoneUserID, id);
        }
        return addDeviceUserEntry(entry, expandedLocation(entry, kDataBaseLocation));
    }
    // The same user in another letter case: the name and the user's folders take the new spelling.
    return renameDeviceUser(found, name, std::nullopt);
}

TessarinDataBaseWrapper::DeviceUserResult TessarinDataBaseWrapper::addDeviceUserEntry(
    const QVariantMap& entry, const QString& expandedLocation)
{
    // The folder the user's database will be opened in.
    const QString folder = folderIn(expandedLocation, databaseFolder(entry, userNameOf(entry)));
    if (folder.isEmpty())
        return DeviceUserResult::Refused;
    createDirectoryRecursivelyAtPath(folder);
    m_usersArray.append(entry);
    savePreference();
    return DeviceUserResult::Added;
}

TessarinDataBaseWrapper::DeviceUserResult TessarinDataBaseWrapper::renameDeviceUser(
    qsizetype index, const QString& name, const std::optional<QString>& location)
{
    const QString storedName = userNameOf(m_usersArray.at(index));
    if (storedName == name)
        return DeviceUserResult::Unchanged;
    if (!moveDeviceUserFolders(index, name, location ? stringByAddingBasePath(*location) : QString()))
        return DeviceUserResult::Unchanged;
    DeviceUserResult result = DeviceUserResult::Unchanged;
    if (storedName == getCurrentUser()) {
        setDefaultUserName(name);
        result = DeviceUserResult::RenamedCurrentUser;
    }
    m_usersArray[index].insert(kUserName, name);
    if (location)
        m_usersArray[index].insert(kDataBaseLocation, *location);
    savePreference();
    return result;
}

TessarinDataBaseWrapper::DeviceUserResult TessarinDataBaseWrapper::addBlackBerryUser(
    const QString& name, const QString& id, const QString& location)
{
    const Guard hold = lockFacade();
    // An entry without a location would put the user's folder in the working folder.
    if (!isAcceptableDeviceUser(name, id) || location.trimmed().isEmpty())
        return DeviceUserResult::Refused;
    const qsizetype found = iPhoneUserIndexWithID(id);
    if (found == m_usersArray.size()) {
        QVariantMap entry = createDefaultUserDictionary();
        entry.insert(kUserName, name);
        entry.insert(kDataBaseLocation, location);
        entry.insert(kiPhoneUserID, id);
        return addDeviceUserEntry(entry, stringByAddingBasePath(location));
    }
    // The user holding the id takes the new name and location; its folders follow both.
    return renameDeviceUser(found, name, location);
}

QStringList TessarinDataBaseWrapper::getiPhoneUsers() const
{
    const Guard hold = lockFacade();
    QStringList names;
    for (const QVariantMap& entry : m_usersArray) {
        if (entry.contains(kiPhoneUserID))
            names.append(userNameOf(entry));
    }
    return names;
}

QStringList TessarinDataBaseWrapper::getiPhoneUsersIDs() const
{
    const Guard hold = lockFacade();
    QStringList ids;
    for (qsizetype index = 1; index < m_usersArray.size(); ++index) {
        if (m_usersArray.at(index).contains(kiPhoneUserID))
            ids.append(m_usersArray.at(index).value(kiPhoneUserID).toString());
    }
    return ids;
}

qsizetype TessarinDataBaseWrapper::iPhoneUserIndexWithUsername(const QString& name) const
{
    const Guard hold = lockFacade();
    const auto found = std::find_if(m_usersArray.cbegin(), m_usersArray.cend(), [&](const QVariantMap& entry) {
        return entry.contains(kiPhoneUserID) && QString::compare(userNameOf(entry), name, Qt::CaseInsensitive) == 0;
    });
    return found - m_usersArray.cbegin();
}

qsizetype TessarinDataBaseWrapper::iPhoneUserIndexWithID(const QString& id) const
{
    const Guard hold = lockFacade();
    // The first entry is the first-run user, never a device's.
    for (qsizetype index = 1; index < m_usersArray.size(); ++index) {
        const QVariant stored = m_usersArray.at(index).value(kiPhoneUserID);
        if (stored.isValid() && stored.toString() == id)
            return index;
    }
    return m_usersArray.size();
}

QStringList TessarinDataBaseWrapper::getUsersForEditing() const
{
    const Guard hold = lockFacade();
    const QString current = getCurrentUser();
    QStringList names;
    for (const QVariantMap& entry : m_usersArray) {
        const QString name = userNameOf(entry);
        if (entry.value(kManuallCreatedUser).toString() == kManualUserID && name != standaloneName() && name != current)
            names.append(name);
    }
    std::sort(names.begin(), names.end(), sortUsersArray);
    return names;
}

void TessarinDataBaseWrapper::checkAndAddiPhoneUsers()
{
    addUsersOfPreferenceFile(olderApplicationPreferencePath());
}

void TessarinDataBaseWrapper::checkAndAddBlackBerryUsers()
{
    addUsersOfPreferenceFile(TKUserDefaults::blackberryPreferencePath());
}

void TessarinDataBaseWrapper::addUsersOfPreferenceFile(const QString& file)
{
    const Guard hold = lockFacade();
    if (!QFileInfo::exists(file))
        return;
    const QVariant contents = PropertyList::readFile(file);
    if (contents.typeId() != QMetaType::QVariantMap) {
        facadeLog(QStringLiteral("device users : a preference file does not read; it is left in place"));
        return;
    }
    const QVariantList users = contents.toMap().value(kUser_Preference).toMap().value(kUsers).toList();
    for (const QVariant& user : users) {
        const QVariantMap entry = user.toMap();
        const QString id = entry.contains(kiPhoneUserID) ? entry.value(kiPhoneUserID).toString() : kDeviceUserID;
        // A refused entry (a name or id that may not name a folder, no location) is skipped; the others are taken.
        (void)addBlackBerryUser(userNameOf(entry), id, entry.value(kDataBaseLocation).toString());
    }
}
