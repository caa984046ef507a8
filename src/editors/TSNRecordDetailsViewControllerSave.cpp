// How the record details view ends an edit: Save (a new record is added, a shown one stored over itself), the edit
// store that make local uses too, the favourite star's immediate store, and Cancel. A store the database refuses
// leaves the edit pending, so nothing typed is lost and Save can be pressed again.
#include "editors/TSNRecordDetailsViewController.h"

#include "editors/RecordDetailsHost.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/AlertPresenter.h"
#include "platform/SystemDefaults.h"
#include "widgets/STToast.h"

#include <cmath>
#include <utility>

namespace {

// Saves of one record closer together than this move its time stamp this far ahead of the clock.
constexpr double kMinimumStampStepSeconds = 10.0;
constexpr std::int64_t kFlagFavourite = 0x20;
const QString kRecentCreatedRecordCategory = QStringLiteral("kRecentCreatedRecordCategory");
const QString kRecentCreatedRecordType = QStringLiteral("kRecentCreatedRecordType");

bool hasText(const QVariantMap& record, const QString& key)
{
    return !record.value(key).toString().isEmpty();
}

// Nothing to keep: no title, no value in Fields 2 to 9 and no attachment. A title alone, an attachment alone or a
// single field is a record worth keeping.
bool holdsNothingToStore(const QVariantMap& record)
{
    for (int i = 0; i < kFieldCount - 1; ++i) {
        if (hasText(record, fieldKey(i)))
            return false;
    }
    return record.value(kKeyAttachment).toMap().value(kAttachmentName).toString().isEmpty();
}

void removeVolatileKeys(QVariantMap& record)
{
    for (const QString& key : {kRecordPalmUID, kItemIsSyncedWithCloud, kRecordUniqueID, kItemReserveFlagFirst,
             kItemReserveFlagSecond, kItemReserveFlagThird})
        record.remove(key);
}

bool storableIndex(std::int64_t index)
{
    return index >= 0 && index <= std::int64_t(UINT32_MAX);
}

} // namespace

double TSNRecordDetailsViewController::currentSeconds() const
{
    return double(currentDateTime().toMSecsSinceEpoch()) / 1000.0;
}

void TSNRecordDetailsViewController::refuseEmptyRecord()
{
    TKRunAlertPanel(kProductAlertTitle, tr("You cannot create an empty record."), tr("OK"));
}

void TSNRecordDetailsViewController::reportStoreFailure(FacadeResult result)
{
    if (result == FacadeResult::TooLarge) {
        TKRunAlertPanel(kProductAlertTitle,
            tr("The record is too long to be saved: its fields and notes together can hold at most 64 KB of text. "
               "Your changes are kept; please shorten them."),
            tr("OK"));
        return;
    }
    TKRunAlertPanel(
        kProductAlertTitle, tr("The record could not be saved. Your changes are kept; please try again."), tr("OK"));
}

FacadeResult TSNRecordDetailsViewController::saveRecordDictionary(
    QVariantMap& record, std::int64_t index, bool reloadRecordsList, bool syncToServer)
{
    const double old = std::trunc(record.value(kItemTimestamp).toDouble());
    const double now = currentSeconds();
    // Also a time stamp lying in the future: the stored copy must come out newer than the one before.
    record.insert(
        kItemTimestamp, std::trunc(now - old) < kMinimumStampStepSeconds ? now + kMinimumStampStepSeconds : now);
    record.insert(fieldKey(kFieldCount - 1), currentDateText());
    removeVolatileKeys(record);
    // A record not stored yet has no index: there is nothing to store over.
    if (!storableIndex(index))
        return FacadeResult::BadInput;
    const FacadeResult result =
        m_host.saveRecordDictionary(record, std::uint32_t(index), reloadRecordsList, syncToServer);
    if (result == FacadeResult::Success)
        m_host.relodDataAfterSave();
    return result;
}

FacadeResult TSNRecordDetailsViewController::saveFavoriteFlagChangesOfRecordDictionary(
    QVariantMap& record, std::int64_t index, bool reloadRecordsList)
{
    record.insert(kItemTimestamp, currentSeconds());
    record.insert(fieldKey(kFieldCount - 1), currentDateText());
    removeVolatileKeys(record);
    if (!storableIndex(index))
        return FacadeResult::BadInput;
    return m_host.saveFavoriteRecordDictionary(record, std::uint32_t(index), reloadRecordsList);
}

std::int64_t TSNRecordDetailsViewController::currentStoredRecordIndex() const
{
    bool isNumber = false;
    const uint id = m_storedRecordID.toUInt(&isNumber);
    if (isNumber) {
        if (const std::uint32_t item = facade().seacrchIndexFroRecordWithDuid(id);
            item != TessarinDataBaseWrapper::kNoRecordIndex)
            return item;
    }
    return m_recordIndex;
}

std::int64_t TSNRecordDetailsViewController::storedRecordIndex()
{
    m_recordIndex = currentStoredRecordIndex();
    return m_recordIndex;
}

void TSNRecordDetailsViewController::saveAttachment()
{
    if (m_attachmentDictionary)
        m_recordDictionary.insert(kKeyAttachment, *m_attachmentDictionary);
}

