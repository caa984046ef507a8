// The writer of record items: a record dictionary becomes a new stored item, in place of an old one or appended.
#include "facade/FacadeLog.h"
#include "facade/RecordBodyStrings.h"
#include "facade/StoredItemDictionaries.h"
#include "facade/StoredTypeItems.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "model/CTessarString.h"
#include "model/TSNUID.h"
#include "portable/CTessarinDatabase.h"
#include "portable/StringTable.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

using namespace StoredItemDictionaries;

namespace {

std::uint32_t lowBits32(const QVariant& value)
{
    return static_cast<std::uint32_t>(value.toULongLong());
}

// The body strings of a new record item, each converted once (and wiped when the holder ends), and stored in one
// pass that grows the block once; own labels stored after them are given room with the strings.
class RecordBodyTexts {
public:
    void set(int index, const QString& text)
    {
        m_texts[std::size_t(index)].emplace(text);
        m_bytes += std::strlen(m_texts[std::size_t(index)]->cString());
    }
    // Makes room for the strings and `extraBytes` more. Only a saving: when it fails, the stores grow the block.
    void reserve(MemHandle block, std::size_t extraBytes) const
    {
        const std::size_t size = GetHandleSize(block);
        // A block shrinks in place and keeps its room.
        if (MemHandleResize(block, size + m_bytes + extraBytes) == kMemNoErr)
            (void)MemHandleResize(block, size);
    }
    // Replaces the strings set, all in one pass over the body; false when the body could not hold them.
    bool store(MemHandle block) const
    {
        std::array<STReplacement, kDBEmptyBodyStringCount> replacements{};
        std::size_t count = 0;
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            if (m_texts[i])
                replacements[count++] = {static_cast<std::uint16_t>(i), m_texts[i]->cString()};
        }
        return STReplaceStrings(block, kDBItemHeaderSize, replacements.data(), count);
    }

private:
    std::array<std::optional<CTessarString>, kDBEmptyBodyStringCount> m_texts;
    std::size_t m_bytes = 0;
};

// What a new item keeps of the item it replaces, unless the dictionary says otherwise.
void carryOverHeader(DBRecord& item, const DBRecord* oldRecord)
{
    if (!oldRecord)
        return;
    item.attributes = oldRecord->attributes;
    item.palmUID = oldRecord->palmUID;
    item.recordNumber = oldRecord->recordNumber;
    item.reserved = oldRecord->reserved;
    item.record.viewCounter = oldRecord->record.viewCounter;
    item.ReserveFlagFirst = oldRecord->ReserveFlagFirst;
    item.ReserveFlagSecond = oldRecord->ReserveFlagSecond;
    item.ReserveFlagThird = oldRecord->ReserveFlagThird;
}

void setAttributesAndKind(
    DBRecord& item, const QVariantMap& record, const DBRecord* oldRecord, bool localOnly, bool reviveDeleted)
{
    if (record.contains(kRecordFlags))
        item.attributes = static_cast<std::uint8_t>(record.value(kRecordFlags).toInt());
    else if (reviveDeleted)
        item.attributes &= std::uint8_t(~kDBAttrDeleted);
    if (localOnly) {
        item.kind = kDBKindLocalOnlyRecord;
        // A record that becomes local-only is reported to the cloud once more.
        item.cloudSync = oldRecord && oldRecord->kind == kDBKindRecord ? 1 : 0;
    }
}

// The ids the dictionary gives win; those it lacks are the item's (a new record number when it has none), written
// into the dictionary.
void settleIds(DBRecord& item, QVariantMap& record, const CTessarinDatabase& database)
{
    if (record.contains(kRecordPalmUID))
        item.palmUID = lowBits32(record.value(kRecordPalmUID));
    else
        record.insert(kRecordPalmUID, unsigned(item.palmUID));
    if (item.recordNumber == 0) {
        if (record.contains(kRecordUniqueID)) {
            item.recordNumber = lowBits32(record.value(kRecordUniqueID));
        } else {
            item.recordNumber = database.NewRecordNumber();
            record.insert(kRecordUniqueID, unsigned(item.recordNumber));
        }
    }
    if (!record.contains(kRecordUniqueID))
        record.insert(kRecordUniqueID, unsigned(item.recordNumber));
    if (record.contains(kRecordViewedCounter))
        item.record.viewCounter = static_cast<std::uint16_t>(record.value(kRecordViewedCounter).toUInt());
    else
        record.insert(kRecordViewedCounter, unsigned(item.record.viewCounter));
    // Anything but a UID text would be read as the nil UID, which other such records would share.
    if (!isUIDText(record.value(kItemUID).toString()))
        record.insert(kItemUID, TSNUID::uniqueUID());
    uidFromText(record.value(kItemUID).toString(), item.uid);
    uidFromText(record.value(kRecordTypeUID).toString(), item.record.typeUID);
    uidFromText(record.value(kRecordCategoryUID).toString(), item.record.categoryUID);
}

