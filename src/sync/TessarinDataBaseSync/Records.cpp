#include "sync/TessarinDataBaseSync.h"

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/PropertyList.h"
#include "portable/RecordDate.h"
#include "sync/SyncDictionaries.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace {

// "FLAGS" bits.
constexpr quint32 kRecordMergeLocalOnly = 0x10;
constexpr quint32 kRecordMergeDeleted = 0x02;
constexpr quint32 kRecordMergeFavourite = 0x20;
// The Android edition's favourite mark.
constexpr quint32 kRecordMergeAndroidFavourite = 1;

// An id value as a number; none when it is no whole number.
std::optional<qint64> recordMergeIdOf(const QVariant& value)
{
    bool isNumber = false;
    const double real = value.toDouble(&isNumber);
    if (!isNumber || real != real)
        return std::nullopt;
    const qint64 whole = value.toLongLong(&isNumber);
    if (!isNumber || double(whole) != real)
        return std::nullopt;
    return whole;
}

// A record's id as a number; none when it has no "RecordUniqueID" or one that is no whole number.
std::optional<qint64> recordMergeId(const QVariantMap& record)
{
    const auto found = record.constFind(kRecordUniqueID);
    if (found == record.cend())
        return std::nullopt;
    return recordMergeIdOf(*found);
}

// The match key of an id that is no whole number: another number (1.5) by its value, a text by itself; none when
// the record has no id, an empty one or one that equals nothing (NaN).
std::optional<QString> recordMergeOtherKey(const QVariantMap& record)
{
    const auto found = record.constFind(kRecordUniqueID);
    if (found == record.cend() || !found->isValid() || found->isNull())
        return std::nullopt;
    bool isNumber = false;
    const double real = found->toDouble(&isNumber);
    if (isNumber)
        return real == real ? std::optional<QString>(QLatin1Char('n') + QString::number(real, 'g', 17)) : std::nullopt;
    const QString text = found->toString();
    if (text.isEmpty())
        return std::nullopt;
    return QLatin1Char('t') + text;
}

// The record as compared for "the same record": an attachment marked as the record's own is the same attachment.
QVariantMap recordMergeWithoutOwnMark(const QVariantMap& record)
{
    const auto attachment = record.constFind(kKeyAttachment);
    if (attachment == record.cend())
        return record;
    QVariantMap info = attachment->toMap();
    const auto mark = info.constFind(kDuplicateAttachment);
    if (mark == info.cend() || !SyncDictionaries::deepEqual(*mark, record.value(kRecordUniqueID)))
        return record;
    info.remove(kDuplicateAttachment);
    QVariantMap unmarked = record;
    unmarked.insert(kKeyAttachment, info);
    return unmarked;
}

quint32 recordMergeFlags(const QVariantMap& record)
{
    return record.value(kRecordFlags).toUInt();
}

quint32 recordMergeFlags(const SyncCurrentSide::RecordStamp& record)
{
    return record.flags;
}

double recordMergeStamp(const QVariantMap& record)
{
    return record.value(kItemTimestamp).toDouble();
}

double recordMergeStamp(const SyncCurrentSide::RecordStamp& record)
{
    return record.timestamp;
}

bool recordMergeHasAttachment(const QVariantMap& record)
{
    return record.contains(kKeyAttachment);
}

QSet<qint64> recordMergeIdSet(const QVariantList& ids)
{
    QSet<qint64> set;
    for (const QVariant& value : ids)
        if (const auto id = recordMergeIdOf(value))
            set.insert(*id);
    return set;
}

QVariant recordMergeIdValue(const QVariantMap& record)
{
    return record.value(kRecordUniqueID);
}

