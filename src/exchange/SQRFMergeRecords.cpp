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

enum class Branch { AddNew, AddUnderArchiveUID, Update };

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

void SQRFMerge::mergeRecord(Run& run, const QVariantMap& row)
{
    // A row may announce an attachment whose "attach" the reader dropped (a name that is no attachment file's): that
    // attachment counts as refused.
    const bool announcesAttachment = isSet(row, Key::kHasAttachment);
    const bool bringsAttachment = announcesAttachment && row.value(Key::kAttachment).typeId() == QMetaType::QVariantMap;
    const QString rid = rowUID(row, Key::kRecordUID);
    Branch branch = Branch::AddNew;
    std::optional<QVariantMap> local;
    if (run.overwrite) {
        if (!StoredTypeItems::isStorableUID(rid)) {
            ++run.tally.records.refused;
            run.tally.attachments.refused += announcesAttachment ? 1 : 0;
            return;
        }
        local = getRecordForID(rid);
        branch = local ? Branch::Update : Branch::AddUnderArchiveUID;
    }
    const bool updating = branch == Branch::Update;
    QVariantMap record = local.value_or(QVariantMap());

    const QString categoryUID =
        run.categoryMap.value(row.value(Key::kCategoryUID).toString(), row.value(Key::kCategoryUID).toString());
    if (!run.categories.contains(categoryUID))
        run.categories.insert(categoryUID, m_facade.getFullCategoryForUID(categoryUID));
    if (const std::optional<QVariantMap>& category = run.categories.value(categoryUID);
        category && !category->isEmpty()) {
        record.insert(kRecordCategoryUID, category->value(kItemUID));
        record.insert(kRecordCategory, category->value(kItemName));
    } else {
        record.insert(kRecordCategoryUID, kUnfiledUIDText);
        record.insert(kRecordCategory, LocalizedNames::unfiled());
    }

    const QString typeUID = run.typeMap.value(rowUID(row, Key::kTypeUID), rowUID(row, Key::kTypeUID));
    if (!run.types.contains(typeUID))
        run.types.insert(typeUID, m_facade.getFullTypeForUID(typeUID));
    std::optional<QVariantMap> type = run.types.value(typeUID);
    if (!type || type->isEmpty())
        type = TessarinDataBaseWrapper::getUnfiledType();
    record.insert(kRecordTypeUID, type->value(kItemUID));
    record.insert(kRecordType, type->value(kItemName));

    int ownIcon = 0;
    if (isSet(row, Key::kIsCustom) && row.value(Key::kCustomType).typeId() == QMetaType::QVariantMap) {
        const QVariantMap customType = row.value(Key::kCustomType).toMap();
        ownIcon = customType.value(Key::kIcon).toInt();
        // An icon that cannot be stored leaves the archive's number.
        if (ownIcon > kLastStandardIconNumber)
            ownIcon = localIcon(run, ownIcon, updating).value_or(ownIcon);
        record.insert(kRecordCustomFields, customFields(customType));
    }
    record.insert(kItemIconID, ownIcon != 0 ? QVariant(ownIcon) : type->value(kItemIconID));

    static const std::array<QString, kRowFieldCount> valueKeys = [] {
        std::array<QString, kRowFieldCount> keys;
        for (int i = 0; i < kRowFieldCount; ++i)
            keys[std::size_t(i)] = SQRFFormat::valueKey(i + 1);
        return keys;
    }();
    for (int i = 0; i < kRowFieldCount; ++i) {
        const auto value = row.constFind(valueKeys[std::size_t(i)]);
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
    record.insert(kRecordHasAttachment, isSet(row, Key::kHasAttachment) ? QStringLiteral("1") : QStringLiteral("0"));

    if (!updating) {
        record.insert(kItemUID, branch == Branch::AddNew ? TSNUID::uniqueUID() : rid);
        std::uint32_t number = 0;
        while (number == 0 || run.takenRecordNumbers.contains(number))
            number = CTessarinDatabase::GenratePalmUID();
        run.takenRecordNumbers.insert(number);
        record.insert(kRecordUniqueID, number);
    }

    // The stored record's attachment info is no request: the row's attachment, or none, decides.
    record.remove(kKeyAttachment);
    QString copy;
    if (bringsAttachment) {
        const QVariantMap attach = row.value(Key::kAttachment).toMap();
        copy = m_archive.downloadAttachment(attach);
        if (!copy.isEmpty()) {
            record.insert(kKeyAttachment,
                QVariantMap{{kAttachmentName, QFileInfo(copy).fileName()},
                    {kAttachmentPasskey, attach.value(Key::kAttachmentKey)}, {kAttachmentSize, sizeText(copy)},
                    {kAttachmentPath, copy}});
        }
    }

    const FacadeResult result =
        updating ? m_facade.replaceRecordWithDictionary(record) : m_facade.addRecordWithDictionary(record);
    const bool accepted = result == FacadeResult::Success;
    if (!accepted)
        ++run.tally.records.refused;
    else
        ++(updating ? run.tally.records.updated : run.tally.records.added);
    if (announcesAttachment && !bringsAttachment)
        ++run.tally.attachments.refused;
    if (bringsAttachment) {
        const std::uint32_t index = m_facade.seacrchIndexFroRecordWithDuid(record.value(kRecordUniqueID).toUInt());
        const bool stored = accepted && !copy.isEmpty() && index != TessarinDataBaseWrapper::kNoRecordIndex
            && !m_facade.attachmentName(index).isEmpty();
        if (!stored)
            ++run.tally.attachments.refused;
        else
            ++(updating ? run.tally.attachments.updated : run.tally.attachments.added);
    }
    if (!copy.isEmpty())
        m_archive.removeDownloadedAttachment(copy);

    if (accepted && branch != Branch::AddNew) {
        recordsByUID().insert(rid, record);
        if (branch == Branch::AddUnderArchiveUID)
            run.omittedRecordIDs.append(rid);
    }
}
