#include "portable/CTessarinDatabase.h"

#include "DatabaseFolderFixture.h"
#include "portable/Crc16.h"
#include "portable/ItemUID.h"
#include "portable/RandomNumber.h"
#include "portable/SecretBuffer.h"
#include "portable/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

using dbimage::UIDBytes;

namespace {

const UIDBytes kWebType = {0, 0, 0, 0, 0, 0, 0, 0x21};
const UIDBytes kGoneType = {0, 0, 0, 0, 0, 0, 0, 0x22}; // deleted type
const UIDBytes kMissingType = {0, 0, 0, 0, 0, 0, 0, 0x23}; // no such type
const UIDBytes kHomeCategory = {0, 0, 0, 0, 0, 0, 0, 0x31};
const UIDBytes kGoneCategory = {0, 0, 0, 0, 0, 0, 0, 0x32}; // deleted category
const UIDBytes kNilUID{};

dbimage::Item record(
    std::uint32_t number, const UIDBytes& type, const UIDBytes& category, std::vector<std::string> fields = {"value"})
{
    dbimage::Item item = dbimage::Record(number, std::move(fields));
    item.typeUID = type;
    item.categoryUID = category;
    return item;
}

dbimage::Item type(const std::string& name, const UIDBytes& uid, std::uint16_t icon = 0, std::uint16_t mask = 0)
{
    dbimage::Item item = dbimage::Type(name, {"User", "Password"});
    item.uid = uid;
    item.iconNumber = icon;
    item.fieldMask = mask;
    return item;
}

dbimage::Item category(const std::string& name, const UIDBytes& uid)
{
    dbimage::Item item = dbimage::Category(name);
    item.uid = uid;
    return item;
}

// A new item filled with body strings as the facade builds one.
MemHandle newItem(std::uint8_t kind, const std::vector<std::string>& strings)
{
    MemHandle block = CTessarinDatabase::NewEmptyRecord(kind).release();
    for (std::uint16_t i = 0; i < strings.size(); ++i)
        EXPECT_TRUE(STReplaceString(block, kDBItemHeaderSize, i, strings[i].c_str()));
    return block;
}

DBRecord* itemOf(MemHandle block)
{
    return static_cast<DBRecord*>(MemHandleLock(block));
}

bool isLiveBlock(MemHandle block)
{
    return GetHandleSize(block) != 0;
}

using Iterator = std::function<bool(std::uint16_t*, DBRecord**)>;

// The record numbers an iterator yields, walking the whole table.
std::vector<std::uint32_t> walk(const Iterator& next)
{
    std::vector<std::uint32_t> numbers;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0; next(&cursor, &item); ++cursor)
        numbers.push_back(+item->recordNumber);
    return numbers;
}

} // namespace

class DatabaseItemsTest : public DatabaseFolderFixture {
protected:
    // Writes the image and loads it.
    CTessarinDatabase& load(const dbimage::Image& image)
    {
        writeDatabase(image);
        m_db = std::make_unique<CTessarinDatabase>(dbPath());
        EXPECT_EQ(m_db->LoadDatabase(true), kDBNoErr);
        return *m_db;
    }

    // Records of every kind of type and category: live, deleted, missing, Unfiled, local-only.
    CTessarinDatabase& loadFilterSample()
    {
        dbimage::Image image;
        dbimage::Item goneType = type("Gone", kGoneType);
        goneType.attributes = kDBAttrDeletedAndEdited;
        dbimage::Item goneCategory = category("Old", kGoneCategory);
        goneCategory.attributes = kDBAttrDeletedAndEdited;
        dbimage::Item deleted = record(5, kWebType, kHomeCategory);
        deleted.attributes = kDBAttrDeletedAndEdited;
        dbimage::Item localOnly = record(6, kWebType, kHomeCategory);
        localOnly.kind = kDBKindLocalOnlyRecord;
        dbimage::Item edited = record(8, kWebType, kNilUID);
        edited.attributes = kDBAttrEdited;
        image.items = {
            type("Web Logins", kWebType),
            goneType,
            category("Home", kHomeCategory),
            goneCategory,
            record(1, kWebType, kHomeCategory),
            record(2, kGoneType, kHomeCategory),
            record(3, kMissingType, kGoneCategory),
            record(4, kNilUID, kNilUID),
            deleted,
            localOnly,
            record(7, kWebType, kGoneCategory),
            edited,
        };
        return load(image);
    }

    std::unique_ptr<CTessarinDatabase> m_db;
};

