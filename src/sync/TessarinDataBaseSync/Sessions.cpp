#include "sync/TessarinDataBaseSync.h"

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// The keys of a sync file entry.
const QString kSessionSyncFile = QStringLiteral("SyncFile");
const QString kSessionModeState = QStringLiteral("ModeState");
const QString kSessionConflictState = QStringLiteral("ConflictState");
const QString kSessionRemotePassword = QStringLiteral("RemoteDBPass");
// The key of a progress report.
const QString kSessionPercentage = QStringLiteral("PercentageCompleted");
constexpr double kSessionMostPercentage = 99.5;

// The record merges' questions to the current facade.
class SessionFacadeSide : public SyncCurrentSide {
public:
    explicit SessionFacadeSide(TessarinDataBaseWrapper& facade)
        : m_facade(facade)
    {
    }
    QVariantList readAllDeletedRecordsFromDB() override { return m_facade.readAllDeletedRecordsFromDB(); }
    QVariantList readAllIncludingDelRecordsFromDB() override { return m_facade.readAllIncludingDelRecordsFromDB(); }
    QList<RecordStamp> readAllIncludingDelRecordStamps() override
    {
        QList<RecordStamp> stamps;
        for (const TessarinDataBaseWrapper::RecordStamp& record : m_facade.readAllIncludingDelRecordStamps())
            stamps.append(RecordStamp{record.id, record.timestamp, record.flags});
        return stamps;
    }
    void replaceRecordWithDictionary(const QVariantMap& record) override
    {
        // A record the stored one is newer than stays as it is; the merge goes on either way.
        (void)m_facade.replaceRecordWithDictionary(record);
    }
    void setMSyncResultsArray(const QVariantList& results) override { m_facade.setMSyncResultsArray(results); }

private:
    TessarinDataBaseWrapper& m_facade;
};

// B's viewed details with every entry of A's appended whose "RecordUniqueID" text none of B's has.
QVariantList sessionMergedViewdDetails(const QVariantList& own, const QVariantList& other)
{
    QSet<QString> ids;
    for (const QVariant& entry : own)
        ids.insert(entry.toMap().value(kRecordUniqueID).toString());
    QVariantList merged = own;
    for (const QVariant& entry : other)
        if (!ids.contains(entry.toMap().value(kRecordUniqueID).toString()))
            merged.append(entry);
    return merged;
}

// The records a file session leaves out of both snapshots and the merge: those both files hold alike but for their
// flags. The merge would leave each value of them as it is and keep in both files the flags of the copy the rule
// chooses (with the same values, the time stamps and dates tie): the current file's copy in a merge into the other
// file only under "Current Wins", the other file's copy in any other merge only under "Remote Wins". Each written
// file is given those flags over its stored record.
struct SessionLeftOut {
    QSet<std::uint32_t> ids;
    QHash<std::uint32_t, std::uint8_t> flags;
    // Records the two-way merge would count as modified: the current copy replaced by another one.
    int modified = 0;
};

SessionLeftOut sessionLeftOut(
    const QHash<std::uint32_t, TessarinDataBaseWrapper::RecordFlagsInBoth>& records, int mode, int rule)
{
    SessionLeftOut leftOut;
    const bool takesOther = mode == TessarinDataBaseSync::kModeCurrentToRemote
        ? rule != TessarinDataBaseSync::kCurrentWins
        : rule == TessarinDataBaseSync::kRemoteWins;
    for (auto record = records.cbegin(); record != records.cend(); ++record) {
        const TessarinDataBaseWrapper::RecordFlagsInBoth& flags = record.value();
        leftOut.ids.insert(record.key());
        leftOut.flags.insert(record.key(), takesOther ? flags.other : flags.own);
        const bool sameFlags = flags.own == flags.other && flags.ownCloudSync == flags.otherCloudSync;
        if (mode == TessarinDataBaseSync::kModeSynchronize && takesOther && !sameFlags)
            ++leftOut.modified;
    }
    return leftOut;
}

