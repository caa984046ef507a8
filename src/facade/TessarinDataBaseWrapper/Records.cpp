#include "facade/CloudHooks.h"
#include "facade/ShellHooks.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "model/LocalizedNames.h"
#include "model/TKIndexSet.h"
#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

const QString kModifyRecordEvent = QStringLiteral("Modify Record");
const QString kDeleteRecordEvent = QStringLiteral("Delete Record");
// Logged in place of a "Field 1" that the record shows masked: the event log is no place for secrets.
const QString kMaskedFieldDescription = QStringLiteral("********");
// A removed record's time stamp lies this far ahead, so its deletion outweighs a change made elsewhere meanwhile.
constexpr double kDeletionTimeAhead = 10.0;
constexpr std::uint16_t kFirstFieldMaskBit = 0x0001;

std::atomic<int> gCloudDownloadDelay{1000};

// The event log's description of a record: its "Field 1", unless that field is shown masked.
QString eventDescription(const QVariant& firstField, std::uint16_t fieldMask)
{
    return (fieldMask & kFirstFieldMaskBit) ? kMaskedFieldDescription : firstField.toString();
}

// The download of changes made elsewhere starts a moment after a removal has been uploaded. The timer runs on the
// main thread, whichever thread removed the record.
void scheduleCloudDownload()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        CloudHooks::downloadSyncData();
        return;
    }
    const int delay = gCloudDownloadDelay.load();
    QMetaObject::invokeMethod(
        application,
        [application, delay] { QTimer::singleShot(delay, application, [] { CloudHooks::downloadSyncData(); }); },
        Qt::QueuedConnection);
}

} // namespace

void TessarinDataBaseWrapper::setCloudDownloadDelayForTesting(int milliseconds)
{
    gCloudDownloadDelay.store(std::max(0, milliseconds));
}

// --- Adding ---

FacadeResult TessarinDataBaseWrapper::addNewItem(const QVariantMap& record)
{
    const Guard hold = lockFacade();
    // A protected database that is not unlocked takes no record: it could not be enciphered.
    if (!isReadable())
        return FacadeResult::BadInput;
    QVariantMap copy = record;
    copy.insert(kRecordViewedCounter, 0u);
    if (copy.value(kRecordTypeUID).toString() == kUnfiledUIDText)
        copy.insert(kRecordType, LocalizedNames::unfiled());
    if (copy.value(kRecordCategoryUID).toString() == kUnfiledUIDText)
        copy.insert(kRecordCategory, LocalizedNames::unfiled());
    // The writer makes fresh ids, so a duplicate never shares them with its original.
    copy.remove(kRecordPalmUID);
    copy.remove(kRecordUniqueID);
    copy.remove(kItemUID);

    WriteRefusal refusal = WriteRefusal::None;
    DBRecord* item = createNewDBRecord(copy, nullptr, RecordWriting::editor(), &refusal);
    if (!item)
        return refusal == WriteRefusal::TooLarge ? FacadeResult::TooLarge : FacadeResult::BadInput;
    const std::uint16_t position = m_database->GetRecordIndex(item);
    m_latestRecordPosition = position;
    m_properties.latestRecordUniqueID = copy.value(kRecordUniqueID);
    // A new item is appended to the table, so its position is the highest and its index the last.
    const std::size_t index = m_recordPositions.insert(position);
    m_items.insert(qsizetype(index), copy);

    addRecentlyAddedRecord(recordIDText(copy));
    // What the caller's "Attachment" asks for (a file to attach, a record's to copy) is done on the stored record.
    (void)applyAttachmentRequest(record, std::uint32_t(index), true);
    const FacadeResult saved = saveToDataBase();
    CloudHooks::uploadDataToTheCloud(*this);
    return saved;
}

DBRecord* TessarinDataBaseWrapper::createNewRecord(QVariantMap& record)
{
    const Guard hold = lockFacade();
    return createNewDBRecord(record, nullptr);
}

// --- Replacing ---

DBRecord* TessarinDataBaseWrapper::replaceRecord(DBRecord* oldRecord, QVariantMap& record)
{
    const Guard hold = lockFacade();
    if (!oldRecord)
        return nullptr;
    return createNewDBRecord(record, oldRecord);
}

