#include "portable/CTessarinDatabase.h"

#include "DatabaseFolderFixture.h"
#include "portable/IconResource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using dbimage::Bytes;
using dbimage::Image;
using dbimage::Item;

namespace {

const dbimage::UIDBytes kTypeUID{0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
const dbimage::UIDBytes kCategoryUID{0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};
constexpr char kPassword[] = "old secret";
constexpr char kRecordDatePattern[] = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}";

const std::vector<std::string> kLabels{"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10"};

Image currentImage(std::vector<Item> items)
{
    Image image;
    image.items = std::move(items);
    return image;
}

Image olderImage(std::uint8_t version, std::vector<Item> items, const std::string& password = {})
{
    Image image;
    image.version = version;
    image.creationTime = 700000000;
    image.items = std::move(items);
    image.password = password;
    return image;
}

// A record of the version's body layout: version 6 has no attachment strings before its labels.
Item olderRecord(std::uint8_t version, std::uint32_t number, std::vector<std::string> fields,
    const std::vector<std::string>& labels = {})
{
    Item item;
    if (version == 6) {
        item = dbimage::Version6Record(number, std::move(fields), labels);
    } else {
        item = dbimage::Record(number, std::move(fields));
        item.strings.insert(item.strings.end(), labels.begin(), labels.end());
    }
    item.typeUID = kTypeUID;
    item.categoryUID = kCategoryUID;
    return item;
}

Item deleted(Item item)
{
    item.attributes = kDBAttrDeletedAndEdited;
    return item;
}

// The strings of a body before its random tail.
std::vector<std::string> splitBody(const char* body, std::size_t bodyLength)
{
    std::vector<std::string> strings;
    const std::size_t end = bodyLength - kDBRandomTailSize;
    for (std::size_t at = 0; at < end;) {
        const std::string s(body + at, strnlen(body + at, end - at));
        strings.push_back(s);
        at += s.size() + 1;
    }
    return strings;
}

std::vector<std::string> bodyStrings(CTessarinDatabase& db, DBRecord* item)
{
    const LockedRecord plain(db, item);
    return splitBody(plain.body(), item->bodyLength);
}

// The strings of the record with the number, deciphered.
std::vector<std::string> recordStrings(CTessarinDatabase& db, std::uint32_t number)
{
    DBRecord* item = nullptr;
    EXPECT_TRUE(db.GetRecordByID(number, &item)) << number;
    return item ? bodyStrings(db, item) : std::vector<std::string>{};
}

double now()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool isNil(const std::uint8_t* uid)
{
    return std::all_of(uid, uid + 8, [](std::uint8_t b) { return b == 0; });
}

bool sameUID(const std::uint8_t* uid, const dbimage::UIDBytes& expected)
{
    return std::equal(expected.begin(), expected.end(), uid);
}

} // namespace

class DatabaseUpgradeTest : public DatabaseFolderFixture {
protected:
    void TearDown() override
    {
        m_db.reset();
        DatabaseFolderFixture::TearDown();
    }

    // Counts the replacements of the database file from now on.
    void countReplacements()
    {
        DBFileSetFaultHookForTesting([this](DBFileStep step, const std::string&) {
            if (step == DBFileStep::Exchange || step == DBFileStep::Rename)
                ++m_replacements;
            return 0;
        });
    }

    CTessarinDatabase& load(OSErr expected = kDBNoErr)
    {
        m_db = std::make_unique<CTessarinDatabase>(dbPath());
        EXPECT_EQ(m_db->LoadDatabase(true), expected);
        return *m_db;
    }

    void close() { m_db.reset(); }

    std::unique_ptr<CTessarinDatabase> m_db;
    int m_replacements = 0;
};

// Every older layout: the header fields move to their current places, deleted items are dropped, and the file is
// written back once in the current format.
class UpgradeLayoutTest : public DatabaseUpgradeTest, public ::testing::WithParamInterface<std::uint8_t> { };

