#pragma once

#include "sync/DeviceDatabase.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class TessarinDataBaseWrapper;

// A record of a merge: the lists a merge builds share their records, so a change made to one afterwards ("PalmUID",
// "RecordViewedCounter", "FLAGS", the attachment mark) shows in every list that holds it. Sync content dictionaries
// become handles when a merge starts and dictionaries again when it ends.
using SyncRecord = std::shared_ptr<QVariantMap>;
using SyncRecordList = std::vector<SyncRecord>;
SyncRecordList syncRecordsFrom(const QVariantList& records);
QVariantList syncRecordsToList(const SyncRecordList& records);
// Gives every record of the two lists that has no id (none, an empty one or NaN) a number that no other record of
// them holds, drawn from its contents: matched by nothing, it would be added to the other side again at every merge.
void syncRecordsNumberThoseWithoutId(SyncRecordList& first, SyncRecordList& second);

// What the record merges ask of the current database besides its snapshot. The engine answers it from its current
// facade; tests put their own in its place.
class SyncCurrentSide {
public:
    virtual ~SyncCurrentSide() = default;
    // The ids of the records deleted in the current database.
    virtual QVariantList readAllDeletedRecordsFromDB() = 0;
    // Every record, local-only and deleted ones included (TessarinDataBaseWrapper::readAllIncludingDelRecordsFromDB).
    virtual QVariantList readAllIncludingDelRecordsFromDB() = 0;
    // The same records, each only as what a two-way merge compares of them: its id, "timestamp" and "FLAGS". Taken
    // from the list above unless a side can answer without building every record's dictionary.
    struct RecordStamp {
        QVariant id;
        double timestamp = 0;
        quint32 flags = 0;
    };
    virtual QList<RecordStamp> readAllIncludingDelRecordStamps();
    // Rewrites the stored record with the dictionary's id from it.
    virtual void replaceRecordWithDictionary(const QVariantMap& record) = 0;
    // The numbers of records added, deleted and modified, for the results sheet.
    virtual void setMSyncResultsArray(const QVariantList& results) = 0;
};

// TessarinDataBaseSync: the merge engine, not a database.
//
// The merge engine: reconciles the database open on the desktop (the current database) with one other database (the
// remote one): another record database file in a file session, or a device's database. A session picks a mode (which
// way content flows) and a conflict rule (whose copy wins when both sides changed an item). The engine works on
// sync content dictionaries, never on a database file directly, and runs on its caller's thread.
//
// Its members are split over TessarinDataBaseSync/: Sessions.cpp (the fields, the file session, the merge dispatch
// and the progress reports), Records.cpp (the record merges), Categories.cpp (categories, types and their
// deletions), Attachments.cpp (attachment files and the Android flag conversions) and DeviceSessions.cpp (device
// sessions, backup and restore).
class TessarinDataBaseSync {
public:
    // Modes.
    static constexpr int kModeCurrentToRemote = 0;
    static constexpr int kModeRemoteToCurrent = 1;
    static constexpr int kModeSynchronize = 2;
    // Conflict rules.
    static constexpr int kCurrentWins = 0;
    static constexpr int kRemoteWins = 1;
    static constexpr int kLatestWins = 2;
    // Result codes of a session.
    static constexpr int kSyncSuccess = 0;
    static constexpr int kSyncOtherDesktopUser = 2;
    static constexpr int kSyncPasswordMismatch = 4;
    static constexpr int kSyncCannotOpenOrWrite = 8;
    static constexpr int kSyncPasswordCheckFailed = 9;
    static constexpr int kSyncReplacedDesktopUser = 10;
    // The position findMatchingRecord answers when nothing matches.
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

    using ProgressReporter = std::function<void(const QVariantMap& report)>;
    using Clock = std::function<double()>; // seconds since 1970

    // Every field cleared.
    TessarinDataBaseSync();
    ~TessarinDataBaseSync();
    TessarinDataBaseSync(const TessarinDataBaseSync&) = delete;
    TessarinDataBaseSync& operator=(const TessarinDataBaseSync&) = delete;

