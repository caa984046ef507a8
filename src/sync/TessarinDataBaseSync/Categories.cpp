#include "sync/TessarinDataBaseSync.h"

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/TypeCategoryKeys.h"

#include <QStringList>

#include <algorithm>

namespace {

// The deletion time of a device's deleted-item row.
const QString kHolderDeletedStamp = QStringLiteral("DATESTAMP");

QString holderUid(const QVariantMap& item)
{
    return item.value(kItemUID).toString();
}

double holderStamp(const QVariantMap& item)
{
    return item.value(kItemTimestamp).toDouble();
}

void holderRemoveEqual(QVariantList& pending, const QVariant& item)
{
    pending.removeIf([&item](const QVariant& entry) { return entry == item; });
}

// The desktop's form of a device's type: what the facade stores when it takes the type back.
QVariantMap holderTypeDictionary(const TSNType& type)
{
    QVariantMap dictionary{
        {kItemUID, type.mTypeUID()},
        {kItemName, type.mTypeName()},
        {kItemIconID, type.mTypeIconID() ? QVariant(*type.mTypeIconID()) : QVariant()},
        {kFieldMask, type.mTypeMask() ? QVariant(*type.mTypeMask()) : QVariant()},
        {kItemTimestamp, type.mTimeStamp()},
    };
    const qint64 mask = type.mTypeMask().value_or(0);
    for (int i = 0; i < TSNType::kFieldCount; ++i)
        dictionary.insert(
            fieldKey(i), QVariantMap{{kFieldName, type.field(i + 1)}, {kFieldMask, ((mask >> i) & 1) != 0}});
    return dictionary;
}

} // namespace

// --- One-way ---

qint64 TessarinDataBaseSync::findMatching(const QVariantList& list, qsizetype index, const QVariantList& other)
{
    if (index < 0 || index >= list.size())
        return kNotFound;
    const QVariantMap wanted = list.at(index).toMap();
    if (!wanted.contains(kItemUID))
        return kNotFound;
    const QString uid = holderUid(wanted);
    for (qsizetype i = 0; i < other.size(); ++i) {
        const QVariantMap item = other.at(i).toMap();
        if (item.contains(kItemUID) && holderUid(item) == uid)
            return i;
    }
    return kNotFound;
}

int TessarinDataBaseSync::compareRecordHolders(QVariantList& target, const QVariantList& source, int rule)
{
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (target.contains(source.at(i)))
            continue;
        const qint64 matched = findMatching(source, i, target);
        if (matched == kNotFound)
            target.append(source.at(i));
        else if (rule == kRemoteWins)
            target[qsizetype(matched)] = source.at(i);
        // "Current Wins" and "Latest Wins" keep the target's copy.
        calProgressIndicator();
    }
    return kSyncSuccess;
}

// --- Two-way ---

bool TessarinDataBaseSync::compareCategory(const QVariantMap& first, const QVariantMap& second)
{
    return holderUid(first) != holderUid(second);
}

bool TessarinDataBaseSync::compareType(const QVariantMap& first, const QVariantMap& second)
{
    return holderUid(first) != holderUid(second);
}

int TessarinDataBaseSync::compareCategoriesForIPhoneWhileSync(QVariantList& current, QVariantList& remote)
{
    return compareHolders(HolderKind::Category, false, current, remote);
}

int TessarinDataBaseSync::compareCategoriesForBBWhileSync(QVariantList& current, QVariantList& remote)
{
    return compareHolders(HolderKind::Category, true, current, remote);
}

int TessarinDataBaseSync::compareTypesForIPhoneWhileSync(QVariantList& current, QVariantList& remote)
{
    return compareHolders(HolderKind::Type, false, current, remote);
}

int TessarinDataBaseSync::compareTypesForBBWhileSync(QVariantList& current, QVariantList& remote)
{
    return compareHolders(HolderKind::Type, true, current, remote);
}