TEST_P(UpgradeLayoutTest, HeaderFieldsMoveAndTheFileIsWrittenOnce)
{
    const std::uint8_t version = GetParam();
    Item type = dbimage::Type("Web", {"User", "Password"});
    type.uid = kTypeUID;
    type.iconNumber = 7;
    type.fieldMask = 0x0005;
    type.reserved = 0x1234;
    type.palmUID = 0x0A0B0C0D;
    Item category = dbimage::Category("Home");
    category.uid = kCategoryUID;
    category.reserved = 0x2345;
    Item record = olderRecord(version, 42, {"user", "pass"});
    record.attributes = kDBAttrFavourite | kDBAttrEdited;
    record.palmUID = 0x01020304;
    record.reserved = 0x3456;
    record.iconNumber = 9;
    record.fieldMask = 0x0003;
    Item strange = deleted(olderRecord(version, 43, {"gone"}));
    strange.kind = kDBKindLocalOnlyRecord; // a deleted item of any kind is dropped
    writeDatabase(olderImage(version, {type, deleted(olderRecord(version, 41, {"old"})), category, strange, record}));

    countReplacements();
    const double before = now();
    CTessarinDatabase& db = load();
    const double after = now();
    EXPECT_EQ(m_replacements, 1);
    EXPECT_EQ(db.GetAppInfo()->version, kDBCurrentVersion);
    EXPECT_EQ(db.PendingUpgradeVersion(), 0);
    EXPECT_FALSE(db.NeedsSaving());

    const std::vector<DBRecord*> upgraded = items(db);
    ASSERT_EQ(upgraded.size(), 3u);
    const bool stamped = version > 6;
    for (const DBRecord* item : upgraded) {
        EXPECT_EQ(+item->cloudSync, stamped ? 1 : 0);
        if (stamped) {
            EXPECT_GE(+item->timestamp, before - 1);
            EXPECT_LE(+item->timestamp, after + 1);
        } else {
            EXPECT_EQ(+item->timestamp, 0);
        }
        EXPECT_EQ(+item->ReserveFlagFirst, 0);
        EXPECT_EQ(+item->ReserveFlagSecond, 0);
        EXPECT_EQ(+item->ReserveFlagThird, 0u);
    }

    const DBRecord* t = upgraded[0];
    EXPECT_EQ(+t->kind, kDBKindType);
    EXPECT_TRUE(sameUID(t->uid, kTypeUID));
    EXPECT_EQ(+t->type.iconNumber, 7);
    EXPECT_EQ(+t->type.fieldMask, 0x0005);
    EXPECT_EQ(+t->reserved, 0x1234);
    EXPECT_EQ(+t->palmUID, 0x0A0B0C0Du);
    std::vector<std::string> typeStrings{"Web", "User", "Password"};
    typeStrings.resize(kDBEmptyBodyStringCount);
    EXPECT_EQ(bodyStrings(db, upgraded[0]), typeStrings);

    const DBRecord* c = upgraded[1];
    EXPECT_EQ(+c->kind, kDBKindCategory);
    EXPECT_TRUE(sameUID(c->uid, kCategoryUID));
    EXPECT_EQ(+c->reserved, 0x2345);
    EXPECT_EQ(bodyStrings(db, upgraded[1])[0], "Home");

    const DBRecord* r = upgraded[2];
    EXPECT_EQ(+r->kind, kDBKindRecord);
    EXPECT_EQ(+r->recordNumber, 42u);
    EXPECT_EQ(+r->attributes, kDBAttrFavourite | kDBAttrEdited);
    EXPECT_EQ(+r->palmUID, 0x01020304u);
    EXPECT_EQ(+r->reserved, 0x3456);
    EXPECT_TRUE(isNil(r->uid));
    EXPECT_TRUE(sameUID(r->record.typeUID, kTypeUID));
    EXPECT_TRUE(sameUID(r->record.categoryUID, kCategoryUID));
    EXPECT_EQ(+r->record.iconNumber, 9);
    EXPECT_EQ(+r->record.fieldMask, 0x0003);
    EXPECT_EQ(+r->record.viewCounter, 0);

    // The file holds exactly what the table holds, and loading it again upgrades nothing.
    const Bytes written = databaseBytes();
    EXPECT_EQ(written.size(), db.CalcFileSize(false));
    EXPECT_EQ(written[0], kDBMarker);
    EXPECT_EQ(written[kDBMarkerSize], kDBCurrentVersion);
    close();
    m_replacements = 0;
    CTessarinDatabase& again = load();
    EXPECT_EQ(items(again).size(), 3u);
    close();
    EXPECT_EQ(m_replacements, 0);
    EXPECT_EQ(databaseBytes(), written);
}

INSTANTIATE_TEST_SUITE_P(Versions, UpgradeLayoutTest, ::testing::Values(6, 7, 8, 9),
    [](const ::testing::TestParamInfo<std::uint8_t>& testCase) { return "Version" + std::to_string(testCase.param); });