    // --- File session (Sessions.cpp) ---
    // Merges the current user's database with the file of a sync file entry ("SyncFile", "ModeState",
    // "ConflictState", "RemoteDBPass"): a result code. The current facade is held for this thread from the first
    // snapshot to the last write, so nothing another thread changes meanwhile is written over. 4 when the other file
    // has a password that none given opens; 8, writing nothing, when the other file is missing, not a database or
    // cannot be loaded; 8 when a write fails (in mode 2 a failed write of the other file leaves the current one
    // unwritten). Neither file changes on 4 or on an 8 before the writes.
    int syncdataBase(const QVariantMap& entry);

    // --- Device sessions (DeviceSessions.cpp) ---
    // One device session against the database a device sent, lying in the device working folder: the mobile
    // database of an iPhone or Android edition, or a handheld's sync file. The caller (the device-sync driver, on the
    // sync server's session thread) passes the user's mode and "Latest Wins", and for a phone first tells
    // setMIsNewRemoteVersion what the phone announced in this session. The session checks the device's owner,
    // registers the device's user, checks the sync password on both sides, backs the desktop database up, and then
    // overwrites one side (modes 0 and 1) or merges both (mode 2). Every check that can fail, the backup included,
    // runs before anything is written. A result code (0, 2, 8, 9, or for a handheld 10); on success (a handheld: 0
    // or 10) the device's user name is written to `outNewUserName` when given. The sync password is cleared at the
    // end; a user the session created is deleted again when it fails.
    int syncwithIphoneDatabase(int mode, int rule, QString* outNewUserName);
    int syncwithAndroidDatabase(int mode, int rule, QString* outNewUserName);
    int syncWithBlackBerryDatabase(int mode, int rule, QString* outNewUserName);
    // Copies the session's desktop database file and attachment folder to the sync backup place, replacing an
    // earlier session's backup. True only when the whole backup (and before it the save of an open database) is
    // done; mISBackupDone is set then.
    [[nodiscard]] bool backUpDatabase();
    // Puts the backup back after a session that failed or was cancelled once the merge began; nothing without a
    // backup. A session that created the desktop user only deletes that user again. Otherwise copies of the backup
    // are prepared beside the user's file and folder and exchanged in (the open database through the facade), so a
    // failure leaves the present file and folder and keeps the backup (logged). Whether it was put back.
    bool reStoreDatabase();
    // Whether the session created the desktop user (its first synchronisation).
    bool isVirginSync() const { return m_status == kDeviceUserCreated; }
    // Runs the application's sync-password panel (`SyncUiHooks`): false only when it was abandoned. The panel leaves
    // the typed password as the facade's sync password.
    static bool showPasswordPanel();
    // The sync backup file (the attachment folder "Files" lies beside it).
    static QString syncBackUpFilePath();
    bool mISBackupDone() const { return m_isBackupDone; }
    int mStatus() const { return m_status; }
    // What the handheld server moves after a handheld session: the attachment files the desktop takes from the
    // handheld, those the handheld receives, and the desktop folder they come from or go to.
    struct HandheldAttachmentTransfer {
        QVariantList requiredAttachmentInSrc;
        QVariantList requiredAttachmentInDest;
        QString sourcePath;
    };
    const HandheldAttachmentTransfer& handheldAttachmentTransfer() const { return m_handheldTransfer; }
    // Tests: a call made with the session's device database right before its content is deciphered and right
    // before it is written, where a test arms the database's own fault seams.
    enum class DeviceStep { BeforeDecrypt, BeforeWrite };
    void setDeviceHookForTesting(std::function<void(DeviceDatabase&, DeviceStep)> hook)
    {
        m_deviceHook = std::move(hook);
    }
    // Tests: every copy of the backup and the restore whose target the predicate accepts fails (none: no fault).
    static void setDeviceCopyFaultForTesting(std::function<bool(const QString& target)> fails);
    // The outcomes of registering the device's user (the facade's DeviceUserResult).
    static constexpr int kDeviceUserExisted = 0;
    static constexpr int kDeviceUserCreated = 1;
    static constexpr int kDeviceUserRenamedCurrent = 2;
    static constexpr int kDeviceUserRefused = 3;