FacadeResult TessarinDataBaseWrapper::storeEditedRecord(
    DBRecord* old, QVariantMap& record, std::uint32_t index, bool withAttachment, bool* stored)
{
    *stored = false;
    // Kept to put back when the save fails: a change that never reached the file must not reach it with a later
    // save, after the person has cancelled it.
    UniqueHandle saved = m_database->CopyStoredRecord(old);
    if (!saved)
        return FacadeResult::BadInput;
    const QVariantMap before = m_items.dictionary(qsizetype(index));
    if (withAttachment)
        keepAttachmentUntilReplaced(old, record);
    // Taken before the store, which may release the old item.
    const std::uint16_t oldMask = old->record.fieldMask;
    WriteRefusal refusal = WriteRefusal::None;
    DBRecord* replacement = createNewDBRecord(record, old, RecordWriting::editor(), &refusal);
    if (!replacement && refusal != WriteRefusal::Unchanged)
        return refusalResult(refusal);
    const std::uint16_t mask = replacement ? std::uint16_t(oldMask | replacement->record.fieldMask) : oldMask;
    if (replacement) {
        m_items.replace(index, record);
        *stored = true;
    }
    // Asked for also when nothing else changed, so that a new file is never dropped for want of another edit.
    bool attachmentFailed = false;
    if (withAttachment && applyAttachmentRequest(record, index, false, &attachmentFailed)) {
        record = m_items.dictionary(qsizetype(index));
        *stored = true;
    }
    // A file that could not be attached fails the whole edit, which the person then still holds.
    if (attachmentFailed) {
        restoreEditedRecord(index, std::move(saved), before);
        *stored = false;
        return FacadeResult::BadInput;
    }
    if (!*stored)
        return FacadeResult::Success;
    // One save for the fields and the attachment: a crash leaves the record as it was or as it is now.
    if (const FacadeResult result = saveToDataBase(); result != FacadeResult::Success) {
        restoreEditedRecord(index, std::move(saved), before);
        *stored = false;
        return result;
    }
    if (replacement)
        ShellHooks::addLogEvent(kModifyRecordEvent, eventDescription(before.value(fieldKey(0)), mask));
    return FacadeResult::Success;
}

void TessarinDataBaseWrapper::restoreEditedRecord(
    std::uint32_t index, UniqueHandle saved, const QVariantMap& dictionary)
{
    DBRecord* current = storedRecordAtIndex(qsizetype(index));
    DBRecord* restored = current ? m_database->RestoreRecord(current, std::move(saved)) : nullptr;
    if (!restored) {
        // Not expected: the save changes nothing in memory when it fails. The file is read again instead.
        discardUnsavedChanges();
        return;
    }
    listStoredRecord(qsizetype(index), restored, dictionary, ListPlacement::Replace);
}

FacadeResult TessarinDataBaseWrapper::replaceItem(QVariantMap& record, std::uint32_t index, bool syncToCloud)
{
    const Guard hold = lockFacade();
    DBRecord* old = storedRecordAtIndex(qsizetype(index));
    if (!old)
        return FacadeResult::BadInput;
    bool stored = false;
    const FacadeResult result = storeEditedRecord(old, record, index, true, &stored);
    if (result != FacadeResult::Success)
        return result;
    if (stored && syncToCloud)
        CloudHooks::uploadDataToTheCloud(*this);
    addRecentlyModifiedRecord(recordIDText(record));
    return result;
}

FacadeResult TessarinDataBaseWrapper::replaceFavoriteRecordItem(QVariantMap& record, std::uint32_t index)
{
    const Guard hold = lockFacade();
    DBRecord* old = storedRecordAtIndex(qsizetype(index));
    if (!old) {
        CloudHooks::synchFavoriteRecord(record);
        return FacadeResult::BadInput;
    }
    // The stored item itself changes only when its replacement is stored.
    record.insert(kRecordFlags, unsigned(std::uint8_t(old->attributes ^ kDBAttrFavourite)));
    bool stored = false;
    const FacadeResult result = storeEditedRecord(old, record, index, false, &stored);
    // A mark that was refused or not saved is not here either, so the cloud service is not told of it.
    if (result != FacadeResult::Success)
        return result;
    CloudHooks::synchFavoriteRecord(record);
    addRecentlyModifiedRecord(recordIDText(record));
    CloudHooks::synchFavoriteRecord(record);
    return result;
}

// --- Removing ---

