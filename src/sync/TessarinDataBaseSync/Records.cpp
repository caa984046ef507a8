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

// Marks the record's attachment, when it has one, as its own.
void recordMergeMarkAttachment(QVariantMap& record)
{
    if (recordMergeHasAttachment(record))
        TessarinDataBaseSync::duplicaeAttachment(record);
}

// A record with an attachment: the attachment marked as its own and its id listed among those whose file a side
// requires.
void recordMergeRequireAttachment(QVariantList& required, QVariantMap& record)
{
    if (!recordMergeHasAttachment(record))
        return;
    TessarinDataBaseSync::duplicaeAttachment(record);
    required.append(recordMergeIdValue(record));
}

// A copy of the Android record taken for the current one it matched: the current record's "FLAGS" with the
// favourite bit the Android record's.
SyncRecord recordMergeAndroidTake(const QVariantMap& record, const QVariantMap& currentRecord)
{
    quint32 taken = recordMergeFlags(currentRecord);
    taken = recordMergeFlags(record) != 0 ? (taken | kRecordMergeFavourite) : (taken & ~kRecordMergeFavourite);
    return recordMergeCopyWithFlags(record, taken);
}

// The "FLAGS" of a record the Android edition restores that the desktop holds as deleted (`own` its flags there).
quint32 recordMergeRestoredAndroidFlags(quint32 flags, quint32 own)
{
    if (flags == 1)
        return (own & ~kRecordMergeDeleted) | kRecordMergeFavourite;
    if (own & kRecordMergeFavourite)
        return own & ~(kRecordMergeDeleted | kRecordMergeFavourite);
    if (own & kRecordMergeDeleted)
        return own & ~kRecordMergeDeleted;
    return flags;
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

// The state the steps of one two-way merge share.
struct TessarinDataBaseSync::TimeStampMerge {
    Variant variant;
    bool android;
    bool handheld;
    // The other side of a file session is rewritten from the result list: what stays there must be in it.
    bool fileSession;
    int rule;
    MergeLists lists;
    SyncCurrentSide* side;
    SyncRecordList& current;
    SyncRecordList& result;
    // The current list's positions by id, once the current records the remote side does not hold are settled.
    std::optional<RecordIndex> index = std::nullopt;
    int added = 0;
    int deleted = 0;
    int modified = 0;

    bool isLocal(const QVariantMap& record) const
    {
        if (!android)
            return (recordMergeFlags(record) & kRecordMergeLocalOnly) != 0;
        const auto id = recordMergeId(record);
        return id && lists.androidLocal.contains(*id);
    }

    // A record the other file keeps to itself or holds as deleted is that file's own: the merge never removes it
    // there, and unless the merge put another copy in its place it stays in the file's new list as it is. Dropped,
    // the next merge would decide on it again and change the file once more.
    bool remoteOwn(const QVariantMap& record) const
    {
        return fileSession && !android && (recordMergeFlags(record) & (kRecordMergeLocalOnly | kRecordMergeDeleted));
    }

    void appendToCurrent(const SyncRecord& record)
    {
        current.push_back(record);
        index->note(record, current.size() - 1);
    }

    void leaveCurrent(std::size_t position)
    {
        index->forget(current[position], position);
        current[position] = nullptr;
    }

    void replaceCurrent(std::size_t position, const SyncRecord& record)
    {
        index->forget(current[position], position);
        current[position] = record;
        index->note(record, position);
        index->sortPositionsOf(*record);
    }
};

int TessarinDataBaseSync::compareRecordsWithTimeStamp(
    Variant variant, SyncRecordList& current, const SyncRecordList& remote, int rule, SyncRecordList& result)
{
    TimeStampMerge merge{.variant = variant,
        .android = variant == Variant::Android,
        .handheld = variant == Variant::Handheld,
        .fileSession = !m_isiPhoneSync,
        .rule = rule,
        .lists = gatherMergeLists(variant),
        .side = currentSide(),
        .current = current,
        .result = result,
        .modified = m_modifiedBesidesMerge};

    settleCurrentRecordsRemoteLacks(merge, remote);

    // Phase 2: the remote records.
    merge.index.emplace(current);
    for (const SyncRecord& record : remote) {
        if (merge.index->contains(current, *record)) {
            sendRecordBothHold(merge, record);
            continue;
        }
        mergeRemoteRecord(merge, record);
        calProgressIndicator();
    }
    current.erase(std::remove(current.begin(), current.end(), nullptr), current.end());

    if (merge.side)
        merge.side->setMSyncResultsArray(QVariantList{
            QString::number(merge.added), QString::number(merge.deleted), QString::number(merge.modified)});
    return 0;
}

// Phase 1: the current records the remote side does not hold.
void TessarinDataBaseSync::settleCurrentRecordsRemoteLacks(TimeStampMerge& merge, const SyncRecordList& remote)
{
    SyncRecordList& current = merge.current;
    const RecordIndex remoteIndex(remote);
    std::vector<bool> leaving(current.size(), false);
    for (std::size_t i = 0; i < current.size(); ++i) {
        const SyncRecord& record = current[i];
        if (remoteIndex.match(*record))
            continue;
        const auto id = recordMergeId(*record);
        if (!id || !merge.lists.deletedRemote.contains(*id)) {
            sendCurrentRecord(merge, record);
        } else {
            dropCurrentRecordRemoteDeleted(merge, record);
            leaving[i] = true;
        }
    }
    SyncRecordList kept;
    kept.reserve(current.size());
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (leaving[i])
            ++merge.deleted;
        else
            kept.push_back(current[i]);
    }
    current.swap(kept);
}

