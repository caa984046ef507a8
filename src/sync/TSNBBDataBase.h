#pragma once

#include "model/BlowfishWrapper.h"
#include "sync/DeviceDatabase.h"
#include "sync/TSNBlackBerryXMLParser.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// TSNBBDataBase: the handheld editions' database (BB for the first of them); not a database file of ours.
//
// A BlackBerry or Windows Phone handheld's database during a handheld sync: the content of the handheld sync file
// held in memory as dictionaries, answering the device database interface for the merge engine. Edited and
// deleted items come from the flags the handheld wrote ("isModified", "isDeleted"); the operations that only the
// mobile database has a use for do nothing here. Nothing reaches the file until writeNewDatabase.
//
// The items are the parser's dictionaries; categories and types are told apart by "UID", records by
// "RecordUniqueID". The dictionary forms of the item operations are this class's own; the interface's forms take
// model objects and convert them with the mobile database's conversions. Used by one thread. Files by concern in
// src/sync/TSNBBDataBase/.
class TSNBBDataBase : public DeviceDatabase {
public:
    // The result codes beside the device databases' (kDone, kStatementFailed, kNoItem).
    static constexpr int kNotFound = 1;
    static constexpr int kRefused = 3;
    static constexpr int kWrongPassword = 4;

    // The application's folder, which the opening makes when missing.
    static inline const QString kBBDataBasePath = QStringLiteral("~/Library/Tessarin Dadi/");

    // The handheld sync file in the device working folder; its folders are made when missing.
    static QString databasePath();
    // Makes the application's folder when missing; whether the handheld sync file exists.
    static bool createTSNFolderandCheckDataBseExists();

    // The content's lists as handles: a change through one shows wherever the handle is held.
    struct ContentLists {
        std::shared_ptr<QVariantList> categories;
        std::shared_ptr<QVariantList> types;
        std::shared_ptr<QVariantList> records;
    };

    TSNBBDataBase();
    ~TSNBBDataBase() override;
    TSNBBDataBase(const TSNBBDataBase&) = delete;
    TSNBBDataBase& operator=(const TSNBBDataBase&) = delete;

    // The reader's limits (tests shorten them).
    void setLimits(const TSNBlackBerryXMLParser::Limits& limits) { m_limits = limits; }

    // --- Opening and password ---
    // Reads the file at the path, running the sync password check: 0; 1, the content empty, when there is no file
    // or the reader met any error.
    int initDataBaseWithPath(const QString& path);
    // Whether the password check accepted the sync password (false without DBInfo).
    bool isSyncPassworValid() const;
    // Whether the check asked for the sync-password panel and the person cancelled it.
    bool wasPasswordPanelCancelled() const;
    bool isPassworEnabled() override;
    // Whether the file's password was accepted while reading; the argument is not used.
    bool validatePassword(const QString& password) override;
    // 4 when the password was not accepted; otherwise the cipher object takes the password: 0.
    int decryptUsingPassword(const QString& password) override;
    int encryptUsingPassword(const QString& password);
    // The signed-in user's master password.
    QString passWordForDataBase() const;
    QString iPhoneUserName() override;
    QString iPhoneUserID() override;
    const QVariantMap& passwordInfo() const { return mPasswordInfo; }
    // The parser of the last read or write, held until the next one replaces it.
    const TSNBlackBerryXMLParser* xmlParser() const { return m_xmlParser.get(); }
    void setXmlParser(std::unique_ptr<TSNBlackBerryXMLParser> parser) { m_xmlParser = std::move(parser); }

    // --- Content for the merge ---
    // The content with a new record list of the records whose "isDeleted" is present and false; the category and
    // type lists are this object's own.
    ContentLists databaseContentLists() const;
    // The same as a dictionary (a copy: changing it changes nothing here).
    QVariantMap databaseContentCopy() override;
    // Writes the content to the handheld sync file, enciphered under the kept sync password when the file read
    // had a check value, through a temporary file: 0, or 1 with the previous file as it was.
    int writeNewDatabase(const QVariantMap& content) override;
    int writeNewDatabase(const QVariantMap& content, const QString& path);
    QStringList readAllEditedCategoriesFromDB() override;
    QStringList readAllEditedTypesFromDB() override;
    QVariantList readAllEditedRecordsFromDB() override;
    QStringList readAllDeletedCategoriesFromDB() override;
    QStringList readAllDeletedTypesFromDB() override;
    QVariantList readAllDeletedRecordsFromDB() override;
    // The unique numbers of the records with an "Attachment".
    QVariantList readAllRecordsContainingAttachments() const;
    // The unique numbers of the records whose "FLAGS" has the local-only bit (0x10).
    QVariantList localRecordsUDIDArray() const;
    QVariantList attachmentModifiedRecordDUIDs() override { return {}; }
    QVariantMap viewCountes() override { return {}; }
    int insertViewCountes(const QVariantMap&) override { return kDone; }
    int addToAttachmentToBeDeletedTable(const QVariantList&) override { return kDone; }
    int addDeletedItem(const TSNCategory&) override { return kDone; }
    int addDeletedItem(const TSNType&) override { return kDone; }
    int addDeletedItem(const TSNRecord&) override { return kDone; }
    int deleteRecordsWithDUIDS(const QVariantList&) { return kDone; }
    int removeRecord(const QVariantMap&) { return kDone; }

