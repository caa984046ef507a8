#include "exchange/SQRFArchiveSource.h"
#include "exchange/SQRFFormat.h"
#include "exchange/SQRFMerge.h"
#include "exchange/SQRFMergeRun.h"

#include "facade/StoredItemKeys.h"
#include "facade/StoredTypeItems.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/LocalizedNames.h"
#include "model/TSNUID.h"
#include "model/TessarExtendedString.h"
#include "portable/CTessarinDatabase.h"
#include "portable/RecordDate.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <limits>

namespace {

namespace Key = SQRFFormat::Key;

// The favourite bit of a record's "FLAGS".
constexpr unsigned kFavouriteFlag = 32;

// The fields a record row fills; the tenth is the modification date, which the import writes.
constexpr int kRowFieldCount = 9;

// The row's flag (a number or a text holding one) is 1.
bool isSet(const QVariantMap& row, const QString& key)
{
    return row.value(key).toInt() == 1;
}

// {"Field 1" .. "Field 10": {"Field_Name", "Mask"}} from a row's own field set.
QVariantMap customFields(const QVariantMap& customType)
{
    const std::uint32_t mask = customType.value(Key::kMask).toUInt();
    QVariantMap fields;
    for (int j = 0; j < kFieldCount; ++j) {
        fields.insert(fieldKey(j),
            QVariantMap{{kFieldName, customType.value(SQRFFormat::labelKey(j + 1)).toString()},
                {kFieldMask, ((mask >> j) & 1u) != 0}});
    }
    return fields;
}

// A row's UID as the database keeps it (other installations may write lower case).
QString rowUID(const QVariantMap& row, const QString& key)
{
    return row.value(key).toString().toUpper();
}

// The row keys of the fields a record row fills, in order.
const std::array<QString, kRowFieldCount>& rowValueKeys()
{
    static const std::array<QString, kRowFieldCount> keys = [] {
        std::array<QString, kRowFieldCount> made;
        for (int i = 0; i < kRowFieldCount; ++i)
            made[std::size_t(i)] = SQRFFormat::valueKey(i + 1);
        return made;
    }();
    return keys;
}

QString sizeText(const QString& file)
{
    const qint64 size = QFileInfo(file).size();
    return TessarExtendedString::stringFromFileSize(
        std::int32_t(std::min<qint64>(size, std::numeric_limits<std::int32_t>::max())));
}

} // namespace

void SQRFMerge::mergeRecords(Run& run)
{
    (void)m_facade.withOpenDatabase([&run](CTessarinDatabase& database) {
        DBRecord* item = nullptr;
        for (std::uint16_t cursor = 0; database.GetNextRecord(&cursor, &item); ++cursor) {
            const std::uint32_t number = item->recordNumber; // a copy: the item header is packed
            run.takenRecordNumbers.insert(number);
        }
    });
    for (const QVariant& value : m_archive.records()) {
        if (value.typeId() != QMetaType::QVariantMap) {
            ++run.tally.records.refused;
            continue;
        }
        mergeRecord(run, value.toMap());
    }
}

// One archive row on its way into the database.
struct SQRFMerge::RecordMerge {
    enum class Branch { AddNew, AddUnderArchiveUID, Update };

    explicit RecordMerge(const QVariantMap& archiveRow)
        : row(archiveRow)
        , rid(rowUID(archiveRow, Key::kRecordUID))
        , announcesAttachment(isSet(archiveRow, Key::kHasAttachment))
        , bringsAttachment(announcesAttachment && archiveRow.value(Key::kAttachment).typeId() == QMetaType::QVariantMap)
    {
    }

    bool updating() const { return branch == Branch::Update; }

    const QVariantMap& row;
    const QString rid;
    // A row may announce an attachment whose "attach" the reader dropped (a name that is no attachment file's): that
    // attachment counts as refused.
    const bool announcesAttachment;
    const bool bringsAttachment;
    Branch branch = Branch::AddNew;
    // The record to store: the stored one when updating, filled in from the row.
    QVariantMap record;
    // The row's attachment file as downloaded; empty when none.
    QString copy;
};

