// How the record details view stores a record: the edit store that make local uses. Save, Cancel and the favourite
// toggle's store are not built yet: until they are, the bar's buttons and the star store nothing.
#include "editors/TSNRecordDetailsViewController.h"

#include "editors/RecordDetailsHost.h"
#include "facade/StoredItemKeys.h"

#include <cmath>

namespace {

// Saves of one record closer together than this move its time stamp this far ahead of the clock.
constexpr double kMinimumStampStepSeconds = 10.0;

} // namespace

void TSNRecordDetailsViewController::saveRecordDictionary(
    QVariantMap& record, std::int64_t index, bool reloadRecordsList, bool syncToServer)
{
    const double old = std::trunc(record.value(kItemTimestamp).toDouble());
    const double now = double(currentDateTime().toMSecsSinceEpoch()) / 1000.0;
    // Also a time stamp lying in the future: the stored copy must come out newer than the one before.
    record.insert(
        kItemTimestamp, std::trunc(now - old) < kMinimumStampStepSeconds ? now + kMinimumStampStepSeconds : now);
    record.insert(fieldKey(kFieldCount - 1), currentDateText());
    for (const QString& key : {kRecordPalmUID, kItemIsSyncedWithCloud, kRecordUniqueID, kItemReserveFlagFirst,
             kItemReserveFlagSecond, kItemReserveFlagThird})
        record.remove(key);
    if (index < 0 || index > std::int64_t(UINT32_MAX))
        return;
    (void)m_host.saveRecordDictionary(
        record, std::uint32_t(index), reloadRecordsList, syncToServer); // the host tells of a failure
    m_host.relodDataAfterSave();
}

void TSNRecordDetailsViewController::save() { }

void TSNRecordDetailsViewController::cancel() { }

void TSNRecordDetailsViewController::setRecordAsFavorite() { }

void TSNRecordDetailsViewController::saveFavoriteChanges() { }
