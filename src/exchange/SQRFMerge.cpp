#include "exchange/SQRFMerge.h"

#include "exchange/SQRFArchiveSource.h"
#include "exchange/SQRFFormat.h"
#include "exchange/SQRFMergeRun.h"

#include "facade/DefaultSet.h"
#include "facade/StoredItemKeys.h"
#include "facade/StoredTypeItems.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/TypeCategoryKeys.h"
#include "model/TSNUID.h"
#include "portable/CTessarinDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

QStringList uidsOf(const QString& listKey)
{
    QStringList uids;
    for (const QVariant& entry : DefaultSet::read().value(listKey).toList())
        uids.append(entry.toMap().value(kItemUID).toString());
    return uids;
}

QSet<QString> uidSet(const QString& listKey)
{
    const QStringList uids = uidsOf(listKey);
    return QSet<QString>(uids.begin(), uids.end());
}

// A file, or a link even one that leads nowhere, takes the name.
bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString iconFileName(int number)
{
    return QStringLiteral("%1.png").arg(number);
}

// What every category and type handed to the facade carries: live, to be uploaded, stamped now.
void setBookkeeping(QVariantMap& item, double now)
{
    item.insert(kItemIsDeleted, 0);
    item.insert(kItemIsSyncedWithCloud, 1);
    item.insert(kItemReserveFlagFirst, 0);
    item.insert(kItemReserveFlagSecond, 0);
    item.insert(kItemReserveFlagThird, 0);
    item.insert(kItemTimestamp, now);
}

// The row's name and UID; none for a row that names no item a database can store.
struct RowIdentity {
    QString uid;
    QString name;
};
std::optional<RowIdentity> identityOf(const QVariantMap& row)
{
    // Other installations may write UIDs in lower case; the database keeps them in upper case.
    RowIdentity identity{row.value(kItemUID).toString().toUpper(), row.value(kItemName).toString()};
    if (!StoredTypeItems::isStorableUID(identity.uid) || identity.name.isEmpty())
        return std::nullopt;
    return identity;
}

// A found item: a look-up that gave a dictionary with something in it.
std::optional<QVariantMap> found(std::optional<QVariantMap> item)
{
    return item && !item->isEmpty() ? item : std::nullopt;
}

void count(SQRFImportSummary::Counts& counts, FacadeResult result, bool adding)
{
    if (result != FacadeResult::Success)
        ++counts.refused;
    else if (adding)
        ++counts.added;
    else
        ++counts.updated;
}

} // namespace

SQRFMerge::SQRFMerge(TessarinDataBaseWrapper& facade, SQRFArchiveSource& archive)
    : m_facade(facade)
    , m_archive(archive)
{
}

SQRFMerge::~SQRFMerge() = default;

bool SQRFMerge::sqrfCheckIfSameUser(const QString& path)
{
    m_archive.readFileWithPath(path);
    return m_archive.compareUser();
}

bool SQRFMerge::checkSQRFPassword(const QString& password)
{
    return m_archive.comparePassword(password);
}

QVariantMap SQRFMerge::importSQRFFile(const QString& /*path*/, bool isOverWrite)
{
    m_lastImportSaved = false;
    m_archive.importSQRFFile();
    Run run;
    run.overwrite = isOverWrite;
    run.now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    run.defaultCategories = uidSet(QLatin1String(DefaultSet::kCategories));
    run.defaultTypes = uidSet(QLatin1String(DefaultSet::kTypes));
    // Rows the reader skipped are in the archive, and refused.
    run.tally.records.in = int(m_archive.records().size()) + m_archive.skippedRecordRows();
    run.tally.records.refused = m_archive.skippedRecordRows();
    run.tally.categories.in = int(m_archive.categories().size()) + m_archive.skippedCategoryRows();
    run.tally.categories.refused = m_archive.skippedCategoryRows();
    run.tally.types.in = int(m_archive.types().size()) + m_archive.skippedTypeRows();
    run.tally.types.refused = m_archive.skippedTypeRows();
    run.tally.attachments.in = m_archive.getAttachmentCount();
    run.tally.icons.in = m_archive.getIconCount();

    {
        // The new names reach the file with the records, in the one save below, not each in a save of its own.
        TessarinDataBaseWrapper::SyncBatch names(m_facade);
        mergeCategories(run);
        mergeTypes(run);
        names.endLeavingSave();
    }
    if (run.categoryRenamed)
        m_facade.reloadData();
    m_facade.setOmittedRecordIDArray(QVariantList());
    // Records added meanwhile by others must be seen, so the map is made for this import.
    m_recordsByUID.reset();
    mergeRecords(run);
    m_facade.setOmittedRecordIDArray(run.omittedRecordIDs);
    // The changes stay in memory for the next save; the summary still says what the database took, and the caller
    // learns from lastImportSaved that it is not on disk yet.
    m_lastImportSaved = m_facade.saveToDataBase() == FacadeResult::Success;
    if (!m_lastImportSaved)
        SQRFFormat::logLine("importSQRFFile", QStringLiteral("the database could not be saved after the import"));
    m_recordsByUID.reset();
    return run.tally.summary();
}