    // --- Merge dispatch (Sessions.cpp) ---
    // Merge the current and the remote content (both changed in place) in the mode under the rule: 0.
    int syncDictionaryForIPhone(QVariantMap& current, QVariantMap& remote, int mode, int rule);
    int syncDictionaryForAndroid(QVariantMap& current, QVariantMap& remote, int mode, int rule);
    int syncDictionaryForBB(QVariantMap& current, QVariantMap& remote, int mode, int rule);

    // --- Record merges (Records.cpp) ---
    // One-way: the source's records into the target list, changed in place. 0.
    int compareRecords(SyncRecordList& target, const SyncRecordList& source, int rule);
    // Two-way: the current list (changed in place) with the remote list; `result` receives the remote side's new
    // record list. 0. The device, when there is one, is changed directly.
    int compareRecordsWithTimeStampForIPhoneWhileSync(
        SyncRecordList& current, const SyncRecordList& remote, int rule, SyncRecordList& result);
    int compareRecordsWithTimeStampForAndroidWhileSync(
        SyncRecordList& current, const SyncRecordList& remote, int rule, SyncRecordList& result);
    int compareRecordsWithTimeStampForBBWhileSync(
        SyncRecordList& current, const SyncRecordList& remote, int rule, SyncRecordList& result);
    // The position in `other` of the first record whose "RecordUniqueID" equals that of list[index] as a number
    // (records without one skipped); kNotFound when none.
    static qint64 findMatchingRecord(const QVariantList& list, qsizetype index, const QVariantList& other);
    // Marks the record's attachment as its own: "DUPRecID" := its "RecordUniqueID" in a copy of "Attachment".
    static void duplicaeAttachment(QVariantMap& record);

    // --- Categories and types (Categories.cpp) ---
    // One-way: the source's items the target lacks are appended; one the target holds under the same "UID" is
    // replaced only under "Remote Wins". The target is changed in place. 0.
    int compareRecordHolders(QVariantList& target, const QVariantList& source, int rule);
    // The position in `other` of the first item whose "UID" equals that of list[index] (items without one skipped);
    // kNotFound when none.
    static qint64 findMatching(const QVariantList& list, qsizetype index, const QVariantList& other);
    // Two-way: the later copy of an item wins on both sides; items only one side has go to the other. The device,
    // when there is one, is changed item by item; the current list is changed in place, and so is the remote list
    // (which the dispatch then replaces by the current one). 0.
    int compareCategoriesForIPhoneWhileSync(QVariantList& current, QVariantList& remote);
    int compareCategoriesForBBWhileSync(QVariantList& current, QVariantList& remote);
    int compareTypesForIPhoneWhileSync(QVariantList& current, QVariantList& remote);
    int compareTypesForBBWhileSync(QVariantList& current, QVariantList& remote);
    // Whether the two items' "UID" texts differ.
    static bool compareCategory(const QVariantMap& first, const QVariantMap& second);
    static bool compareType(const QVariantMap& first, const QVariantMap& second);
    // Deletions travel before a two-way merge takes its snapshots: with their times for a phone that announced the
    // newer protocol in this session (checkForDeleted...), otherwise as lists, each side deleting what the other
    // deleted.
    void deleteDeletedCategories();
    void deleteDeletedTypes();
    void checkForDeletedCategories();
    void checkForDeletedTypes();
    // Whether the phone of this session announced the newer protocol version (its sync server says so while the
    // session runs). Set by whoever starts the session; false otherwise.
    void setMIsNewRemoteVersion(bool flag) { m_isNewRemoteVersion = flag; }

