#pragma once

#include "model/BlowfishWrapper.h"
#include "model/MobileDatabaseClock.h"
#include "model/TSNCategory.h"
#include "model/TSNRecord.h"
#include "model/TSNType.h"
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

// The mobile editions' SQLite database file as the desktop opens it in a device synchronisation: the file a phone
// sent, checked (table count, version, password), read into maps of model objects, and its change-tracking tables.
// One instance is used by one thread. Files by concern in src/sync/TSNDataBase/.
class TSNDataBase {
public:
    // The small result codes of the mobile database (they differ from the facade's).
    static constexpr int kDone = 0;
    static constexpr int kStatementFailed = 1;
    static constexpr int kDuplicateName = 2;
    static constexpr int kNoItem = 3;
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
    ~TSNDataBase();
    TSNDataBase(const TSNDataBase&) = delete;
    TSNDataBase& operator=(const TSNDataBase&) = delete;

    // Before opening: the Android layout of the viewed-records table.
    void setIsAndroidDB(bool android) { m_isAndroidDB = android; }
    bool isAndroidDB() const { return m_isAndroidDB; }

    // Opens, or creates and fills, the file at databasePath: 0, 1 (cannot be opened, too few tables, load failed)
    // or 6 (version refused).
    int initDataBase();
    // The same on another file (the sync session's received file, tests).
    int initDataBase(const QString& path);
    int currentVersion();
    bool isPassworEnabled();
    bool validatePassword(const QString& password);
    // 4 when the password does not open the file (nothing changes); otherwise keys the instance and loads.
    int decryptUsingPassword(const QString& password);
    // Reads categories, types and records once: 0, or 1 when a reader met a fault (what was read stays).
    int loadDataBase();
    // Closes the connection; the maps stay.
    void close();

    bool mReadRecords() const { return m_readRecords; }
    const Categories& mCategories() const { return m_categories; }
    const Types& mTypes() const { return m_types; }
    const Records& mRecords() const { return m_records; }
    // The SQL layer (for the item operations and for tests' failure seam).
    MobileSql& sql() { return m_sql; }

    // Categories and types. Each operation changes the row and the map together and records the change; the
    // results are the codes above. Faults while a statement runs pass to the caller as SqlFault.
    std::shared_ptr<TSNCategory> categoryWithUID(const QString& uid) const;
    std::shared_ptr<TSNType> typeWithUID(const QString& uid) const;
    // Whether another object of the map (the object itself skipped by identity, not by UID) has exactly this name.
    bool dulicateCategoryFound(const TSNCategory& category) const;
    bool dulicateTypeFound(const TSNType& type) const;
    // Adding (row and map; logged as added unless from another database): 0, 1, or 3 for none. A UID with a row
    // already keeps its row, yet the map takes the new object.
    int addCategory(const std::shared_ptr<TSNCategory>& category);
    int addType(const std::shared_ptr<TSNType>& type);
    // Replacing the row of the object's UID; the map keeps its object. 2 when another object has the name (the
    // passed object is then refilled from its row); once the content is loaded, recorded as edited.
    int replaceCategory(const std::shared_ptr<TSNCategory>& category);
    int replaceType(const std::shared_ptr<TSNType>& type);
    // Refills the object from its row (unchanged without one): 0, or 3 for none.
    int resetCategory(const std::shared_ptr<TSNCategory>& category);
    int resetType(const std::shared_ptr<TSNType>& type);
    // Removing: its records move to Unfiled, its row goes, it is recorded as deleted and leaves the map. 3 for none
    // or Unfiled; 1 when a record could not be moved (its row then stays).
    int removeCategory(const std::shared_ptr<TSNCategory>& category);
    int removeType(const std::shared_ptr<TSNType>& type);

    // Records. addRecord inserts row, own type row and map entry (a stored UID or unique number keeps its row, yet
    // the map takes the object); replaceRecordForMobileDevice rewrites the row of the record's unique number, UID
    // included, and leaves the map alone; removeRemoteRecordWhileSync deletes the phone's rows and forgets the
    // object's attachment in memory only (the file, if any, is the desktop's). Logged as the change log says.
    int addRecord(const std::shared_ptr<TSNRecord>& record);
    int replaceRecordForMobileDevice(const std::shared_ptr<TSNRecord>& record);
    int removeRemoteRecordWhileSync(const std::shared_ptr<TSNRecord>& record);
    // The unique numbers of records flagged 0x04, then those of the edited table not listed yet (quint64 each).
    QVariantList attachmentModifiedRecordDUIDs();
    // The records of the category and type (none: any), sorted by value 1 without regard to case; with a non-empty
    // text only those containing it.
    QList<std::shared_ptr<TSNRecord>> recordsForCategory(
        const TSNCategory* category, const TSNType* type, const QString& searchString) const;
    // Whether values 1-9, value 10's display form or the notes contain the text, without regard to case.
    bool containsString(const QString& text, const TSNRecord& record) const;

    // Change tracking. Faults while a statement runs pass to the caller as SqlFault.
    QString iPhoneUserName();
    QString iPhoneUserID();
    QVariantMap viewCountes();
    int insertViewCountes(const QVariantMap& counts);
    int addSQLRecievtlyViewInfo(const std::optional<QVariantMap>& info);
    QVariantList getViewdDeatils();
    QStringList readAllEditedCategoriesFromDB();
    QStringList readAllEditedTypesFromDB();
    QVariantList readAllEditedRecordsFromDB();
    QStringList readAllDeletedCategoriesFromDB();
    QStringList readAllDeletedTypesFromDB();
    QVariantList readAllDeletedRecordsFromDB();
    QVariantList readFullDeletedCategoriesFromDB();
    QVariantList readFullDeletedTypesFromDB();
    void updateTimeStampInDeletedCategories(double timeStamp, const QString& uid);
    void updateTimeStampInDeletedTypes(double timeStamp, const QString& uid);
    int deleteFromDeletedItem(const TSNCategory& category);
    int deleteFromDeletedItem(const TSNType& type);
    int addDeletedItem(const TSNCategory& category);
    int addDeletedItem(const TSNType& type);
    int addDeletedItem(const TSNRecord& record);
    int addEditedItem(const TSNCategory& category);
    int addEditedItem(const TSNType& type);
    int addEditedItem(const TSNRecord& record);
    int updateDatabaseBackUpTableWithItem(const TSNCategory& category, int opType);
    int updateDatabaseBackUpTableWithItem(const TSNType& type, int opType);
    int updateDatabaseBackUpTableWithItem(const TSNRecord& record, int opType);
    QVariantList readAllAndroidLocalRecordsFromDB();
    int addToAttachmentToBeDeletedTable(const QVariantList& uniqueNumbers);

    // Conversions between the model objects and the sync content's dictionaries.
    QVariantMap dictionaryFromCategory(const TSNCategory& category) const;
    QVariantMap dictionaryFromType(const TSNType& type) const;
    QVariantMap dictionaryFromRecord(const TSNRecord& record) const;
    std::shared_ptr<TSNCategory> createCategoryFromDefaultDictionary(const QVariantMap& dictionary) const;
    std::shared_ptr<TSNType> createTypeFromDefaultDictionary(const QVariantMap& dictionary) const;
    std::shared_ptr<TSNRecord> createRecordFromDefaultDictionary(const QVariantMap& dictionary) const;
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
    int readCategories();
    int readTypes();
    int readRecords();
    void readCustomType(TSNRecord& record);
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