void SQRFMerge::mergeCategories(Run& run)
{
    for (const QVariant& value : m_archive.categories()) {
        const std::optional<RowIdentity> row = identityOf(value.toMap());
        if (!row) {
            ++run.tally.categories.refused;
            continue;
        }
        if (run.defaultCategories.contains(row->uid)) {
            if (std::optional<QVariantMap> stored = found(m_facade.getFullCategoryForUID(row->uid))) {
                const bool renaming = run.overwrite && stored->value(kItemName).toString() != row->name;
                if (run.overwrite)
                    stored->insert(kItemName, row->name);
                setBookkeeping(*stored, run.now);
                const FacadeResult result = m_facade.replaceCatgoryInDBWithDictionary(*stored);
                run.categoryRenamed = run.categoryRenamed || (renaming && result == FacadeResult::Success);
                count(run.tally.categories, result, false);
            } else {
                QVariantMap category{{kItemUID, row->uid}, {kItemName, row->name}};
                setBookkeeping(category, run.now);
                count(run.tally.categories, m_facade.addCategoryWithDictionary(category, 1), true);
            }
            continue;
        }
        if (std::optional<QVariantMap> named = found(m_facade.getFullCategoryForName(row->name))) {
            const QString localUID = named->value(kItemUID).toString();
            if (localUID != row->uid) {
                run.categoryMap.insert(row->uid, localUID);
                continue;
            }
            setBookkeeping(*named, run.now);
            count(run.tally.categories, m_facade.replaceCatgoryInDBWithDictionaryForExport(*named), false);
            continue;
        }
        QString uid = row->uid;
        if (found(m_facade.getFullCategoryForUID(row->uid))) {
            uid = TSNUID::uniqueUID();
            run.categoryMap.insert(row->uid, uid);
        }
        QVariantMap category{{kItemUID, uid}, {kItemName, row->name}, {SQRFFormat::kTypeIsDeleted, 0}};
        setBookkeeping(category, run.now);
        count(run.tally.categories, m_facade.addCategoryWithDictionary(category, 1), true);
    }
}

void SQRFMerge::mergeTypes(Run& run)
{
    for (const QVariant& value : m_archive.types()) {
        const QVariantMap rowType = value.toMap();
        const std::optional<RowIdentity> row = identityOf(rowType);
        if (!row) {
            ++run.tally.types.refused;
            continue;
        }
        // The row's name, labels, mask and icon onto a type dictionary; a custom icon that cannot be stored leaves
        // the icon the dictionary had (none for a new type, which then gets the facade's default).
        const auto takeRow = [&](QVariantMap& type) {
            type.insert(kItemName, row->name);
            type.insert(kFieldMask, rowType.value(kFieldMask));
            for (int i = 0; i < kFieldCount; ++i) {
                QVariantMap field = rowType.value(fieldKey(i)).toMap();
                // Archives carry labels 2 to 9 only: an empty first or tenth label keeps the one stored here.
                const bool carried = i > 0 && i < kFieldCount - 1;
                const QString stored = type.value(fieldKey(i)).toMap().value(kFieldName).toString();
                if (!carried && field.value(kFieldName).toString().isEmpty() && !stored.isEmpty())
                    field.insert(kFieldName, stored);
                type.insert(fieldKey(i), field);
            }
            if (!rowType.contains(kItemIconID))
                return;
            const int icon = rowType.value(kItemIconID).toInt();
            if (icon <= kLastStandardIconNumber) {
                type.insert(kItemIconID, icon);
            } else if (const std::optional<int> local = localIcon(run, icon, true)) { // type icons count as updates
                type.insert(kItemIconID, *local);
            }
        };
        const auto replace = [&](QVariantMap type) {
            if (run.overwrite)
                takeRow(type);
            setBookkeeping(type, run.now);
            type.insert(SQRFFormat::kTypeIsDeleted, 0);
            count(run.tally.types, m_facade.replaceTypeWithDictionary(type), false);
        };
        const auto add = [&](const QString& uid) {
            QVariantMap type{{kItemUID, uid}};
            takeRow(type);
            setBookkeeping(type, run.now);
            type.insert(SQRFFormat::kTypeIsDeleted, 0);
            count(run.tally.types, m_facade.addTypeWithDictionary(type, 1), true);
        };

        if (run.defaultTypes.contains(row->uid)) {
            if (const std::optional<QVariantMap> stored = found(m_facade.getFullTypeForUID(row->uid)))
                replace(*stored);
            else
                add(row->uid);
            continue;
        }
        if (const std::optional<QVariantMap> named = found(m_facade.getFullTypeForName(row->name))) {
            const QString localUID = named->value(kItemUID).toString();
            if (localUID != row->uid)
                run.typeMap.insert(row->uid, localUID);
            else
                replace(*named);
            continue;
        }
        if (found(m_facade.getFullTypeForUID(row->uid))) {
            const QString uid = TSNUID::uniqueUID();
            run.typeMap.insert(row->uid, uid);
            add(uid);
        } else {
            add(row->uid);
        }
    }
}