qsizetype sessionItemCount(const QVariantMap& content)
{
    return content.value(kSyncCategories).toList().size() + content.value(kSyncTypes).toList().size()
        + content.value(kSyncRecords).toList().size();
}

} // namespace

TessarinDataBaseSync::TessarinDataBaseSync() = default;
TessarinDataBaseSync::~TessarinDataBaseSync()
{
    releaseDeviceSession();
}

void TessarinDataBaseSync::setCurrentDataBase(TessarinDataBaseWrapper* facade)
{
    m_currentDataBase = facade;
    m_currentSide.reset();
}

SyncCurrentSide* TessarinDataBaseSync::currentSide()
{
    if (!m_currentSide && m_currentDataBase)
        m_currentSide = std::make_shared<SessionFacadeSide>(*m_currentDataBase);
    return m_currentSide.get();
}

double TessarinDataBaseSync::now() const
{
    return m_clock ? m_clock() : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void TessarinDataBaseSync::clearAttachmentLists()
{
    m_requiredAttachmentInSrc.clear();
    m_attachmentsToBeDeletedInSrc.clear();
    m_requiredAttachmentInDest.clear();
    m_attachmentsToBeDeletedInRemote.clear();
}

// --- File session ---

int TessarinDataBaseSync::syncdataBase(const QVariantMap& entry)
{
    if (!m_currentDataBase)
        setCurrentDataBase(&TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper());
    m_isiPhoneSync = false;
    TessarinDataBaseWrapper& current = *m_currentDataBase;
    int result = kSyncCannotOpenOrWrite;
    {
        // Held from the first snapshot to the last write: an edit made meanwhile on another thread would otherwise be
        // written over by the merged snapshot. Nothing below waits for another thread.
        const TessarinDataBaseWrapper::ClosedDatabaseFile held(current, TessarinDataBaseWrapper::FileInScope::KeptOpen);
        result = runFileSession(entry, current);
    }
    m_remoteDataBase.reset();
    return result;
}

int TessarinDataBaseSync::runFileSession(const QVariantMap& entry, TessarinDataBaseWrapper& current)
{
    const QString path = entry.value(kSessionSyncFile).toString();
    // Nothing is merged with a file that is not there or not a database.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return kSyncCannotOpenOrWrite;
    const bool hasPassword = entry.contains(kSessionRemotePassword);
    const QString password = entry.value(kSessionRemotePassword).toString();
    if (current.hasPasswordDB(path)) {
        // The same password only when the file says so too: another key would read the file as garbage.
        if (m_passwordMatched && current.containsSamePasswordAs(path)) {
            m_remoteDataBase = TessarinDataBaseWrapper::initWithFilePath(path);
            m_remoteDataBase->copyContextFrom(current);
            m_remoteDataBase->reloadData();
        } else {
            if (!hasPassword || !current.doesPasswordMatch(path, password))
                return kSyncPasswordMismatch;
            m_remoteDataBase = TessarinDataBaseWrapper::initWithFilePath(path);
            if (!m_remoteDataBase->decryptWrapperWithPassword(password))
                return kSyncPasswordMismatch;
        }
    } else {
        m_remoteDataBase = TessarinDataBaseWrapper::initWithFilePath(path);
    }
    if (!m_remoteDataBase->isOpenDatabaseReadable())
        return kSyncCannotOpenOrWrite;

    int mode = entry.value(kSessionModeState).toInt();
    // A mode no one knows merges both ways, as a device session does, rather than merging without writing.
    if (mode < kModeCurrentToRemote || mode > kModeSynchronize)
        mode = kModeSynchronize;
    const int rule = entry.value(kSessionConflictState).toInt();
    if (mode == kModeSynchronize) {
        m_holdersRemoved = {};
        deleteDeletedCategories();
        deleteDeletedTypes();
        // A facade an item was removed from reads its lists again; the other one was read just now, and the
        // current one only when its records were not listed from the file as they are.
        if (m_holdersRemoved.current)
            current.reloadData();
        else
            current.reloadDataUnlessRecordsListed();
        if (m_holdersRemoved.remote)
            m_remoteDataBase->reloadData();
    }

    m_noofRecordsProcessed = 0;
    // No dictionary is built for the records left out: only their flags are written.
    const SessionLeftOut leftOut = m_mergesEveryRecord
        ? SessionLeftOut{}
        : sessionLeftOut(current.recordsAlikeBesidesFlagsIn(*m_remoteDataBase), mode, rule);
    QVariantMap currentContent = current.databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled, leftOut.ids);
    QVariantMap remoteContent =
        m_remoteDataBase->databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled, leftOut.ids);
    clearAttachmentLists();
    m_modifiedBesidesMerge = leftOut.modified;
    if (path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        (void)syncDictionaryForIPhone(currentContent, remoteContent, mode, rule);
    else
        (void)syncDictionaryForBB(currentContent, remoteContent, mode, rule);
    m_modifiedBesidesMerge = 0;
    if (m_beforeWriteBack)
        m_beforeWriteBack();
    moveFileSessionAttachments(mode, current, *m_remoteDataBase, currentContent, remoteContent);

    // A failed write ends the session as failed; the current database is written only after the other file was.
    if (mode == kModeCurrentToRemote || mode == kModeSynchronize) {
        if (m_remoteDataBase->writeNewDatabase(remoteContent, path, leftOut.flags) != FacadeResult::Success)
            return kSyncCannotOpenOrWrite;
    }
    if (mode == kModeRemoteToCurrent || mode == kModeSynchronize) {
        if (current.writeNewDatabase(currentContent, QString(), leftOut.flags) != FacadeResult::Success)
            return kSyncCannotOpenOrWrite;
    }
    if (!password.isEmpty() && m_remoteDataBase->storePassword(password) != FacadeResult::Success)
        return kSyncCannotOpenOrWrite;
    return kSyncSuccess;
}

