#pragma once

#include "facade/StoredItemKeys.h"
#include "sync/DeviceDatabase.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

// A device database for the merge engine's tests: records every call with its arguments and answers from a table.
// Items travel in the record by their identity across databases: a category or type by its UID text, a record by
// its unique number (none for a missing item). Each operation takes its answers in order from `answers` under its
// name; when none is left it answers 0, an empty text, list or dictionary, or false. The look-ups answer from
// `categories` and `types`, the dictionary conversions with the model's own factories (a record's category and type
// from those maps, Unfiled when missing).
class FakeDeviceDatabase : public DeviceDatabase {
public:
    struct Call {
        QString operation;
        QVariantList arguments;
    };
    mutable std::vector<Call> calls;
    QMap<QString, QVariantList> answers;
    QMap<QString, std::shared_ptr<TSNCategory>> categories;
    QMap<QString, std::shared_ptr<TSNType>> types;

    // The calls of one operation, in order.
    std::vector<QVariantList> callsOf(const QString& operation) const
    {
        std::vector<QVariantList> found;
        for (const Call& call : calls)
            if (call.operation == operation)
                found.push_back(call.arguments);
        return found;
    }
    // The operations called, in order.
    QStringList operations() const
    {
        QStringList names;
        for (const Call& call : calls)
            names.append(call.operation);
        return names;
    }

    int currentVersion() override { return answer("currentVersion", {}).toInt(); }
    bool isPassworEnabled() override { return answer("isPassworEnabled", {}).toBool(); }
    bool validatePassword(const QString& password) override { return answer("validatePassword", {password}).toBool(); }
    int decryptUsingPassword(const QString& password) override
    {
        return answer("decryptUsingPassword", {password}).toInt();
    }
    void close() override { answer("close", {}); }
    void setIsAndroidDB(bool android) override { answer("setIsAndroidDB", {android}); }
    QString iPhoneUserName() override { return answer("iPhoneUserName", {}).toString(); }
    QString iPhoneUserID() override { return answer("iPhoneUserID", {}).toString(); }

    QVariantMap databaseContentCopy() override { return answer("databaseContentCopy", {}).toMap(); }
    int writeNewDatabase(const QVariantMap& content) override { return answer("writeNewDatabase", {content}).toInt(); }

    QVariantMap viewCountes() override { return answer("viewCountes", {}).toMap(); }
    int insertViewCountes(const QVariantMap& counts) override { return answer("insertViewCountes", {counts}).toInt(); }
    int addSQLRecievtlyViewInfo(const std::optional<QVariantMap>& info) override
    {
        return answer("addSQLRecievtlyViewInfo", {info ? QVariant(*info) : QVariant()}).toInt();
    }
    QVariantList getViewdDeatils() override { return answer("getViewdDeatils", {}).toList(); }
    QStringList readAllEditedCategoriesFromDB() override
    {
        return answer("readAllEditedCategoriesFromDB", {}).toStringList();
    }
    QStringList readAllEditedTypesFromDB() override { return answer("readAllEditedTypesFromDB", {}).toStringList(); }
    QVariantList readAllEditedRecordsFromDB() override { return answer("readAllEditedRecordsFromDB", {}).toList(); }
    QStringList readAllDeletedCategoriesFromDB() override
    {
        return answer("readAllDeletedCategoriesFromDB", {}).toStringList();
    }
    QStringList readAllDeletedTypesFromDB() override { return answer("readAllDeletedTypesFromDB", {}).toStringList(); }
    QVariantList readAllDeletedRecordsFromDB() override { return answer("readAllDeletedRecordsFromDB", {}).toList(); }
    QVariantList readFullDeletedCategoriesFromDB() override
    {
        return answer("readFullDeletedCategoriesFromDB", {}).toList();
    }
    QVariantList readFullDeletedTypesFromDB() override { return answer("readFullDeletedTypesFromDB", {}).toList(); }
    void updateTimeStampInDeletedCategories(double timeStamp, const QString& uid) override
    {
        answer("updateTimeStampInDeletedCategories", {timeStamp, uid});
    }
    void updateTimeStampInDeletedTypes(double timeStamp, const QString& uid) override
    {
        answer("updateTimeStampInDeletedTypes", {timeStamp, uid});
    }
    int deleteFromDeletedItem(const TSNCategory& category) override
    {
        return answer("deleteFromDeletedItem", {category.mCategoryUID()}).toInt();
    }
    int deleteFromDeletedItem(const TSNType& type) override
    {
        return answer("deleteFromDeletedItem", {type.mTypeUID()}).toInt();
    }
    int addDeletedItem(const TSNCategory& category) override
    {
        return answer("addDeletedItem", {category.mCategoryUID()}).toInt();
    }
    int addDeletedItem(const TSNType& type) override { return answer("addDeletedItem", {type.mTypeUID()}).toInt(); }
    int addDeletedItem(const TSNRecord& record) override { return answer("addDeletedItem", {key(record)}).toInt(); }
    int addEditedItem(const TSNCategory& category) override
    {
        return answer("addEditedItem", {category.mCategoryUID()}).toInt();
    }
    int addEditedItem(const TSNType& type) override { return answer("addEditedItem", {type.mTypeUID()}).toInt(); }
    int addEditedItem(const TSNRecord& record) override { return answer("addEditedItem", {key(record)}).toInt(); }
    int updateDatabaseBackUpTableWithItem(const TSNCategory& category, int opType) override
    {
        return answer("updateDatabaseBackUpTableWithItem", {category.mCategoryUID(), opType}).toInt();
    }
    int updateDatabaseBackUpTableWithItem(const TSNType& type, int opType) override
    {
        return answer("updateDatabaseBackUpTableWithItem", {type.mTypeUID(), opType}).toInt();
    }
    int updateDatabaseBackUpTableWithItem(const TSNRecord& record, int opType) override
    {
        return answer("updateDatabaseBackUpTableWithItem", {key(record), opType}).toInt();
    }
    QVariantList readAllAndroidLocalRecordsFromDB() override
    {
        return answer("readAllAndroidLocalRecordsFromDB", {}).toList();
    }
    int addToAttachmentToBeDeletedTable(const QVariantList& uniqueNumbers) override
    {
        // One argument, the list: braces around a QVariantList alone would copy it under some compilers.
        return answer("addToAttachmentToBeDeletedTable", QVariantList{QVariant(uniqueNumbers)}).toInt();
    }

