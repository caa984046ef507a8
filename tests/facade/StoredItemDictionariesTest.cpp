#include "DatabaseFacadeFixture.h"

#include "facade/StoredItemDictionaries.h"
#include "model/LocalizedNames.h"
#include "portable/StringTable.h"

#include <QByteArray>

#include <algorithm>

#include <string>

namespace {

using dbimage::Category;
using dbimage::Item;
using dbimage::Record;
using dbimage::Type;

const char* const kDictionaryLoginUID = "00000000000000B2";
const QStringList kLoginLabels{"User", "Password", "URL", "Email", "PIN", "Note 6", "Note 7", "Note 8", "Note 9"};

Item dictionaryLogin()
{
    std::vector<std::string> labels;
    for (const QString& label : kLoginLabels)
        labels.push_back(label.toStdString());
    Item item = Type("Login", labels);
    item.uid = uidBytes(kDictionaryLoginUID);
    item.fieldMask = 0x201;
    item.iconNumber = 7;
    item.timestamp = 1000.5;
    item.cloudSync = 1;
    item.reserveFirst = 2;
    item.reserveSecond = 3;
    item.reserveThird = 4;
    return item;
}

Item dictionaryRecord(std::uint32_t number, std::vector<std::string> strings, const char* typeUID = kDictionaryLoginUID)
{
    Item item = Record(number, std::move(strings));
    item.typeUID = uidBytes(typeUID);
    item.uid[7] = static_cast<std::uint8_t>(number);
    return item;
}

// The login type's labels as "CustomFields", with field `changed` relabelled and the mask bits given.
QVariantMap loginFields(int changed = -1, const QString& label = QString(), std::uint16_t mask = 0)
{
    QVariantMap fields;
    for (int j = 0; j < kFieldCount; ++j) {
        const QString typeLabel = j < kLoginLabels.size() ? kLoginLabels.at(j) : QStringLiteral("Date Mod");
        fields.insert(fieldKey(j),
            QVariantMap{{kFieldName, j == changed ? label : typeLabel}, {kFieldMask, bool((mask >> j) & 1)}});
    }
    return fields;
}

class StoredItemDictionariesTest : public DatabaseFacadeFixture {
protected:
    // Body string `index` of a stored item, deciphered.
    QByteArray storedString(DBRecord* item, int index)
    {
        const LockedRecord plain(*Access::database(wrapper()), item);
        return QByteArray(STGotoString(plain.body(), static_cast<std::uint16_t>(index)));
    }