std::optional<int> SQRFMerge::localIcon(Run& run, int archiveNumber, bool updating)
{
    // An icon is tried once per import: later rows take its number, or go without it as the first did.
    if (const auto tried = run.iconMap.constFind(archiveNumber); tried != run.iconMap.constEnd())
        return *tried != 0 ? std::optional<int>(*tried) : std::nullopt;
    const int number = getUniqueIconName(archiveNumber);
    if (!storeIcon(archiveNumber, number)) {
        ++run.tally.icons.refused;
        run.iconMap.insert(archiveNumber, 0);
        return std::nullopt;
    }
    ++(updating ? run.tally.icons.updated : run.tally.icons.added);
    run.iconMap.insert(archiveNumber, number);
    return number;
}

bool SQRFMerge::storeIcon(int archiveNumber, int localNumber)
{
    // The reader stores only pictures of at most 8192 pixels a side (known before they are decoded), with a copy
    // for the next cloud upload.
    return m_archive.decryptAndSaveIcon(QString::number(archiveNumber), iconFileName(localNumber));
}

int SQRFMerge::getUniqueIconName(int iconNumber) const
{
    const QDir folder(m_facade.pathToCustomIconFolder());
    if (iconNumber >= TessarinDataBaseWrapper::kFirstCustomIcon && !isTaken(folder.filePath(iconFileName(iconNumber))))
        return iconNumber;
    int number = TessarinDataBaseWrapper::kFirstCustomIcon;
    while (isTaken(folder.filePath(iconFileName(number))))
        ++number;
    return number;
}

QHash<QString, QVariantMap>& SQRFMerge::recordsByUID()
{
    if (!m_recordsByUID) {
        m_recordsByUID.emplace();
        // The last record with a UID wins, as a walk keeping the last match would find.
        for (const QVariant& value : m_facade.mItems()) {
            const QVariantMap record = value.toMap();
            m_recordsByUID->insert(record.value(kItemUID).toString(), record);
        }
    }
    return *m_recordsByUID;
}

std::optional<QVariantMap> SQRFMerge::getRecordForID(const QString& uid)
{
    const QHash<QString, QVariantMap>& records = recordsByUID();
    const auto record = records.constFind(uid);
    if (uid.isEmpty() || record == records.constEnd())
        return std::nullopt;
    return *record;
}

QStringList SQRFMerge::getDefaultCategories()
{
    return uidsOf(QLatin1String(DefaultSet::kCategories));
}

QStringList SQRFMerge::getDefaultTypes()
{
    return uidsOf(QLatin1String(DefaultSet::kTypes));
}

bool SQRFMerge::checkIfDefaultCategory(const QString& uid)
{
    return getDefaultCategories().contains(uid);
}

bool SQRFMerge::checkIfDefaultType(const QString& uid)
{
    return getDefaultTypes().contains(uid);
}

QVariantMap SQRFImportSummary::Tally::summary() const
{
    const auto text = [](int number) { return QVariant(QString::number(number)); };
    return QVariantMap{
        {kRecordsIn, text(records.in)},
        {kRecordsAdded, text(records.added)},
        {kRecordsUpdated, text(records.updated)},
        {kRecordsRefused, text(records.refused)},
        {kAttachmentsIn, text(attachments.in)},
        {kAttachmentsAdded, text(attachments.added)},
        {kAttachmentsUpdated, text(attachments.updated)},
        {kAttachmentsRefused, text(attachments.refused)},
        {kCategoriesIn, text(categories.in)},
        {kCategoriesAdded, text(categories.added)},
        {kCategoriesUpdated, text(categories.updated)},
        {kCategoriesRefused, text(categories.refused)},
        {kTypesIn, text(types.in)},
        {kTypesAdded, text(types.added)},
        {kTypesUpdated, text(types.updated)},
        {kTypesRefused, text(types.refused)},
        {kIconsIn, text(icons.in)},
        {kIconsAdded, text(icons.added)},
        {kIconsUpdated, text(icons.updated)},
        {kIconsRefused, text(icons.refused)},
    };
}
