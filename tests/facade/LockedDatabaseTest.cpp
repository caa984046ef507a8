#include "DatabaseFacadeFixture.h"

#include "facade/DefaultSet.h"
#include "model/TKIndexSet.h"

#include <QByteArray>

#include <functional>
#include <ostream>
#include <string>

// Every member that stores, replaces or removes an item, called on a protected database whose password has not been
// given: it refuses, leaves the lists as they are (empty while locked) and nothing reaches the file, neither at once
// nor with a later save.

namespace {

using dbimage::Category;
using dbimage::Item;
using dbimage::Record;
using dbimage::Type;

// Stored under UIDs of the default set, so the resets and the restoring of defaults find something to change.
const char* const kCategoryUID = "0000000000000033";
const char* const kTypeUID = "000000000000000B";
const QString kStoredCategory = QString::fromLatin1(kCategoryUID);
const QString kStoredType = QString::fromLatin1(kTypeUID);
const QString kNewUID = QStringLiteral("00000000ABCDEF12");
// Every text a call hands over; none of it may reach the file.
const QString kMarker = QStringLiteral("WrittenWhileLocked");

// What a call answered: its code, or whether it answered a stored item, or nothing at all.
constexpr int kNoItem = -1000;
constexpr int kSomeItem = -1001;
constexpr int kNothing = -1002;

int itemAnswer(const DBRecord* item)
{
    return item ? kSomeItem : kNoItem;
}

constexpr int code(FacadeResult result)
{
    return static_cast<int>(result);
}

int called(const std::function<void()>& call)
{
    call();
    return kNothing;
}

QVariantMap marked(QVariantMap dictionary)
{
    dictionary.insert(kItemName, kMarker);
    return dictionary;
}

QVariantMap typeDictionary(const QString& uid = QString())
{
    QVariantMap type{{kItemName, kMarker}, {kItemIconID, 9}};
    if (!uid.isNull())
        type.insert(kItemUID, uid);
    for (int i = 0; i < kFieldCount; ++i)
        type.insert(fieldKey(i), QVariantMap{{kFieldName, kMarker + QString::number(i)}, {kFieldMask, i == 1}});
    return type;
}

QVariantMap recordDictionary()
{
    QVariantMap record{{kRecordTypeUID, kStoredType}, {kRecordCategoryUID, kStoredCategory}, {kRecordNote, kMarker}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), kMarker);
    return record;
}

// A peer's copy of the stored record (id 7) or a new one, under a UID of its own.
QVariantMap syncedRecord(unsigned recordID = 7)
{
    QVariantMap record = recordDictionary();
    record.insert(kItemUID, QStringLiteral("0000000000000007"));
    record.insert(kRecordUniqueID, recordID);
    record.insert(kItemTimestamp, 4.0e9);
    return record;
}

QVariantMap syncedCategory(const QString& uid)
{
    return marked({{kItemUID, uid}, {kItemTimestamp, 4.0e9}});
}

QVariantMap defaultEntry(const char* listKey, const QString& uid)
{
    for (const QVariant& entry : DefaultSet::read().value(QLatin1String(listKey)).toList())
        if (entry.toMap().value(kItemUID).toString() == uid)
            return entry.toMap();
    return QVariantMap();
}

struct LockedCase {
    const char* name;
    // The call; `stored` is the stored record of the file, as a caller holding an item would pass it.
    std::function<int(TessarinDataBaseWrapper&, DBRecord* stored)> call;
    int expected;
};

void PrintTo(const LockedCase& c, std::ostream* os)
{
    *os << c.name;
}

class LockedDatabaseTest : public DatabaseFacadeFixture, public ::testing::WithParamInterface<LockedCase> {
protected:
    static constexpr const char* kPassword = "locked pass";