void SQRFMerge::mergeRecord(Run& run, const QVariantMap& row)
{
    RecordMerge merge(row);
    if (!matchStoredRecord(run, merge))
        return;
    fileUnderCategory(run, merge);
    const QVariantMap type = fileUnderType(run, merge);
    fillCustomFieldsAndIcon(run, merge, type);
    fillRowValues(run, merge);
    if (!merge.updating())
        identifyNewRecord(run, merge);
    attachArchiveFile(merge);

    const bool accepted = storeAndCount(run, merge);
    if (!merge.copy.isEmpty())
        m_archive.removeDownloadedAttachment(merge.copy);
    if (accepted && merge.branch != RecordMerge::Branch::AddNew) {
        recordsByUID().insert(merge.rid, merge.record);
        if (merge.branch == RecordMerge::Branch::AddUnderArchiveUID)
            run.omittedRecordIDs.append(merge.rid);
    }
}

bool SQRFMerge::matchStoredRecord(Run& run, RecordMerge& merge)
{
    if (!run.overwrite)
        return true;
    if (!StoredTypeItems::isStorableUID(merge.rid)) {
        ++run.tally.records.refused;
        run.tally.attachments.refused += merge.announcesAttachment ? 1 : 0;
        return false;
    }
    const std::optional<QVariantMap> local = getRecordForID(merge.rid);
    merge.branch = local ? RecordMerge::Branch::Update : RecordMerge::Branch::AddUnderArchiveUID;
    merge.record = local.value_or(QVariantMap());
    return true;
}

void SQRFMerge::fileUnderCategory(Run& run, RecordMerge& merge)
{
    const QVariantMap& row = merge.row;
    const QString categoryUID =
        run.categoryMap.value(row.value(Key::kCategoryUID).toString(), row.value(Key::kCategoryUID).toString());
    if (!run.categories.contains(categoryUID))
        run.categories.insert(categoryUID, m_facade.getFullCategoryForUID(categoryUID));
    if (const std::optional<QVariantMap>& category = run.categories.value(categoryUID);
        category && !category->isEmpty()) {
        merge.record.insert(kRecordCategoryUID, category->value(kItemUID));
        merge.record.insert(kRecordCategory, category->value(kItemName));
    } else {
        merge.record.insert(kRecordCategoryUID, kUnfiledUIDText);
        merge.record.insert(kRecordCategory, LocalizedNames::unfiled());
    }
}

QVariantMap SQRFMerge::fileUnderType(Run& run, RecordMerge& merge)
{
    const QString typeUID = run.typeMap.value(rowUID(merge.row, Key::kTypeUID), rowUID(merge.row, Key::kTypeUID));
    if (!run.types.contains(typeUID))
        run.types.insert(typeUID, m_facade.getFullTypeForUID(typeUID));
    std::optional<QVariantMap> type = run.types.value(typeUID);
    if (!type || type->isEmpty())
        type = TessarinDataBaseWrapper::getUnfiledType();
    merge.record.insert(kRecordTypeUID, type->value(kItemUID));
    merge.record.insert(kRecordType, type->value(kItemName));
    return *type;
}

void SQRFMerge::fillCustomFieldsAndIcon(Run& run, RecordMerge& merge, const QVariantMap& type)
{
    const QVariantMap& row = merge.row;
    int ownIcon = 0;
    if (isSet(row, Key::kIsCustom) && row.value(Key::kCustomType).typeId() == QMetaType::QVariantMap) {
        const QVariantMap customType = row.value(Key::kCustomType).toMap();
        ownIcon = customType.value(Key::kIcon).toInt();
        // An icon that cannot be stored leaves the archive's number.
        if (ownIcon > kLastStandardIconNumber)
            ownIcon = localIcon(run, ownIcon, merge.updating()).value_or(ownIcon);
        merge.record.insert(kRecordCustomFields, customFields(customType));
    }
    merge.record.insert(kItemIconID, ownIcon != 0 ? QVariant(ownIcon) : type.value(kItemIconID));
}