FacadeResult TessarinDataBaseWrapper::removeRecordAt(std::uint32_t index, bool saveSmartLists, RecordRemoval removal)
{
    if (qsizetype(index) >= m_items.size() || !storedRecordAtIndex(qsizetype(index)))
        return FacadeResult::BadInput;
    // The attachment file goes with the record once the removal is saved; the stored item then lives elsewhere, so
    // it is looked up again.
    (void)removeAttachment(index);
    DBRecord* item = storedRecordAtIndex(qsizetype(index));
    if (CTessarinDatabase* database = writableDatabase(); item && database)
        item = database->MakeRecordChangeable(item);
    else
        item = nullptr;
    if (!item)
        return FacadeResult::BadInput;
    const std::uint16_t mask = item->record.fieldMask;
    // A removal that came from elsewhere is not sent back; its time stamp stays the one the other side knows.
    if (removal == RecordRemoval::FromPeer) {
        item->cloudSync = 0;
    } else {
        item->cloudSync = 1;
        const double ahead = removal == RecordRemoval::Edit ? kDeletionTimeAhead : 0.0;
        item->timestamp = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 + ahead;
    }
    deleteRecordFromDB(item);

    // The smart lists read the record's dictionary, so they forget it before it leaves the list.
    if (saveSmartLists)
        removeRecordFromSmartTypes(std::int32_t(index));
    else
        forgetRecordInSmartLists(qsizetype(index));
    if (removal != RecordRemoval::FromPeer)
        ShellHooks::addLogEvent(kDeleteRecordEvent, eventDescription(m_items.value(index, fieldKey(0)), mask));
    removeRecordEntry(qsizetype(index));
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::removeItemAtIndex(std::uint32_t index, bool cloudSync)
{
    const Guard hold = lockFacade();
    FacadeResult result = removeRecordAt(index, true);
    if (result == FacadeResult::Success)
        result = saveToDataBase();
    if (cloudSync) {
        CloudHooks::uploadDataToTheCloud(*this);
        scheduleCloudDownload();
    }
    return result;
}

FacadeResult TessarinDataBaseWrapper::removeItemAtIndexes(const TKIndexSet& indexes)
{
    const Guard hold = lockFacade();
    // From the highest index down, so that the lower indexes still name the same records.
    QList<std::uint32_t> sorted = indexes.indeces();
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    FacadeResult result = FacadeResult::Success;
    bool removed = false;
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        const FacadeResult code = removeRecordAt(*it, false);
        if (code == FacadeResult::Success)
            removed = true;
        else if (result == FacadeResult::Success)
            result = code;
    }
    if (removed) {
        // The smart lists are a convenience: lists that cannot be written stay in memory for the next save.
        (void)saveSmartTypes();
        if (const FacadeResult saved = saveToDataBase(); saved != FacadeResult::Success)
            result = saved;
    }
    if (!sorted.isEmpty()) {
        CloudHooks::uploadDataToTheCloud(*this);
        scheduleCloudDownload();
    }
    scheduleCloudDownload();
    return result;
}

// --- Accessors ---

FacadeResult TessarinDataBaseWrapper::propertiesofItem(std::uint32_t index, QVariantMap* properties) const
{
    const Guard hold = lockFacade();
    if (qsizetype(index) >= m_items.size()) {
        if (properties)
            properties->clear();
        return FacadeResult::BadInput;
    }
    if (properties)
        m_items.readDictionary(index, *properties);
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::objectsAtIndexes(const TKIndexSet* indexes, QVariantList* items) const
{
    const Guard hold = lockFacade();
    QVariantList found;
    const bool complete = indexes
        && std::all_of(indexes->indeces().begin(), indexes->indeces().end(),
            [this](std::uint32_t index) { return qsizetype(index) < m_items.size(); });
    if (complete) {
        found.reserve(indexes->count());
        for (const std::uint32_t index : indexes->indeces())
            found.append(m_items.dictionary(index));
    }
    if (items)
        *items = found;
    return complete ? FacadeResult::Success : FacadeResult::BadInput;
}

FacadeResult TessarinDataBaseWrapper::visitRecordValues(
    const TKIndexSet* indexes, const std::function<void(const RecordValues& valueOf)>& visit) const
{
    const Guard hold = lockFacade();
    const qsizetype count = m_items.size();
    if (indexes && !std::all_of(indexes->indeces().begin(), indexes->indeces().end(), [count](std::uint32_t index) {
            return qsizetype(index) < count;
        }))
        return FacadeResult::BadInput;
    const auto visitAt = [this, &visit](qsizetype index) { visit(RecordValues(m_items, index)); };
    if (indexes) {
        for (const std::uint32_t index : indexes->indeces())
            visitAt(qsizetype(index));
    } else {
        for (qsizetype index = 0; index < count; ++index)
            visitAt(index);
    }
    return FacadeResult::Success;
}