    void SetUp() override
    {
        DatabaseFacadeFixture::SetUp();
        Item category = Category("Business");
        category.uid = uidBytes(kCategoryUID);
        Item type = Type("Insurance", {"Policy", "Number"});
        type.uid = uidBytes(kTypeUID);
        Item record = Record(7, {"stored title", "stored secret"});
        record.uid[7] = 7;
        record.typeUID = uidBytes(kTypeUID);
        record.categoryUID = uidBytes(kCategoryUID);
        dbimage::Image image;
        image.password = kPassword;
        image.items = {category, type, record};
        writeDatabase(image);
        m_before = databaseBytes();
        start();
    }

    DBRecord* storedRecord()
    {
        std::uint16_t cursor = 0;
        DBRecord* item = nullptr;
        Access::database(wrapper())->GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &item);
        return item;
    }

    dbimage::Bytes m_before;
};

TEST_P(LockedDatabaseTest, RefusesAndWritesNothing)
{
    const LockedCase& test = GetParam();
    ASSERT_TRUE(wrapper().hasPasswordDB());
    DBRecord* stored = storedRecord();
    ASSERT_NE(stored, nullptr);

    EXPECT_EQ(test.call(wrapper(), stored), test.expected);
    EXPECT_TRUE(Access::categories(wrapper()).isEmpty());
    EXPECT_TRUE(Access::types(wrapper()).isEmpty());
    EXPECT_TRUE(Access::items(wrapper()).isEmpty());
    EXPECT_FALSE(Access::database(wrapper())->NeedsSaving());

    // A later save, and closing, find nothing to write either.
    EXPECT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    start();
    const dbimage::Bytes after = databaseBytes();
    EXPECT_EQ(after, m_before);
    const QByteArray bytes(reinterpret_cast<const char*>(after.data()), qsizetype(after.size()));
    EXPECT_FALSE(bytes.contains(kMarker.toUtf8()));

    // The file still opens with its password and shows what it held.
    ASSERT_TRUE(wrapper().decryptWrapperWithPassword(kPassword));
    EXPECT_EQ(firstFields(), QStringList{QStringLiteral("stored title")});
    EXPECT_EQ(wrapper().categoryNameWithUID(kStoredCategory), QStringLiteral("Business"));
    EXPECT_EQ(wrapper().typeNameWithUID(kStoredType), QStringLiteral("Insurance"));
}

using W = TessarinDataBaseWrapper;
using Access = TessarinDataBaseWrapperTestAccess;