TEST_F(DatabaseUpgradeTest, Version9ThreeLiveRecordsAndOneDeletedBecomeThreeItemsToSync)
{
    writeDatabase(olderImage(9,
        {olderRecord(9, 1, {"a"}), deleted(olderRecord(9, 2, {"b"})), olderRecord(9, 3, {"c"}),
            olderRecord(9, 4, {"d"})}));
    countReplacements();
    CTessarinDatabase& db = load();
    EXPECT_EQ(m_replacements, 1);
    const std::vector<DBRecord*> upgraded = items(db);
    ASSERT_EQ(upgraded.size(), 3u);
    for (const DBRecord* item : upgraded)
        EXPECT_EQ(+item->cloudSync, 1);
    EXPECT_EQ(recordStrings(db, 4)[0], "d");
    DBRecord* gone = nullptr;
    EXPECT_FALSE(db.GetRecordByID(2, &gone));
    close();

    const Bytes written = databaseBytes();
    m_replacements = 0;
    EXPECT_EQ(items(load()).size(), 3u);
    close();
    EXPECT_EQ(m_replacements, 0);
    EXPECT_EQ(databaseBytes(), written);
}

// An older file whose items are all gone is still written in the current format.
TEST_F(DatabaseUpgradeTest, OlderFileWithoutLiveItemsIsWrittenAsAnEmptyCurrentFile)
{
    writeDatabase(olderImage(7, {deleted(olderRecord(7, 1, {"gone"}))}));
    countReplacements();
    CTessarinDatabase& db = load();
    EXPECT_EQ(m_replacements, 1);
    EXPECT_EQ(db.GetRecordCount(), 0);
    EXPECT_EQ(databaseBytes().size(), kDBFirstItemOffset);
}

TEST_F(DatabaseUpgradeTest, AppInfoBlockKeepsItsValuesButTheSecondReserve)
{
    Image image = olderImage(8, {olderRecord(8, 1, {"a"})});
    image.marker = kDBMarkerOlder;
    image.reserved1 = 0x51;
    image.reserved2 = 0x5253;
    image.reserved3 = 0x54555657;
    image.iconFileName = "Old Icons";
    writeDatabase(image);
    load();
    close();

    const Bytes file = databaseBytes();
    std::uint16_t marker = 0;
    std::memcpy(&marker, file.data(), 2);
    EXPECT_EQ(marker, kDBMarker);
    DBAppInfoRecord block{};
    std::memcpy(&block, file.data() + kDBMarkerSize, kDBAppInfoSize);
    EXPECT_EQ(+block.version, kDBCurrentVersion);
    EXPECT_EQ(+block.reserved1, 0x51);
    EXPECT_EQ(+block.reserved2, 0);
    EXPECT_EQ(+block.reserved3, 0x54555657u);
    EXPECT_EQ(+block.creationTime, 700000000u);
    EXPECT_STREQ(block.iconFileName, "Old Icons");
    EXPECT_TRUE(CTessarinDatabase::MemIsZero(block.checkValue, kDBCheckValueSize));
}

// Version-6 records of a file in clear get their attachment strings and their date at once.
struct DateCase {
    const char* name;
    std::string stored;
    std::string expectedPattern;
};

class Version6DateTest : public DatabaseUpgradeTest, public ::testing::WithParamInterface<DateCase> { };

TEST_P(Version6DateTest, UnprotectedRecordIsConvertedAtLoad)
{
    const DateCase& c = GetParam();
    std::vector<std::string> fields{"user", "pw", "", "", "", "", "", "", "", c.stored, "a note"};
    writeDatabase(olderImage(6, {olderRecord(6, 1, fields, kLabels), olderRecord(6, 2, fields)}));
    CTessarinDatabase& db = load();
    EXPECT_EQ(db.PendingUpgradeVersion(), 0);

    for (const std::uint32_t number : {1u, 2u}) {
        SCOPED_TRACE(number);
        const std::vector<std::string> strings = recordStrings(db, number);
        ASSERT_GE(strings.size(), 13u);
        EXPECT_TRUE(std::regex_match(strings[9], std::regex(c.expectedPattern))) << strings[9];
        std::vector<std::string> labels = number == 1 ? kLabels : std::vector<std::string>{};
        fields[9] = strings[9];
        std::vector<std::string> expected = fields;
        expected.insert(expected.end(), {"", ""});
        expected.insert(expected.end(), labels.begin(), labels.end());
        EXPECT_EQ(strings, expected);
        DBRecord* item = nullptr;
        ASSERT_TRUE(db.GetRecordByID(number, &item));
        std::uint16_t length = 0;
        EXPECT_EQ(db.GetCustomFieldLabels(item, &length) != nullptr, number == 1);
        EXPECT_EQ(db.GetattachmentTable(item)[0], '\0');
    }
}

