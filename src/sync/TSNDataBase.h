#pragma once

#include "model/BlowfishWrapper.h"
#include "model/MobileDatabaseClock.h"
#include "model/TSNCategory.h"
#include "model/TSNRecord.h"
#include "model/TSNType.h"
#include "sync/DeviceDatabase.h"
#include "sync/MobileSql.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// TSNDataBase: the mobile editions' database file, not the desktop's record database file (CTessarinDatabase).
//
// The mobile editions' SQLite database file as the desktop opens it in a device synchronisation: the file a phone
// sent, checked (table count, version, password), read into maps of model objects, and its change-tracking tables.
// One instance is used by one thread. Files by concern in src/sync/TSNDataBase/.
class TSNDataBase : public DeviceDatabase {
public:
    // The result codes of the opening, beside the device databases' (kDone .. kNoItem).
    static constexpr int kWrongPassword = 4;
    static constexpr int kVersionRefused = 6;

    // The change log's table types and operations.
    static constexpr int kRecordTable = 1;
    static constexpr int kCategoryTable = 2;
    static constexpr int kTypeTable = 3;
    static constexpr int kOpAdded = 1;
    static constexpr int kOpEdited = 2;
    static constexpr int kOpDeleted = 3;

    // The file's name in the device working folder, and the name of its row in the info table.
    static inline const QString kDataBaseName = QStringLiteral("TessarinDataBase.db");
    // The versions a file is accepted at: any from the first with a password, only the one without.
    static constexpr int kFirstProtectedVersion = 9;
    static constexpr int kUnprotectedVersion = 12;

    using Categories = QMap<QString, std::shared_ptr<TSNCategory>>;
    using Types = QMap<QString, std::shared_ptr<TSNType>>;
    using Records = QMap<QString, std::shared_ptr<TSNRecord>>;

    // The file in the device working folder; its folders are made when missing.
    static QString databasePath();
    // The process's instance on the file in the device working folder, or none when no acceptable file lies there.
    // It never creates or removes a file.
    static TSNDataBase* sharedTSNDataBase();
    // Forgets the shared instance and removes the file: 0 removed, 1 not.
    static int deleteDatabase();
    // Makes the application's folder when missing; whether the file exists.
    static bool createTSNFolderandCheckDataBseExists();

    // "Now" for the mobile database and the model objects: the system clock.
    static QDateTime getCurrentTimestamp();
    // Installs this database's clock as the model objects' clock (at start-up).
    static void installClock();

    TSNDataBase();
    ~TSNDataBase() override;
    TSNDataBase(const TSNDataBase&) = delete;
    TSNDataBase& operator=(const TSNDataBase&) = delete;

    // Before opening: the Android layout of the viewed-records table.
    void setIsAndroidDB(bool android) override { m_isAndroidDB = android; }
    bool isAndroidDB() const { return m_isAndroidDB; }

    // Opens, or creates and fills, the file at databasePath: 0, 1 (cannot be opened, too few tables, load failed)
    // or 6 (version refused).
    int initDataBase();
    // The same on another file (the sync session's received file, tests).
    int initDataBase(const QString& path);
    int currentVersion() override;
    bool isPassworEnabled() override;
    bool validatePassword(const QString& password) override;
    // 4 when the password does not open the file (nothing changes); otherwise keys the instance and loads.
    int decryptUsingPassword(const QString& password) override;
    // Reads categories, types and records once: 0, or 1 when a reader met a fault (what was read stays).
    int loadDataBase();
    // Closes the connection; the maps stay.
    void close() override;

    bool mReadRecords() const { return m_readRecords; }
    const Categories& mCategories() const { return m_categories; }
    const Types& mTypes() const { return m_types; }
    const Records& mRecords() const { return m_records; }
    // The SQL layer (for the item operations and for tests' failure seam).
    MobileSql& sql() { return m_sql; }