void TessarinDataBaseSync::sendCurrentRecord(TimeStampMerge& merge, const SyncRecord& record)
{
    recordMergeRequireAttachment(m_requiredAttachmentInDest, *record);
    const SyncRecord sent =
        merge.android ? recordMergeCopyWithFlags(*record, recordMergeAndroidFlags(*record)) : record;
    merge.result.push_back(sent);
    deviceAdd(merge.variant, *sent);
}

void TessarinDataBaseSync::dropCurrentRecordRemoteDeleted(TimeStampMerge& merge, const SyncRecord& record)
{
    if (recordMergeHasAttachment(*record))
        m_attachmentsToBeDeletedInSrc.append(recordMergeIdValue(*record));
    if (!merge.android && !merge.handheld)
        rewriteStampedNow(merge, *record);
}

void TessarinDataBaseSync::sendRecordBothHold(TimeStampMerge& merge, const SyncRecord& record)
{
    recordMergeMarkAttachment(*record);
    merge.result.push_back(record);
    deviceReplace(merge.variant, *record);
}

void TessarinDataBaseSync::mergeRemoteRecord(TimeStampMerge& merge, const SyncRecord& record)
{
    const std::optional<std::size_t> matched = merge.index->match(*record);
    const auto id = recordMergeId(*record);
    const std::size_t sentBefore = merge.result.size();
    SyncRecord take;
    if (matched) {
        const SyncRecord currentRecord = merge.current[*matched];
        take = mergeMatchedRecord(merge, record, currentRecord);
    } else if (id && merge.lists.deletedCurrent.contains(*id)) {
        mergeRemoteRecordDeletedHere(merge, record);
    } else {
        take = mergeRemoteRecordCurrentLacks(merge, record);
    }

    if (merge.remoteOwn(*record) && merge.result.size() == sentBefore)
        merge.result.push_back(record);

    if (take)
        takeIntoCurrent(merge, take, matched);
}

SyncRecord TessarinDataBaseSync::mergeRemoteRecordCurrentLacks(TimeStampMerge& merge, const SyncRecord& record)
{
    const auto id = recordMergeId(*record);
    const quint32 flags = recordMergeFlags(*record);
    const auto found = id ? merge.lists.allCurrent.constFind(*id) : merge.lists.allCurrent.cend();
    if (found == merge.lists.allCurrent.cend()) {
        if (merge.android)
            return recordMergeCopyWithFlags(*record, flags == 0 ? 1u : 0x21u);
        if (merge.handheld || merge.fileSession)
            merge.result.push_back(record);
        return record;
    }
    if (recordMergeStamp(*found) < recordMergeStamp(*record)) {
        if (merge.android)
            record->insert(kRecordFlags, recordMergeAndroidFlags(*record));
        if (recordMergeFlags(*record) & (kRecordMergeLocalOnly | kRecordMergeDeleted))
            return nullptr;
        recordMergeMarkAttachment(*record);
        merge.result.push_back(record);
        return record;
    }
    if (merge.handheld || !(flags & kRecordMergeLocalOnly))
        removeFromRemote(merge, record);
    return nullptr;
}

void TessarinDataBaseSync::mergeRemoteRecordDeletedHere(TimeStampMerge& merge, const SyncRecord& record)
{
    const auto found = merge.lists.allCurrent.constFind(*recordMergeId(*record));
    const quint32 flags = recordMergeFlags(*record);
    const bool local = merge.isLocal(*record);
    const bool flagged = (flags & kRecordMergeDeleted) != 0;
    if (found == merge.lists.allCurrent.cend()) {
        if (!local && !flagged)
            removeFromRemote(merge, record);
        return;
    }
    const bool restores = recordMergeStamp(*found) < recordMergeStamp(*record)
        || (merge.android && recordMergeStamp(*found) == recordMergeStamp(*record));
    if (!restores) {
        if (!local)
            removeFromRemote(merge, record);
        return;
    }
    if (local || flagged)
        return;
    recordMergeRequireAttachment(m_requiredAttachmentInSrc, *record);
    const SyncRecord restored = merge.android
        ? recordMergeCopyWithFlags(*record, recordMergeRestoredAndroidFlags(flags, recordMergeFlags(*found)))
        : record;
    merge.appendToCurrent(restored);
    if (merge.fileSession)
        merge.result.push_back(record);
}