// Whether the first "Field 10" date is later than the second; a text that is no date is never later.
bool recordMergeFieldDateLater(const QVariantMap& first, const QVariantMap& second)
{
    const QByteArray firstText = first.value(fieldKey(9)).toString().toUtf8();
    const QByteArray secondText = second.value(fieldKey(9)).toString().toUtf8();
    const auto firstSeconds = RecordDateSeconds(firstText.constData());
    const auto secondSeconds = RecordDateSeconds(secondText.constData());
    return firstSeconds && secondSeconds && *firstSeconds > *secondSeconds;
}

SyncRecord recordMergeCopy(const QVariantMap& record)
{
    return std::make_shared<QVariantMap>(record);
}

SyncRecord recordMergeCopyWithFlags(const QVariantMap& record, quint32 flags)
{
    SyncRecord copy = recordMergeCopy(record);
    copy->insert(kRecordFlags, flags);
    return copy;
}

// The Android edition's "FLAGS" for a desktop record.
quint32 recordMergeAndroidFlags(const QVariantMap& record)
{
    return (recordMergeFlags(record) & kRecordMergeFavourite) ? kRecordMergeAndroidFavourite : 0;
}

} // namespace

QList<SyncCurrentSide::RecordStamp> SyncCurrentSide::readAllIncludingDelRecordStamps()
{
    QList<RecordStamp> stamps;
    for (const QVariant& value : readAllIncludingDelRecordsFromDB()) {
        const QVariantMap record = value.toMap();
        stamps.append(RecordStamp{record.value(kRecordUniqueID), record.value(kItemTimestamp).toDouble(),
            record.value(kRecordFlags).toUInt()});
    }
    return stamps;
}

SyncRecordList syncRecordsFrom(const QVariantList& records)
{
    SyncRecordList handles;
    handles.reserve(std::size_t(records.size()));
    for (const QVariant& record : records)
        handles.push_back(std::make_shared<QVariantMap>(record.toMap()));
    return handles;
}

QVariantList syncRecordsToList(const SyncRecordList& records)
{
    QVariantList list;
    list.reserve(qsizetype(records.size()));
    for (const SyncRecord& record : records)
        if (record)
            list.append(*record);
    return list;
}

void syncRecordsNumberThoseWithoutId(SyncRecordList& first, SyncRecordList& second)
{
    QHash<qint64, SyncRecord> holders;
    std::vector<SyncRecord> without;
    for (const SyncRecordList* list : {&first, &second}) {
        for (const SyncRecord& record : *list) {
            if (!record)
                continue;
            if (const auto id = recordMergeId(*record))
                holders.insert(*id, record);
            else if (!recordMergeOtherKey(*record))
                without.push_back(record);
        }
    }
    for (const SyncRecord& record : without) {
        // Drawn from the record's contents, so the same record finds the same number at the next merge, also where
        // its side is not written back (a one-way merge's source) and the other side holds it under that number
        // already. A number another record holds goes to the next draw.
        QByteArray contents;
        (void)PropertyList::write(*record, &contents);
        QVariantMap numbered = *record;
        for (quint32 draw = 0;; ++draw) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(contents);
            hash.addData(QByteArray::number(draw));
            // Positive in 32 bits, as every side stores record numbers.
            const qint64 number = qint64(qFromBigEndian<quint32>(hash.result().constData()) & 0x7FFFFFFFu);
            if (number == 0)
                continue;
            numbered.insert(kRecordUniqueID, number);
            const auto holder = holders.constFind(number);
            if (holder == holders.cend()) {
                holders.insert(number, record);
                break;
            }
            if (SyncDictionaries::deepEqual(QVariant(recordMergeWithoutOwnMark(**holder)), QVariant(numbered)))
                break;
        }
        *record = numbered;
    }
}

// A record list's positions by id, kept as the list changes, so that matching and "contains" take one look-up
// where a scan of the list would make the merges quadratic. Removed entries leave a null in the list until the
// merge compacts it.
struct TessarinDataBaseSync::RecordIndex {
    // Nearly every id is held once: its position is kept without an allocation of its own.
    using Positions = QVarLengthArray<std::size_t, 1>;

