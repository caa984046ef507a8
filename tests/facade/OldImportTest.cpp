#include "DatabaseFacadeFixture.h"

#include "model/LocalizedNames.h"

#include <QDateTime>
#include <QtEndian>

#include <filesystem>

namespace {

using dbimage::ByteOrder;
using dbimage::Bytes;
using dbimage::Item;

constexpr std::uint8_t kOlderVersion = 5;
const char kTypeUIDText[] = "00000000000000A1";
const char kOtherTypeUIDText[] = "00000000000000A2";
const char kCategoryUIDText[] = "00000000000000C1";
const char kUnconvertedUIDText[] = "00000000000000EE";

// The reader of older items for the tests: it hands out the items at the offsets the test laid them at, so both
// passes get the same memory whatever the first pass did to it.
struct OffsetReader {
    std::vector<std::size_t> offsets;
    DatabaseStatus operator()(const std::uint8_t* image, std::size_t, std::uint16_t position, DBRecord** item) const
    {
        *item = nullptr;
        if (position >= offsets.size())
            return kDBVersionErr;
        *item = reinterpret_cast<DBRecord*>(const_cast<std::uint8_t*>(image) + offsets[position]);
        return kDBNoErr;
    }
};

Item olderType(const char* uid, const std::string& name, std::uint16_t mask, std::uint16_t icon)
{
    Item item;
    item.kind = kDBKindType;
    item.uid = uidBytes(uid);
    item.fieldMask = mask;
    item.iconNumber = icon;
    item.reserved = 0x1234;
    item.palmUID = 0x01020304;
    item.strings = {name, "L1", "L2", "L3", "L4", "L5", "L6"};
    return item;
}

Item olderCategory(const char* uid, const std::string& name)
{
    Item item;
    item.kind = kDBKindCategory;
    item.uid = uidBytes(uid);
    item.reserved = 0x0BCD;
    item.palmUID = 77;
    item.strings = {name};
    return item;
}

Item olderRecord(std::uint32_t number, const char* typeUID, std::vector<std::string> strings)
{
    Item item;
    item.kind = kDBKindRecord;
    item.recordNumber = number;
    item.typeUID = uidBytes(typeUID);
    item.categoryUID = uidBytes(kCategoryUIDText);
    item.iconNumber = 9;
    item.fieldMask = 0x05;
    item.palmUID = 4242;
    item.strings = std::move(strings);
    return item;
}

class OldImportTest : public DatabaseFacadeFixture {
protected:
    std::string oldPath() const { return homePath(QStringLiteral("old/Tessarin Database")).toStdString(); }

    // Writes a version-5 file holding the items (big-endian headers; bodies enciphered under the password when one
    // is given) and answers the reader of them.
    OffsetReader writeOlderFile(const std::vector<Item>& items, std::size_t cutAt = 0, const std::string& password = {},
        const std::string& iconFileName = {})
    {
        dbimage::Image image;
        image.version = kOlderVersion;
        image.reserved3 = 0xABCDEF01;
        image.iconFileName = iconFileName;
        // The import takes this AppInfo block over, check value included: a protected older file has the password
        // that the current database was given.
        image.password = password;
        Bytes bytes = dbimage::Build(image);
        bytes.resize(kDBFirstItemOffset);
        // The items as a big-endian file lays them out, after the same AppInfo block.
        dbimage::Image older = image;
        older.order = ByteOrder::Big;
        older.password.clear();
        older.items = items;
        const Bytes bigEndian = dbimage::Build(older);
        bytes.insert(bytes.end(), bigEndian.begin() + kDBFirstItemOffset, bigEndian.end());
        // Enciphered bodies as a protected file of this computer holds them.
        older.order = dbimage::HostOrder();
        older.password = password;
        const Bytes enciphered = dbimage::Build(older);
        OffsetReader reader;
        std::size_t offset = kDBFirstItemOffset;
        for (const Item& item : items) {
            reader.offsets.push_back(offset);
            const std::size_t body = offset + dbimage::HeaderSize(kOlderVersion);
            if (!password.empty())
                std::copy(enciphered.begin() + std::ptrdiff_t(body),
                    enciphered.begin() + std::ptrdiff_t(body + item.BodySize()), bytes.begin() + std::ptrdiff_t(body));
            offset = body + item.BodySize();
        }
        if (cutAt != 0)
            bytes.resize(cutAt);
        std::filesystem::create_directories(std::filesystem::path(oldPath()).parent_path());
        EXPECT_TRUE(dbimage::WriteFileBytes(oldPath(), bytes));
        return reader;
    }