SyncRecord TessarinDataBaseSync::mergeMatchedRecord(
    TimeStampMerge& merge, const SyncRecord& record, const SyncRecord& currentRecord)
{
    if (merge.rule == kCurrentWins) {
        sendAttachmentOfCurrentCopy(*record, *currentRecord);
        merge.result.push_back(currentRecord);
        if (record->contains(kRecordPalmUID))
            currentRecord->insert(kRecordPalmUID, record->value(kRecordPalmUID));
        return nullptr;
    }
    if (merge.rule == kRemoteWins) {
        recordMergeMarkAttachment(*record);
        merge.result.push_back(record);
        if (currentRecord->contains(kRecordPalmUID))
            record->insert(kRecordPalmUID, currentRecord->value(kRecordPalmUID));
        return record;
    }
    if (merge.isLocal(*record))
        return merge.android ? recordMergeAndroidTake(*record, *currentRecord) : record;
    return mergeMatchedByTimeStamp(merge, record, currentRecord);
}

SyncRecord TessarinDataBaseSync::mergeMatchedByTimeStamp(
    TimeStampMerge& merge, const SyncRecord& record, const SyncRecord& currentRecord)
{
    // The remote PalmUID as it came: the taken record may be this very record.
    const std::optional<QVariant> remotePalm =
        record->contains(kRecordPalmUID) ? std::optional<QVariant>(record->value(kRecordPalmUID)) : std::nullopt;
    const double remoteStamp = recordMergeStamp(*record);
    const double currentStamp = recordMergeStamp(*currentRecord);
    SyncRecord take;
    if (remoteStamp > currentStamp) {
        take = merge.android ? recordMergeAndroidTake(*record, *currentRecord) : record;
        recordMergeMarkAttachment(*record);
        merge.result.push_back(record);
    } else if (remoteStamp < currentStamp || merge.fileSession) {
        // Equal time stamps keep the current copy here; the other file is written from the result list, so it
        // receives that copy too, as it does the current categories and types, or the two files would keep two
        // copies for good.
        sendCurrentCopy(merge, record, currentRecord);
    } else {
        recordMergeMarkAttachment(*record);
        merge.result.push_back(record);
    }
    if (take && currentRecord->contains(kRecordPalmUID))
        take->insert(kRecordPalmUID, currentRecord->value(kRecordPalmUID));
    if (remotePalm && !merge.result.empty())
        merge.result.back()->insert(kRecordPalmUID, *remotePalm);
    return take;
}

void TessarinDataBaseSync::sendCurrentCopy(
    TimeStampMerge& merge, const SyncRecord& record, const SyncRecord& currentRecord)
{
    sendAttachmentOfCurrentCopy(*record, *currentRecord);
    const SyncRecord sent = merge.android
        ? recordMergeCopyWithFlags(*currentRecord, recordMergeAndroidFlags(*currentRecord))
        : currentRecord;
    merge.result.push_back(sent);
    deviceReplace(merge.variant, *sent);
}

void TessarinDataBaseSync::sendAttachmentOfCurrentCopy(const QVariantMap& record, QVariantMap& currentRecord)
{
    if (recordMergeHasAttachment(record))
        m_attachmentsToBeDeletedInRemote.append(recordMergeIdValue(record));
    recordMergeRequireAttachment(m_requiredAttachmentInDest, currentRecord);
}

void TessarinDataBaseSync::takeIntoCurrent(
    TimeStampMerge& merge, const SyncRecord& take, std::optional<std::size_t> matched)
{
    const bool local = merge.isLocal(*take);
    // A record kept on the other side only never comes here, and neither does its attachment file.
    if (!local)
        recordMergeRequireAttachment(m_requiredAttachmentInSrc, *take);
    if (!matched) {
        if (!local) {
            merge.appendToCurrent(take);
            ++merge.added;
        }
        return;
    }
    const SyncRecord currentRecord = merge.current[*matched];
    if (recordMergeHasAttachment(*currentRecord)) {
        const auto currentId = recordMergeId(*currentRecord);
        if (merge.fileSession || (currentId && merge.lists.attachmentModified.contains(*currentId)))
            m_attachmentsToBeDeletedInSrc.append(recordMergeIdValue(*currentRecord));
    }
    if (currentRecord->contains(kRecordViewedCounter))
        take->insert(kRecordViewedCounter, currentRecord->value(kRecordViewedCounter));
    if (local) {
        if (!merge.android && !merge.handheld)
            rewriteStampedNow(merge, *take);
        merge.leaveCurrent(*matched);
    } else {
        merge.replaceCurrent(*matched, take);
    }
    ++merge.modified;
}

void TessarinDataBaseSync::removeFromRemote(const TimeStampMerge& merge, const SyncRecord& record)
{
    if (merge.remoteOwn(*record))
        return;
    if (recordMergeHasAttachment(*record))
        m_attachmentsToBeDeletedInRemote.append(recordMergeIdValue(*record));
    deviceRemove(merge.variant, *record);
}

void TessarinDataBaseSync::rewriteStampedNow(const TimeStampMerge& merge, const QVariantMap& record)
{
    if (!merge.side)
        return;
    QVariantMap copy = record;
    copy.insert(kItemTimestamp, now());
    merge.side->replaceRecordWithDictionary(copy);
}