INSTANTIATE_TEST_SUITE_P(Dates, Version6DateTest,
    ::testing::Values(DateCase{"MediumStyle", "March 05,2004", "2004-03-05 00:00:00 [+-][0-9]{4}"},
        DateCase{"Empty", "", kRecordDatePattern}, DateCase{"Unreadable", "xyz", kRecordDatePattern}),
    [](const ::testing::TestParamInfo<DateCase>& testCase) { return std::string(testCase.param.name); });

// A protected version-6 file keeps its bodies until its password is first accepted, with or without keeping the
// key; then its records are converted and saved with the file's key.
class Version6ProtectedTest : public DatabaseUpgradeTest, public ::testing::WithParamInterface<bool> { };

TEST_P(Version6ProtectedTest, RecordsConvertAfterTheFirstAcceptedPassword)
{
    const bool keep = GetParam();
    const std::vector<std::string> fields{"user", "pw", "", "", "", "", "", "", "", "March 05,2004", "note"};
    Image image = olderImage(6, {dbimage::Category("Home"), olderRecord(6, 1, fields, kLabels)}, kPassword);
    writeDatabase(image);
    Bytes enciphered = dbimage::BuildItem(image.items[1], dbimage::HostOrder(), 6);
    enciphered.erase(enciphered.begin(), enciphered.begin() + 34);
    dbimage::CipherBody(enciphered.data(), enciphered.size(), kPassword, true);

    const Bytes original = databaseBytes();
    {
        CTessarinDatabase& db = load();
        EXPECT_EQ(db.PendingUpgradeVersion(), 6);
        DBRecord* record = nullptr;
        ASSERT_TRUE(db.GetRecordByID(1, &record));
        EXPECT_EQ(Bytes(DBRecordBody(record), DBRecordBody(record) + record->bodyLength), enciphered);
        // Held back: the bodies still have the older layout.
        EXPECT_EQ(db.SaveDatabase(), kDBNoErr);
        EXPECT_EQ(databaseBytes(), original);

        EXPECT_FALSE(db.CheckPassword("wrong", keep));
        EXPECT_EQ(db.PendingUpgradeVersion(), 6);
        EXPECT_EQ(databaseBytes(), original);

        EXPECT_TRUE(db.CheckPassword(kPassword, keep));
        EXPECT_EQ(db.PendingUpgradeVersion(), 0);
        // Converted and written at once.
        EXPECT_FALSE(db.NeedsSaving());
        EXPECT_EQ(databaseBytes()[kDBMarkerSize], kDBCurrentVersion);
        close();
    }

    CTessarinDatabase& db = load();
    EXPECT_EQ(db.PendingUpgradeVersion(), 0);
    ASSERT_TRUE(db.CheckPassword(kPassword, true));
    EXPECT_FALSE(db.NeedsSaving());
    std::vector<std::string> expected = fields;
    expected[9] = recordStrings(db, 1)[9];
    EXPECT_TRUE(std::regex_match(expected[9], std::regex("2004-03-05 00:00:00 [+-][0-9]{4}"))) << expected[9];
    expected.insert(expected.end(), {"", ""});
    expected.insert(expected.end(), kLabels.begin(), kLabels.end());
    EXPECT_EQ(recordStrings(db, 1), expected);
    DBRecord* category = nullptr;
    ASSERT_TRUE(db.GetCategoryByName("Home", &category));
}

// Ending a session before the password is known must not leave version-6 bodies recorded as current ones.
TEST_F(DatabaseUpgradeTest, ProtectedVersion6FileIsNotWrittenBeforeItsPassword)
{
    const std::vector<std::string> fields{"user", "pw", "", "", "", "", "", "", "", "March 05,2004", "note"};
    writeDatabase(olderImage(6, {olderRecord(6, 1, fields, kLabels)}, kPassword));
    const Bytes original = databaseBytes();

    load();
    close(); // the destructor saves
    EXPECT_EQ(databaseBytes(), original);
    EXPECT_EQ(entries(), std::set<std::string>{kDBFileName});

    CTessarinDatabase& db = load();
    EXPECT_EQ(db.PendingUpgradeVersion(), 6);
    ASSERT_TRUE(db.CheckPassword(kPassword, true));
    close();
    CTessarinDatabase& again = load();
    ASSERT_TRUE(again.CheckPassword(kPassword, true));
    EXPECT_EQ(recordStrings(again, 1)[13], kLabels[0]);
}

INSTANTIATE_TEST_SUITE_P(Keep, Version6ProtectedTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& testCase) { return testCase.param ? "Kept" : "NotKept"; });

// Later versions already hold the attachment strings: their bodies stay as they are, protected or not.
class LaterVersionBodyTest : public DatabaseUpgradeTest,
                             public ::testing::WithParamInterface<std::tuple<std::uint8_t, bool>> { };