    int import(const OffsetReader& reader)
    {
        return wrapper().importFromOldDB(QString::fromStdString(oldPath()), reader);
    }

    static QStringList names(const QVariantList& list)
    {
        QStringList found;
        for (const QVariant& entry : list)
            found.append(entry.toMap().value(kItemName).toString());
        return found;
    }
};

TEST_F(OldImportTest, ConvertsCategoriesTypesAndRecordsOfEveryKind)
{
    writeDatabase({dbimage::Record(7, {"mine"})});
    start();
    Item deleted = olderRecord(99, kTypeUIDText, {"deleted"});
    deleted.attributes = kDBAttrDeleted;
    Item deletedType = olderType(kOtherTypeUIDText, "Gone", 0, 1);
    deletedType.attributes = kDBAttrDeleted;
    const OffsetReader reader = writeOlderFile({
        olderCategory(kCategoryUIDText, "Home"),
        olderType(kTypeUIDText, "Bank", 0x0021, 12),
        deletedType,
        olderRecord(0, kTypeUIDText, {"f1", "f2", "f3", "f4", "f5", "f6", "the note", "", "", "", "", "", ""}),
        olderRecord(0x11223344, kUnconvertedUIDText,
            {"g1", "g2", "g3", "g4", "g5", "g6", "note", "C1", "C2", "C3", "C4", "C5", "C6"}),
        deleted,
    });
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_EQ(import(reader), 0);

    const QVariantList categories = Access::categories(wrapper());
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[0].toMap(), (QVariantMap{{kItemName, "Home"}, {kItemUID, kCategoryUIDText}}));
    EXPECT_EQ(categories[1].toMap().value(kItemUID).toString(), kUnfiledUIDText);

    const QVariantList types = Access::types(wrapper());
    ASSERT_EQ(names(types), (QStringList{"Bank", LocalizedNames::unfiled()}));
    const QVariantMap bank = types[0].toMap();
    EXPECT_EQ(bank.value(kItemUID).toString(), kTypeUIDText);
    EXPECT_FALSE(bank.contains(kOldRecordFields));
    EXPECT_FALSE(bank.contains(kOldRecordCRC));
    EXPECT_EQ(bank.value(kItemIconID).toInt(), 12);
    EXPECT_EQ(bank.value(fieldKey(0)).toMap(), (QVariantMap{{kFieldName, "L1"}, {kFieldMask, true}}));
    EXPECT_EQ(bank.value(fieldKey(5)).toMap().value(kFieldMask).toBool(), true);
    for (int i = 6; i < 9; ++i)
        EXPECT_EQ(bank.value(fieldKey(i)).toMap(), (QVariantMap{{kFieldName, fieldKey(i)}, {kFieldMask, false}}));
    EXPECT_EQ(bank.value(fieldKey(9)).toMap().value(kFieldName).toString(), kDateModLabel);