    // --- Attachment files (Attachments.cpp) ---
    // Files are named by record id ("%x.tfa") and moved only inside their folders: the desktop's ("Files" beside
    // the current facade's open file) and the device staging folder.
    // Two-way device exchange after the merge: the desktop loses what the device deleted (a file the device replaces
    // only once the device's file has come), takes the device's files, and the staging folder is left holding exactly
    // the files the device is to receive. False when a file could not be taken into the desktop folder or the
    // staging folder could not be emptied; the session then fails.
    [[nodiscard]] bool exchnageAttachments();
    // Device mode 0: the staging folder becomes a copy of the desktop folder. False, nothing copied, when an entry
    // of the staging folder cannot be removed (those removed before it stay removed), or when the copy fails.
    [[nodiscard]] bool copyDesktopAttachmentsiPhoneTo();
    // Device mode 1: the desktop folder becomes the staging folder's files plus the desktop's own files of the
    // records it keeps (`keptRecordIds`, the device's records) that the device did not send, built beside it and
    // exchanged in only when complete. False, the desktop folder as it was, otherwise.
    [[nodiscard]] bool copyiPhoneAttachmentsToDesktop(const QVariantList& keptRecordIds);
    // The ids of the current snapshot's records that have an attachment.
    QVariantList recordsContainingAttachments();
    // Copies of the content whose records carry the other side's "FLAGS": for an Android database 1 for a
    // favourite (0x20) and 0 otherwise; for the desktop 0x21 for an Android record with any flag and 0x01 otherwise.
    static QVariantMap convertedAndroidDBRecordsFromMacDetails(const QVariantMap& content);
    static QVariantMap convertedMacDBRecordsFromAndroidDetails(const QVariantMap& content);
    // The device staging folder ("Files" beside the device database file).
    static QString deviceStagingFolder();
    // A file session's attachment files between the current database's folder and the other file's "Files" folder,
    // after the merge and before the sides are written (their new contents given): each side the mode writes loses
    // the files of its deletion list and receives those of its required list (in a one-way merge the "Src" lists
    // are the written side's), all with the save that writes it, so a crash at any moment leaves each side's records
    // with files they had. A received file is copied under a waiting name bound to the key of the side's record, and
    // takes its place only when the save stores that record; a deleted one goes only when the saved record names no
    // attachment. A missing source is skipped; results are not consulted: a file not taken leaves the side's own.
    void moveFileSessionAttachments(int mode, TessarinDataBaseWrapper& current, TessarinDataBaseWrapper& other,
        const QVariantMap& currentContent, const QVariantMap& otherContent);

    // --- Progress (Sessions.cpp) ---
    // One step: reports 100 × steps done ÷ steps expected per cent (at most 99.5; 0 when none are expected) with a
    // copy of the user info under "PercentageCompleted", then counts the step.
    void calProgressIndicator();

    // --- Accessors ---
    bool mIsBlackBerrySync() const { return m_isBlackBerrySync; }
    void setMIsBlackBerrySync(bool flag) { m_isBlackBerrySync = flag; }
    bool mPasswordMatched() const { return m_passwordMatched; }
    void setMPasswordMatched(bool flag) { m_passwordMatched = flag; }
    // The callback plays the selector sent to the target; a report is made only with a target.
    void setMProgressReporter(ProgressReporter reporter) { m_progressReporter = std::move(reporter); }
    const void* mProgressReporterTarget() const { return m_progressReporterTarget; }
    void setMProgressReporterTarget(const void* target) { m_progressReporterTarget = target; }
    QVariantMap mProgressReporterUserInfo() const { return m_progressReporterUserInfo; }
    void setMProgressReporterUserInfo(const QVariantMap& info) { m_progressReporterUserInfo = info; }

    // The current database: the shared facade unless set (not owned).
    void setCurrentDataBase(TessarinDataBaseWrapper* facade);
    // The device of a device session (not owned): an iPhone or Android database, or a handheld's.
    void setRemoteiPhoneDataBase(DeviceDatabase* database) { m_remoteiPhoneDataBase = database; }
    void setRemoteBlackBerryDataBase(DeviceDatabase* database) { m_remoteBlackBerryDataBase = database; }
    void setMIsiPhoneSync(bool flag) { m_isiPhoneSync = flag; }

    // The attachment id lists of the last merge.
    const QVariantList& requiredAttachmentInSrc() const { return m_requiredAttachmentInSrc; }
    const QVariantList& attachmentsToBeDeletedInSrc() const { return m_attachmentsToBeDeletedInSrc; }
    const QVariantList& requiredAttachmentInDest() const { return m_requiredAttachmentInDest; }
    const QVariantList& attachmentsToBeDeletedInRemote() const { return m_attachmentsToBeDeletedInRemote; }