TEST_F(DatabaseItemsTest, NewEmptyRecordIsTheEmptyItem)
{
    const double before = static_cast<double>(std::time(nullptr)) - 1;
    const UniqueHandle owned = CTessarinDatabase::NewEmptyRecord(kDBKindType);
    MemHandle block = owned.get();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(GetHandleSize(block), 82u);
    const DBRecord* item = itemOf(block);
    EXPECT_EQ(+item->kind, kDBKindType);
    EXPECT_EQ(+item->attributes, 0);
    EXPECT_EQ(+item->bodyLength, kDBEmptyBodySize);
    EXPECT_EQ(+item->cloudSync, 1);
    EXPECT_EQ(+item->recordNumber, 0u);
    EXPECT_GE(+item->timestamp, before);
    EXPECT_LE(+item->timestamp, static_cast<double>(std::time(nullptr)) + 1);
    const std::uint8_t* body = DBRecordBody(item);
    EXPECT_TRUE(std::all_of(body, body + kDBEmptyBodyStringCount, [](std::uint8_t b) { return b == 0; }));
}

struct StoreRefusal {
    const char* name;
    // Prepares the database and answers the stored item (or null) and the new item to store.
    std::function<std::pair<DBRecord*, MemHandle>(DatabaseItemsTest&, CTessarinDatabase*&)> setUp;
};

class StoreRecordRefusalTest : public DatabaseItemsTest, public ::testing::WithParamInterface<StoreRefusal> {
public:
    CTessarinDatabase& loadImage(const dbimage::Image& image) { return load(image); }
};