// --- Merge dispatch ---

int TessarinDataBaseSync::syncDictionaryForIPhone(QVariantMap& current, QVariantMap& remote, int mode, int rule)
{
    return dispatch(Variant::IPhone, current, remote, mode, rule);
}

int TessarinDataBaseSync::syncDictionaryForAndroid(QVariantMap& current, QVariantMap& remote, int mode, int rule)
{
    return dispatch(Variant::Android, current, remote, mode, rule);
}

int TessarinDataBaseSync::syncDictionaryForBB(QVariantMap& current, QVariantMap& remote, int mode, int rule)
{
    return dispatch(Variant::Handheld, current, remote, mode, rule);
}

int TessarinDataBaseSync::dispatch(Variant variant, QVariantMap& current, QVariantMap& remote, int mode, int rule)
{
    if (mode < kModeCurrentToRemote || mode > kModeSynchronize)
        mode = kModeSynchronize;
    QVariantList currentCategories = current.value(kSyncCategories).toList();
    QVariantList remoteCategories = remote.value(kSyncCategories).toList();
    QVariantList currentTypes = current.value(kSyncTypes).toList();
    QVariantList remoteTypes = remote.value(kSyncTypes).toList();
    const bool bothCategories = current.contains(kSyncCategories) && remote.contains(kSyncCategories);
    const bool bothTypes = current.contains(kSyncTypes) && remote.contains(kSyncTypes);
    const bool bothRecords = current.contains(kSyncRecords) && remote.contains(kSyncRecords);
    SyncRecordList currentRecords = syncRecordsFrom(current.value(kSyncRecords).toList());
    SyncRecordList remoteRecords = syncRecordsFrom(remote.value(kSyncRecords).toList());
    syncRecordsNumberThoseWithoutId(currentRecords, remoteRecords);

    qsizetype expected = 0;
    if (mode == kModeCurrentToRemote || mode == kModeSynchronize)
        expected += sessionItemCount(current);
    if (mode == kModeRemoteToCurrent || mode == kModeSynchronize)
        expected += sessionItemCount(remote);
    m_progress = qint32(std::min<qsizetype>(expected, std::numeric_limits<qint32>::max()));
    m_lastReportedPercent = -1;
    calProgressIndicator();

    // The one-way merges treat their first list as the side written: exchanged, "Current Wins" still means the
    // current database's copy.
    if (mode == kModeCurrentToRemote && (rule == kCurrentWins || rule == kRemoteWins))
        rule = rule == kCurrentWins ? kRemoteWins : kCurrentWins;

    const bool handheld = variant == Variant::Handheld;
    using TwoWayHolderMerge = int (TessarinDataBaseSync::*)(QVariantList&, QVariantList&);
    const auto mergeHolders = [&](QVariantList& own, QVariantList& other, TwoWayHolderMerge twoWay) {
        if (mode == kModeSynchronize)
            (void)(this->*twoWay)(own, other);
        else if (mode == kModeCurrentToRemote)
            (void)compareRecordHolders(other, own, rule);
        else
            (void)compareRecordHolders(own, other, rule);
    };
    if (bothCategories)
        mergeHolders(currentCategories, remoteCategories,
            handheld ? &TessarinDataBaseSync::compareCategoriesForBBWhileSync
                     : &TessarinDataBaseSync::compareCategoriesForIPhoneWhileSync);
    if (bothTypes)
        mergeHolders(currentTypes, remoteTypes,
            handheld ? &TessarinDataBaseSync::compareTypesForBBWhileSync
                     : &TessarinDataBaseSync::compareTypesForIPhoneWhileSync);
    SyncRecordList result;
    if (bothRecords) {
        if (mode == kModeCurrentToRemote)
            (void)compareRecords(remoteRecords, currentRecords, rule);
        else if (mode == kModeRemoteToCurrent)
            (void)compareRecords(currentRecords, remoteRecords, rule);
        else
            (void)compareRecordsWithTimeStamp(variant, currentRecords, remoteRecords, rule, result);
    }

    const QVariantList currentDetails = current.value(kViewdDetails).toList();
    const QVariantList remoteDetails = remote.value(kViewdDetails).toList();
    if (mode == kModeCurrentToRemote) {
        remote.insert(kSyncCategories, remoteCategories);
        remote.insert(kSyncTypes, remoteTypes);
        remote.insert(kSyncRecords, syncRecordsToList(remoteRecords));
    } else if (mode == kModeRemoteToCurrent) {
        current.insert(kSyncCategories, currentCategories);
        current.insert(kSyncTypes, currentTypes);
        current.insert(kSyncRecords, syncRecordsToList(currentRecords));
    } else {
        current.insert(kSyncCategories, currentCategories);
        current.insert(kSyncTypes, currentTypes);
        current.insert(kSyncRecords, syncRecordsToList(currentRecords));
        remote.insert(kSyncCategories, currentCategories);
        remote.insert(kSyncTypes, currentTypes);
        remote.insert(kSyncRecords, syncRecordsToList(result));
        if (!handheld) {
            current.insert(kViewdDetails, sessionMergedViewdDetails(currentDetails, remoteDetails));
            remote.insert(kViewdDetails, sessionMergedViewdDetails(remoteDetails, currentDetails));
        }
    }
    return kSyncSuccess;
}

// --- Progress ---

void TessarinDataBaseSync::calProgressIndicator()
{
    if (m_progressReporterTarget && m_progressReporter) {
        double percentage = m_progress > 0 ? 100.0 * m_noofRecordsProcessed / double(m_progress) : 0.0;
        if (percentage > kSessionMostPercentage)
            percentage = kSessionMostPercentage;
        // A step that leaves the whole per cent as it was reports nothing: each report is drawn on the main thread,
        // and one for every record of a large file would take longer than the merge.
        const int shown = int(percentage);
        if (shown == m_lastReportedPercent) {
            m_noofRecordsProcessed += 1;
            return;
        }
        m_lastReportedPercent = shown;
        QVariantMap report = m_progressReporterUserInfo;
        report.insert(kSessionPercentage, float(percentage));
        m_progressReporter(report);
    }
    m_noofRecordsProcessed += 1;
}
