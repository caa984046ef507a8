#include "facade/TessarinDataBaseWrapper.h"

#include "facade/AttachmentFiles.h"
#include "facade/CloudHooks.h"
#include "facade/FacadeLog.h"
#include "facade/RecordBodyStrings.h"
#include "facade/StoredItemKeys.h"
#include "facade/StoredTypeItems.h"
#include "model/TKIndexSet.h"
#include "model/TessarExtendedString.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "portable/CTessarinDatabase.h"

#include <algorithm>
#include <optional>

namespace {

// The record id a peer's dictionary names; none without one.
std::optional<std::uint32_t> recordIDOf(const QVariantMap& record)
{
    bool isNumber = false;
    const std::uint32_t recordID = record.value(kRecordUniqueID).toUInt(&isNumber);
    return isNumber ? std::optional<std::uint32_t>(recordID) : std::nullopt;
}

// A peer may ask to attach a file by its path. Only deciphered copies that importers and synchronisation put in the
// temporary folder are taken: any other path would let a peer pull a local file into the vault and the next upload.
void keepOnlyTemporaryAttachmentPath(QVariantMap& record)
{
    QVariantMap attachment = record.value(kKeyAttachment).toMap();
    if (!attachment.contains(kAttachmentPath)
        || SafePath::isStrictlyInside(attachment.value(kAttachmentPath).toString(), Paths::temporaryFolder()))
        return;
    facadeLog(QStringLiteral("Synchronised record: attachment path outside the temporary folder left out"));
    attachment.remove(kAttachmentPath);
    record.insert(kKeyAttachment, attachment);
}

// A Base64 text decoded to UTF-8 text; none when it is no Base64 text.
std::optional<QString> decodedText(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return TessarExtendedString::utf8Text(*decoded);
}

} // namespace

// --- Matching ---

std::uint32_t TessarinDataBaseWrapper::seacrchIndexFroRecordWithDuid(std::uint32_t recordID) const
{
    const Guard hold = lockFacade();
    const qsizetype index = m_items.indexOfRecordID(recordID);
    return index < 0 ? kNoRecordIndex : std::uint32_t(index);
}

bool TessarinDataBaseWrapper::doesRecordExist(const QVariantMap& record)
{
    const Guard hold = lockFacade();
    return matchingRecord(record) != nullptr;
}

bool TessarinDataBaseWrapper::doesRecordExistWithDUID(std::uint32_t recordID)
{
    const Guard hold = lockFacade();
    return recordWithUDID(recordID) != nullptr;
}

std::optional<double> TessarinDataBaseWrapper::listedRecordTimestamp(std::uint32_t recordID) const
{
    const Guard hold = lockFacade();
    const DBRecord* item = listedRecordWithID(recordID);
    return item ? std::optional<double>(double(item->timestamp)) : std::nullopt;
}

DBRecord* TessarinDataBaseWrapper::listedRecordWithID(std::uint32_t recordID) const
{
    DBRecord* item = storedRecordAtIndex(m_items.indexOfRecordID(recordID));
    if (item && item->kind == kDBKindRecord && !(item->attributes & kDBAttrDeleted) && item->recordNumber == recordID)
        return item;
    return nullptr;
}

TessarinDataBaseWrapper::RecordIDLookups::RecordIDLookups(TessarinDataBaseWrapper& facade)
    : m_facade(facade)
    , m_hold(facade, FileInScope::KeptOpen)
{
    const Guard hold = m_facade.lockFacade();
    ++m_facade.m_recordIDLookupsDepth;
}

TessarinDataBaseWrapper::RecordIDLookups::~RecordIDLookups()
{
    const Guard hold = m_facade.lockFacade();
    if (--m_facade.m_recordIDLookupsDepth == 0)
        m_facade.m_recordIDIndex.reset();
}

RecordIDIndex* TessarinDataBaseWrapper::recordIDIndex() const
{
    if (m_recordIDLookupsDepth == 0 || !m_database)
        return nullptr;
    // Made again over a file object opened since.
    if (!m_recordIDIndex || &m_recordIDIndex->database() != m_database.get())
        m_recordIDIndex = std::make_unique<RecordIDIndex>(*m_database);
    return m_recordIDIndex.get();
}

DBRecord* TessarinDataBaseWrapper::recordWithUDID(std::uint32_t recordID) const
{
    if (!isReadable())
        return nullptr;
    // A record deleted here and sent back by a peer is stored twice; changes belong to the live one, which the
    // next load shows. The record list answers for live records without walking the file's table.
    if (DBRecord* listed = listedRecordWithID(recordID))
        return listed;
    if (RecordIDIndex* index = recordIDIndex())
        return index->preferringLive(recordID);
    DBRecord* item = nullptr;
    if (m_database->GetRecordByID(recordID, &item) || m_database->GetCloudSyncRecordByID(recordID, &item))
        return item;
    return nullptr;
}