int TessarinDataBaseSync::compareHolders(HolderKind kind, bool handheld, QVariantList& current, QVariantList& remote)
{
    const bool category = kind == HolderKind::Category;
    DeviceDatabase* remoteDevice = device();
    const auto deviceAddOrReplace = [&](const QVariantMap& item, bool replace) {
        if (!remoteDevice)
            return;
        if (category) {
            const auto object = remoteDevice->createCategoryFromDefaultDictionary(item);
            (void)(replace ? remoteDevice->replaceCategory(object) : remoteDevice->addCategory(object));
        } else {
            const auto object = remoteDevice->createTypeFromDefaultDictionary(item);
            (void)(replace ? remoteDevice->replaceType(object) : remoteDevice->addType(object));
        }
    };

    QVariantList pending = remote;
    const qsizetype remoteCount = remote.size();
    const qsizetype currentCount = current.size();
    for (qsizetype i = 0; i < currentCount; ++i) {
        const QVariantMap own = current.at(i).toMap();
        qsizetype found = -1;
        for (qsizetype j = 0; j < remoteCount && found < 0; ++j)
            if (!(category ? compareCategory(own, remote.at(j).toMap()) : compareType(own, remote.at(j).toMap())))
                found = j;
        if (found >= 0) {
            const QVariant other = remote.at(found);
            const double ownStamp = holderStamp(own);
            const double otherStamp = holderStamp(other.toMap());
            if (ownStamp > otherStamp) {
                remote[found] = current.at(i);
                deviceAddOrReplace(own, true);
            } else if (ownStamp < otherStamp) {
                // A phone's newer category arrives stamped with the time of the merge; types keep their own.
                QVariantMap taken = other.toMap();
                if (category && !handheld)
                    taken.insert(kItemTimestamp, now());
                current[i] = taken;
            }
            holderRemoveEqual(pending, other);
            continue;
        }
        deviceAddOrReplace(own, false);
        if (handheld) {
            remote.append(current.at(i));
        } else if (category) {
            QVariantMap sent = own;
            sent.insert(kItemTimestamp, now());
            remote.append(sent);
        }
    }
    current.append(pending);
    return kSyncSuccess;
}

// --- Deletions ---

bool TessarinDataBaseSync::usesTimeStampDeletions() const
{
    // Only a phone that announced the newer protocol in this very session keeps deletion times; a flag left by an
    // earlier session says nothing about a handheld, another file or an older phone.
    return m_isNewRemoteVersion && m_isiPhoneSync && !m_isBlackBerrySync && m_remoteiPhoneDataBase;
}

void TessarinDataBaseSync::deleteDeletedCategories()
{
    deleteDeletedHolders(HolderKind::Category);
}

void TessarinDataBaseSync::deleteDeletedTypes()
{
    deleteDeletedHolders(HolderKind::Type);
}

void TessarinDataBaseSync::deleteDeletedHolders(HolderKind kind)
{
    if (usesTimeStampDeletions()) {
        if (kind == HolderKind::Category)
            checkForDeletedCategories();
        else
            checkForDeletedTypes();
        return;
    }
    if (!m_currentDataBase)
        return;
    const bool category = kind == HolderKind::Category;
    TessarinDataBaseWrapper& current = *m_currentDataBase;
    // Deletions are propagated only in a two-way session, so both sides' lists travel.
    const QStringList ownDeleted = category ? current.deletedCatgories() : current.deletedTypes();
    QStringList otherDeleted;
    DeviceDatabase* remoteDevice = device();
    if (remoteDevice)
        otherDeleted =
            category ? remoteDevice->readAllDeletedCategoriesFromDB() : remoteDevice->readAllDeletedTypesFromDB();
    else if (m_remoteDataBase)
        otherDeleted = category ? m_remoteDataBase->deletedCatgories() : m_remoteDataBase->deletedTypes();

    const auto deleteOnDevice = [&](const QStringList& uids) {
        (void)(category ? remoteDevice->deleteCategoriesWithUIDS(uids) : remoteDevice->deleteTypesWithUIDS(uids));
    };
    if (remoteDevice && m_isBlackBerrySync)
        deleteOnDevice(otherDeleted);
    if (remoteDevice) {
        deleteOnDevice(ownDeleted);
    } else if (m_remoteDataBase) {
        for (const QString& uid : ownDeleted) {
            if ((category ? m_remoteDataBase->removeCategoryFromDB(uid) : m_remoteDataBase->removeTypeFromDB(uid))
                == FacadeResult::Success)
                m_holdersRemoved.remote = true;
        }
    }
    for (const QString& uid : otherDeleted) {
        if ((category ? current.removeCategoryFromDB(uid) : current.removeTypeFromDB(uid)) == FacadeResult::Success)
            m_holdersRemoved.current = true;
    }
}