    std::shared_ptr<TSNCategory> categoryWithUID(const QString& uid) const override
    {
        record("categoryWithUID", {uid});
        return categories.value(uid);
    }
    std::shared_ptr<TSNType> typeWithUID(const QString& uid) const override
    {
        record("typeWithUID", {uid});
        return types.value(uid);
    }
    int addCategory(const std::shared_ptr<TSNCategory>& category) override
    {
        return answer("addCategory", {category ? QVariant(category->mCategoryUID()) : QVariant()}).toInt();
    }
    int replaceCategory(const std::shared_ptr<TSNCategory>& category) override
    {
        return answer("replaceCategory", {category ? QVariant(category->mCategoryUID()) : QVariant()}).toInt();
    }
    int removeCategory(const std::shared_ptr<TSNCategory>& category) override
    {
        return answer("removeCategory", {category ? QVariant(category->mCategoryUID()) : QVariant()}).toInt();
    }
    int addType(const std::shared_ptr<TSNType>& type) override
    {
        return answer("addType", {type ? QVariant(type->mTypeUID()) : QVariant()}).toInt();
    }
    int replaceType(const std::shared_ptr<TSNType>& type) override
    {
        return answer("replaceType", {type ? QVariant(type->mTypeUID()) : QVariant()}).toInt();
    }
    int removeType(const std::shared_ptr<TSNType>& type) override
    {
        return answer("removeType", {type ? QVariant(type->mTypeUID()) : QVariant()}).toInt();
    }
    int deleteCategoriesWithUIDS(const QStringList& uids) override
    {
        return answer("deleteCategoriesWithUIDS", {uids}).toInt();
    }
    int deleteTypesWithUIDS(const QStringList& uids) override { return answer("deleteTypesWithUIDS", {uids}).toInt(); }
    int addRecord(const std::shared_ptr<TSNRecord>& record) override
    {
        return answer("addRecord", {record ? key(*record) : QVariant()}).toInt();
    }
    int replaceRecordForMobileDevice(const std::shared_ptr<TSNRecord>& record) override
    {
        return answer("replaceRecordForMobileDevice", {record ? key(*record) : QVariant()}).toInt();
    }
    QVariantList attachmentModifiedRecordDUIDs() override
    {
        return answer("attachmentModifiedRecordDUIDs", {}).toList();
    }
    int removeRemoteRecordWhileSync(const std::shared_ptr<TSNRecord>& record) override
    {
        return answer("removeRemoteRecordWhileSync", {record ? key(*record) : QVariant()}).toInt();
    }
    std::shared_ptr<TSNCategory> createCategoryFromDefaultDictionary(const QVariantMap& dictionary) const override
    {
        record("createCategoryFromDefaultDictionary", {dictionary});
        return TSNCategory::createCategoryFromDefaultDictionary(dictionary);
    }
    std::shared_ptr<TSNType> createTypeFromDefaultDictionary(const QVariantMap& dictionary) const override
    {
        record("createTypeFromDefaultDictionary", {dictionary});
        return TSNType::createTypeFromDefaultDictionary(dictionary);
    }
    std::shared_ptr<TSNRecord> createRecordFromDefaultDictionary(const QVariantMap& dictionary) const override
    {
        record("createRecordFromDefaultDictionary", {dictionary});
        auto made = TSNRecord::recordFromInfo(dictionary);
        const auto category = categories.value(dictionary.value(kRecordCategoryUID).toString());
        made->setMCategory(category ? category : TSNCategory::UnfiledCategory());
        const auto type = types.value(dictionary.value(kRecordTypeUID).toString());
        made->setMType(type ? type : TSNType::UnfiledType());
        return made;
    }

private:
    static QVariant key(const TSNRecord& record)
    {
        return record.mDUID() ? QVariant(qint64(*record.mDUID())) : QVariant();
    }
    // Look-ups are const in the interface; their calls are recorded all the same.
    void record(const char* operation, const QVariantList& arguments) const
    {
        calls.push_back({QString::fromLatin1(operation), arguments});
    }
    QVariant answer(const char* operation, const QVariantList& arguments)
    {
        record(operation, arguments);
        QVariantList& queued = answers[QString::fromLatin1(operation)];
        return queued.isEmpty() ? QVariant() : queued.takeFirst();
    }
};