    const QVariantList items = Access::items(wrapper());
    ASSERT_EQ(items.size(), 2) << "the deleted record is skipped";
    const QVariantMap first = items[0].toMap();
    EXPECT_NE(first.value(kRecordUniqueID).toUInt(), 0u) << "number 0 gets a new one";
    EXPECT_EQ(first.value(kRecordType).toString(), "Bank");
    EXPECT_EQ(first.value(kRecordCategory).toString(), "Home");
    EXPECT_EQ(first.value(fieldKey(0)).toString(), "f1");
    EXPECT_EQ(first.value(fieldKey(5)).toString(), "f6");
    for (int i = 6; i < 9; ++i)
        EXPECT_EQ(first.value(fieldKey(i)).toString(), "");
    const QDateTime stamped =
        QDateTime::fromString(first.value(fieldKey(9)).toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_GE(QDateTime(stamped.date(), stamped.time(), Qt::UTC), before);
    EXPECT_EQ(first.value(kRecordNote).toString(), "the note");
    EXPECT_FALSE(first.contains(kRecordCustomFields)) << "a block of six empty labels is none";
    EXPECT_EQ(first.value(kItemUID).toString().size(), 16);

    const QVariantMap second = items[1].toMap();
    EXPECT_EQ(second.value(kRecordUniqueID).toUInt(), qFromBigEndian<std::uint32_t>(0x11223344u))
        << "the number is taken as it lies";
    EXPECT_EQ(second.value(kRecordType).toString(), "Bank") << "an unconverted type is named after the last one";
    const QVariantMap custom = second.value(kRecordCustomFields).toMap();
    EXPECT_EQ(custom.value(fieldKey(0)).toMap(), (QVariantMap{{kFieldName, "C1"}, {kFieldMask, true}}));
    EXPECT_EQ(custom.value(fieldKey(1)).toMap(), (QVariantMap{{kFieldName, "C2"}, {kFieldMask, false}}));
    EXPECT_EQ(custom.value(fieldKey(6)).toMap().value(kFieldName).toString(), LocalizedNames::fieldLabel(7));
    EXPECT_EQ(custom.value(fieldKey(9)).toMap().value(kFieldName).toString(), kDateModLabel);
    EXPECT_NE(second.value(kItemUID), first.value(kItemUID));

    // What was stored reads back so from the file, the old record gone.
    start();
    const QVariantList reread = Access::items(wrapper());
    ASSERT_EQ(reread.size(), 2);
    EXPECT_EQ(reread[1].toMap().value(kRecordCustomFields).toMap().value(fieldKey(2)).toMap().value(kFieldName), "C3");
    EXPECT_EQ(reread[0].toMap().value(kRecordNote).toString(), "the note");
    EXPECT_EQ(names(Access::categories(wrapper())).count("Home"), 1);
}

TEST_F(OldImportTest, RecordsWithoutAnyConvertedTypeHaveNoTypeName)
{
    start();
    const OffsetReader reader = writeOlderFile({olderRecord(5, kTypeUIDText, {"only"})});
    ASSERT_EQ(import(reader), 0);
    const QVariantList items = Access::items(wrapper());
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items[0].toMap().contains(kRecordType));
    EXPECT_FALSE(items[0].toMap().contains(kRecordCategory));
}

TEST_F(OldImportTest, TheRealReaderLeavesOnlyTheUnfiledEntriesAndTakesTheAppInfo)
{
    writeDatabase({dbimage::Record(7, {"mine"})});
    start();
    writeOlderFile({olderCategory(kCategoryUIDText, "Home")}, 0, {}, "Old Icons");
    const Bytes icons(100, 0x5A);
    ASSERT_TRUE(dbimage::WriteFileBytes(homePath(QStringLiteral("old/Old Icons.pdb")).toStdString(), icons));
    ASSERT_EQ(wrapper().importFromOldDB(QString::fromStdString(oldPath())), 0);
    const std::string folder = std::filesystem::path(databasePath().toStdString()).parent_path().string();
    EXPECT_EQ(dbimage::ReadFileBytes(folder + "/Old Icons.pdb"), icons);
    EXPECT_EQ(names(Access::categories(wrapper())), QStringList{LocalizedNames::unfiled()});
    EXPECT_EQ(names(Access::types(wrapper())), QStringList{LocalizedNames::unfiled()});
    EXPECT_TRUE(Access::items(wrapper()).isEmpty());
    const DBAppInfoRecord* info = Access::database(wrapper())->GetAppInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(+info->reserved3, 0xABCDEF01u);
}