TEST_P(StoreRecordRefusalTest, AnswersNoneReleasesTheNewItemAndChangesNothing)
{
    CTessarinDatabase* db = nullptr;
    auto [stored, block] = GetParam().setUp(*this, db);
    ASSERT_NE(db, nullptr);
    ASSERT_NE(block, nullptr);
    const std::vector<DBRecord*> before = items(*db);
    const std::uint8_t attributes = stored ? stored->attributes : 0;

    EXPECT_EQ(db->StoreRecord(stored, UniqueHandle(block), true), nullptr);
    EXPECT_FALSE(isLiveBlock(block));
    EXPECT_EQ(items(*db), before);
    EXPECT_FALSE(db->HasDBChanged());
    if (stored) {
        EXPECT_EQ(+stored->attributes, attributes);
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, StoreRecordRefusalTest,
    ::testing::Values(StoreRefusal{"StoredItemNotInTheTable",
                          [](DatabaseItemsTest& fixture, CTessarinDatabase*& db) {
                              dbimage::Image image;
                              image.items = {record(1, kNilUID, kNilUID)};
                              db = &static_cast<StoreRecordRefusalTest&>(fixture).loadImage(image);
                              static std::vector<std::uint8_t> foreign;
                              foreign = dbimage::BuildItem(record(1, kNilUID, kNilUID), dbimage::HostOrder());
                              return std::make_pair(
                                  reinterpret_cast<DBRecord*>(foreign.data()), newItem(kDBKindRecord, {"changed"}));
                          }},
        StoreRefusal{"UnchangedButForTheRandomTail",
            [](DatabaseItemsTest& fixture, CTessarinDatabase*& db) {
                dbimage::Image image;
                image.items = {record(1, kNilUID, kNilUID, {"user", "secret"})};
                db = &static_cast<StoreRecordRefusalTest&>(fixture).loadImage(image);
                DBRecord* stored = items(*db)[0];
                MemHandle block = NewHandle(DBRecordSize(stored));
                DBRecord* copy = itemOf(block);
                std::memcpy(copy, stored, DBRecordSize(stored));
                // A different random tail, as every new item has.
                std::memset(DBRecordBody(copy) + stored->bodyLength - kDBRandomTailSize, 0x5A, kDBRandomTailSize);
                HUnlock(block);
                return std::make_pair(stored, block);
            }},
        StoreRefusal{"NewItemWithOnlyEmptyStrings",
            [](DatabaseItemsTest& fixture, CTessarinDatabase*& db) {
                db = &static_cast<StoreRecordRefusalTest&>(fixture).loadImage(dbimage::Image{});
                return std::make_pair(static_cast<DBRecord*>(nullptr), CTessarinDatabase::NewEmptyRecord(0).release());
            }},
        StoreRefusal{"TableFull",
            [](DatabaseItemsTest& fixture, CTessarinDatabase*& db) {
                dbimage::Image image;
                image.items.assign(kDBMaxItems, dbimage::Category("c"));
                db = &static_cast<StoreRecordRefusalTest&>(fixture).loadImage(image);
                EXPECT_EQ(db->GetRecordCount(), kDBMaxItems);
                return std::make_pair(static_cast<DBRecord*>(nullptr), newItem(kDBKindRecord, {"one too many"}));
            }}),
    [](const ::testing::TestParamInfo<StoreRefusal>& testCase) { return std::string(testCase.param.name); });

// A file of the smallest items gets a table with room for exactly those; storing more grows it, and the items stored
// in their own blocks (more than one batch of them) are all freed when the save puts them into the new image.
TEST_F(DatabaseItemsTest, TableSizedToTheFileGrowsAndStoredItemsAreFreedWhenSaved)
{
    constexpr std::size_t kFileItems = 3;
    constexpr std::size_t kStored = 600;
    ASSERT_TRUE(dbimage::WriteFileBytes(dbPath(), HeaderOnlyItems(kFileItems)));
    CTessarinDatabase db(dbPath());
    ASSERT_EQ(db.LoadDatabase(true), kDBNoErr);
    ASSERT_EQ(db.GetRecordCount(), kFileItems);

    std::vector<MemHandle> blocks;
    for (std::size_t i = 0; i < kStored; ++i) {
        DBRecord* added =
            db.StoreRecord(nullptr, UniqueHandle(newItem(kDBKindRecord, {"stored " + std::to_string(i)})), false);
        ASSERT_NE(added, nullptr);
        ASSERT_EQ(db.GetRecordIndex(added), kFileItems + i);
        blocks.push_back(RecoverHandle(added));
    }
    EXPECT_EQ(BodyString(items(db)[kFileItems], 0), "stored 0");

    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    EXPECT_TRUE(std::none_of(blocks.begin(), blocks.end(), isLiveBlock));
    const std::vector<DBRecord*> all = items(db);
    ASSERT_EQ(all.size(), kFileItems + kStored);
    EXPECT_EQ(+all[kFileItems - 1]->bodyLength, 0);
    EXPECT_EQ(BodyString(all.back(), 0), "stored " + std::to_string(kStored - 1));
}

TEST_F(DatabaseItemsTest, StoreRecordAppendsAndReplacesInPlace)
{
    dbimage::Image image;
    image.items = {record(1, kNilUID, kNilUID, {"first"}), record(2, kNilUID, kNilUID, {"second"})};
    CTessarinDatabase& db = load(image);

    DBRecord* added = db.StoreRecord(nullptr, UniqueHandle(newItem(kDBKindRecord, {"new"})), false);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(db.GetRecordIndex(added), 2);
    EXPECT_EQ(+added->attributes, 0);
    EXPECT_EQ(BodyString(added, 0), "new");

    // The replacement of an item of the image takes its position and is marked edited.
    DBRecord* first = items(db)[0];
    MemHandle block = newItem(kDBKindRecord, {"first", "changed"});
    itemOf(block)->recordNumber = 1;
    HUnlock(block);
    DBRecord* replaced = db.StoreRecord(first, UniqueHandle(block), true);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(db.GetRecordIndex(replaced), 0);
    EXPECT_EQ(+replaced->attributes, kDBAttrEdited);
    EXPECT_EQ(+replaced->bodyLength, GetHandleSize(block) - kDBItemHeaderSize);
    EXPECT_EQ(BodyString(replaced, 1), "changed");

    // Replacing an item that lives in its own block releases that block.
    MemHandle ownBlock = RecoverHandle(added);
    ASSERT_TRUE(isLiveBlock(ownBlock));
    ASSERT_NE(db.StoreRecord(added, UniqueHandle(newItem(kDBKindRecord, {"newer"})), false), nullptr);
    EXPECT_FALSE(isLiveBlock(ownBlock));
    EXPECT_EQ(db.GetRecordCount(), 3);

    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    CTessarinDatabase again(dbPath());
    ASSERT_EQ(again.LoadDatabase(true), kDBNoErr);
    const std::vector<DBRecord*> all = items(again);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(BodyString(all[0], 1), "changed");
    EXPECT_EQ(BodyString(all[1], 0), "second");
    EXPECT_EQ(BodyString(all[2], 0), "newer");
}

// The comparison that refuses an unchanged replacement of a protected item, whether it deciphers the stored body
// itself or reads the copy a caller deciphered already: either way the stored item stays as it was held.
struct StoredComparisonCase {
    const char* name;
    void (*change)(DBRecord& replacement);
    bool unchanged;
};

class StoreRecordComparisonTest : public DatabaseItemsTest,
                                  public ::testing::WithParamInterface<std::tuple<StoredComparisonCase, bool>> { };

TEST_P(StoreRecordComparisonTest, OnlyAReplacementDifferingInTheRandomTailIsUnchanged)
{
    const auto& [comparison, withCopy] = GetParam();
    dbimage::Image image;
    image.items = {record(1, kNilUID, kNilUID, {"user", "secret"})};
    CTessarinDatabase& db = load(image);
    ASSERT_TRUE(db.SetPassword("password"));
    DBRecord* stored = items(db)[0];
    const auto* storedStart = reinterpret_cast<const std::uint8_t*>(stored);
    const std::vector<std::uint8_t> held(storedStart, storedStart + DBRecordSize(stored));

    SecretBuffer room;
    const ReadableBody plain(db, stored, room);
    ASSERT_EQ(BodyString(plain.item(), 1), "secret");
    MemHandle block = NewHandle(DBRecordSize(stored));
    std::memcpy(itemOf(block), plain.item(), DBRecordSize(stored));
    comparison.change(*itemOf(block));
    HUnlock(block);

    bool unchanged = false;
    DBRecord* result = db.StoreRecord(stored, UniqueHandle(block), true, &unchanged, withCopy ? &plain : nullptr);
    EXPECT_EQ(unchanged, comparison.unchanged);
    if (comparison.unchanged) {
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(items(db)[0], stored);
        EXPECT_EQ(std::vector<std::uint8_t>(storedStart, storedStart + held.size()), held)
            << "the stored item is held as it was, enciphered";
    } else {
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(items(db)[0], result);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, StoreRecordComparisonTest,
    ::testing::Combine(
        ::testing::Values(StoredComparisonCase{"OnlyTheRandomTail",
                              [](DBRecord& item) {
                                  std::memset(DBRecordBody(&item) + item.bodyLength - kDBRandomTailSize, 0x5A,
                                      kDBRandomTailSize);
                              },
                              true},
            StoredComparisonCase{"ABodyString", [](DBRecord& item) { DBRecordBody(&item)[0] ^= 1; }, false},
            StoredComparisonCase{"TheTimeStamp", [](DBRecord& item) { item.timestamp = item.timestamp + 1; }, false}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<StoredComparisonCase, bool>>& testCase) {
        return std::string(std::get<0>(testCase.param).name)
            + (std::get<1>(testCase.param) ? "_CallersCopy" : "_OwnCopy");
    });

// While clear bodies are kept, every item of a protected file reads as deciphering it reads once they are not,
// whatever happened to it after it was stored: a kept body never outlives its item or its contents.
void editInPlace(CTessarinDatabase& db, DBRecord* item)
{
    const LockedRecord open(db, item);
    open.body()[0] = 'm';
}

struct KeptBodyChange {
    const char* name;
    // Changes the file after `added` (body string 0 "new") was appended.
    void (*change)(CTessarinDatabase& db, DBRecord* added);
};

class KeptClearBodiesTest : public DatabaseItemsTest, public ::testing::WithParamInterface<KeptBodyChange> {
protected:
    // Body string 0 of every item in the table, read through ReadableBody.
    static std::vector<std::string> readAll(const CTessarinDatabase& db)
    {
        std::vector<std::string> names;
        SecretBuffer room;
        for (const DBRecord* item : items(db)) {
            const ReadableBody readable(db, item, room);
            names.push_back(BodyString(readable.item(), 0));
        }
        return names;
    }
};

TEST_P(KeptClearBodiesTest, ReadLikeTheDecipheredItems)
{
    dbimage::Image image;
    image.items = {record(1, kNilUID, kNilUID, {"first"}), record(2, kNilUID, kNilUID, {"second"})};
    CTessarinDatabase& db = load(image);
    ASSERT_TRUE(db.SetPassword("password"));
    std::vector<std::string> whileKept;
    {
        const CTessarinDatabase::ClearBodiesKept kept(db);
        DBRecord* added = db.StoreRecord(nullptr, UniqueHandle(newItem(kDBKindRecord, {"new"})), false);
        ASSERT_NE(added, nullptr);
        GetParam().change(db, added);
        whileKept = readAll(db);
    }
    EXPECT_EQ(whileKept, readAll(db));
    EXPECT_EQ(whileKept.front(), "first");
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptClearBodiesTest,
    ::testing::Values(KeptBodyChange{"none", [](CTessarinDatabase&, DBRecord*) {}},
        KeptBodyChange{"editedInPlace", [](CTessarinDatabase& db, DBRecord* added) { editInPlace(db, added); }},
        KeptBodyChange{"replaced",
            [](CTessarinDatabase& db, DBRecord* added) {
                ASSERT_NE(db.StoreRecord(added, UniqueHandle(newItem(kDBKindRecord, {"newer"})), false), nullptr);
            }},
        KeptBodyChange{"replacedThenAnotherAppended",
            [](CTessarinDatabase& db, DBRecord* added) {
                ASSERT_NE(db.StoreRecord(added, UniqueHandle(newItem(kDBKindRecord, {"newer"})), false), nullptr);
                ASSERT_NE(db.StoreRecord(nullptr, UniqueHandle(newItem(kDBKindRecord, {"other"})), false), nullptr);
            }},
        KeptBodyChange{"restoredFromACopyAfterAnEdit",
            [](CTessarinDatabase& db, DBRecord* added) {
                UniqueHandle copy = db.CopyStoredRecord(added);
                editInPlace(db, added);
                ASSERT_NE(db.RestoreRecord(added, std::move(copy)), nullptr);
            }},
        KeptBodyChange{"imageItemEdited", [](CTessarinDatabase& db, DBRecord*) { editInPlace(db, items(db)[1]); }},
        KeptBodyChange{"saved", [](CTessarinDatabase& db, DBRecord*) { ASSERT_EQ(db.SaveDatabase(), kDBNoErr); }},
        KeptBodyChange{"savedThenEdited",
            [](CTessarinDatabase& db, DBRecord*) {
                ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
                editInPlace(db, items(db)[2]);
            }},
        KeptBodyChange{
            "passwordChanged", [](CTessarinDatabase& db, DBRecord*) { ASSERT_TRUE(db.SetPassword("another")); }},
        KeptBodyChange{"passwordRemoved", [](CTessarinDatabase& db, DBRecord*) { ASSERT_TRUE(db.SetPassword("")); }}),
    [](const ::testing::TestParamInfo<KeptBodyChange>& testCase) { return std::string(testCase.param.name); });

TEST_F(DatabaseItemsTest, OneCloudSyncFlagIsClearedWhereTheItemLiesAndTheNextSaveWritesIt)
{
    dbimage::Image image;
    dbimage::Item flagged = record(1, kNilUID, kNilUID);
    flagged.cloudSync = 1;
    image.items = {flagged, record(2, kNilUID, kNilUID)};
    CTessarinDatabase& db = load(image);
    DBRecord* item = items(db)[0];
    ASSERT_EQ(+item->cloudSync, 1);
    ASSERT_FALSE(db.NeedsSaving());

    ASSERT_TRUE(db.ClearRecordCloudSyncFlag(item));
    EXPECT_EQ(items(db)[0], item) << "changed where it lies, not copied";
    EXPECT_EQ(+item->cloudSync, 0);
    EXPECT_TRUE(db.NeedsSaving());
    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    CTessarinDatabase again(dbPath());
    ASSERT_EQ(again.LoadDatabase(true), kDBNoErr);
    EXPECT_EQ(+items(again)[0]->cloudSync, 0);

    std::vector<std::uint8_t> foreign = dbimage::BuildItem(flagged, dbimage::HostOrder());
    EXPECT_FALSE(db.ClearRecordCloudSyncFlag(reinterpret_cast<DBRecord*>(foreign.data())));
    EXPECT_EQ(+reinterpret_cast<DBRecord*>(foreign.data())->cloudSync, 1) << "an item outside the table is left alone";
}

TEST_F(DatabaseItemsTest, RecordFiltersOfTypeAndCategory)
{
    CTessarinDatabase& db = loadFilterSample();
    const auto records = [&db](const UIDBytes& typeFilter, const UIDBytes& categoryFilter) {
        return walk([&](std::uint16_t* cursor, DBRecord** item) {
            return db.GetNextRecordInTypeAndCategory(cursor, typeFilter.data(), categoryFilter.data(), item);
        });
    };
    UIDBytes all;
    std::memcpy(all.data(), kAllCategories, 8);
    using Numbers = std::vector<std::uint32_t>;

    // Every live record, local-only ones included; the deleted one never.
    EXPECT_EQ(records(all, all), (Numbers{1, 2, 3, 4, 6, 7, 8}));
    EXPECT_EQ(records(kWebType, all), (Numbers{1, 6, 7, 8}));
    // Unfiled gathers the records whose type is nil, deleted or missing.
    EXPECT_EQ(records(kNilUID, all), (Numbers{2, 3, 4}));
    EXPECT_EQ(records(all, kNilUID), (Numbers{3, 4, 7, 8}));
    EXPECT_EQ(records(kWebType, kHomeCategory), (Numbers{1, 6}));
    EXPECT_EQ(records(kNilUID, kNilUID), (Numbers{3, 4}));
    EXPECT_EQ(records(kGoneType, all), (Numbers{2}));

    EXPECT_TRUE(db.TypeIsEmpty(kMissingType.data()) == false);
    EXPECT_TRUE(db.CategoryIsEmpty(kHomeCategory.data()) == false);
    const UIDBytes unused = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_TRUE(db.TypeIsEmpty(unused.data()));
}

TEST_F(DatabaseItemsTest, DeletedEditedAndNonSyncedIterators)
{
    CTessarinDatabase& db = loadFilterSample();
    UIDBytes all;
    std::memcpy(all.data(), kAllCategories, 8);
    using Numbers = std::vector<std::uint32_t>;

    EXPECT_EQ(walk([&](std::uint16_t* c, DBRecord** i) {
        return db.GetNextDeletedRecordInTypeAndCategory(c, all.data(), all.data(), i);
    }),
        (Numbers{5}));
    // Deleting sets the edited bit as well, so a deleted record counts as edited.
    EXPECT_EQ(walk([&](std::uint16_t* c, DBRecord** i) {
        return db.GetNextEditedRecordInTypeAndCategory(c, all.data(), all.data(), i);
    }),
        (Numbers{5, 8}));
    EXPECT_EQ(walk([&](std::uint16_t* c, DBRecord** i) {
        return db.GetAllNextRecordInTypeAndCategory(c, kWebType.data(), kHomeCategory.data(), i);
    }),
        (Numbers{1, 5, 6}));

    // Types and categories, deleted ones on request.
    const auto names = [&](const Iterator& next) {
        std::vector<std::string> result;
        DBRecord* item = nullptr;
        for (std::uint16_t cursor = 0; next(&cursor, &item); ++cursor)
            result.push_back(BodyString(item, 0));
        return result;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names([&](std::uint16_t* c, DBRecord** i) { return db.GetNextType(c, i); }), (Names{"Web Logins"}));
    EXPECT_EQ(
        names([&](std::uint16_t* c, DBRecord** i) { return db.GetAllTypes(c, i); }), (Names{"Web Logins", "Gone"}));
    EXPECT_EQ(names([&](std::uint16_t* c, DBRecord** i) { return db.GetNextCategory(c, i); }), (Names{"Home"}));
    EXPECT_EQ(names([&](std::uint16_t* c, DBRecord** i) { return db.GetAllCategories(c, i); }), (Names{"Home", "Old"}));

    // After a cloud-sync reset every item is "changed since the last upload".
    ASSERT_EQ(db.setCloudSyncFlag(), kDBNoErr);
    EXPECT_EQ(names([&](std::uint16_t* c, DBRecord** i) { return db.GetNextNonSyncedType(c, i); }),
        (Names{"Web Logins", "Gone"}));
    EXPECT_EQ(walk([&](std::uint16_t* c, DBRecord** i) {
        return db.GetNonSyncedNextRecordInTypeAndCategory(c, kWebType.data(), kWebType.data(), i);
    }),
        (Numbers{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(walk([&](std::uint16_t* c, DBRecord** i) {
        return db.GetNextFlaggedRecord(c, kDBKindRecord, kDBAttrDeleted, i);
    }),
        (Numbers{5}));
    ASSERT_EQ(db.clearCloudSyncFlag(), kDBNoErr);
    EXPECT_EQ(names([&](std::uint16_t* c, DBRecord** i) { return db.GetNextNonSyncedCategory(c, i); }), Names{});
}

TEST_F(DatabaseItemsTest, LookUpsByIDNumberAndName)
{
    CTessarinDatabase& db = loadFilterSample();
    DBRecord* item = nullptr;
    EXPECT_TRUE(db.GetTypeByID(kWebType.data(), &item));
    EXPECT_FALSE(db.GetTypeByID(kGoneType.data(), &item));
    EXPECT_TRUE(db.GetTypeByIDFromDBWithDeletedTypes(kGoneType.data(), &item));
    EXPECT_TRUE(db.GetCloudSyncTypeByID(kGoneType.data(), &item));
    EXPECT_FALSE(db.GetCategoryByID(kGoneCategory.data(), &item));
    EXPECT_TRUE(db.GetCategoryByIDWithDeletedCats(kGoneCategory.data(), &item));

    EXPECT_TRUE(db.GetRecordByID(1, &item));
    EXPECT_FALSE(db.GetRecordByID(5, &item)); // deleted
    EXPECT_FALSE(db.GetRecordByID(6, &item)); // local-only
    EXPECT_TRUE(db.GetCloudSyncRecordByID(5, &item));
    EXPECT_FALSE(db.GetCloudSyncRecordByID(6, &item));

    EXPECT_TRUE(db.GetTypeByName("Web Logins", &item));
    EXPECT_EQ(item, items(db)[0]);
    EXPECT_FALSE(db.GetTypeByName("Web", &item));
    EXPECT_FALSE(db.GetTypeByName("Gone", &item)); // deleted
    EXPECT_TRUE(db.GetCategoryByName("Home", &item));
    EXPECT_TRUE(db.SimilarTypeExists("Web Logins", 0, 0));
    EXPECT_FALSE(db.SimilarTypeExists("Web Logins", 0, 1));

    // Asking for a category for the cloud clears its flag.
    ASSERT_EQ(db.setCloudSyncFlag(), kDBNoErr);
    ASSERT_TRUE(db.GetCloudSyncCategoryByID(kHomeCategory.data(), &item));
    EXPECT_EQ(+item->cloudSync, 0);
}

// Record numbers are drawn from the shared stream until one is free: not 0, held by no item (deleted ones too) and, in
// a run of draws over one set, not given out earlier in the run.
TEST_F(DatabaseItemsTest, NewRecordNumbersSkipThoseInUse)
{
    constexpr std::uint32_t kSeed = 4242;
    RandomNumberInit(kSeed);
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 4; ++i)
        draws.push_back(RandomNumber());

    dbimage::Item deleted = record(draws[1], kWebType, kHomeCategory);
    deleted.attributes = kDBAttrDeletedAndEdited;
    dbimage::Image image;
    image.items = {type("Web Logins", kWebType), record(draws[0], kWebType, kHomeCategory), deleted};
    CTessarinDatabase& db = load(image);

    RandomNumberInit(kSeed);
    EXPECT_EQ(db.NewRecordNumber(), draws[2]);

    std::unordered_set<std::uint32_t> taken;
    RandomNumberInit(kSeed);
    EXPECT_EQ(db.NewRecordNumber(taken), draws[2]);
    RandomNumberInit(kSeed);
    EXPECT_EQ(db.NewRecordNumber(taken), draws[3]) << "a number given out earlier in the run was given again";
    EXPECT_TRUE(taken.contains(draws[0]) && taken.contains(draws[1]));
}

TEST_F(DatabaseItemsTest, DeleteSetsTheAttributeByteToThree)
{
    dbimage::Image image;
    dbimage::Item favourite = record(1, kNilUID, kNilUID);
    favourite.attributes = kDBAttrFavourite | kDBAttrAttachmentAdded;
    image.items = {favourite};
    CTessarinDatabase& db = load(image);

    DBRecord* deleted = db.DeleteRecord(items(db)[0]);
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(+deleted->attributes, kDBAttrDeletedAndEdited);
    EXPECT_EQ(items(db)[0], deleted);
    ASSERT_EQ(db.SaveDatabase(), kDBNoErr);
    EXPECT_EQ(databaseBytes()[kDBFirstItemOffset + offsetof(DBRecord, attributes)], 3);
}

TEST_F(DatabaseItemsTest, MovesSetTheNewOwnerAndTheEditedBit)
{
    CTessarinDatabase& db = loadFilterSample();
    const UIDBytes target = {0, 0, 0, 0, 0, 0, 0, 0x40};
    ASSERT_EQ(db.MoveRecordsByType(kNilUID.data(), target.data()), kDBNoErr);
    UIDBytes all;
    std::memcpy(all.data(), kAllCategories, 8);
    using Numbers = std::vector<std::uint32_t>;
    const auto moved = walk([&](std::uint16_t* c, DBRecord** i) {
        return db.GetNextRecordInTypeAndCategory(c, target.data(), all.data(), i);
    });
    EXPECT_EQ(moved, (Numbers{2, 3, 4}));
    for (DBRecord* item : items(db)) {
        if (item->recordNumber >= 2 && item->recordNumber <= 4) {
            EXPECT_EQ(+item->attributes, kDBAttrEdited);
        }
    }

    ASSERT_EQ(db.MoveRecordsByCategory(kHomeCategory.data(), kGoneCategory.data()), kDBNoErr);
    EXPECT_EQ(walk([&](std::uint16_t* c, DBRecord** i) {
        return db.GetNextRecordInTypeAndCategory(c, all.data(), kHomeCategory.data(), i);
    }),
        Numbers{});
    // The deleted record of that category stays where it was.
    DBRecord* deleted = nullptr;
    ASSERT_TRUE(db.GetCloudSyncRecordByID(5, &deleted));
    EXPECT_EQ(std::memcmp(deleted->record.categoryUID, kHomeCategory.data(), 8), 0);
}

TEST_F(DatabaseItemsTest, DetermineChangesComparesIconMaskAndLabels)
{
    dbimage::Image image;
    image.items = {type("Web Logins", kWebType, 7, 0b0011)};
    CTessarinDatabase& db = load(image);
    DBRecord* stored = items(db)[0];

    MemHandle block = newItem(kDBKindType, {"Web Logins", "User", "Pass"});
    DBRecord* newType = itemOf(block);
    newType->type.iconNumber = 7;
    newType->type.fieldMask = 0b0101;
    HUnlock(block);
    bool icon = true;
    std::uint16_t mask = 0;
    std::uint16_t labels = 0;
    db.DetermineChanges(block, stored, &icon, &mask, &labels);
    EXPECT_FALSE(icon);
    EXPECT_EQ(mask, 0b0110);
    EXPECT_EQ(labels, 0b0100); // string 2, the label of field 2

    db.DetermineChanges(block, nullptr, &icon, &mask, &labels);
    EXPECT_FALSE(icon);
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(labels, 0);
    DisposeHandle(block);
}

TEST_F(DatabaseItemsTest, PropagateTypeDataFollowsOnlyTheChangedMaskBits)
{
    dbimage::Image image;
    dbimage::Item emptyLabels = record(2, kWebType, kNilUID, {"a"});
    emptyLabels.strings.resize(kDBEmptyBodyStringCount + 10); // ten empty custom labels
    emptyLabels.fieldMask = 0b1001;
    dbimage::Item ownLabels = record(3, kWebType, kNilUID, {"b"});
    ownLabels.strings.resize(kDBEmptyBodyStringCount + 10);
    ownLabels.strings[kDBEmptyBodyStringCount] = "Login";
    dbimage::Item other = record(4, kHomeCategory, kNilUID, {"c"});
    other.fieldMask = 0b1001;
    dbimage::Item first = record(1, kWebType, kNilUID, {"d"});
    first.fieldMask = 0b1001;
    image.items = {type("Web Logins", kWebType, 7, 0b0101), first, emptyLabels, ownLabels, other};
    CTessarinDatabase& db = load(image);
    const std::vector<DBRecord*> before = items(db);
    const std::size_t emptyLabelsSize = DBRecordSize(before[2]);

    // The type's mask went from 0011 to 0101 and its icon to 7; a label changed.
    db.PropagateTypeData(before[0], true, 0b0110, 0b0010, before[0]);
    const std::vector<DBRecord*> after = items(db);
    for (int i : {1, 2}) {
        EXPECT_EQ(+after[i]->record.fieldMask, 0b1101) << i; // bit 2 follows the type, bits 0 and 3 stay
        EXPECT_EQ(+after[i]->record.iconNumber, 7) << i;
        EXPECT_EQ(+after[i]->attributes, kDBAttrEdited) << i;
    }
    // A block of empty labels is dropped; real labels stay.
    EXPECT_EQ(DBRecordSize(after[2]), emptyLabelsSize - 10);
    std::uint16_t length = 0;
    EXPECT_EQ(db.GetCustomFieldLabels(after[2], &length), nullptr);
    EXPECT_NE(db.GetCustomFieldLabels(after[3], &length), nullptr);
    EXPECT_EQ(length, 15);
    EXPECT_EQ(BodyString(after[3], kDBEmptyBodyStringCount), "Login");
    // Another type's record is untouched.
    EXPECT_EQ(after[4], before[4]);
    EXPECT_EQ(+after[4]->record.fieldMask, 0b1001);

    // Nothing changed: nothing happens.
    db.PropagateTypeData(after[0], false, 0, 0, after[0]);
    EXPECT_EQ(items(db), after);
}

TEST_F(DatabaseItemsTest, CustomLabelBlockInsertAndClear)
{
    CTessarinDatabase& db = load(dbimage::Image{});
    MemHandle block = newItem(kDBKindRecord, {"user", "secret"});
    const std::size_t plainSize = GetHandleSize(block);
    const std::uint8_t* plainEnd = reinterpret_cast<const std::uint8_t*>(itemOf(block)) + plainSize;
    const std::vector<std::uint8_t> tail(plainEnd - kDBRandomTailSize, plainEnd);
    std::uint16_t length = 99;
    EXPECT_EQ(db.GetCustomFieldLabels(itemOf(block), &length), nullptr);
    EXPECT_EQ(length, 0);
    HUnlock(block);

    const char labels[] = "Login\0Key\0\0\0\0\0\0\0\0"; // ten labels, 18 bytes
    const std::uint16_t labelsLength = 18;
    // Refused unless the caller has made room.
    EXPECT_FALSE(db.InsertCustomFieldLabels(nullptr, labels, labelsLength));
    ASSERT_EQ(MemHandleResize(block, plainSize + labelsLength), kMemNoErr);
    ASSERT_TRUE(db.InsertCustomFieldLabels(block, labels, labelsLength));

    DBRecord* item = itemOf(block);
    EXPECT_EQ(+item->bodyLength, plainSize + labelsLength - kDBItemHeaderSize);
    const char* found = db.GetCustomFieldLabels(item, &length);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(length, labelsLength);
    EXPECT_EQ(std::memcmp(found, labels, labelsLength), 0);
    EXPECT_EQ(BodyString(item, 1), "secret");
    EXPECT_EQ(BodyString(item, kDBEmptyBodyStringCount + 1), "Key");
    // The random tail moved back behind the labels.
    const std::uint8_t* end = DBRecordBody(item) + item->bodyLength;
    EXPECT_EQ(std::vector<std::uint8_t>(end - kDBRandomTailSize, end), tail);
    EXPECT_EQ(db.GetattachmentTable(item),
        reinterpret_cast<char*>(DBRecordBody(item)) + 21); // "user", "secret", 9 empty strings

    EXPECT_EQ(db.ClearCustomFieldLabels(item), labelsLength);
    EXPECT_EQ(+item->bodyLength, plainSize - kDBItemHeaderSize);
    EXPECT_EQ(std::vector<std::uint8_t>(
                  DBRecordBody(item) + item->bodyLength - kDBRandomTailSize, DBRecordBody(item) + item->bodyLength),
        tail);
    EXPECT_EQ(db.GetCustomFieldLabels(item, &length), nullptr);
    EXPECT_EQ(db.ClearCustomFieldLabels(item), 0);
    DisposeHandle(block);
}

TEST_F(DatabaseItemsTest, MalformedBodiesAnswerNoLabelsAndNoAttachment)
{
    dbimage::Image image;
    dbimage::Item shortBody = record(1, kNilUID, kNilUID);
    shortBody.strings = {"no terminator anywhere in the body strings"};
    shortBody.strings[0] += std::string(1, '\x01');
    image.items = {shortBody};
    // The single string's zero is the only one before the tail: strings 1 to 12 are missing.
    CTessarinDatabase& db = load(image);
    DBRecord* item = items(db)[0];
    std::uint16_t length = 5;
    EXPECT_EQ(db.GetCustomFieldLabels(item, &length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(db.GetattachmentTable(item), nullptr);
    EXPECT_EQ(db.ClearCustomFieldLabels(item), 0);
}

TEST_F(DatabaseItemsTest, ChecksumStartsFrom1259)
{
    const std::uint8_t data[] = {1, 2, 3};
    EXPECT_EQ(CTessarinDatabase::Checksum(data, 3), Crc16CalcBlock(data, 3, 1259));
    EXPECT_EQ(CTessarinDatabase::Checksum(data, 0), 1259);
}