    // The record's custom label block, or an empty array when it has none.
    QByteArray labelBlock(DBRecord* item)
    {
        CTessarinDatabase* database = Access::database(wrapper());
        const LockedRecord plain(*database, item);
        std::uint16_t length = 0;
        const char* labels = database->GetCustomFieldLabels(item, &length);
        return labels ? QByteArray(labels, length) : QByteArray();
    }
};

TEST_F(StoredItemDictionariesTest, NotesKeepCarriageReturnsInTheFileAndLineFeedsInDictionaries)
{
    writeDatabase({dictionaryRecord(1, {"a", "", "", "", "", "", "", "", "", "", "one\rtwo"}),
        dictionaryRecord(2, {"b", "", "", "", "", "", "", "", "", "", "three\r\nfour"})});
    TessarinDataBaseWrapper& facade = start();
    const QVariantList items = Access::items(facade);
    EXPECT_EQ(items.at(0).toMap().value(kRecordNote).toString(), "one\ntwo");
    EXPECT_EQ(items.at(1).toMap().value(kRecordNote).toString(), "three\n\nfour");

    QVariantMap changed = items.at(1).toMap();
    changed.insert(fieldKey(0), "b2");
    ASSERT_EQ(facade.replaceItem(changed, 1), FacadeResult::Success);
    EXPECT_EQ(storedString(Access::storedRecordAtIndex(facade, 1), 10), "three\r\rfour");
    facade.reloadRecordsFromDB();
    EXPECT_EQ(Access::items(facade).at(1).toMap().value(kRecordNote).toString(), "three\n\nfour");
}

TEST_F(StoredItemDictionariesTest, TypeAndCategoryDictionaries)
{
    Item type = Type("Login", {"User", "", "Password", "", "", "", "", "", "", "stored label 10"});
    type.uid = uidBytes(kDictionaryLoginUID);
    type.fieldMask = 0x202;
    type.iconNumber = 7;
    type.timestamp = 12.5;
    type.cloudSync = 1;
    type.reserveFirst = 2;
    type.reserveSecond = 3;
    type.reserveThird = 4;
    Item category = Category("Business");
    category.uid = uidBytes("00000000000000A1");
    category.timestamp = 99;
    writeDatabase({category, type});
    TessarinDataBaseWrapper& facade = start();

    const QVariantMap common{{kItemTimestamp, 12.5}, {kItemIsSyncedWithCloud, 1u}, {kItemReserveFlagFirst, 2u},
        {kItemReserveFlagSecond, 3u}, {kItemReserveFlagThird, 4u}};
    QVariantMap expectedType = common;
    expectedType.insert(kItemUID, kDictionaryLoginUID);
    expectedType.insert(kItemName, "Login");
    expectedType.insert(kItemIconID, 7);
    const QStringList labels{
        "User", "Field 2", "Password", "Field 4", "Field 5", "Field 6", "Field 7", "Field 8", "Field 9", "Date Mod"};
    for (int i = 0; i < kFieldCount; ++i)
        expectedType.insert(fieldKey(i), QVariantMap{{kFieldName, labels.at(i)}, {kFieldMask, i == 1 || i == 9}});
    EXPECT_EQ(Access::types(facade).first().toMap(), expectedType);

    const QVariantMap expectedCategory{{kItemUID, "00000000000000A1"}, {kItemName, "Business"}, {kItemTimestamp, 99.0},
        {kItemIsSyncedWithCloud, 0u}, {kItemReserveFlagFirst, 0u}, {kItemReserveFlagSecond, 0u},
        {kItemReserveFlagThird, 0u}};
    EXPECT_EQ(Access::categories(facade).first().toMap(), expectedCategory);
}

TEST_F(StoredItemDictionariesTest, RecordDictionaries)
{
    Item stored =
        dictionaryRecord(0x01020304, {"user", "secret", "", "", "", "", "", "", "", "2024-01-02 03:04:05 +0000", "n"});
    stored.categoryUID = uidBytes("00000000000000A1");
    stored.palmUID = 77;
    stored.attributes = kDBAttrFavourite | kDBAttrEdited;
    stored.iconNumber = 12;
    stored.fieldMask = 0x003;
    stored.viewCounter = 9;
    stored.timestamp = 55.25;
    stored.cloudSync = 1;
    Item unfiled = dictionaryRecord(2, {"loose"}, "0000000000000000");
    Item category = Category("Business");
    category.uid = uidBytes("00000000000000A1");
    writeDatabase({category, dictionaryLogin(), stored, unfiled});
    const QVariantList items = Access::items(start());

    const QVariantMap first = items.at(0).toMap();
    EXPECT_EQ(first.value(kItemUID).toString(), "0000000000000004");
    EXPECT_EQ(first.value(kRecordUniqueID), QVariant(0x01020304u));
    EXPECT_EQ(first.value(kRecordPalmUID), QVariant(77u));
    EXPECT_EQ(first.value(kRecordTypeUID).toString(), kDictionaryLoginUID);
    EXPECT_EQ(first.value(kRecordType).toString(), "Login");
    EXPECT_EQ(first.value(kRecordCategory).toString(), "Business");
    EXPECT_EQ(first.value(fieldKey(1)).toString(), "secret");
    EXPECT_EQ(first.value(fieldKey(9)).toString(), "2024-01-02 03:04:05 +0000");
    EXPECT_EQ(first.value(kRecordFlags), QVariant(unsigned(kDBAttrFavourite | kDBAttrEdited)));
    EXPECT_EQ(first.value(kRecordFavourite), QVariant(1));
    EXPECT_EQ(first.value(kRecordIsLocalOnly), QVariant(0));
    EXPECT_EQ(first.value(kItemIconID), QVariant(12));
    EXPECT_EQ(first.value(kRecordViewedCounter), QVariant(9u));
    EXPECT_EQ(first.value(kItemTimestamp), QVariant(55.25));
    // The type read from the file carries its time stamp and flags, so its records always keep their fields.
    EXPECT_EQ(first.value(kRecordCustomFields).toMap(), loginFields(-1, QString(), 0x003));

    const QVariantMap second = items.at(1).toMap();
    EXPECT_EQ(second.value(kRecordType).toString(), LocalizedNames::unfiled());
    EXPECT_EQ(second.value(kRecordCategory).toString(), LocalizedNames::unfiled());
    // Everything as the Unfiled type says: nothing of its own to keep.
    EXPECT_FALSE(second.contains(kRecordCustomFields));
}

TEST_F(StoredItemDictionariesTest, OwnLabelsOfARecord)
{
    std::vector<std::string> strings(13);
    strings[0] = "with labels";
    for (const char* label : {"", "My PIN", "", "", "", "", "", "", "", ""})
        strings.push_back(label);
    std::vector<std::string> empty(13);
    empty[0] = "ten empty labels";
    empty.resize(23);
    writeDatabase({dictionaryRecord(1, strings, "0000000000000000"), dictionaryRecord(2, empty, "0000000000000000")});
    const QVariantList items = Access::items(start());

    const QVariantMap fields = items.at(0).toMap().value(kRecordCustomFields).toMap();
    EXPECT_EQ(fields.value("Field 1").toMap().value(kFieldName).toString(), "Field 1");
    EXPECT_EQ(fields.value("Field 2").toMap().value(kFieldName).toString(), "My PIN");
    // A block of ten empty labels holds nothing of the record's own.
    EXPECT_FALSE(items.at(1).toMap().contains(kRecordCustomFields));
}

// Records read in one opening share the "CustomFields" of their type, mask and labels; each still shows its own.
TEST_F(StoredItemDictionariesTest, RecordsWithOwnLabelsEachShowTheirOwnAmongMany)
{
    struct Case {
        std::vector<std::string> labels; // of fields 1 to 10
        std::uint16_t mask;
        const char* typeUID;
    };
    const Case cases[] = {
        {{"", "My PIN"}, 0x201, kDictionaryLoginUID},
        {{"", "My PIN"}, 0x201, kDictionaryLoginUID},
        {{"", "My PIN"}, 0x003, kDictionaryLoginUID},
        {{"", "Other"}, 0x201, kDictionaryLoginUID},
        {{"", "Yours!"}, 0x201, kDictionaryLoginUID},
        // The same characters cut otherwise.
        {{"", "My", "PIN"}, 0x201, kDictionaryLoginUID},
        {{"", "My PIN"}, 0x201, "0000000000000000"},
    };
    dbimage::Image image;
    image.items.push_back(dictionaryLogin());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::vector<std::string> strings(13);
        strings[0] = "record " + std::to_string(i);
        std::vector<std::string> labels = cases[i].labels;
        labels.resize(kFieldCount);
        strings.insert(strings.end(), labels.begin(), labels.end());
        Item record = dictionaryRecord(std::uint32_t(i + 1), strings, cases[i].typeUID);
        record.fieldMask = cases[i].mask;
        image.items.push_back(record);
    }
    writeDatabase(image);
    const QVariantList read = Access::items(start());
    ASSERT_EQ(read.size(), qsizetype(std::size(cases)));

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const bool login = std::string(cases[i].typeUID) == kDictionaryLoginUID;
        const QVariantMap fields = read.at(qsizetype(i)).toMap().value(kRecordCustomFields).toMap();
        for (int j = 0; j < kFieldCount; ++j) {
            const std::string own = j < int(cases[i].labels.size()) ? cases[i].labels[std::size_t(j)] : "";
            QString label = QString::fromStdString(own);
            if (label.isEmpty() && j == kFieldCount - 1)
                label = QStringLiteral("Date Mod");
            else if (label.isEmpty())
                label = login ? kLoginLabels.at(j) : fieldKey(j);
            EXPECT_EQ(fields.value(fieldKey(j)).toMap().value(kFieldName).toString(), label) << j;
            EXPECT_EQ(fields.value(fieldKey(j)).toMap().value(kFieldMask).toBool(), bool((cases[i].mask >> j) & 1))
                << j;
        }
    }
}