void SQRFMerge::fillRowValues(const Run& run, RecordMerge& merge)
{
    const QVariantMap& row = merge.row;
    QVariantMap& record = merge.record;
    for (int i = 0; i < kRowFieldCount; ++i) {
        const auto value = row.constFind(rowValueKeys()[std::size_t(i)]);
        if (value != row.constEnd())
            record.insert(fieldKey(i), value->toString());
        else
            record.remove(fieldKey(i));
    }
    record.insert(fieldKey(kFieldCount - 1), QString::fromStdString(createTodaysDate()));
    record.insert(kRecordNote, row.value(Key::kNotes).toString());
    if (isSet(row, Key::kFavourite)) {
        record.insert(kRecordFavourite, 1);
        record.insert(kRecordFlags, kFavouriteFlag);
    } else {
        record.insert(kRecordFavourite, 0);
    }
    record.insert(kItemTimestamp, run.now);
    record.insert(kItemIsSyncedWithCloud, 1);
    record.insert(kRecordHasAttachment, merge.announcesAttachment ? QStringLiteral("1") : QStringLiteral("0"));
}

void SQRFMerge::identifyNewRecord(Run& run, RecordMerge& merge)
{
    merge.record.insert(kItemUID, merge.branch == RecordMerge::Branch::AddNew ? TSNUID::uniqueUID() : merge.rid);
    std::uint32_t number = 0;
    while (number == 0 || run.takenRecordNumbers.contains(number))
        number = CTessarinDatabase::GenratePalmUID();
    run.takenRecordNumbers.insert(number);
    merge.record.insert(kRecordUniqueID, number);
}

void SQRFMerge::attachArchiveFile(RecordMerge& merge)
{
    // The stored record's attachment info is no request: the row's attachment, or none, decides.
    merge.record.remove(kKeyAttachment);
    if (!merge.bringsAttachment)
        return;
    const QVariantMap attach = merge.row.value(Key::kAttachment).toMap();
    merge.copy = m_archive.downloadAttachment(attach);
    if (merge.copy.isEmpty())
        return;
    merge.record.insert(kKeyAttachment,
        QVariantMap{{kAttachmentName, QFileInfo(merge.copy).fileName()},
            {kAttachmentPasskey, attach.value(Key::kAttachmentKey)}, {kAttachmentSize, sizeText(merge.copy)},
            {kAttachmentPath, merge.copy}});
}

bool SQRFMerge::storeAndCount(Run& run, const RecordMerge& merge)
{
    const bool updating = merge.updating();
    const FacadeResult result =
        updating ? m_facade.replaceRecordWithDictionary(merge.record) : m_facade.addRecordWithDictionary(merge.record);
    const bool accepted = result == FacadeResult::Success;
    if (!accepted)
        ++run.tally.records.refused;
    else
        ++(updating ? run.tally.records.updated : run.tally.records.added);
    countAttachment(run, merge, accepted);
    return accepted;
}

void SQRFMerge::countAttachment(Run& run, const RecordMerge& merge, bool accepted)
{
    if (merge.announcesAttachment && !merge.bringsAttachment)
        ++run.tally.attachments.refused;
    if (!merge.bringsAttachment)
        return;
    const std::uint32_t index = m_facade.seacrchIndexFroRecordWithDuid(merge.record.value(kRecordUniqueID).toUInt());
    const bool stored = accepted && !merge.copy.isEmpty() && index != TessarinDataBaseWrapper::kNoRecordIndex
        && !m_facade.attachmentName(index).isEmpty();
    if (!stored)
        ++run.tally.attachments.refused;
    else
        ++(merge.updating() ? run.tally.attachments.updated : run.tally.attachments.added);
}