DBRecord* TessarinDataBaseWrapper::recordForID(std::uint32_t recordID) const
{
    if (!isReadable())
        return nullptr;
    if (DBRecord* listed = listedRecordWithID(recordID))
        return listed;
    if (RecordIDIndex* index = recordIDIndex())
        return index->find(recordID).firstLive;
    DBRecord* item = nullptr;
    return m_database->GetRecordByID(recordID, &item) ? item : nullptr;
}

qsizetype TessarinDataBaseWrapper::itemIndexOfStoredRecord(const DBRecord* item) const
{
    if (!item || !m_database)
        return -1;
    // Usually the first listed record with the id. A local-only record may share the id of the normal record it
    // was made from, so the list's entry must be the stored record itself.
    const qsizetype listed = m_items.indexOfRecordID(item->recordNumber);
    if (listed >= 0 && storedRecordAtIndex(listed) == item)
        return listed;
    const std::uint16_t position = m_database->GetRecordIndex(item);
    return position == kDBNoPosition ? -1 : qsizetype(m_recordPositions.indexOf(position));
}

DBRecord* TessarinDataBaseWrapper::matchingRecord(const QVariantMap& record) const
{
    const std::optional<std::uint32_t> recordID = recordIDOf(record);
    return recordID && writableDatabase() ? recordWithUDID(*recordID) : nullptr;
}

DBRecord* TessarinDataBaseWrapper::markedKnownToPeer(DBRecord* item)
{
    // Marked where it lies: a copy would only be thrown away when the peer's record takes its place.
    CTessarinDatabase* database = writableDatabase();
    return item && database && database->ClearRecordCloudSyncFlag(item) ? item : nullptr;
}

// --- Adding and replacing ---