TEST_P(LaterVersionBodyTest, BodiesKeepTheirAttachmentStringsInPlace)
{
    const auto [version, protectedFile] = GetParam();
    std::vector<std::string> fields{
        "user", "pw", "", "", "", "", "", "", "", "March 05,2004", "note", "0000ABCD.tfa", "pass key"};
    const std::string password = protectedFile ? kPassword : "";
    writeDatabase(olderImage(version, {olderRecord(version, 1, fields, kLabels)}, password));

    CTessarinDatabase& db = load();
    if (protectedFile) {
        EXPECT_EQ(db.PendingUpgradeVersion(), version);
        ASSERT_TRUE(db.CheckPassword(kPassword, true));
    }
    EXPECT_EQ(db.PendingUpgradeVersion(), 0);
    EXPECT_FALSE(db.NeedsSaving());
    std::vector<std::string> expected = fields;
    expected.insert(expected.end(), kLabels.begin(), kLabels.end());
    EXPECT_EQ(recordStrings(db, 1), expected);
    DBRecord* item = nullptr;
    ASSERT_TRUE(db.GetRecordByID(1, &item));
    const LockedRecord plain(db, item);
    EXPECT_STREQ(db.GetattachmentTable(item), "0000ABCD.tfa");
}

INSTANTIATE_TEST_SUITE_P(Versions, LaterVersionBodyTest,
    ::testing::Combine(::testing::Values(7, 8, 9), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<std::uint8_t, bool>>& testCase) {
        return "Version" + std::to_string(std::get<0>(testCase.param))
            + (std::get<1>(testCase.param) ? "Protected" : "Unprotected");
    });

// A refused or failed upgrade never writes: the older file stays byte for byte, and the status reaches the caller.
// A protected file loads and fails only when its password lets the bodies be converted.
struct RefusedFile {
    const char* name;
    std::function<Bytes()> bytes;
    OSErr expected;
    const char* password = nullptr;
};

class RefusedUpgradeTest : public DatabaseUpgradeTest, public ::testing::WithParamInterface<RefusedFile> { };

TEST_P(RefusedUpgradeTest, FileStaysByteIdentical)
{
    const RefusedFile& c = GetParam();
    const Bytes original = c.bytes();
    ASSERT_TRUE(dbimage::WriteFileBytes(dbPath(), original));
    countReplacements();
    {
        CTessarinDatabase& db = load(c.password ? kDBNoErr : c.expected);
        if (c.password) {
            EXPECT_TRUE(db.CheckPassword(c.password, true));
        }
        EXPECT_EQ(db.LoadStatus(), c.expected);
        EXPECT_EQ(db.PendingUpgradeVersion(), 0);
        db.SetSaveForSmartType(true);
        EXPECT_EQ(db.SaveDatabase(), c.expected);
        close();
    }
    EXPECT_EQ(m_replacements, 0);
    EXPECT_EQ(databaseBytes(), original);
    EXPECT_EQ(entries(), std::set<std::string>{kDBFileName});
}