    // Categories and types. Each operation changes the row and the map together and records the change; the
    // results are the codes above. Faults while a statement runs pass to the caller as SqlFault.
    std::shared_ptr<TSNCategory> categoryWithUID(const QString& uid) const override;
    std::shared_ptr<TSNType> typeWithUID(const QString& uid) const override;
    // Whether another object of the map (the object itself skipped by identity, not by UID) has exactly this name.
    bool dulicateCategoryFound(const TSNCategory& category) const;
    bool dulicateTypeFound(const TSNType& type) const;
    // Adding (row and map; logged as added unless from another database): 0, 1, or 3 for none. A UID with a row
    // already keeps its row, yet the map takes the new object.
    int addCategory(const std::shared_ptr<TSNCategory>& category) override;
    int addType(const std::shared_ptr<TSNType>& type) override;
    // Replacing the row of the object's UID; the map keeps its object. 2 when another object has the name (the
    // passed object is then refilled from its row); once the content is loaded, recorded as edited.
    int replaceCategory(const std::shared_ptr<TSNCategory>& category) override;
    int replaceType(const std::shared_ptr<TSNType>& type) override;
    // Refills the object from its row (unchanged without one): 0, or 3 for none.
    int resetCategory(const std::shared_ptr<TSNCategory>& category);
    int resetType(const std::shared_ptr<TSNType>& type);
    // Removing: its records move to Unfiled, its row goes, it is recorded as deleted and leaves the map. 3 for none
    // or Unfiled; 1 when a record could not be moved (its row then stays).
    int removeCategory(const std::shared_ptr<TSNCategory>& category) override;
    int removeType(const std::shared_ptr<TSNType>& type) override;

    // Records. addRecord inserts row, own type row and map entry (a stored UID or unique number keeps its row, yet
    // the map takes the object); replaceRecordForMobileDevice rewrites the row of the record's unique number, UID
    // included, and leaves the map alone; removeRemoteRecordWhileSync deletes the phone's rows and forgets the
    // object's attachment in memory only (the file, if any, is the desktop's). Logged as the change log says.
    int addRecord(const std::shared_ptr<TSNRecord>& record) override;
    int replaceRecordForMobileDevice(const std::shared_ptr<TSNRecord>& record) override;
    int removeRemoteRecordWhileSync(const std::shared_ptr<TSNRecord>& record) override;
    // The unique numbers of records flagged 0x04, then those of the edited table not listed yet (quint64 each).
    QVariantList attachmentModifiedRecordDUIDs() override;
    // The records of the category and type (none: any), sorted by value 1 without regard to case; with a non-empty
    // text only those containing it.
    QList<std::shared_ptr<TSNRecord>> recordsForCategory(
        const TSNCategory* category, const TSNType* type, const QString& searchString) const;
    // Whether values 1-9, value 10's display form or the notes contain the text, without regard to case.
    bool containsString(const QString& text, const TSNRecord& record) const;

    // The whole database as a sync content dictionary: every category and type but the Unfiled ones (by identity),
    // every record, the viewed records. A new dictionary; changing it changes nothing here.
    QVariantMap databaseContentCopy() override;
    // Empties the file's items and its edited, deleted and local-only tables (the change log and the viewed records
    // stay), then adds the content's categories, types, records and viewed records; the first failure ends it. The
    // filling runs in one transaction, committed whatever happens, so what was added before a failure stays and no
    // transaction is left open. 0, 1 (a statement failed or faulted) or the failing add's result.
    int writeNewDatabase(const QVariantMap& content) override;
    int deleteCategoriesWithUIDS(const QStringList& uids) override;
    int deleteTypesWithUIDS(const QStringList& uids) override;