TEST_F(OldImportTest, OnAProtectedDatabaseTheBodiesAreReadWithItsKey)
{
    const std::string password = "s3cret pass";
    dbimage::Image current;
    current.password = password;
    current.items = {dbimage::Record(7, {"mine"})};
    writeDatabase(current);
    ASSERT_TRUE(start().decryptWrapperWithPassword(QString::fromStdString(password)));
    const OffsetReader reader =
        writeOlderFile({olderCategory(kCategoryUIDText, "Home"),
                           olderRecord(5, kTypeUIDText, {"secret title", "", "", "", "", "", "n"})},
            0, password);
    ASSERT_EQ(import(reader), 0);
    const QVariantList items = Access::items(wrapper());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].toMap().value(fieldKey(0)).toString(), "secret title");
    EXPECT_EQ(items[0].toMap().value(kRecordNote).toString(), "n");

    start();
    ASSERT_TRUE(wrapper().decryptWrapperWithPassword(QString::fromStdString(password)));
    ASSERT_EQ(Access::items(wrapper()).size(), 1);
    EXPECT_EQ(Access::items(wrapper())[0].toMap().value(fieldKey(0)).toString(), "secret title");
}

TEST_F(OldImportTest, AnOlderFileThatIsNoVersion5DatabaseChangesNothing)
{
    writeDatabase({dbimage::Record(7, {"mine"})});
    start();
    const Bytes before = databaseBytes();
    const QVariantList items = Access::items(wrapper());
    const QVariantList categories = Access::categories(wrapper());

    dbimage::Image version6;
    version6.version = 6;
    const struct {
        const char* name;
        std::function<void()> write;
    } cases[] = {
        {"missing", [] {}},
        {"truncated", [&] { writeOlderFile({}, kDBFirstItemOffset - 1); }},
        {"version 6", [&] { ASSERT_TRUE(dbimage::WriteFileBytes(oldPath(), dbimage::Build(version6))); }},
        {"no database", [&] { ASSERT_TRUE(dbimage::WriteFileBytes(oldPath(), Bytes(200, 'x'))); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(oldPath());
        c.write();
        EXPECT_EQ(import(OffsetReader{}), 3) << c.name;
        EXPECT_EQ(databaseBytes(), before) << c.name;
        EXPECT_EQ(Access::items(wrapper()), items) << c.name;
        EXPECT_EQ(Access::categories(wrapper()), categories) << c.name;
    }
}

TEST_F(OldImportTest, MalformedOlderItemsGiveEmptyTextsAndStayInTheImage)
{
    start();
    Item shortBody = olderRecord(1, kTypeUIDText, {"only one"});
    Item unterminated = olderRecord(2, kTypeUIDText, {});
    unterminated.tail = {'a', 'b', 'c', 'd', 'e', 'f', 'g'};
    Item overlong = olderRecord(3, kTypeUIDText, {"x1", "x2"});
    overlong.bodyLengthOverride = 0xFFF0;
    const OffsetReader reader = writeOlderFile({shortBody, unterminated, overlong});
    ASSERT_EQ(import(reader), 0);
    const QVariantList items = Access::items(wrapper());
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].toMap().value(fieldKey(0)).toString(), "only one");
    EXPECT_EQ(items[0].toMap().value(fieldKey(3)).toString(), "");
    EXPECT_EQ(items[0].toMap().value(kRecordNote).toString(), "");
    EXPECT_EQ(items[1].toMap().value(fieldKey(0)).toString(), "abcdefg") << "a string without end ends at the body";
    EXPECT_EQ(items[1].toMap().value(fieldKey(1)).toString(), "");
    EXPECT_EQ(items[2].toMap().value(fieldKey(1)).toString(), "x2");
}

} // namespace
