#pragma once

#include "model/TSNCategory.h"
#include "model/TSNRecord.h"
#include "model/TSNType.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

// A device's database as the merge engine works on it during a device synchronisation: the mobile editions' SQLite
// file (TSNDataBase) or the handheld XML file. The engine holds the database only through this interface.
//
// Each operation says which classes answer it: "both", or "mobile" for TSNDataBase alone; the handheld file answers
// a mobile-only operation as it sees fit (the engine sends it only to a mobile database). Besides these, the
// handheld file alone answers its own opening and `removeRecordWhileSync`, and the mobile database its class
// operations (`sharedTSNDataBase`, `databasePath`) and `initDataBase`.
//
// Faults of a database's storage while an operation runs pass out of the operation (SqlFault for the mobile
// database) and end the synchronisation as failed; they never leave src/sync.
class DeviceDatabase {
public:
    // The device databases' small result codes (they differ from the facade's).
    static constexpr int kDone = 0;
    static constexpr int kStatementFailed = 1;
    static constexpr int kDuplicateName = 2;
    static constexpr int kNoItem = 3;

    virtual ~DeviceDatabase() = default;

    // --- Opening, password and identity ---
    virtual int currentVersion() = 0; // mobile
    virtual bool isPassworEnabled() = 0; // both
    virtual bool validatePassword(const QString& password) = 0; // both
    virtual int decryptUsingPassword(const QString& password) = 0; // both
    virtual void close() = 0; // mobile
    virtual void setIsAndroidDB(bool android) = 0; // mobile; before initDataBase
    virtual QString iPhoneUserName() = 0; // both
    virtual QString iPhoneUserID() = 0; // both

    // --- Snapshot and rewrite (both) ---
    // The whole content as a sync content dictionary ("Categories", "Types", "Records", "ViewdDetails").
    virtual QVariantMap databaseContentCopy() = 0;
    // Replaces the whole content with the dictionary's: a result code.
    virtual int writeNewDatabase(const QVariantMap& content) = 0;

    // --- Changes, their bookkeeping, view counters and viewed records ---
    virtual QVariantMap viewCountes() = 0; // both
    virtual int insertViewCountes(const QVariantMap& counts) = 0; // both
    virtual int addSQLRecievtlyViewInfo(const std::optional<QVariantMap>& info) = 0; // mobile
    virtual QVariantList getViewdDeatils() = 0; // mobile
    virtual QStringList readAllEditedCategoriesFromDB() = 0; // both
    virtual QStringList readAllEditedTypesFromDB() = 0; // both
    virtual QVariantList readAllEditedRecordsFromDB() = 0; // both
    virtual QStringList readAllDeletedCategoriesFromDB() = 0; // both
    virtual QStringList readAllDeletedTypesFromDB() = 0; // both
    virtual QVariantList readAllDeletedRecordsFromDB() = 0; // both
    virtual QVariantList readFullDeletedCategoriesFromDB() = 0; // mobile
    virtual QVariantList readFullDeletedTypesFromDB() = 0; // mobile
    virtual void updateTimeStampInDeletedCategories(double timeStamp, const QString& uid) = 0; // mobile
    virtual void updateTimeStampInDeletedTypes(double timeStamp, const QString& uid) = 0; // mobile
    virtual int deleteFromDeletedItem(const TSNCategory& category) = 0; // mobile
    virtual int deleteFromDeletedItem(const TSNType& type) = 0; // mobile
    virtual int addDeletedItem(const TSNCategory& category) = 0; // both
    virtual int addDeletedItem(const TSNType& type) = 0; // both
    virtual int addDeletedItem(const TSNRecord& record) = 0; // both
    virtual int addEditedItem(const TSNCategory& category) = 0; // mobile
    virtual int addEditedItem(const TSNType& type) = 0; // mobile
    virtual int addEditedItem(const TSNRecord& record) = 0; // mobile
    virtual int updateDatabaseBackUpTableWithItem(const TSNCategory& category, int opType) = 0; // mobile
    virtual int updateDatabaseBackUpTableWithItem(const TSNType& type, int opType) = 0; // mobile
    virtual int updateDatabaseBackUpTableWithItem(const TSNRecord& record, int opType) = 0; // mobile
    virtual QVariantList readAllAndroidLocalRecordsFromDB() = 0; // mobile
    virtual int addToAttachmentToBeDeletedTable(const QVariantList& uniqueNumbers) = 0; // both

    // --- Items ---
    virtual std::shared_ptr<TSNCategory> categoryWithUID(const QString& uid) const = 0; // mobile
    virtual std::shared_ptr<TSNType> typeWithUID(const QString& uid) const = 0; // mobile
    virtual int addCategory(const std::shared_ptr<TSNCategory>& category) = 0; // both
    virtual int replaceCategory(const std::shared_ptr<TSNCategory>& category) = 0; // both
    virtual int removeCategory(const std::shared_ptr<TSNCategory>& category) = 0; // both
    virtual int addType(const std::shared_ptr<TSNType>& type) = 0; // both
    virtual int replaceType(const std::shared_ptr<TSNType>& type) = 0; // both
    virtual int removeType(const std::shared_ptr<TSNType>& type) = 0; // both
    // Removes each listed item the database holds (others skipped). The mobile database stops at the first result
    // other than 0; the handheld file tries every item and answers the last removal's result.
    virtual int deleteCategoriesWithUIDS(const QStringList& uids) = 0; // both
    virtual int deleteTypesWithUIDS(const QStringList& uids) = 0; // both
    virtual int addRecord(const std::shared_ptr<TSNRecord>& record) = 0; // both
    virtual int replaceRecordForMobileDevice(const std::shared_ptr<TSNRecord>& record) = 0; // both
    virtual QVariantList attachmentModifiedRecordDUIDs() = 0; // both
    virtual int removeRemoteRecordWhileSync(const std::shared_ptr<TSNRecord>& record) = 0; // mobile
    // Dictionaries of the other database to model objects (categories and types marked as from it); all mobile.
    virtual std::shared_ptr<TSNCategory> createCategoryFromDefaultDictionary(const QVariantMap& dictionary) const = 0;
    virtual std::shared_ptr<TSNType> createTypeFromDefaultDictionary(const QVariantMap& dictionary) const = 0;
    virtual std::shared_ptr<TSNRecord> createRecordFromDefaultDictionary(const QVariantMap& dictionary) const = 0;
};