    // Change tracking. Faults while a statement runs pass to the caller as SqlFault.
    QString iPhoneUserName() override;
    QString iPhoneUserID() override;
    QVariantMap viewCountes() override;
    int insertViewCountes(const QVariantMap& counts) override;
    int addSQLRecievtlyViewInfo(const std::optional<QVariantMap>& info) override;
    QVariantList getViewdDeatils() override;
    QStringList readAllEditedCategoriesFromDB() override;
    QStringList readAllEditedTypesFromDB() override;
    QVariantList readAllEditedRecordsFromDB() override;
    QStringList readAllDeletedCategoriesFromDB() override;
    QStringList readAllDeletedTypesFromDB() override;
    QVariantList readAllDeletedRecordsFromDB() override;
    QVariantList readFullDeletedCategoriesFromDB() override;
    QVariantList readFullDeletedTypesFromDB() override;
    void updateTimeStampInDeletedCategories(double timeStamp, const QString& uid) override;
    void updateTimeStampInDeletedTypes(double timeStamp, const QString& uid) override;
    int deleteFromDeletedItem(const TSNCategory& category) override;
    int deleteFromDeletedItem(const TSNType& type) override;
    int addDeletedItem(const TSNCategory& category) override;
    int addDeletedItem(const TSNType& type) override;
    int addDeletedItem(const TSNRecord& record) override;
    int addEditedItem(const TSNCategory& category) override;
    int addEditedItem(const TSNType& type) override;
    int addEditedItem(const TSNRecord& record) override;
    int updateDatabaseBackUpTableWithItem(const TSNCategory& category, int opType) override;
    int updateDatabaseBackUpTableWithItem(const TSNType& type, int opType) override;
    int updateDatabaseBackUpTableWithItem(const TSNRecord& record, int opType) override;
    QVariantList readAllAndroidLocalRecordsFromDB() override;
    int addToAttachmentToBeDeletedTable(const QVariantList& uniqueNumbers) override;

    // Conversions between the model objects and the sync content's dictionaries (the first three need no file, and
    // the handheld database converts with them too).
    static QVariantMap dictionaryFromCategory(const TSNCategory& category);
    static QVariantMap dictionaryFromType(const TSNType& type);
    static QVariantMap dictionaryFromRecord(const TSNRecord& record);
    std::shared_ptr<TSNCategory> createCategoryFromDefaultDictionary(const QVariantMap& dictionary) const override;
    std::shared_ptr<TSNType> createTypeFromDefaultDictionary(const QVariantMap& dictionary) const override;
    std::shared_ptr<TSNRecord> createRecordFromDefaultDictionary(const QVariantMap& dictionary) const override;
    // The default categories and types of a new file, from the default set.
    int addDefaultCatagories();
    int addDefaultTypes();

    // A text column's stored value: enciphered under the instance's password (bare UTF-8 without one); an empty
    // text is a value of length zero, never NULL.
    QByteArray encipheredText(const QString& text) const;
    // A text column's text: NULL and empty values read as the empty text.
    QString decipheredText(const QVariant& value) const;

private:
    int openExisting();
    int createNew();
    int createTables(const QStringList& statements);
    void addMissingBookkeepingTables();
    std::optional<QVariant> infoColumn(const QString& column);
    int clearContent();
    int fillContent(const QVariantMap& content);
    int readCategories();
    int readTypes();
    int readRecords();
    int readCustomTypes();
    int addBookkeepingRow(const QString& sql, const QVariantList& binds);
    int logChange(const QVariant& key, int tableType, int opType);
    QStringList readTexts(const QString& sql);
    QVariantList readNumbers(const QString& sql);
    QVariantList readFullDeleted(const QString& table);
    QString viewedColumn(int index) const;
    // A number the model may lack; a missing one stays unbound, so the statement fails as the SQL layer says.
    static QVariant optionalNumber(const std::optional<qint64>& number)
    {
        return number ? QVariant(*number) : QVariant();
    }
    // A type's binds from the name to the last label, in the type tables' column order.
    QVariantList typeColumnBinds(const TSNType& type) const;
    // A record's binds from the Palm id to the time stamp, in the records table's column order.
    QVariantList recordColumnBinds(const TSNRecord& record) const;
    // Inserts a customised record's own type row: whether it was stored.
    bool insertCustomType(const TSNRecord& record);
    // The icon, mask and labels of a type row into the type (its UID, name and time stamp are the caller's).
    void fillTypeColumns(TSNType& type, const MobileSql::Rows& row) const;
    std::optional<MobileSql::Rows> itemRow(const QString& sql, const QString& uid);
    // Moves the records the function picks (and moves in memory) to Unfiled, then deletes the item's row, in one
    // transaction: the moves' result, or none when the row's delete failed.
    std::optional<int> removeItemRows(const QString& uid, const std::function<bool(TSNRecord&)>& moveToUnfiled,
        const QString& recordUpdate, const QString& rowDelete);

    MobileSql m_sql;
    QString m_path;
    BlowfishWrapper mBlowfishWrapper;
    Categories m_categories;
    Types m_types;
    Records m_records;
    bool m_readRecords = false;
    bool m_isAndroidDB = false;
};