    // Tests: the current side the record merges use in place of the facade's; the clock giving "now"; a call made
    // in a file session between the snapshots and the write-back.
    void setCurrentSideForTesting(std::shared_ptr<SyncCurrentSide> side) { m_currentSide = std::move(side); }
    void setClockForTesting(Clock clock) { m_clock = std::move(clock); }
    void setBeforeWriteBackForTesting(std::function<void()> hook) { m_beforeWriteBack = std::move(hook); }
    // Tests: a file session merges every record, those both files hold alike but for their flags too, so what it
    // writes can be compared with what leaving them out writes.
    void setMergesEveryRecordForTesting(bool every) { m_mergesEveryRecord = every; }
    // Tests: the four attachment id lists, as a merge would leave them.
    void setAttachmentListsForTesting(const QVariantList& requiredInSrc, const QVariantList& deletedInSrc,
        const QVariantList& requiredInDest, const QVariantList& deletedInRemote)
    {
        m_requiredAttachmentInSrc = requiredInSrc;
        m_attachmentsToBeDeletedInSrc = deletedInSrc;
        m_requiredAttachmentInDest = requiredInDest;
        m_attachmentsToBeDeletedInRemote = deletedInRemote;
    }

private:
    enum class Variant { IPhone, Android, Handheld };
    enum class HolderKind { Category, Type };
    struct MergeLists;
    struct RecordIndex;
    struct TimeStampMerge;

    int dispatch(Variant variant, QVariantMap& current, QVariantMap& remote, int mode, int rule);
    int compareRecordsWithTimeStamp(
        Variant variant, SyncRecordList& current, const SyncRecordList& remote, int rule, SyncRecordList& result);
    // The steps of the two-way merge. First the current records the remote side does not hold: each is sent to it,
    // or leaves the current list where the remote side deleted it.
    void settleCurrentRecordsRemoteLacks(TimeStampMerge& merge, const SyncRecordList& remote);
    void sendCurrentRecord(TimeStampMerge& merge, const SyncRecord& record);
    void dropCurrentRecordRemoteDeleted(TimeStampMerge& merge, const SyncRecord& record);
    // Then each remote record: one the current list holds alike goes back as it is; one it matches by id is decided
    // by the rule, and under "Latest Wins" by time stamp; one it lacks is taken, restored, or removed from the
    // remote side. A record the merge takes goes into the current list.
    void sendRecordBothHold(TimeStampMerge& merge, const SyncRecord& record);
    void mergeRemoteRecord(TimeStampMerge& merge, const SyncRecord& record);
    // The record to take into the current list, if any.
    SyncRecord mergeRemoteRecordCurrentLacks(TimeStampMerge& merge, const SyncRecord& record);
    void mergeRemoteRecordDeletedHere(TimeStampMerge& merge, const SyncRecord& record);
    SyncRecord mergeMatchedRecord(TimeStampMerge& merge, const SyncRecord& record, const SyncRecord& currentRecord);
    SyncRecord mergeMatchedByTimeStamp(
        TimeStampMerge& merge, const SyncRecord& record, const SyncRecord& currentRecord);
    void sendCurrentCopy(TimeStampMerge& merge, const SyncRecord& record, const SyncRecord& currentRecord);
    // The remote copy's attachment file is deleted there and the current copy's is sent.
    void sendAttachmentOfCurrentCopy(const QVariantMap& record, QVariantMap& currentRecord);
    void takeIntoCurrent(TimeStampMerge& merge, const SyncRecord& take, std::optional<std::size_t> matched);
    // Nothing for a record the remote side keeps as its own.
    void removeFromRemote(const TimeStampMerge& merge, const SyncRecord& record);
    // The current database's record rewritten with the time stamp now.
    void rewriteStampedNow(const TimeStampMerge& merge, const QVariantMap& record);
    int compareHolders(HolderKind kind, bool handheld, QVariantList& current, QVariantList& remote);
    bool usesTimeStampDeletions() const;
    void deleteDeletedHolders(HolderKind kind);
    void checkForDeletedHolders(HolderKind kind);
    QString desktopAttachmentFolder() const;
    int runFileSession(const QVariantMap& entry, TessarinDataBaseWrapper& current);
    MergeLists gatherMergeLists(Variant variant);
    SyncCurrentSide* currentSide();
    DeviceDatabase* device() const;
    double now() const;
    void clearAttachmentLists();
    // DeviceSessions.cpp
    TessarinDataBaseWrapper& beginDeviceSession();
    int runPhoneSession(bool android, int mode, int rule, QString* outNewUserName);
    // A device session's steps under the limit on password guesses from the network: refused (as a failed password
    // check) while the limit refuses, and the limit told how the device's password fared.
    int limitedDeviceSession(const std::function<int()>& steps);
    int wrongDevicePassword();
    int phoneSessionSteps(bool android, int mode, int rule);
    int handheldSessionSteps(int mode, int rule);
    int registerDeviceUser(const QString& user, int& mode);
    // Mode 2: deletions of categories and types travel first, and the current facade reads its lists again.
    void propagateDeletions(int mode, TessarinDataBaseWrapper& current);
    int checkPasswordsAndBackUp(DeviceDatabase& remote);
    void finishDeviceSession(bool succeeded, QString* outNewUserName);
    void releaseDeviceSession();
    bool restoreFilesOf(const QString& file, const QString& folder, bool openDatabase);
    void deviceStep(DeviceDatabase& device, DeviceStep step);
    // The device operations on a record; nothing without a device.
    void deviceAdd(Variant variant, const QVariantMap& record);
    void deviceReplace(Variant variant, const QVariantMap& record);
    void deviceRemove(Variant variant, const QVariantMap& record);