void TSNRecordDetailsViewController::save()
{
    const bool wasUnsaved = m_recordUnsaved;
    m_recordUnsaved = false;
    m_recordDictionary.insert(fieldKey(kFieldCount - 1), currentDateText());
    saveAttachment();
    if (holdsNothingToStore(m_recordDictionary)) {
        // Nothing is handed over; the person completes the record or cancels.
        m_recordUnsaved = wasUnsaved;
        refuseEmptyRecord();
        return;
    }
    m_recordDictionary.insert(kRecordFavourite, m_favoriteRecord ? 1 : 0);

    FacadeResult result = FacadeResult::Success;
    if (m_isAdding) {
        m_recordDictionary.insert(kItemTimestamp, currentSeconds());
        m_recordDictionary.insert(fieldKey(kFieldCount - 1), currentDateText());
        std::int64_t flags = m_recordDictionary.value(kRecordFlags).toLongLong();
        flags = m_favoriteRecord ? (flags | kFlagFavourite) : (flags & ~kFlagFavourite);
        m_recordDictionary.insert(kRecordFlags, qlonglong(flags));
        // The keys are read before the hand-over: a successful add shows the stored record in this view again.
        const QString categoryUID = m_recordDictionary.value(kRecordCategoryUID).toString();
        const QString typeUID = m_recordDictionary.value(kRecordTypeUID).toString();
        const bool hasCategory = m_recordDictionary.contains(kRecordCategoryUID);
        const bool hasType = m_recordDictionary.contains(kRecordTypeUID);
        // Leaving new-record mode first lets the selection of the new row show it without asking to save.
        m_isAdding = false;
        m_isEditing = false;
        const std::optional<QVariantMap> pending = std::exchange(m_attachmentDictionary, std::nullopt);
        result = m_host.addRecordForm(m_recordDictionary);
        if (result != FacadeResult::Success) {
            m_isAdding = true;
            m_attachmentDictionary = pending;
        } else {
            setBarShown(false);
            if (hasCategory)
                (void)SystemDefaults::setValue(kRecentCreatedRecordCategory, categoryUID); // only a seed
            if (hasType)
                (void)SystemDefaults::setValue(kRecentCreatedRecordType, typeUID); // as above
        }
    } else {
        const bool wasEditing = m_isEditing;
        const std::optional<QVariantMap> pending = std::exchange(m_attachmentDictionary, std::nullopt);
        m_isEditing = false;
        result = saveRecordDictionary(m_recordDictionary, storedRecordIndex(), true, true);
        if (result != FacadeResult::Success) {
            m_isEditing = wasEditing;
            m_attachmentDictionary = pending;
        } else {
            setBarShown(false);
        }
    }

    if (result != FacadeResult::Success) {
        m_recordUnsaved = true;
        setBarShown(true);
        m_host.updateSaveRecordItem();
        reportStoreFailure(result);
        return;
    }
    m_recordDisplayContents = prepareValidContentsFrom(m_recordDictionary);
    m_recordBAckUpDetails = m_recordDictionary;
    // The row clicked into is no longer being edited: a masked value is hidden again.
    m_focusedKey.reset();
    reloadData();
    m_host.updateSaveRecordItem();
    STToast::show(tr("Record Saved!"));
}

void TSNRecordDetailsViewController::cancel()
{
    if (m_isAdding) {
        // Back to the record shown before; a typed record is offered for saving first, also where none was shown
        // before (the first record of an empty database). Saved, it stays shown as Save leaves it; a save refused
        // keeps the edit, so nothing typed is lost.
        if (m_previousRecordDictionary.isEmpty()) {
            if (m_recordUnsaved && askToSaveRecord()) {
                save();
                return;
            }
            m_recordDictionary.clear();
            m_storedRecordID.clear();
            m_recordIndex = -1;
        } else {
            setRecordDictionary(m_previousRecordDictionary, m_previousRecordIndex);
        }
    } else {
        QVariantMap restored = m_recordBAckUpDetails;
        // Make local and the star were stored at once: their results stand, the local mark included, so the
        // button goes on showing what is stored.
        for (const QString& key : {kRecordFlags, kRecordFavourite, kRecordIsLocalOnly}) {
            if (m_recordDictionary.contains(key))
                restored.insert(key, m_recordDictionary.value(key));
            else
                restored.remove(key);
        }
        m_recordDictionary = restored;
    }
    m_attachmentDictionary.reset();
    m_isEditing = false;
    m_isAdding = false;
    m_focusedKey.reset();
    reloadData();
    setBarShown(false);
    m_recordUnsaved = false;
    reloadMakeLocalButtonTitle();
    m_host.updateSaveRecordItem();
}

void TSNRecordDetailsViewController::setRecordAsFavorite()
{
    m_favoriteRecord = !m_favoriteRecord;
}

void TSNRecordDetailsViewController::saveFavoriteChanges()
{
    const bool wasUnsaved = m_recordUnsaved;
    m_recordUnsaved = false;
    m_recordDictionary.insert(kRecordFavourite, m_favoriteRecord ? 1 : 0);
    // A new record takes the mark in when it is added.
    if (m_isAdding)
        return;
    // The star stores the record as it stands: a file chosen and not saved yet is not part of it.
    if (holdsNothingToStore(m_recordDictionary)) {
        undoFavouriteToggle(wasUnsaved);
        refuseEmptyRecord();
        return;
    }
    // Other pending edits go in with the mark. A chosen file is not part of the dictionary yet: it stays pending
    // for Save, so the star never drops it.
    if (const FacadeResult result =
            saveFavoriteFlagChangesOfRecordDictionary(m_recordDictionary, storedRecordIndex(), true);
        result != FacadeResult::Success) {
        undoFavouriteToggle(wasUnsaved);
        reportStoreFailure(result);
        return;
    }
    m_recordUnsaved = m_attachmentDictionary.has_value();
    STToast::show(tr("Record Saved!"));
}

void TSNRecordDetailsViewController::undoFavouriteToggle(bool wasUnsaved)
{
    m_favoriteRecord = !m_favoriteRecord;
    m_recordDictionary.insert(kRecordFavourite, m_favoriteRecord ? 1 : 0);
    m_recordUnsaved = wasUnsaved;
}