// The head of the new item, before its body: what it keeps of the old item, its attributes and kind, its ids.
void writeHeader(MemHandle block, QVariantMap& record, const DBRecord* oldRecord, bool localOnly, bool reviveDeleted,
    const CTessarinDatabase& database)
{
    const LockedHandle header(block);
    DBRecord& item = *header.as<DBRecord>();
    carryOverHeader(item, oldRecord);
    setAttributesAndKind(item, record, oldRecord, localOnly, reviveDeleted);
    settleIds(item, record, database);
}

// The ten field values, the note, and the attachment's name and passkey when the attachment is taken.
void setBodyTexts(RecordBodyTexts& texts, const QVariantMap& record, bool takeAttachment)
{
    for (int i = 0; i < kFieldCount; ++i)
        texts.set(i, record.value(fieldKey(i)).toString());
    texts.set(kNoteString, noteForStorage(record.value(kRecordNote).toString()));
    if (!takeAttachment)
        return;
    const QVariantMap attachment = record.value(kKeyAttachment).toMap();
    if (attachment.contains(kAttachmentName))
        texts.set(kAttachmentNameString, attachment.value(kAttachmentName).toString());
    if (attachment.contains(kAttachmentPasskey))
        texts.set(kPasskeyString, attachment.value(kAttachmentPasskey).toString());
}

struct LabelsAndMask {
    QByteArray labels;
    std::uint16_t mask = 0;
};

// From "CustomFields" when the record has them, else the mask of its type (`type` none when it has no type).
LabelsAndMask customLabelsAndMask(const QVariantMap& record, const QVariantMap* type, std::uint16_t typeMask)
{
    LabelsAndMask own;
    if (!record.contains(kRecordCustomFields)) {
        own.mask = typeMask;
        return own;
    }
    // Only labels that differ from the type's are the record's own; the others stay empty.
    const QVariantMap custom = record.value(kRecordCustomFields).toMap();
    for (int j = 0; j < kFieldCount; ++j) {
        const QVariantMap descriptor = custom.value(fieldKey(j)).toMap();
        const QString label = descriptor.value(kFieldName).toString();
        if (!type || label != type->value(fieldKey(j)).toMap().value(kFieldName).toString())
            own.labels.append(CTessarString(label).cString());
        own.labels.append('\0');
        if (descriptor.value(kFieldMask).toInt() != 0)
            own.mask |= std::uint16_t(1u << j);
    }
    return own;
}

// The strings, then the record's own labels after them; false when the body would be longer than an item can hold.
bool storeBody(CTessarinDatabase& database, MemHandle block, const RecordBodyTexts& texts, const QByteArray& labels)
{
    const bool ownLabels = labels.size() > kEmptyLabelBlockSize;
    if (ownLabels)
        texts.reserve(block, std::size_t(labels.size()));
    if (!texts.store(block))
        return false;
    if (!ownLabels)
        return true;
    const std::size_t size = GetHandleSize(block);
    return labels.size() <= qsizetype(kDBMaxBodySize)
        && MemHandleResize(block, size + std::size_t(labels.size())) == kMemNoErr
        && database.InsertCustomFieldLabels(block, labels.constData(), std::uint16_t(labels.size()));
}

// A new record takes the reserve flags the dictionary gives; a replacement keeps the old item's.
void takeReserveFlags(DBRecord& item, const QVariantMap& record)
{
    if (record.contains(kItemReserveFlagFirst))
        item.ReserveFlagFirst = static_cast<std::uint16_t>(record.value(kItemReserveFlagFirst).toUInt());
    if (record.contains(kItemReserveFlagSecond))
        item.ReserveFlagSecond = static_cast<std::uint16_t>(record.value(kItemReserveFlagSecond).toUInt());
    if (record.contains(kItemReserveFlagThird))
        item.ReserveFlagThird = lowBits32(record.value(kItemReserveFlagThird));
}