TEST_F(StoredItemDictionariesTest, LabelsEqualToTheTypesAreStoredEmpty)
{
    writeDatabase({dictionaryLogin()});
    TessarinDataBaseWrapper& facade = start();

    QVariantMap own = recordDictionary({"one"}, {}, kDictionaryLoginUID);
    own.insert(kRecordCustomFields, loginFields(1, "PIN"));
    DBRecord* item = Access::createNewDBRecord(facade, own, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(labelBlock(item), QByteArray("\0PIN\0\0\0\0\0\0\0\0\0", 13));
    EXPECT_EQ(Access::readRecord(facade, item).value(kRecordCustomFields).toMap(), loginFields(1, "PIN", 0));

    QVariantMap same = recordDictionary({"two"}, {}, kDictionaryLoginUID);
    same.insert(kRecordCustomFields, loginFields());
    item = Access::createNewDBRecord(facade, same, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(labelBlock(item).isEmpty());
    EXPECT_EQ(Access::readRecord(facade, item).value(kRecordCustomFields).toMap(), loginFields());
}

TEST_F(StoredItemDictionariesTest, TheFieldMaskComesFromCustomFieldsElseFromTheType)
{
    writeDatabase({dictionaryLogin()});
    TessarinDataBaseWrapper& facade = start();

    QVariantMap custom = recordDictionary({"masked"}, {}, kDictionaryLoginUID);
    custom.insert(kRecordCustomFields, loginFields(-1, QString(), 0x002));
    DBRecord* item = Access::createNewDBRecord(facade, custom, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(+item->record.fieldMask, 0x002);
    EXPECT_TRUE(labelBlock(item).isEmpty());

    QVariantMap plain = recordDictionary({"plain"}, {}, kDictionaryLoginUID);
    item = Access::createNewDBRecord(facade, plain, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(+item->record.fieldMask, 0x201);

    QVariantMap unknownType = recordDictionary({"unknown"}, {}, "00000000000000FF");
    item = Access::createNewDBRecord(facade, unknownType, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(+item->record.fieldMask, 0);
}

TEST_F(StoredItemDictionariesTest, TheWriterHandsBackTheIdsItMade)
{
    TessarinDataBaseWrapper& facade = start();
    QVariantMap dictionaryRecord = recordDictionary({"new"});
    DBRecord* item = Access::createNewDBRecord(facade, dictionaryRecord, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(dictionaryRecord.value(kItemUID).toString().size(), 16);
    EXPECT_NE(dictionaryRecord.value(kRecordUniqueID).toUInt(), 0u);
    EXPECT_EQ(dictionaryRecord.value(kRecordUniqueID).toUInt(), +item->recordNumber);
    EXPECT_EQ(dictionaryRecord.value(kRecordPalmUID).toUInt(), 0u);
    EXPECT_EQ(dictionaryRecord.value(kRecordViewedCounter).toUInt(), 0u);
    EXPECT_EQ(+item->attributes & kDBAttrEdited, kDBAttrEdited);

    // A record with nothing in it is not stored.
    QVariantMap empty = recordDictionary({});
    EXPECT_EQ(Access::createNewDBRecord(facade, empty, nullptr), nullptr);
}

TEST_F(StoredItemDictionariesTest, ReplacingWithWhatWasReadStoresOnlyToRaiseTheCloudFlag)
{
    Item flagged = dictionaryRecord(1, {"flagged"});
    flagged.cloudSync = 1;
    Item synced = dictionaryRecord(2, {"synced"});
    synced.cloudSync = 0;
    writeDatabase({dictionaryLogin(), flagged, synced});
    TessarinDataBaseWrapper& facade = start();
    const QVariantList items = Access::items(facade);

    QVariantMap same = items.at(0).toMap();
    EXPECT_EQ(Access::createNewDBRecord(facade, same, Access::storedRecordAtIndex(facade, 0)), nullptr);

    QVariantMap again = items.at(1).toMap();
    DBRecord* item = Access::createNewDBRecord(facade, again, Access::storedRecordAtIndex(facade, 1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(+item->cloudSync, 1);
    EXPECT_EQ(+item->attributes & kDBAttrEdited, kDBAttrEdited);
}

TEST_F(StoredItemDictionariesTest, TheFavouriteMarkFollowsFlagsNotFavourite)
{
    writeDatabase({dictionaryLogin(), dictionaryRecord(1, {"one"})});
    TessarinDataBaseWrapper& facade = start();
    QVariantMap changed = Access::items(facade).first().toMap();
    changed.insert(kRecordFavourite, 1);
    changed.insert(fieldKey(1), "changed");
    DBRecord* item = Access::createNewDBRecord(facade, changed, Access::storedRecordAtIndex(facade, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(+item->attributes & kDBAttrFavourite, 0);
}

TEST_F(StoredItemDictionariesTest, OlderTypeItems)
{
    Item older = Type("Old", {"One", "Two", "", "Four", "Five", "Six", "Seven", "Eight"});
    older.uid = uidBytes("0000000000000033");
    older.reserved = 0xBEEF;
    older.iconNumber = 5;
    older.fieldMask = 0x3FF;
    dbimage::Bytes bytes = dbimage::BuildItem(older, dbimage::HostOrder());
    QVariantMap dictionary;
    Access::createDictFromTypeRecord(start(), reinterpret_cast<DBRecord*>(bytes.data()), dictionary);

    EXPECT_EQ(dictionary.value(kOldRecordCRC), QVariant(0xBEEFu));
    EXPECT_EQ(dictionary.value(kItemUID).toString(), "0000000000000033");
    EXPECT_EQ(dictionary.value(kItemName).toString(), "Old");
    EXPECT_EQ(dictionary.value(kItemIconID), QVariant(5u));
    EXPECT_EQ(dictionary.value("Field 2").toMap(), (QVariantMap{{kFieldName, "Two"}, {kFieldMask, true}}));
    EXPECT_EQ(dictionary.value("Field 3").toMap().value(kFieldName).toString(), LocalizedNames::fieldLabel(3));
    EXPECT_EQ(dictionary.value("Field 7").toMap(), (QVariantMap{{kFieldName, "Field 7"}, {kFieldMask, false}}));
    EXPECT_EQ(dictionary.value("Field 10").toMap(), (QVariantMap{{kFieldName, "Date Mod"}, {kFieldMask, false}}));
}

// --- The cloud-sync flag the writer gives ---

struct FlagCase {
    const char* name;
    int oldKind; // -1: a new record
    bool localOnly;
    bool withSyncedKey;
    std::uint16_t flag;
    std::uint8_t kind;
};

void PrintTo(const FlagCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriterCloudFlagTest : public StoredItemDictionariesTest, public ::testing::WithParamInterface<FlagCase> { };

TEST_P(WriterCloudFlagTest, FollowsTheTable)
{
    const FlagCase& c = GetParam();
    Item synced = dictionaryRecord(1, {"shared"});
    synced.cloudSync = 0;
    Item local = dictionaryRecord(2, {"local"});
    local.kind = kDBKindLocalOnlyRecord;
    local.attributes = kDBAttrLocalOnly;
    local.cloudSync = 0;
    writeDatabase({dictionaryLogin(), synced, local});
    TessarinDataBaseWrapper& facade = start();

    QVariantMap dictionaryRecord;
    DBRecord* old = nullptr;
    if (c.oldKind >= 0) {
        const qsizetype index = c.oldKind == kDBKindRecord ? 0 : 1;
        dictionaryRecord = Access::items(facade).at(index).toMap();
        dictionaryRecord.insert(fieldKey(1), "changed");
        old = Access::storedRecordAtIndex(facade, index);
        ASSERT_EQ(+old->kind, c.oldKind);
    } else {
        dictionaryRecord = recordDictionary({"new"});
    }
    dictionaryRecord.insert(kRecordIsLocalOnly, c.localOnly ? 1 : 0);
    if (c.withSyncedKey)
        dictionaryRecord.insert(kItemIsSyncedWithCloud, 0);
    else
        dictionaryRecord.remove(kItemIsSyncedWithCloud);

    DBRecord* item = Access::createNewDBRecord(facade, dictionaryRecord, old);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(+item->cloudSync, c.flag);
    EXPECT_EQ(+item->kind, c.kind);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterCloudFlagTest,
    ::testing::Values(FlagCase{"ReplacedShared", kDBKindRecord, false, true, 1, kDBKindRecord},
        FlagCase{"ReplacedLocalOnlyBecomingShared", kDBKindLocalOnlyRecord, false, true, 1, kDBKindRecord},
        FlagCase{"SharedBecomingLocalOnly", kDBKindRecord, true, true, 1, kDBKindLocalOnlyRecord},
        FlagCase{"ReplacedLocalOnly", kDBKindLocalOnlyRecord, true, true, 0, kDBKindLocalOnlyRecord},
        FlagCase{"NewShared", -1, false, false, 1, kDBKindRecord},
        FlagCase{"NewLocalOnly", -1, true, false, 0, kDBKindLocalOnlyRecord},
        FlagCase{"NewLocalOnlyWithSyncedKey", -1, true, true, 1, kDBKindLocalOnlyRecord}),
    [](const ::testing::TestParamInfo<FlagCase>& testCase) { return std::string(testCase.param.name); });

// --- The item UID the writer gives ---

struct UIDCase {
    const char* name;
    QString uid;
};

class WriterBadUIDTest : public StoredItemDictionariesTest, public ::testing::WithParamInterface<UIDCase> { };

// A "UID" that is no item UID text would be read as the nil UID, shared by every such record: each gets a new one,
// handed back in its dictionary as when "UID" is missing.
TEST_P(WriterBadUIDTest, GetsANewUIDOfItsOwn)
{
    TessarinDataBaseWrapper& facade = start();
    QStringList given;
    for (const char* title : {"first", "second"}) {
        QVariantMap dictionaryRecord = recordDictionary({title});
        dictionaryRecord.insert(kItemUID, GetParam().uid);
        DBRecord* item = Access::createNewDBRecord(facade, dictionaryRecord, nullptr);
        ASSERT_NE(item, nullptr);
        const QString uid = dictionaryRecord.value(kItemUID).toString();
        EXPECT_TRUE(StoredItemDictionaries::isUIDText(uid)) << qPrintable(uid);
        EXPECT_NE(uid, kUnfiledUIDText);
        EXPECT_EQ(StoredItemDictionaries::uidText(item->uid), uid);
        given.append(uid);
    }
    EXPECT_NE(given.at(0), given.at(1));
}

INSTANTIATE_TEST_SUITE_P(Texts, WriterBadUIDTest,
    ::testing::Values(UIDCase{"Empty", QStringLiteral("")}, UIDCase{"Null", QString()},
        UIDCase{"Short", QStringLiteral("xyz")}, UIDCase{"FifteenDigits", QStringLiteral("0123456789ABCDE")},
        UIDCase{"SeventeenDigits", QStringLiteral("0123456789ABCDEF0")},
        UIDCase{"SixteenWithALetterPastF", QStringLiteral("0123456789ABCDEG")},
        UIDCase{"SixteenWithASpace", QStringLiteral("01234567 9ABCDEF")},
        UIDCase{"SixteenWithASign", QStringLiteral("-123456789ABCDEF")},
        UIDCase{"SixteenNonLatin", QStringLiteral("0123456789ABCDE\u00C9")}),
    [](const ::testing::TestParamInfo<UIDCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(StoredItemDictionariesTest, AUIDTextIsKeptInEitherCase)
{
    TessarinDataBaseWrapper& facade = start();
    for (const QString& text : {QStringLiteral("0123456789ABCDEF"), QStringLiteral("0123456789abcdef")}) {
        QVariantMap dictionaryRecord = recordDictionary({text});
        dictionaryRecord.insert(kItemUID, text);
        DBRecord* item = Access::createNewDBRecord(facade, dictionaryRecord, nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(dictionaryRecord.value(kItemUID).toString(), text);
        EXPECT_EQ(StoredItemDictionaries::uidText(item->uid), QStringLiteral("0123456789ABCDEF"));
    }
}

// --- Deciphered copies ---

TEST_F(StoredItemDictionariesTest, TheDecipheredCopyOfARecordIsWipedOnceRead)
{
    dbimage::Image image;
    image.password = "reading pass";
    image.items = {dictionaryLogin(), dictionaryRecord(1, {"title", "the stored secret"})};
    writeDatabase(image);
    TessarinDataBaseWrapper& facade = start();
    ASSERT_TRUE(facade.decryptWrapperWithPassword("reading pass"));

    Access::ReadContext context(Access::categories(facade), Access::types(facade), QString());
    const QVariantMap read = Access::readRecord(facade, Access::storedRecordAtIndex(facade, 0), context);
    EXPECT_EQ(read.value(fieldKey(1)).toString(), "the stored secret");

    // The room stays for the next record, without a byte of this one in it.
    const SecretBuffer& room = context.scratch;
    ASSERT_GT(room.capacity(), 0u);
    EXPECT_EQ(room.size(), 0u);
    EXPECT_TRUE(std::all_of(room.data(), room.data() + room.capacity(), [](std::uint8_t b) { return b == 0; }));
}

} // namespace