const LockedCase kLockedCases[] = {
    // Records.
    {"AddNewItem", [](W& w, DBRecord*) { return code(w.addNewItem(recordDictionary())); },
        code(FacadeResult::BadInput)},
    {"CreateNewRecord",
        [](W& w, DBRecord*) {
            QVariantMap record = recordDictionary();
            return itemAnswer(Access::createNewRecord(w, record));
        },
        kNoItem},
    {"CreateNewDBRecord",
        [](W& w, DBRecord*) {
            QVariantMap record = recordDictionary();
            return itemAnswer(Access::createNewDBRecord(w, record, nullptr));
        },
        kNoItem},
    {"ReplaceRecord",
        [](W& w, DBRecord* stored) {
            QVariantMap record = recordDictionary();
            return itemAnswer(Access::replaceRecord(w, stored, record));
        },
        kNoItem},
    {"ReplaceItem",
        [](W& w, DBRecord*) {
            QVariantMap record = recordDictionary();
            return code(w.replaceItem(record, 0));
        },
        code(FacadeResult::BadInput)},
    {"ReplaceFavoriteRecordItem",
        [](W& w, DBRecord*) {
            QVariantMap record = recordDictionary();
            return code(w.replaceFavoriteRecordItem(record, 0));
        },
        code(FacadeResult::BadInput)},
    {"RemoveItemAtIndex", [](W& w, DBRecord*) { return code(w.removeItemAtIndex(0)); }, code(FacadeResult::BadInput)},
    {"RemoveItemAtIndexes",
        [](W& w, DBRecord*) {
            TKIndexSet indexes;
            indexes.addIndex(0);
            return code(w.removeItemAtIndexes(indexes));
        },
        code(FacadeResult::BadInput)},
    {"DeleteRecordFromDB",
        [](W& w, DBRecord* stored) { return called([&] { Access::deleteRecordFromDB(w, stored); }); }, kNothing},
    {"IncrementViewCount", [](W& w, DBRecord*) { return called([&] { w.incrementViewCountofRecord(0); }); }, kNothing},

    // The file object from above: a locked file is not handed out.
    {"WithOpenDatabase",
        [](W& w, DBRecord*) {
            return w.withOpenDatabase([](CTessarinDatabase& database) { return database.GetRecordCount(); }) ? kSomeItem
                                                                                                             : kNoItem;
        },
        kNoItem},

    // Categories.
    {"AddCategory",
        [](W& w, DBRecord*) {
            QString uid;
            return code(w.addCategory(kMarker, &uid));
        },
        code(FacadeResult::NoNewItem)},
    {"FindOrAddCategory",
        [](W& w, DBRecord*) {
            QString uid;
            return code(w.findOrAddCategory(kMarker, &uid));
        },
        code(FacadeResult::NoNewItem)},
    {"ReplaceCategory", [](W& w, DBRecord*) { return code(w.replaceCategory(kMarker, kStoredCategory)); },
        code(FacadeResult::BadInput)},
    {"RemoveCategory", [](W& w, DBRecord*) { return code(w.removeCategory(kStoredCategory)); },
        code(FacadeResult::BadInput)},
    {"CreateNewCategory", [](W& w, DBRecord*) { return itemAnswer(Access::createNewCategory(w, kMarker, QString())); },
        kNoItem},
    {"CreateNewCategoryWithUID",
        [](W& w, DBRecord*) { return itemAnswer(Access::createNewCategory(w, kMarker, kNewUID)); }, kNoItem},
    {"ReplaceCatgoryInDB", [](W& w, DBRecord*) { return code(w.replaceCatgoryInDB(kMarker, kStoredCategory)); },
        code(FacadeResult::BadInput)},
    {"ReplaceCatgoryInDBWithoutDeleted",
        [](W& w, DBRecord*) { return code(w.replaceCatgoryInDBWithoutDeleted(marked({}), kStoredCategory)); },
        code(FacadeResult::BadInput)},
    {"RemoveCategoryFromDB", [](W& w, DBRecord*) { return code(w.removeCategoryFromDB(kStoredCategory)); },
        code(FacadeResult::BadInput)},
    {"FindAndReplaceStoredCategory",
        [](W& w, DBRecord*) {
            return code(w.findAndReplaceCategory(marked({{kItemUID, kStoredCategory}})));
        },
        code(FacadeResult::BadInput)},
    {"FindAndReplaceNewCategory",
        [](W& w, DBRecord*) {
            return code(w.findAndReplaceCategory(marked({{kItemUID, kNewUID}})));
        },
        code(FacadeResult::NoNewItem)},
    {"ResetCategoryWithID",
        [](W& w, DBRecord*) {
            return called([&] { w.resetCategoryWithID(kStoredCategory, marked({{kItemUID, kStoredCategory}})); });
        },
        kNothing},

    // Types.
    {"AddType",
        [](W& w, DBRecord*) {
            QString uid;
            return code(w.addType(typeDictionary(), &uid));
        },
        code(FacadeResult::NoNewItem)},
    {"ReplaceType", [](W& w, DBRecord*) { return code(w.replaceType(typeDictionary(), kStoredType)); },
        code(FacadeResult::BadInput)},
    {"RemoveTypeFromID", [](W& w, DBRecord*) { return code(w.removeTypeFromID(kStoredType)); },
        code(FacadeResult::BadInput)},
    {"CreateNewTypeFromDict",
        [](W& w, DBRecord*) { return itemAnswer(Access::createNewTypeFromDict(w, typeDictionary(), false)); }, kNoItem},
    {"CreateNewTypeFromDictKeepingUID",
        [](W& w, DBRecord*) { return itemAnswer(Access::createNewTypeFromDict(w, typeDictionary(kNewUID), true)); },
        kNoItem},
    {"ReplaceTypeInDB", [](W& w, DBRecord*) { return code(w.replaceTypeInDB(typeDictionary(), kStoredType)); },
        code(FacadeResult::BadInput)},
    {"ReplaceTypeInDBWithoutDeleted",
        [](W& w, DBRecord*) { return code(w.replaceTypeInDBWithoutDeleted(typeDictionary(), kStoredType)); },
        code(FacadeResult::BadInput)},
    {"RemoveTypeFromDB", [](W& w, DBRecord*) { return code(w.removeTypeFromDB(kStoredType)); },
        code(FacadeResult::BadInput)},
    {"FindAndReplaceStoredType",
        [](W& w, DBRecord*) { return code(w.findAndReplaceType(typeDictionary(kStoredType))); },
        code(FacadeResult::BadInput)},
    {"FindAndReplaceNewType", [](W& w, DBRecord*) { return code(w.findAndReplaceType(typeDictionary(kNewUID))); },
        code(FacadeResult::NoNewItem)},
    {"ResetTypeWithID",
        [](W& w, DBRecord*) { return called([&] { w.resetTypeWithID(kStoredType, typeDictionary(kStoredType)); }); },
        kNothing},

    // The default set.
    {"AddTypesAndCategories", [](W& w, DBRecord*) { return called([&] { w.addTypesAndCategories(); }); }, kNothing},
    {"CreateDefaultCategories", [](W& w, DBRecord*) { return called([&] { w.createDefaultCategories(); }); }, kNothing},
    {"CreateDefaultTypes", [](W& w, DBRecord*) { return called([&] { w.createDefaultTypes(); }); }, kNothing},
    {"RestoreDefaultTypesAndCategories",
        [](W& w, DBRecord*) {
            // The file holds entries of the default set, which an unlocked file would give their definitions back.
            EXPECT_FALSE(defaultEntry(DefaultSet::kCategories, kStoredCategory).isEmpty());
            EXPECT_FALSE(defaultEntry(DefaultSet::kTypes, kStoredType).isEmpty());
            w.restoreDefaultTypesAndCategories();
            return kNothing;
        },
        kNothing},

    // Dictionaries from the cloud service, exchange files and the merge engine.
    {"AddCategoryWithDictionary",
        [](W& w, DBRecord*) { return code(w.addCategoryWithDictionary(syncedCategory(kNewUID))); },
        code(FacadeResult::NoNewItem)},
    {"ReplaceCategoryWithDictionary",
        [](W& w, DBRecord*) { return code(w.replaceCategoryWithDictionary(syncedCategory(kStoredCategory), 0)); },
        code(FacadeResult::BadInput)},
    {"ReplaceCatgoryInDBWithDictionary",
        [](W& w, DBRecord*) { return code(w.replaceCatgoryInDBWithDictionary(syncedCategory(kStoredCategory))); },
        code(FacadeResult::BadInput)},
    {"ReplaceCatgoryInDBWithDictionaryForExport",
        [](W& w, DBRecord*) {
            return code(w.replaceCatgoryInDBWithDictionaryForExport(syncedCategory(kStoredCategory)));
        },
        code(FacadeResult::BadInput)},
    {"RemoveCategoryWithDictionary",
        [](W& w, DBRecord*) { return code(w.removeCategoryWithDictionary(syncedCategory(kStoredCategory))); },
        code(FacadeResult::BadInput)},
    {"RemoveCategoryFromDBFromDictionary",
        [](W& w, DBRecord*) { return code(w.removeCategoryFromDBFromDictionary(syncedCategory(kStoredCategory))); },
        code(FacadeResult::BadInput)},
    {"AddTypeWithDictionary", [](W& w, DBRecord*) { return code(w.addTypeWithDictionary(typeDictionary(kNewUID))); },
        code(FacadeResult::NoNewItem)},
    {"ReplaceTypeWithDictionary",
        [](W& w, DBRecord*) { return code(w.replaceTypeWithDictionary(typeDictionary(kStoredType))); },
        code(FacadeResult::BadInput)},
    {"ReplaceTypeInDBFromDictionary",
        [](W& w, DBRecord*) { return code(w.replaceTypeInDB(typeDictionary(kStoredType))); },
        code(FacadeResult::BadInput)},
    {"RemoveTypeWithDictionary",
        [](W& w, DBRecord*) { return code(w.removeTypeWithDictionary(typeDictionary(kStoredType))); },
        code(FacadeResult::BadInput)},
    {"RemoveTypeFromDBFromDictionary",
        [](W& w, DBRecord*) { return code(w.removeTypeFromDBFromDictionary(typeDictionary(kStoredType))); },
        code(FacadeResult::BadInput)},
    {"AddRecordWithDictionary", [](W& w, DBRecord*) { return code(w.addRecordWithDictionary(syncedRecord(99))); },
        code(FacadeResult::BadInput)},
    {"ReplaceRecordWithDictionary", [](W& w, DBRecord*) { return code(w.replaceRecordWithDictionary(syncedRecord())); },
        code(FacadeResult::BadInput)},
    {"RemoveRecordWithDictionary", [](W& w, DBRecord*) { return code(w.removeRecordWithDictionary(syncedRecord())); },
        code(FacadeResult::BadInput)},
    {"RemoveRecordAtIndex", [](W& w, DBRecord*) { return code(w.removeRecordAtIndex(0)); },
        code(FacadeResult::BadInput)},
    {"RemoveItemAtIndexFromDatabase", [](W& w, DBRecord*) { return code(w.removeItemAtIndexFromDatabase(0)); },
        code(FacadeResult::BadInput)},
    {"ReplaceRecordID",
        [](W& w, DBRecord*) {
            const QVariantList pair{
                QStringLiteral("00000000ABCDEF12").toLatin1().toBase64(), QByteArray("7").toBase64()};
            return called([&] { w.replaceRecordID({{kAssignedRecordUIDs, QVariantList{QVariant(pair)}}}); });
        },
        kNothing},
    {"RemoveAllRecordsFromDB", [](W& w, DBRecord*) { return called([&] { w.removeAllRecordsFromDB(); }); }, kNothing},
    {"WriteNewDatabase",
        [](W& w, DBRecord*) {
            const QVariantMap content{{kSyncCategories, QVariantList{syncedCategory(kNewUID)}},
                {kSyncTypes, QVariantList{typeDictionary(kNewUID)}}, {kSyncRecords, QVariantList{syncedRecord()}}};
            return code(w.writeNewDatabase(content, QString()));
        },
        code(FacadeResult::NoNewItem)},
    {"StoreCatagoriesToDB",
        [](W& w, DBRecord*) { return code(w.storeCatagoriesToDB({syncedCategory(kStoredCategory)})); },
        code(FacadeResult::Success)},
    {"StoreTypesToDB", [](W& w, DBRecord*) { return code(w.storeTypesToDB({typeDictionary(kStoredType)})); },
        code(FacadeResult::Success)},
    {"StoreRecordsToDB", [](W& w, DBRecord*) { return code(w.storeRecordsToDB({syncedRecord()})); },
        code(FacadeResult::NoNewItem)},
    {"StoreViewdDetails",
        [](W& w, DBRecord*) {
            return called([&] {
                w.storeViewdDetails({QVariantMap{{kRecordUniqueID, 7}, {kAddedDate, 1.0e9}, {kVisitedDate, 1.0e9}}});
            });
        },
        kNothing},
    {"PurgeDBRecords", [](W& w, DBRecord*) { return w.purgeDBRecords() ? kSomeItem : kNoItem; }, kNoItem},
    {"ConvertCategoriesAndTypeUID", [](W& w, DBRecord*) { return called([&] { w.convertCategoriesAndTypeUID(); }); },
        kNothing},
};

INSTANTIATE_TEST_SUITE_P(Members, LockedDatabaseTest, ::testing::ValuesIn(kLockedCases),
    [](const ::testing::TestParamInfo<LockedCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