namespace {

Bytes olderBytes(std::uint8_t version, const std::function<void(Image&)>& change = {})
{
    Image image = olderImage(version, {olderRecord(version, 1, {"a"}), olderRecord(version, 2, {"b"})}, kPassword);
    if (change)
        change(image);
    return Build(image);
}

Bytes cut(Bytes bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Table, RefusedUpgradeTest,
    ::testing::Values(
        RefusedFile{"MarkerOne", [] { return olderBytes(9, [](Image& i) { i.marker = 1; }); }, kDBVersionErr},
        RefusedFile{"Version5", [] { return olderBytes(5); }, kDBVersionErr},
        RefusedFile{"Version4", [] { return olderBytes(4); }, kDBVersionErr},
        RefusedFile{"Version11", [] { return olderBytes(11); }, kDBVersionErr},
        RefusedFile{"OppositeOrderVersion9",
            [] { return olderBytes(9, [](Image& i) { i.order = dbimage::OppositeOrder(); }); }, kDBVersionErr},
        RefusedFile{"HeaderCutShort", [] { return cut(olderBytes(9), 20 + 7 + 30); }, kDBChainErr},
        RefusedFile{"BodyPastTheEnd", [] { return cut(olderBytes(7), 3); }, kDBChainErr},
        RefusedFile{"BodyLengthPastTheEnd",
            [] { return olderBytes(8, [](Image& i) { i.items[1].bodyLengthOverride = 0xFFFF; }); }, kDBChainErr},
        RefusedFile{"TrailingBytes",
            [] {
                Bytes b = olderBytes(6);
                b.insert(b.end(), 5, 0);
                return b;
            },
            kDBChainErr},
        RefusedFile{"UnknownLiveKind",
            [] { return olderBytes(9, [](Image& i) { i.items[0].kind = kDBKindLocalOnlyRecord; }); }, kDBChainErr},
        RefusedFile{"Version6BodyWithoutItsNote",
            [] {
                return olderBytes(6, [](Image& i) {
                    i.password.clear();
                    i.items[1].strings.resize(5);
                });
            },
            kDBChainErr},
        RefusedFile{"ProtectedVersion6BodyWithoutItsNote",
            [] { return olderBytes(6, [](Image& i) { i.items[1].strings.resize(5); }); }, kDBChainErr, kPassword}),
    [](const ::testing::TestParamInfo<RefusedFile>& testCase) { return std::string(testCase.param.name); });

TEST_F(DatabaseUpgradeTest, FailedWriteBackLeavesTheOlderFileAndReportsTheFailure)
{
    writeDatabase(olderImage(9, {olderRecord(9, 1, {"a"})}));
    const Bytes original = databaseBytes();
    DBFileSetFaultHookForTesting(
        [](DBFileStep step, const std::string&) { return step == DBFileStep::Sync ? EIO : 0; });
    load(kFileIOErr);
    DBFileSetFaultHookForTesting({});
    close();
    EXPECT_EQ(databaseBytes(), original);
    EXPECT_EQ(entries(), std::set<std::string>{kDBFileName});
}

// Another file's image never replaces this database: only the image being loaded is upgraded.
TEST_F(DatabaseUpgradeTest, AnotherImageIsNeverUpgradedIntoThisDatabase)
{
    writeDatabase(currentImage({dbimage::Record(7, {"mine"})}));
    CTessarinDatabase& db = load();
    const Bytes before = databaseBytes();
    for (const std::uint8_t version : std::initializer_list<std::uint8_t>{6, 9}) {
        const Bytes other = Build(olderImage(version, {olderRecord(version, 1, {"theirs"})}));
        EXPECT_EQ(db.AutoUpgradeDB(other.data(), other.size()), kDBVersionErr);
    }
    const Bytes current = Build(Image{});
    EXPECT_EQ(db.AutoUpgradeDB(current.data(), current.size()), kDBNoErr);
    const Bytes shortImage(kDBFirstItemOffset - 1, 0);
    EXPECT_EQ(db.AutoUpgradeDB(shortImage.data(), shortImage.size()), kDBChainErr);
    EXPECT_EQ(db.AutoUpgradeDB(nullptr, 0), kDBChainErr);
    EXPECT_EQ(db.GetAppInfo()->version, kDBCurrentVersion);
    ASSERT_EQ(items(db).size(), 1u);
    EXPECT_EQ(recordStrings(db, 7)[0], "mine");
    EXPECT_FALSE(db.NeedsSaving());
    close();
    EXPECT_EQ(databaseBytes(), before);
}

// The import of a version-5 database.
namespace {

// A resource database holding one icon bitmap.
Bytes upgradeIconFile()
{
    Bytes bytes(78, 0);
    const auto put = [&bytes](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
    };
    std::memcpy(bytes.data(), "Icons", 5);
    put(32, 0x0001, 2); // resource database
    put(34, 3, 2);
    put(60, 0x626D7073, 4); // 'bmps'
    put(64, 0x54446164, 4); // 'TDad'
    put(76, 1, 2);
    const Bytes data{'b', 'i', 't', 's'};
    bytes.resize(78 + 10 + 2);
    put(78, 0x54626D70, 4); // 'Tbmp'
    put(82, 1000, 2);
    put(84, static_cast<std::uint32_t>(bytes.size()), 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

Image version5Image(const std::string& iconFileName)
{
    Image image;
    image.version = 5;
    image.reserved1 = 7;
    image.reserved2 = 0x0909;
    image.reserved3 = 0xABCDEF01;
    image.creationTime = 123456;
    image.iconFileName = iconFileName;
    image.password = kPassword;
    image.items = {dbimage::Record(1, {"not read"})};
    return image;
}

} // namespace

class OldFileImportTest : public DatabaseUpgradeTest {
protected:
    void SetUp() override
    {
        DatabaseUpgradeTest::SetUp();
        std::filesystem::create_directory(oldFolder());
    }

    std::string oldFolder() const { return path("old"); }
    std::string oldPath() const { return oldFolder() + "/Tessarin Database"; }

    Bytes writeOld(const Image& image)
    {
        const Bytes bytes = Build(image);
        EXPECT_TRUE(dbimage::WriteFileBytes(oldPath(), bytes));
        return bytes;
    }
};

TEST_F(OldFileImportTest, TheImportTakesTheAppInfoAndTheIconFileAndNoItem)
{
    writeDatabase(currentImage({dbimage::Record(7, {"mine"})}));
    const Bytes old = writeOld(version5Image("Old Icons"));
    ASSERT_TRUE(dbimage::WriteFileBytes(oldFolder() + "/Old Icons.pdb", upgradeIconFile()));

    CTessarinDatabase& db = load();
    db.ResetDatabase();
    ASSERT_EQ(db.Save(), kDBNoErr);

    UniqueHandle image;
    std::size_t size = 0;
    ASSERT_EQ(CTessarinDatabase::OpenOldFile(oldPath(), &image, &size), kDBNoErr);
    ASSERT_EQ(size, old.size());
    const LockedHandle locked(image.get());
    const auto* bytes = locked.as<const std::uint8_t>();
    EXPECT_EQ(Bytes(bytes, bytes + size), old);

    EXPECT_EQ(db.AutoUpgradeDB(bytes, size), kDBVersionErr);
    EXPECT_EQ(db.UpgradeAppInfo5To6(bytes, size), kDBNoErr);
    EXPECT_EQ(db.UpgradeIconDtabase(oldPath()), kDBNoErr);
    DBRecord* oldItem = reinterpret_cast<DBRecord*>(1);
    EXPECT_NE(db.UpgradeRecords5To6(bytes, size, 0, &oldItem), kDBNoErr);
    EXPECT_EQ(oldItem, nullptr);
    EXPECT_EQ(db.Save(), kDBNoErr);
    close();

    const Bytes file = databaseBytes();
    ASSERT_EQ(file.size(), kDBFirstItemOffset);
    DBAppInfoRecord block{};
    std::memcpy(&block, file.data() + kDBMarkerSize, kDBAppInfoSize);
    EXPECT_EQ(file[0], kDBMarker);
    EXPECT_EQ(+block.version, kDBCurrentVersion);
    EXPECT_EQ(+block.reserved1, 7);
    EXPECT_EQ(+block.reserved2, 0);
    EXPECT_EQ(+block.reserved3, 0xABCDEF01u);
    EXPECT_EQ(+block.creationTime, 123456u);
    EXPECT_STREQ(block.iconFileName, "Old Icons");
    EXPECT_EQ(Bytes(block.checkValue, block.checkValue + kDBCheckValueSize),
        Bytes(old.begin() + 2 + 44, old.begin() + 2 + 84));
    EXPECT_EQ(dbimage::ReadFileBytes(path("Old Icons.pdb")), upgradeIconFile());

    CTessarinDatabase& again = load();
    EXPECT_EQ(again.GetRecordCount(), 0);
    EXPECT_TRUE(again.CheckPassword(kPassword, true));
    ASSERT_NE(again.GetExternalIcons(), nullptr);
    EXPECT_EQ(again.GetExternalIcons()->GetCount(), 1u);
}

TEST_F(OldFileImportTest, OpenOldFileOfAMissingFileIsNotFound)
{
    // A block held before is released, not left behind or handed back.
    UniqueHandle image(NewHandle(4));
    const MemHandle before = image.get();
    std::size_t size = 5;
    EXPECT_EQ(CTessarinDatabase::OpenOldFile(oldPath(), &image, &size), kDBFileNotFoundErr);
    EXPECT_FALSE(image);
    EXPECT_EQ(GetHandleSize(before), 0u);
    EXPECT_EQ(size, 0u);
}

// Any image but a version-5 one, or one too short for its AppInfo block, leaves this database as it was.
TEST_F(OldFileImportTest, UpgradeAppInfo5To6RefusesEveryOtherImage)
{
    CTessarinDatabase& db = load();
    const DBAppInfoRecord before = *db.GetAppInfo();
    const Bytes version5 = Build(version5Image(""));
    const std::vector<std::pair<Bytes, OSErr>> cases{
        {Build(olderImage(6, {})), kDBVersionErr},
        {Build(olderImage(9, {})), kDBVersionErr},
        {Build(Image{}), kDBVersionErr},
        {Build(olderImage(4, {})), kDBVersionErr},
        {olderBytes(5, [](Image& i) { i.marker = 1; }), kDBVersionErr},
        {Bytes(version5.begin(), version5.begin() + kDBFirstItemOffset - 1), kDBChainErr},
    };
    for (const auto& [image, expected] : cases) {
        EXPECT_EQ(db.UpgradeAppInfo5To6(image.data(), image.size()), expected);
        EXPECT_EQ(std::memcmp(db.GetAppInfo(), &before, kDBAppInfoSize), 0);
    }
    EXPECT_EQ(db.UpgradeAppInfo5To6(nullptr, 0), kDBChainErr);
    EXPECT_FALSE(db.NeedsSaving());
}

struct IconCase {
    const char* name;
    std::string iconFileName;
    bool iconFileExists;
    OSErr expected;
};

class UpgradeIconTest : public OldFileImportTest, public ::testing::WithParamInterface<IconCase> { };

TEST_P(UpgradeIconTest, CopiesOnlyAPlainlyNamedExistingFile)
{
    const IconCase& c = GetParam();
    const Bytes old = writeOld(version5Image(c.iconFileName));
    if (c.iconFileExists) {
        ASSERT_TRUE(dbimage::WriteFileBytes(oldFolder() + "/" + c.iconFileName + ".pdb", upgradeIconFile()));
        // An icon file of that name in the database's folder is replaced.
        ASSERT_TRUE(dbimage::WriteFileBytes(path(c.iconFileName + ".pdb"), Bytes{1, 2, 3}));
    }
    CTessarinDatabase& db = load();
    ASSERT_EQ(db.UpgradeAppInfo5To6(old.data(), old.size()), kDBNoErr);
    EXPECT_EQ(db.UpgradeIconDtabase(oldPath()), c.expected);
    if (c.iconFileExists) {
        EXPECT_EQ(dbimage::ReadFileBytes(path(c.iconFileName + ".pdb")), upgradeIconFile());
        ASSERT_NE(db.GetExternalIcons(), nullptr);
        EXPECT_EQ(db.GetExternalIcons()->GetCount(), 1u);
    }
    std::set<std::string> expected{kDBFileName, "old"};
    if (c.iconFileExists)
        expected.insert(c.iconFileName + ".pdb");
    EXPECT_EQ(entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, UpgradeIconTest,
    ::testing::Values(IconCase{"BareName", "Icons", true, kDBNoErr},
        IconCase{"NameWithBlanks", "My Old Icons", true, kDBNoErr}, IconCase{"NoName", "", false, kDBNoErr},
        IconCase{"MissingIconFile", "Icons", false, kDBFileNotFoundErr},
        IconCase{"NameWithAFolder", "../Icons", false, kFileBadNameErr},
        IconCase{"ParentFolder", "..", false, kFileBadNameErr},
        IconCase{"NameFillingTheField", std::string(kDBIconFileNameSize, 'x'), false, kFileBadNameErr}),
    [](const ::testing::TestParamInfo<IconCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(OldFileImportTest, UpgradeIconDtabaseWithoutTheDatabaseFolderIsNotFound)
{
    const Bytes old = writeOld(version5Image("Icons"));
    ASSERT_TRUE(dbimage::WriteFileBytes(oldFolder() + "/Icons.pdb", upgradeIconFile()));
    CTessarinDatabase db(path("missing/") + kDBFileName);
    ASSERT_EQ(db.UpgradeAppInfo5To6(old.data(), old.size()), kDBNoErr);
    EXPECT_EQ(db.UpgradeIconDtabase(oldPath()), kDBFileNotFoundErr);
}

TEST_F(OldFileImportTest, OldRecordCustomFieldLabelsRunFromString7ToTheTail)
{
    Item withLabels = dbimage::Record(1, {"1", "2", "3", "4", "5", "6", "note", "A", "BB", "", "C", "", ""});
    withLabels.strings.resize(13);
    Bytes bytes = dbimage::BuildItem(withLabels, dbimage::HostOrder());
    auto* item = reinterpret_cast<DBRecord*>(bytes.data());
    std::uint16_t length = 0;
    const char* labels = CTessarinDatabase::GetOldRecordCustomFieldLabels(item, &length);
    ASSERT_NE(labels, nullptr);
    EXPECT_STREQ(labels, "A");
    EXPECT_EQ(length, 2 + 3 + 1 + 2 + 1 + 1);

    // Seven strings only: no labels.
    Item plain = dbimage::Record(2, {"1", "2", "3", "4", "5", "6", "note"});
    plain.strings.resize(7);
    Bytes plainBytes = dbimage::BuildItem(plain, dbimage::HostOrder());
    EXPECT_EQ(CTessarinDatabase::GetOldRecordCustomFieldLabels(reinterpret_cast<DBRecord*>(plainBytes.data()), &length),
        nullptr);
    EXPECT_EQ(length, 0);

    // A last label that runs into the random tail is no label block.
    bytes[bytes.size() - kDBRandomTailSize - 1] = 'x';
    EXPECT_EQ(CTessarinDatabase::GetOldRecordCustomFieldLabels(item, &length), nullptr);
    EXPECT_EQ(length, 0);
}