    explicit RecordIndex(const SyncRecordList& list)
    {
        for (std::size_t i = 0; i < list.size(); ++i)
            note(list[i], i);
    }

    void note(const SyncRecord& record, std::size_t position) { positionsOf(*record).push_back(position); }

    void forget(const SyncRecord& record, std::size_t position)
    {
        Positions& positions = positionsOf(*record);
        positions.erase(std::remove(positions.begin(), positions.end(), position), positions.end());
    }

    // Keeps the first position of the record's id the first after it was noted again.
    void sortPositionsOf(const QVariantMap& record)
    {
        Positions& positions = positionsOf(record);
        std::sort(positions.begin(), positions.end());
    }

    // The first position of a record with the record's id. An id that is no whole number matches the same value:
    // matched only by equality, a record taken from the other side (its attachment marked) would be new to it again
    // at every merge.
    std::optional<std::size_t> match(const QVariantMap& record) const
    {
        const Positions* positions = findPositions(record);
        if (positions == &withoutId || !positions || positions->empty())
            return std::nullopt;
        return positions->front();
    }

    // Whether the list holds a record equal to this one in every key and value (an attachment marked as the
    // record's own counting as unmarked).
    bool contains(const SyncRecordList& list, const QVariantMap& record) const
    {
        const Positions* positions = findPositions(record);
        if (!positions)
            return false;
        const QVariant unmarked(recordMergeWithoutOwnMark(record));
        return std::any_of(positions->begin(), positions->end(), [&](std::size_t position) {
            return SyncDictionaries::deepEqual(QVariant(recordMergeWithoutOwnMark(*list[position])), unmarked);
        });
    }

private:
    QHash<qint64, Positions> byId;
    QHash<QString, Positions> byOtherId;
    Positions withoutId;

    Positions& positionsOf(const QVariantMap& record)
    {
        if (const auto id = recordMergeId(record))
            return byId[*id];
        if (const auto key = recordMergeOtherKey(record))
            return byOtherId[*key];
        return withoutId;
    }
    const Positions* findPositions(const QVariantMap& record) const
    {
        if (const auto id = recordMergeId(record)) {
            const auto found = byId.constFind(*id);
            return found == byId.cend() ? nullptr : &*found;
        }
        if (const auto key = recordMergeOtherKey(record)) {
            const auto found = byOtherId.constFind(*key);
            return found == byOtherId.cend() ? nullptr : &*found;
        }
        return &withoutId;
    }
};

// What a two-way merge reads of both sides before it starts.
struct TessarinDataBaseSync::MergeLists {
    QSet<qint64> deletedCurrent; // Dc
    QSet<qint64> deletedRemote; // Dr
    QSet<qint64> attachmentModified; // Am
    QSet<qint64> androidLocal; // Lr
    QHash<qint64, SyncCurrentSide::RecordStamp> allCurrent; // ALL, the first record of each id
};

DeviceDatabase* TessarinDataBaseSync::device() const
{
    return m_isBlackBerrySync ? m_remoteBlackBerryDataBase : m_remoteiPhoneDataBase;
}

TessarinDataBaseSync::MergeLists TessarinDataBaseSync::gatherMergeLists(Variant variant)
{
    MergeLists lists;
    if (SyncCurrentSide* side = currentSide()) {
        lists.deletedCurrent = recordMergeIdSet(side->readAllDeletedRecordsFromDB());
        for (const SyncCurrentSide::RecordStamp& record : side->readAllIncludingDelRecordStamps()) {
            const auto id = recordMergeIdOf(record.id);
            if (id && !lists.allCurrent.contains(*id))
                lists.allCurrent.insert(*id, record);
        }
    }
    if (DeviceDatabase* remote = device()) {
        lists.deletedRemote = recordMergeIdSet(remote->readAllDeletedRecordsFromDB());
        lists.attachmentModified = recordMergeIdSet(remote->attachmentModifiedRecordDUIDs());
        if (variant == Variant::Android)
            lists.androidLocal = recordMergeIdSet(remote->readAllAndroidLocalRecordsFromDB());
    } else if (m_remoteDataBase) {
        lists.deletedRemote = recordMergeIdSet(m_remoteDataBase->readAllDeletedRecordsFromDB());
    }
    return lists;
}