    TessarinDataBaseWrapper* m_currentDataBase = nullptr;
    std::unique_ptr<TessarinDataBaseWrapper> m_remoteDataBase;
    ProgressReporter m_progressReporter;
    const void* m_progressReporterTarget = nullptr;
    QVariantMap m_progressReporterUserInfo;
    qint32 m_progress = 0;
    double m_noofRecordsProcessed = 0;
    int m_lastReportedPercent = -1;
    bool m_passwordMatched = false;
    DeviceDatabase* m_remoteiPhoneDataBase = nullptr;
    bool m_isiPhoneSync = false;
    QVariantList m_requiredAttachmentInSrc;
    QVariantList m_attachmentsToBeDeletedInSrc;
    QVariantList m_requiredAttachmentInDest;
    QVariantList m_attachmentsToBeDeletedInRemote;
    bool m_isBlackBerrySync = false;
    DeviceDatabase* m_remoteBlackBerryDataBase = nullptr;
    bool m_isNewRemoteVersion = false;
    // Device sessions.
    int m_status = kDeviceUserExisted;
    enum class PasswordTrial { None, Wrong, Accepted };
    PasswordTrial m_passwordTrial = PasswordTrial::None;
    QString m_iPhoneUserName;
    bool m_currentUserisiPhoneUser = false;
    bool m_isBackupDone = false;
    bool m_keepBackUp = false;
    QString m_targetPath;
    QString m_backedUpFile;
    QString m_backedUpFolder;
    std::unique_ptr<TessarinDataBaseWrapper> m_ownedCurrentDataBase;
    std::unique_ptr<DeviceDatabase> m_ownedDevice;
    HandheldAttachmentTransfer m_handheldTransfer;
    std::function<void(DeviceDatabase&, DeviceStep)> m_deviceHook;

    // Whether deleteDeletedCategories and deleteDeletedTypes removed an item from the current facade or the other
    // file's: only such a facade's lists no longer show its file.
    struct HoldersRemoved {
        bool current = false;
        bool remote = false;
    };
    HoldersRemoved m_holdersRemoved;

    std::shared_ptr<SyncCurrentSide> m_currentSide;
    Clock m_clock;
    std::function<void()> m_beforeWriteBack;
    bool m_mergesEveryRecord = false;
    // Matched records a file session changed in the current database outside the merge, counted with the merge's.
    int m_modifiedBesidesMerge = 0;
};