FacadeResult TessarinDataBaseWrapper::addRecordWithDictionary(QVariantMap record)
{
    const Guard hold = lockFacade();
    keepOnlyTemporaryAttachmentPath(record);
    DBRecord* item = createNewDBRecordFromDictionary(record, nullptr);
    if (!item)
        return FacadeResult::BadInput;
    const std::size_t index = m_recordPositions.insert(m_database->GetRecordIndex(item));
    listStoredRecord(qsizetype(index), item, record, ListPlacement::Insert);
    (void)applyAttachmentRequest(record, std::uint32_t(index), true);
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::replaceRecordWithDictionary(QVariantMap record)
{
    const Guard hold = lockFacade();
    DBRecord* stored = matchingRecord(record);
    if (!stored || !StoredTypeItems::isStorableUID(record.value(kItemUID).toString()))
        return FacadeResult::BadInput;
    if (StoredTypeItems::finiteTimestamp(record.value(kItemTimestamp)) < stored->timestamp)
        return FacadeResult::OlderThanStored;
    stored = markedKnownToPeer(stored);
    if (!stored)
        return FacadeResult::BadInput;

    keepOnlyTemporaryAttachmentPath(record);
    // A replacement the writer did not store leaves the stored record as it is, which the peer takes as done (most
    // often it was unchanged); only a value it would have cut is refused.
    const auto refusedRecordResult = [](WriteRefusal refusal) {
        return refusal == WriteRefusal::ZeroCharacter ? FacadeResult::BadInput : FacadeResult::Success;
    };
    const qsizetype index = itemIndexOfStoredRecord(stored);
    // Deciphered once: the attachment questions and the writer's comparison with the new record all read it.
    SecretBuffer room;
    const ReadableBody storedInClear(*m_database, stored, room);
    // Asked before the write, which leaves the attachment strings empty unless the dictionary names them.
    const bool hadAttachment = index >= 0 && recordHasAttachment(storedInClear);
    const bool keepsAttachment = record.value(kRecordHasAttachment).toInt() == 1;
    if (keepsAttachment && !record.contains(kKeyAttachment) && index >= 0) {
        // The other side has the attachment but did not send it: the local one stays.
        const auto position = std::uint32_t(index);
        if (const QString name = storedString(storedInClear, kAttachmentNameString); !name.isEmpty()) {
            const QString passkey = storedString(storedInClear, kPasskeyString);
            record.insert(kKeyAttachment,
                QVariantMap{{kAttachmentName, name}, {kAttachmentPasskey, passkey},
                    {kAttachmentSize, AttachmentFiles::sizeText(completePathToAttachment(position), passkey)}});
        }
    }

    if (index < 0) {
        // A record deleted here stays deleted in the file whatever "FLAGS" the other side sent; the dictionary comes
        // back as a new record, and a live copy of both would show the record twice after the next load.
        QVariantMap written = record;
        if ((stored->attributes & kDBAttrDeleted) && written.contains(kRecordFlags))
            written.insert(kRecordFlags, written.value(kRecordFlags).toUInt() | kDBAttrDeleted);
        WriteRefusal refusal = WriteRefusal::None;
        if (!createNewDBRecordFromDictionary(written, stored, &storedInClear, &refusal))
            return refusedRecordResult(refusal);
        return addRecordWithDictionary(std::move(record));
    }

    // The dictionary is this call's own (taken by value), so the writer's additions change no caller's copy.
    WriteRefusal refusal = WriteRefusal::None;
    DBRecord* item = createNewDBRecordFromDictionary(record, stored, &storedInClear, &refusal);
    if (!item)
        return refusedRecordResult(refusal);
    const auto position = std::uint32_t(index);
    listStoredRecord(index, item, record, ListPlacement::Replace);
    if (!keepsAttachment && hadAttachment)
        (void)removeAttachment(position);
    else
        (void)applyAttachmentRequest(record, position, false);
    return FacadeResult::Success;
}

// --- Removing ---

FacadeResult TessarinDataBaseWrapper::removeRecordWithDictionary(const QVariantMap& record)
{
    const Guard hold = lockFacade();
    DBRecord* stored = markedKnownToPeer(matchingRecord(record));
    if (!stored)
        return FacadeResult::BadInput;
    const qsizetype index = itemIndexOfStoredRecord(stored);
    return index < 0 ? FacadeResult::BadInput : removeRecordAtIndex(std::uint32_t(index));
}

FacadeResult TessarinDataBaseWrapper::removeRecordDeletedOnCloud(const QVariantMap& record)
{
    const Guard hold = lockFacade();
    const DBRecord* stored = matchingRecord(record);
    const double restoredAt = store().getSyncObjectForKey(TKUserDefaults::kRestoredTimestamp).toDouble();
    if (stored && stored->cloudSync == 1 && restoredAt > 0 && stored->timestamp >= restoredAt
        && StoredTypeItems::finiteTimestamp(record.value(kItemTimestamp)) < restoredAt)
        return FacadeResult::OlderThanStored;
    return removeRecordWithDictionary(record);
}

FacadeResult TessarinDataBaseWrapper::removeRecordAtIndex(std::uint32_t index)
{
    const Guard hold = lockFacade();
    return removeRecordAt(index, true, RecordRemoval::FromPeer);
}

FacadeResult TessarinDataBaseWrapper::removeItemAtIndexFromDatabase(std::uint32_t index)
{
    const Guard hold = lockFacade();
    const FacadeResult result = removeRecordAt(index, true, RecordRemoval::EditStampedNow);
    CloudHooks::uploadDataToTheCloud(*this);
    CloudHooks::downloadSyncData();
    return result;
}

void TessarinDataBaseWrapper::removeAllRecordsFromDB()
{
    const Guard hold = lockFacade();
    if (m_items.isEmpty())
        return;
    TKIndexSet all;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        all.addIndex(std::uint32_t(i));
    (void)removeItemAtIndexes(all);
}

FacadeResult TessarinDataBaseWrapper::removeAllRecordsOutright()
{
    const Guard hold = lockFacade();
    for (qsizetype index = m_items.size(); index-- > 0;)
        (void)removeRecordAt(std::uint32_t(index), false, RecordRemoval::FromPeer);
    (void)saveSmartTypes();
    // The save lets the removed attachments go; the purge then leaves the deleted items out of the file.
    if (saveToDataBase() != FacadeResult::Success) {
        discardUnsavedChanges();
        return FacadeResult::NoNewItem;
    }
    const bool purged = purgeDBRecords();
    reloadData();
    return purged ? FacadeResult::Success : FacadeResult::NoNewItem;
}

// --- UIDs from the cloud service ---

void TessarinDataBaseWrapper::replaceRecordID(const QVariantMap& assigned)
{
    const Guard hold = lockFacade();
    for (const QVariant& value : assigned.value(kAssignedRecordUIDs).toList()) {
        const QVariantList pair = value.toList();
        if (pair.size() != 2)
            continue;
        const std::optional<QString> uid = decodedText(pair.at(0));
        const std::optional<QString> idText = decodedText(pair.at(1));
        if (!uid || !idText || !StoredTypeItems::isStorableUID(*uid))
            continue;
        bool isNumber = false;
        const std::uint32_t recordID = idText->trimmed().toUInt(&isNumber);
        DBRecord* stored = isNumber ? recordForID(recordID) : nullptr;
        if (!stored)
            break;
        const qsizetype index = itemIndexOfStoredRecord(stored);
        if (index < 0)
            continue;
        QVariantMap record = m_items.dictionary(index);
        record.insert(kItemUID, *uid);
        if (createNewDBRecord(record, stored))
            m_items.replace(index, record);
    }
}