void TessarinDataBaseSync::deviceAdd(Variant, const QVariantMap& record)
{
    if (DeviceDatabase* remote = device())
        (void)remote->addRecord(remote->createRecordFromDefaultDictionary(record));
}

void TessarinDataBaseSync::deviceReplace(Variant, const QVariantMap& record)
{
    if (DeviceDatabase* remote = device())
        (void)remote->replaceRecordForMobileDevice(remote->createRecordFromDefaultDictionary(record));
}

void TessarinDataBaseSync::deviceRemove(Variant, const QVariantMap& record)
{
    if (DeviceDatabase* remote = device())
        (void)remote->removeRemoteRecordWhileSync(remote->createRecordFromDefaultDictionary(record));
}

void TessarinDataBaseSync::duplicaeAttachment(QVariantMap& record)
{
    QVariantMap attachment = record.value(kKeyAttachment).toMap();
    attachment.insert(kDuplicateAttachment, record.value(kRecordUniqueID));
    record.insert(kKeyAttachment, attachment);
}

qint64 TessarinDataBaseSync::findMatchingRecord(const QVariantList& list, qsizetype index, const QVariantList& other)
{
    if (index < 0 || index >= list.size())
        return kNotFound;
    const QVariantMap record = list.at(index).toMap();
    const auto wanted = recordMergeId(record);
    const auto wantedOther = wanted ? std::nullopt : recordMergeOtherKey(record);
    if (!wanted && !wantedOther)
        return kNotFound;
    for (qsizetype i = 0; i < other.size(); ++i) {
        const QVariantMap candidate = other.at(i).toMap();
        if (wanted ? recordMergeId(candidate) == wanted : recordMergeOtherKey(candidate) == wantedOther)
            return i;
    }
    return kNotFound;
}

// --- One-way merge ---

int TessarinDataBaseSync::compareRecords(SyncRecordList& target, const SyncRecordList& source, int rule)
{
    RecordIndex index(target);
    for (const SyncRecord& record : source) {
        if (index.contains(target, *record))
            continue;
        const std::optional<std::size_t> matched = index.match(*record);
        const bool take = !matched || rule == kRemoteWins
            || (rule == kLatestWins && recordMergeFieldDateLater(*record, *target[*matched]));
        if (take) {
            if (recordMergeHasAttachment(*record)) {
                duplicaeAttachment(*record);
                m_requiredAttachmentInSrc.append(recordMergeIdValue(*record));
            }
            if (!matched) {
                target.push_back(record);
                index.note(record, target.size() - 1);
            } else {
                const SyncRecord& replaced = target[*matched];
                if (recordMergeHasAttachment(*replaced))
                    m_attachmentsToBeDeletedInSrc.append(recordMergeIdValue(*replaced));
                index.forget(replaced, *matched);
                target[*matched] = record;
                index.note(record, *matched);
                index.sortPositionsOf(*record);
            }
        }
        calProgressIndicator();
    }
    return 0;
}

// --- Two-way merges ---

int TessarinDataBaseSync::compareRecordsWithTimeStampForIPhoneWhileSync(
    SyncRecordList& current, const SyncRecordList& remote, int rule, SyncRecordList& result)
{
    return compareRecordsWithTimeStamp(Variant::IPhone, current, remote, rule, result);
}

int TessarinDataBaseSync::compareRecordsWithTimeStampForAndroidWhileSync(
    SyncRecordList& current, const SyncRecordList& remote, int rule, SyncRecordList& result)
{
    return compareRecordsWithTimeStamp(Variant::Android, current, remote, rule, result);
}