    // --- Changes made by the merge (dictionaries) ---
    int addCategory(const QVariantMap& category);
    int addType(const QVariantMap& type);
    int addRecord(const QVariantMap& record);
    // In place of the first item of the same "UID" (records: the same "RecordUniqueID" number): 0, or 1 for none.
    int replaceCategory(const QVariantMap& category);
    int replaceType(const QVariantMap& type);
    int replaceRecordForMobileDevice(const QVariantMap& record);
    // Removes every record equal to it: 0.
    int removeRecordWhileSync(const QVariantMap& record);
    // 3 for none (the empty dictionary) or the Unfiled one; otherwise its records move to Unfiled and every equal
    // item leaves the list: 0.
    int removeCategory(const QVariantMap& category);
    int removeType(const QVariantMap& type);
    // The listed items this object holds, each removed as above; the last removal's result, 0 when none.
    int deleteCategoriesWithUIDS(const QStringList& uids) override;
    int deleteTypesWithUIDS(const QStringList& uids) override;
    // Records of the Unfiled type without labels of their own get the Unfiled type's name, icon and mask: 0, or 3
    // without a record list.
    int setIconforUnfiled();

    // --- Changes made by the merge (model objects, converted) ---
    int addCategory(const std::shared_ptr<TSNCategory>& category) override;
    int replaceCategory(const std::shared_ptr<TSNCategory>& category) override;
    int removeCategory(const std::shared_ptr<TSNCategory>& category) override;
    int addType(const std::shared_ptr<TSNType>& type) override;
    int replaceType(const std::shared_ptr<TSNType>& type) override;
    int removeType(const std::shared_ptr<TSNType>& type) override;
    int addRecord(const std::shared_ptr<TSNRecord>& record) override;
    int replaceRecordForMobileDevice(const std::shared_ptr<TSNRecord>& record) override;

    // --- Accessors ---
    const QVariantList& records() const { return *mRecords; }
    void setRecords(const QVariantList& records) { *mRecords = records; }
    void setCategories(const QVariantList& categories) { *mCategories = categories; }
    void setTypes(const QVariantList& types) { *mTypes = types; }
    const QVariantList& categories() const { return *mCategories; }
    const QVariantList& types() const { return *mTypes; }
    void setDataBaseDictionary(const QVariantMap& content);
    void setPasswordInfo(const QVariantMap& info) { mPasswordInfo = info; }

    // --- Operations only the mobile database answers: nothing is done here ---
    int currentVersion() override { return 0; }
    void close() override { }
    void setIsAndroidDB(bool) override { }
    int addSQLRecievtlyViewInfo(const std::optional<QVariantMap>&) override { return kDone; }
    QVariantList getViewdDeatils() override { return {}; }
    QVariantList readFullDeletedCategoriesFromDB() override { return {}; }
    QVariantList readFullDeletedTypesFromDB() override { return {}; }
    void updateTimeStampInDeletedCategories(double, const QString&) override { }
    void updateTimeStampInDeletedTypes(double, const QString&) override { }
    int deleteFromDeletedItem(const TSNCategory&) override { return kDone; }
    int deleteFromDeletedItem(const TSNType&) override { return kDone; }
    int addEditedItem(const TSNCategory&) override { return kDone; }
    int addEditedItem(const TSNType&) override { return kDone; }
    int addEditedItem(const TSNRecord&) override { return kDone; }
    int updateDatabaseBackUpTableWithItem(const TSNCategory&, int) override { return kDone; }
    int updateDatabaseBackUpTableWithItem(const TSNType&, int) override { return kDone; }
    int updateDatabaseBackUpTableWithItem(const TSNRecord&, int) override { return kDone; }
    QVariantList readAllAndroidLocalRecordsFromDB() override { return {}; }
    int removeRemoteRecordWhileSync(const std::shared_ptr<TSNRecord>&) override { return kDone; }
    std::shared_ptr<TSNCategory> categoryWithUID(const QString&) const override { return nullptr; }
    std::shared_ptr<TSNType> typeWithUID(const QString&) const override { return nullptr; }
    std::shared_ptr<TSNCategory> createCategoryFromDefaultDictionary(const QVariantMap& dictionary) const override;
    std::shared_ptr<TSNType> createTypeFromDefaultDictionary(const QVariantMap& dictionary) const override;
    std::shared_ptr<TSNRecord> createRecordFromDefaultDictionary(const QVariantMap& dictionary) const override;

private:
    // Moves the record to the Unfiled type.
    static void moveToUnfiledType(QVariantMap& record);
    // The index of the first item whose key equals the value's (records: by number).
    static qsizetype indexOf(const QVariantList& items, const QString& key, const QVariant& value);
    template <typename Matches> static QStringList uidsWhere(const QVariantList& items, Matches matches);
    template <typename Matches> static QVariantList uniqueNumbersWhere(const QVariantList& items, Matches matches);

    TSNBlackBerryXMLParser::Limits m_limits;
    std::shared_ptr<QVariantList> mCategories;
    std::shared_ptr<QVariantList> mTypes;
    std::shared_ptr<QVariantList> mRecords;
    QVariantMap mPasswordInfo;
    std::unique_ptr<TSNBlackBerryXMLParser> m_xmlParser;
    BlowfishWrapper mBlowfishWrapper;
};