void TessarinDataBaseSync::checkForDeletedCategories()
{
    checkForDeletedHolders(HolderKind::Category);
}

void TessarinDataBaseSync::checkForDeletedTypes()
{
    checkForDeletedHolders(HolderKind::Type);
}

void TessarinDataBaseSync::checkForDeletedHolders(HolderKind kind)
{
    DeviceDatabase* phone = m_remoteiPhoneDataBase;
    if (!usesTimeStampDeletions() || !phone || !m_currentDataBase)
        return;
    const bool category = kind == HolderKind::Category;
    TessarinDataBaseWrapper& current = *m_currentDataBase;

    // The phone's deletions against the desktop's last change of each item.
    const QVariantList phoneDeleted =
        category ? phone->readFullDeletedCategoriesFromDB() : phone->readFullDeletedTypesFromDB();
    for (const QVariant& value : phoneDeleted) {
        const QVariantMap deleted = value.toMap();
        const QString uid = holderUid(deleted);
        std::optional<QVariantMap> full =
            category ? current.getFullCategoryForUID(uid) : current.getFullTypeForUID(uid);
        if (!full || full->isEmpty())
            continue;
        const double deletedAt = deleted.value(kHolderDeletedStamp).toDouble();
        const double desktopStamp = holderStamp(*full);
        if (deletedAt > desktopStamp) {
            full->insert(kItemTimestamp, deletedAt);
            (void)(category ? current.removeCategoryFromDBFromDictionary(*full)
                            : current.removeTypeFromDBFromDictionary(*full));
        } else if (deletedAt < desktopStamp) {
            const bool desktopDeleted = full->value(kItemIsDeleted).toBool();
            if (category) {
                const auto item = phone->createCategoryFromDefaultDictionary(*full);
                if (!desktopDeleted) {
                    (void)phone->deleteFromDeletedItem(*item);
                    (void)phone->addCategory(item);
                } else {
                    phone->updateTimeStampInDeletedCategories(desktopStamp, uid);
                }
            } else {
                const auto item = phone->createTypeFromDefaultDictionary(*full);
                if (!desktopDeleted) {
                    (void)phone->deleteFromDeletedItem(*item);
                    (void)phone->addType(item);
                } else {
                    phone->updateTimeStampInDeletedTypes(desktopStamp, uid);
                }
            }
        }
    }

    // The desktop's deletions against the phone's last change of each item.
    const QVariantList desktopDeleted = category ? current.getDeletedCategories() : current.getDeletedTypes();
    for (const QVariant& value : desktopDeleted) {
        const QVariantMap deleted = value.toMap();
        const QString uid = holderUid(deleted);
        const double deletedAt = holderStamp(deleted);
        if (category) {
            const auto item = phone->categoryWithUID(uid);
            const double phoneStamp = item ? item->timeStamp() : 0;
            if (item && phoneStamp > deletedAt) {
                const QVariantMap restored{{kItemUID, item->mCategoryUID()}, {kItemName, item->mCategoryName()},
                    {kItemTimestamp, item->mTimeStamp()}};
                (void)current.replaceCatgoryInDBWithoutDeleted(restored, uid);
            } else if (item && phoneStamp < deletedAt) {
                item->setMTimeStamp(deletedAt);
                (void)phone->removeCategory(item);
            }
        } else {
            const auto item = phone->typeWithUID(uid);
            const double phoneStamp = item ? item->timeStamp() : 0;
            if (item && phoneStamp > deletedAt) {
                (void)current.replaceTypeInDBWithoutDeleted(holderTypeDictionary(*item), uid);
            } else if (item && phoneStamp < deletedAt) {
                item->setMTimeStamp(deletedAt);
                (void)phone->removeType(item);
            }
        }
    }
}