int TessarinDataBaseSync::compareRecordsWithTimeStampForBBWhileSync(
    SyncRecordList& current, const SyncRecordList& remote, int rule, SyncRecordList& result)
{
    return compareRecordsWithTimeStamp(Variant::Handheld, current, remote, rule, result);
}

int TessarinDataBaseSync::compareRecordsWithTimeStamp(
    Variant variant, SyncRecordList& current, const SyncRecordList& remote, int rule, SyncRecordList& result)
{
    const MergeLists lists = gatherMergeLists(variant);
    SyncCurrentSide* side = currentSide();
    const bool android = variant == Variant::Android;
    const bool handheld = variant == Variant::Handheld;
    // The other side of a file session is rewritten from the result list: what stays there must be in it.
    const bool fileSession = !m_isiPhoneSync;
    int added = 0;
    int deleted = 0;
    int modified = m_modifiedBesidesMerge;
    const auto applyNow = [&](const QVariantMap& record) {
        if (!side)
            return;
        QVariantMap copy = record;
        copy.insert(kItemTimestamp, now());
        side->replaceRecordWithDictionary(copy);
    };
    const auto mark = [](const SyncRecord& record) {
        if (recordMergeHasAttachment(*record))
            duplicaeAttachment(*record);
    };

    // Phase 1: the current records the remote side does not hold.
    {
        const RecordIndex remoteIndex(remote);
        std::vector<bool> leaving(current.size(), false);
        for (std::size_t i = 0; i < current.size(); ++i) {
            const SyncRecord& record = current[i];
            if (remoteIndex.match(*record))
                continue;
            const auto id = recordMergeId(*record);
            if (!id || !lists.deletedRemote.contains(*id)) {
                if (recordMergeHasAttachment(*record)) {
                    duplicaeAttachment(*record);
                    m_requiredAttachmentInDest.append(recordMergeIdValue(*record));
                }
                const SyncRecord sent =
                    android ? recordMergeCopyWithFlags(*record, recordMergeAndroidFlags(*record)) : record;
                result.push_back(sent);
                deviceAdd(variant, *sent);
                continue;
            }
            if (recordMergeHasAttachment(*record))
                m_attachmentsToBeDeletedInSrc.append(recordMergeIdValue(*record));
            leaving[i] = true;
            if (!android && !handheld)
                applyNow(*record);
        }
        SyncRecordList kept;
        kept.reserve(current.size());
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (leaving[i])
                ++deleted;
            else
                kept.push_back(current[i]);
        }
        current.swap(kept);
    }

    // Phase 2: the remote records.
    RecordIndex index(current);
    const auto appendToCurrent = [&](const SyncRecord& record) {
        current.push_back(record);
        index.note(record, current.size() - 1);
    };
    const auto leaveCurrent = [&](std::size_t position) {
        index.forget(current[position], position);
        current[position] = nullptr;
    };
    const auto replaceCurrent = [&](std::size_t position, const SyncRecord& record) {
        index.forget(current[position], position);
        current[position] = record;
        index.note(record, position);
        index.sortPositionsOf(*record);
    };
    const auto isLocal = [&](const QVariantMap& record) {
        if (!android)
            return (recordMergeFlags(record) & kRecordMergeLocalOnly) != 0;
        const auto id = recordMergeId(record);
        return id && lists.androidLocal.contains(*id);
    };
    // A record the other file keeps to itself or holds as deleted is that file's own: the merge never removes it
    // there, and unless the merge put another copy in its place it stays in the file's new list as it is. Dropped,
    // the next merge would decide on it again and change the file once more.
    const auto remoteOwn = [&](const QVariantMap& record) {
        return fileSession && !android && (recordMergeFlags(record) & (kRecordMergeLocalOnly | kRecordMergeDeleted));
    };
    const auto removeFromRemote = [&](const SyncRecord& record) {
        if (remoteOwn(*record))
            return;
        if (recordMergeHasAttachment(*record))
            m_attachmentsToBeDeletedInRemote.append(recordMergeIdValue(*record));
        deviceRemove(variant, *record);
    };

    for (const SyncRecord& record : remote) {
        if (index.contains(current, *record)) {
            mark(record);
            result.push_back(record);
            deviceReplace(variant, *record);
            continue;
        }
        const std::optional<std::size_t> matched = index.match(*record);
        const auto id = recordMergeId(*record);
        const quint32 flags = recordMergeFlags(*record);
        const std::size_t sentBefore = result.size();
        SyncRecord take;
        if (!matched && !(id && lists.deletedCurrent.contains(*id))) {
            const auto found = id ? lists.allCurrent.constFind(*id) : lists.allCurrent.cend();
            const bool hasOwn = found != lists.allCurrent.cend();
            if (!hasOwn) {
                if (android) {
                    take = recordMergeCopyWithFlags(*record, flags == 0 ? 1u : 0x21u);
                } else {
                    take = record;
                    if (handheld || fileSession)
                        result.push_back(record);
                }
            } else if (recordMergeStamp(*found) < recordMergeStamp(*record)) {
                if (android)
                    record->insert(kRecordFlags, recordMergeAndroidFlags(*record));
                if (!(recordMergeFlags(*record) & (kRecordMergeLocalOnly | kRecordMergeDeleted))) {
                    take = record;
                    mark(record);
                    result.push_back(record);
                }
            } else if (handheld || !(flags & kRecordMergeLocalOnly)) {
                removeFromRemote(record);
            }
        } else if (!matched) {
            const auto found = lists.allCurrent.constFind(*id);
            const bool local = isLocal(*record);
            const bool flagged = (flags & kRecordMergeDeleted) != 0;
            const bool restores = found != lists.allCurrent.cend()
                && (recordMergeStamp(*found) < recordMergeStamp(*record)
                    || (android && recordMergeStamp(*found) == recordMergeStamp(*record)));
            if (found == lists.allCurrent.cend()) {
                if (!local && !flagged)
                    removeFromRemote(record);
            } else if (restores) {
                if (!local && !flagged) {
                    if (recordMergeHasAttachment(*record)) {
                        duplicaeAttachment(*record);
                        m_requiredAttachmentInSrc.append(recordMergeIdValue(*record));
                    }
                    SyncRecord restored = record;
                    if (android) {
                        const quint32 own = recordMergeFlags(*found);
                        quint32 restoredFlags = flags;
                        if (flags == 1)
                            restoredFlags = (own & ~kRecordMergeDeleted) | kRecordMergeFavourite;
                        else if (own & kRecordMergeFavourite)
                            restoredFlags = own & ~(kRecordMergeDeleted | kRecordMergeFavourite);
                        else if (own & kRecordMergeDeleted)
                            restoredFlags = own & ~kRecordMergeDeleted;
                        restored = recordMergeCopyWithFlags(*record, restoredFlags);
                    }
                    appendToCurrent(restored);
                    if (fileSession)
                        result.push_back(record);
                }
            } else if (!local) {
                removeFromRemote(record);
            }
        } else {
            const SyncRecord currentRecord = current[*matched];
            const auto androidTake = [&]() {
                quint32 taken = recordMergeFlags(*currentRecord);
                taken = flags != 0 ? (taken | kRecordMergeFavourite) : (taken & ~kRecordMergeFavourite);
                return recordMergeCopyWithFlags(*record, taken);
            };
            if (rule == kCurrentWins) {
                if (recordMergeHasAttachment(*record))
                    m_attachmentsToBeDeletedInRemote.append(recordMergeIdValue(*record));
                if (recordMergeHasAttachment(*currentRecord)) {
                    duplicaeAttachment(*currentRecord);
                    m_requiredAttachmentInDest.append(recordMergeIdValue(*currentRecord));
                }
                result.push_back(currentRecord);
                if (record->contains(kRecordPalmUID))
                    currentRecord->insert(kRecordPalmUID, record->value(kRecordPalmUID));
            } else if (rule == kRemoteWins) {
                take = record;
                mark(record);
                result.push_back(record);
                if (currentRecord->contains(kRecordPalmUID))
                    record->insert(kRecordPalmUID, currentRecord->value(kRecordPalmUID));
            } else if (isLocal(*record)) {
                take = android ? androidTake() : record;
            } else {
                // The remote PalmUID as it came: the taken record may be this very record.
                const std::optional<QVariant> remotePalm = record->contains(kRecordPalmUID)
                    ? std::optional<QVariant>(record->value(kRecordPalmUID))
                    : std::nullopt;
                const double remoteStamp = recordMergeStamp(*record);
                const double currentStamp = recordMergeStamp(*currentRecord);
                if (remoteStamp > currentStamp) {
                    take = android ? androidTake() : record;
                    mark(record);
                    result.push_back(record);
                } else if (remoteStamp < currentStamp || fileSession) {
                    // Equal time stamps keep the current copy here; the other file is written from the result list,
                    // so it receives that copy too, as it does the current categories and types, or the two files
                    // would keep two copies for good.
                    if (recordMergeHasAttachment(*record))
                        m_attachmentsToBeDeletedInRemote.append(recordMergeIdValue(*record));
                    if (recordMergeHasAttachment(*currentRecord)) {
                        duplicaeAttachment(*currentRecord);
                        m_requiredAttachmentInDest.append(recordMergeIdValue(*currentRecord));
                    }
                    const SyncRecord sent = android
                        ? recordMergeCopyWithFlags(*currentRecord, recordMergeAndroidFlags(*currentRecord))
                        : currentRecord;
                    result.push_back(sent);
                    deviceReplace(variant, *sent);
                } else {
                    mark(record);
                    result.push_back(record);
                }
                if (take && currentRecord->contains(kRecordPalmUID))
                    take->insert(kRecordPalmUID, currentRecord->value(kRecordPalmUID));
                if (remotePalm && !result.empty())
                    result.back()->insert(kRecordPalmUID, *remotePalm);
            }
        }

        if (remoteOwn(*record) && result.size() == sentBefore)
            result.push_back(record);

        if (take) {
            const bool local = isLocal(*take);
            // A record kept on the other side only never comes here, and neither does its attachment file.
            if (recordMergeHasAttachment(*take) && !local) {
                duplicaeAttachment(*take);
                m_requiredAttachmentInSrc.append(recordMergeIdValue(*take));
            }
            if (!matched) {
                if (!local) {
                    appendToCurrent(take);
                    ++added;
                }
            } else {
                const SyncRecord currentRecord = current[*matched];
                if (recordMergeHasAttachment(*currentRecord)) {
                    const auto currentId = recordMergeId(*currentRecord);
                    if (fileSession || (currentId && lists.attachmentModified.contains(*currentId)))
                        m_attachmentsToBeDeletedInSrc.append(recordMergeIdValue(*currentRecord));
                }
                if (currentRecord->contains(kRecordViewedCounter))
                    take->insert(kRecordViewedCounter, currentRecord->value(kRecordViewedCounter));
                if (local) {
                    if (!android && !handheld)
                        applyNow(*take);
                    leaveCurrent(*matched);
                } else {
                    replaceCurrent(*matched, take);
                }
                ++modified;
            }
        }
        calProgressIndicator();
    }
    current.erase(std::remove(current.begin(), current.end(), nullptr), current.end());

    if (side)
        side->setMSyncResultsArray(
            QVariantList{QString::number(added), QString::number(deleted), QString::number(modified)});
    return 0;
}