// The mask, the icon, the time stamp and the cloud-sync flag, after the body is stored.
void writeState(
    MemHandle block, const QVariantMap& record, const DBRecord* oldRecord, std::uint16_t mask, bool stateFromDictionary)
{
    const LockedHandle header(block);
    DBRecord& item = *header.as<DBRecord>();
    item.record.fieldMask = mask;
    item.record.iconNumber = static_cast<std::uint16_t>(record.value(kItemIconID).toInt());
    if (stateFromDictionary && (oldRecord || record.contains(kItemTimestamp)))
        item.timestamp = StoredTypeItems::finiteTimestamp(record.value(kItemTimestamp));
    else if (record.contains(kItemTimestamp))
        item.timestamp = record.value(kItemTimestamp).toDouble();
    if (stateFromDictionary && (oldRecord || record.contains(kItemIsSyncedWithCloud)))
        item.cloudSync = static_cast<std::uint16_t>(record.value(kItemIsSyncedWithCloud).toUInt());
    if (oldRecord)
        return;
    if (!stateFromDictionary && record.contains(kItemIsSyncedWithCloud))
        item.cloudSync = 1;
    takeReserveFlags(item, record);
}

} // namespace

DBRecord* TessarinDataBaseWrapper::createNewDBRecordFromDictionary(
    QVariantMap& record, DBRecord* oldRecord, const ReadableBody* oldInClear, WriteRefusal* refusal)
{
    const Guard hold = lockFacade();
    facadeLog(QStringLiteral("CreateNewRecord: ") + record.value(kItemUID).toString());
    return createNewDBRecord(record, oldRecord, RecordWriting::synchronised(), refusal, oldInClear);
}

FacadeResult TessarinDataBaseWrapper::refusalResult(WriteRefusal refusal)
{
    switch (refusal) {
    case WriteRefusal::None:
    case WriteRefusal::Unchanged:
        return FacadeResult::Success;
    case WriteRefusal::TooLarge:
        return FacadeResult::TooLarge;
    case WriteRefusal::ZeroCharacter:
    case WriteRefusal::Refused:
        break;
    }
    return FacadeResult::BadInput;
}

DBRecord* TessarinDataBaseWrapper::createNewDBRecord(QVariantMap& record, DBRecord* oldRecord,
    const RecordWriting& writing, WriteRefusal* refusal, const ReadableBody* oldInClear)
{
    const Guard hold = lockFacade();
    WriteRefusal ignored = WriteRefusal::None;
    WriteRefusal& why = refusal ? *refusal : ignored;
    why = WriteRefusal::Refused;
    CTessarinDatabase* database = writableDatabase();
    if (!database || (!writing.makeUID && !StoredTypeItems::isStorableUID(record.value(kItemUID).toString())))
        return nullptr;
    if (holdsZeroCharacter(record)) {
        facadeLog(QStringLiteral("Record refused: a value holds a zero character, at which it would be cut"));
        why = WriteRefusal::ZeroCharacter;
        return nullptr;
    }
    UniqueHandle block = CTessarinDatabase::NewEmptyRecord(kDBKindRecord);
    if (!block)
        return nullptr;
    const bool localOnly = writing.followLocalOnly && record.value(kRecordIsLocalOnly).toInt() != 0;
    const bool takeAttachment = takesAttachment(record, oldRecord, writing, oldInClear);
    writeHeader(block.get(), record, oldRecord, localOnly, writing.reviveDeleted, *database);
    RecordBodyTexts texts;
    setBodyTexts(texts, record, takeAttachment);
    const WritingType* type = writingTypeFor(record.value(kRecordTypeUID).toString());
    const LabelsAndMask own =
        customLabelsAndMask(record, type ? &type->dictionary : nullptr, type ? type->mask : std::uint16_t(0));
    // The strings and labels are refused only when they would make the body longer than an item can hold.
    why = WriteRefusal::TooLarge;
    if (!storeBody(*database, block.get(), texts, own.labels))
        return nullptr;
    why = WriteRefusal::Refused;
    writeState(block.get(), record, oldRecord, own.mask, writing.stateFromDictionary);
    // A record that becomes local-only leaves its synchronised self behind as deleted.
    if (oldRecord && oldRecord->kind == kDBKindRecord && localOnly)
        oldRecord->attributes |= kDBAttrDeleted;
    bool unchanged = false;
    DBRecord* stored = database->StoreRecord(oldRecord, std::move(block), true, &unchanged, oldInClear);
    why = stored ? WriteRefusal::None : unchanged ? WriteRefusal::Unchanged : WriteRefusal::Refused;
    return stored;
}

bool TessarinDataBaseWrapper::takesAttachment(const QVariantMap& record, const DBRecord* oldRecord,
    const RecordWriting& writing, const ReadableBody* oldInClear) const
{
    return record.contains(kKeyAttachment)
        && (!writing.attachmentOnlyOverAttachment
            || (oldRecord && (oldInClear ? recordHasAttachment(*oldInClear) : recordHasAttachment(oldRecord))));
}
