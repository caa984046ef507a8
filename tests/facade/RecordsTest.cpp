#include "RecordsFixture.h"

#include "model/LocalizedNames.h"
#include "portable/CTessarinDatabase.h"
#include "portable/DatabaseFile.h"
#include "portable/RandomNumber.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <functional>

using RecordsTest = RecordsFixture;

TEST_F(RecordsTest, AddedRecordTakesFreshIdsAndTheLastIndex)
{
    add("First");
    const QVariantMap original = item(0);
    EXPECT_EQ(original.value(kRecordType).toString(), LocalizedNames::unfiled());
    EXPECT_EQ(original.value(kRecordCategory).toString(), LocalizedNames::unfiled());

    // A duplicate: the same dictionary, ids and a view count included.
    QVariantMap duplicate = original;
    duplicate.insert(kRecordViewedCounter, 5);
    const QVariantMap passed = duplicate;
    m_poster.posted.clear();
    const int uploadsBefore = m_recordCloud.uploads;
    ASSERT_EQ(wrapper().addNewItem(duplicate), FacadeResult::Success);
    EXPECT_EQ(duplicate, passed) << "the caller's dictionary stays as it was";

    ASSERT_EQ(wrapper().mItems().size(), 2);
    const QVariantMap added = item(1);
    EXPECT_NE(added.value(kItemUID), original.value(kItemUID));
    EXPECT_NE(added.value(kRecordUniqueID), original.value(kRecordUniqueID));
    EXPECT_EQ(added.value(kRecordViewedCounter).toInt(), 0);
    EXPECT_EQ(wrapper().latestRecordUniqueID(), added.value(kRecordUniqueID));
    const DBRecord* stored = Access::storedRecordAtIndex(wrapper(), 1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::uint32_t(stored->recordNumber), added.value(kRecordUniqueID).toUInt());
    EXPECT_EQ(int(stored->record.viewCounter), 0);
    EXPECT_EQ(Access::storedRecordAtIndex(wrapper(), 2), nullptr);
    EXPECT_EQ(Access::storedRecordAtIndex(wrapper(), -1), nullptr);

    EXPECT_TRUE(wrapper().recentlyAddedTypes().value_or(QStringList()).contains(idText(added)));
    EXPECT_TRUE(saved());
    EXPECT_EQ(m_recordCloud.uploads, uploadsBefore + 1);

    // And it is in the file.
    reopen();
    EXPECT_EQ(titles(), (QStringList{"First", "First"}));
}

// The shared stream set back to the same seed draws the same record number again: the second record must not
// take the number the first one already has.
TEST_F(RecordsTest, ADrawnRecordNumberThatIsTakenIsDrawnAgain)
{
    constexpr std::uint32_t kSeed = 20240611;
    RandomNumberInit(kSeed);
    add("First");
    RandomNumberInit(kSeed);
    add("Second");

    const std::uint32_t first = item(0).value(kRecordUniqueID).toUInt();
    const std::uint32_t second = item(1).value(kRecordUniqueID).toUInt();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(std::uint32_t(Access::storedRecordAtIndex(wrapper(), 1)->recordNumber), second);
    reopen();
    EXPECT_EQ(item(1).value(kRecordUniqueID).toUInt(), second);
}

TEST_F(RecordsTest, RecordWithoutTextIsNotAdded)
{
    add("Kept");
    const int uploads = m_recordCloud.uploads;
    EXPECT_EQ(
        wrapper().addNewItem(recordDictionary(QString(), kUnfiledUIDText, kUnfiledUIDText)), FacadeResult::BadInput);
    EXPECT_EQ(titles(), QStringList{"Kept"});
    EXPECT_EQ(m_recordCloud.uploads, uploads);
}

TEST_F(RecordsTest, ReplacingKeepsTheIndexAndLogsTheFormerTitle)
{
    add("Alpha");
    add("Beta");
    add("Gamma");
    QVariantMap edited = item(1);
    edited.insert(fieldKey(0), QStringLiteral("Beta edited"));
    edited.remove(kRecordPalmUID);
    const int uploads = m_recordCloud.uploads;
    m_poster.posted.clear();

    ASSERT_EQ(wrapper().replaceItem(edited, 1, false), FacadeResult::Success);
    EXPECT_EQ(titles(), (QStringList{"Alpha", "Beta edited", "Gamma"}));
    EXPECT_TRUE(edited.contains(kRecordPalmUID)) << "the writer's ids reach the caller's dictionary";
    EXPECT_EQ(item(1), edited);
    EXPECT_TRUE(saved());
    EXPECT_EQ(m_recordCloud.uploads, uploads) << "no upload asked for";
    ASSERT_FALSE(events().isEmpty());
    EXPECT_EQ(events().last().event, "Modify Record");
    EXPECT_EQ(events().last().description, "Beta");

    edited.insert(fieldKey(0), QStringLiteral("Beta again"));
    ASSERT_EQ(wrapper().replaceItem(edited, 1), FacadeResult::Success);
    EXPECT_EQ(m_recordCloud.uploads, uploads + 1);
    EXPECT_EQ(events().last().description, "Beta edited");

    reopen();
    EXPECT_EQ(titles(), (QStringList{"Alpha", "Beta again", "Gamma"}));
}

TEST_F(RecordsTest, ReplacingANonexistentIndexChangesNothing)
{
    add("Only");
    QVariantMap record = item(0);
    EXPECT_EQ(wrapper().replaceItem(record, 1), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().replaceFavoriteRecordItem(record, 7), FacadeResult::BadInput);
    EXPECT_TRUE(events().isEmpty());
    // A flip of a missing record still sends the state once.
    EXPECT_EQ(m_recordCloud.favourites.size(), 1);
}

TEST_F(RecordsTest, FlippingTheFavouriteMark)
{
    add("Star");
    QVariantMap record = item(0);
    record.insert(kRecordFavourite, 1);
    record.remove(kRecordUniqueID);
    record.remove(kRecordPalmUID);
    ASSERT_EQ(wrapper().replaceFavoriteRecordItem(record, 0), FacadeResult::Success);
    EXPECT_TRUE(Access::storedRecordAtIndex(wrapper(), 0)->attributes & kDBAttrFavourite);
    EXPECT_TRUE(record.value(kRecordFlags).toUInt() & kDBAttrFavourite);
    EXPECT_EQ(item(0).value(kRecordUniqueID), wrapper().latestRecordUniqueID()) << "the ids come back from the store";
    EXPECT_EQ(m_recordCloud.favourites, (QList<int>{1, 1}));
    EXPECT_EQ(events().last().event, "Modify Record");

    record.insert(kRecordFavourite, 0);
    ASSERT_EQ(wrapper().replaceFavoriteRecordItem(record, 0), FacadeResult::Success);
    EXPECT_FALSE(Access::storedRecordAtIndex(wrapper(), 0)->attributes & kDBAttrFavourite);
    EXPECT_EQ(m_recordCloud.favourites, (QList<int>{1, 1, 0, 0}));
}

TEST_F(RecordsTest, RemovalShiftsLaterRecordsAndKeepsTheirStoredItems)
{
    add("Alpha");
    add("Beta");
    add("Gamma");
    const QVariantMap beta = item(1);
    const QVariantMap gamma = item(2);
    const int uploads = m_recordCloud.uploads;
    m_poster.posted.clear();

    ASSERT_EQ(wrapper().removeItemAtIndex(0), FacadeResult::Success);
    EXPECT_EQ(titles(), (QStringList{"Beta", "Gamma"}));
    EXPECT_EQ(
        std::uint32_t(Access::storedRecordAtIndex(wrapper(), 0)->recordNumber), beta.value(kRecordUniqueID).toUInt());
    EXPECT_EQ(
        std::uint32_t(Access::storedRecordAtIndex(wrapper(), 1)->recordNumber), gamma.value(kRecordUniqueID).toUInt());
    EXPECT_EQ(Access::storedRecordAtIndex(wrapper(), 2), nullptr);
    EXPECT_EQ(Access::positions(wrapper()).size(), 2u);
    EXPECT_EQ(events().last().event, "Delete Record");
    EXPECT_EQ(events().last().description, "Alpha");
    EXPECT_TRUE(saved());
    EXPECT_EQ(m_recordCloud.uploads, uploads + 1);
    ASSERT_TRUE(downloadsReach(1));

    // The stored item stays behind marked deleted, for the cloud service.
    EXPECT_EQ(wrapper().readAllDeletedRecordsFromDB().size(), 1);
    reopen();
    EXPECT_EQ(titles(), (QStringList{"Beta", "Gamma"}));
}

TEST_F(RecordsTest, RemovingSeveralIndexesRemovesEachOnceAndUploadsOnce)
{
    for (const char* title : {"A", "B", "C", "D", "E"})
        add(title);
    const int uploads = m_recordCloud.uploads;

    EXPECT_EQ(wrapper().removeItemAtIndexes(indexSet({2, 0, 1})), FacadeResult::Success);
    EXPECT_EQ(titles(), (QStringList{"D", "E"}));
    EXPECT_EQ(m_recordCloud.uploads, uploads + 1);
    QStringList deleted;
    for (const RecordingEventLog::Event& event : events())
        if (event.event == "Delete Record")
            deleted.append(event.description);
    EXPECT_EQ(deleted, (QStringList{"C", "B", "A"}));

    // A repeated index names one record, not the record that moves into its place.
    EXPECT_EQ(wrapper().removeItemAtIndexes(indexSet({0, 0})), FacadeResult::Success);
    EXPECT_EQ(titles(), QStringList{"E"});
    // An index without a record is reported; the others are removed.
    EXPECT_EQ(wrapper().removeItemAtIndexes(indexSet({4, 0})), FacadeResult::BadInput);
    EXPECT_TRUE(titles().isEmpty());

    // Every call schedules a download, and one more after its upload.
    ASSERT_TRUE(downloadsReach(6));
    reopen();
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(RecordsTest, RemovingANonexistentIndexStillUploadsAndDownloads)
{
    add("Only");
    const int uploads = m_recordCloud.uploads;
    EXPECT_EQ(wrapper().removeItemAtIndex(3), FacadeResult::BadInput);
    EXPECT_EQ(titles(), QStringList{"Only"});
    EXPECT_EQ(m_recordCloud.uploads, uploads + 1);
    ASSERT_TRUE(downloadsReach(1));

    EXPECT_EQ(wrapper().removeItemAtIndex(3, false), FacadeResult::BadInput);
    EXPECT_EQ(m_recordCloud.uploads, uploads + 1);
    EXPECT_EQ(wrapper().removeItemAtIndexes(TKIndexSet()), FacadeResult::Success);
    EXPECT_EQ(m_recordCloud.uploads, uploads + 1);
    ASSERT_TRUE(downloadsReach(2));
}

// The event log keeps no secrets: a "Field 1" shown masked is logged as a placeholder.
TEST_F(RecordsTest, MaskedFirstFieldIsNotLogged)
{
    QString secretType;
    ASSERT_EQ(wrapper().addType(typeDictionary("Secrets", 5, {1}), &secretType), FacadeResult::Success);
    add("Plain");
    add("hunter2", secretType);
    QVariantMap record = item(1);
    EXPECT_EQ(Access::storedRecordAtIndex(wrapper(), 1)->record.fieldMask & 1, 1);
    record.insert(fieldKey(1), QStringLiteral("changed"));
    ASSERT_EQ(wrapper().replaceItem(record, 1), FacadeResult::Success);
    EXPECT_EQ(events().last().event, "Modify Record");
    EXPECT_EQ(events().last().description, "********");

    // A record that gets its first field masked by the edit does not log the value either.
    QVariantMap plain = item(0);
    plain.insert(kRecordTypeUID, secretType);
    ASSERT_EQ(wrapper().replaceItem(plain, 0), FacadeResult::Success);
    EXPECT_EQ(events().last().description, "********");

    ASSERT_EQ(wrapper().removeItemAtIndex(1), FacadeResult::Success);
    EXPECT_EQ(events().last().event, "Delete Record");
    EXPECT_EQ(events().last().description, "********");
    for (const RecordingEventLog::Event& event : events())
        EXPECT_NE(event.description, "hunter2");
}

// A change whose save fails is reported. Added and removed records stay so in memory for the next save; an edit
// goes back to what the file holds (below).
TEST_F(RecordsTest, FailedSaveIsReported)
{
    add("Alpha");
    add("Beta");
    DBFileSetFaultHookForTesting(
        [](DBFileStep step, const std::string&) { return step == DBFileStep::Write ? EIO : 0; });
    EXPECT_EQ(
        wrapper().addNewItem(recordDictionary("Gamma", kUnfiledUIDText, kUnfiledUIDText)), FacadeResult::NoNewItem);
    QVariantMap edited = item(0);
    edited.insert(fieldKey(0), QStringLiteral("Alpha edited"));
    EXPECT_EQ(wrapper().replaceItem(edited, 0), FacadeResult::NoNewItem);
    QVariantMap favourite = item(0);
    favourite.insert(kRecordFavourite, 1);
    EXPECT_EQ(wrapper().replaceFavoriteRecordItem(favourite, 0), FacadeResult::NoNewItem);
    EXPECT_EQ(wrapper().removeItemAtIndex(1), FacadeResult::NoNewItem);
    EXPECT_EQ(wrapper().removeItemAtIndexes(indexSet({0})), FacadeResult::NoNewItem);
    EXPECT_EQ(titles(), QStringList{"Gamma"});
    DBFileSetFaultHookForTesting({});

    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    reopen();
    EXPECT_EQ(titles(), QStringList{"Gamma"});
}

// An edit whose save fails is taken back in memory too, on every road that stores over a record: the person may
// cancel it afterwards, and no later save may then write it.
TEST_F(RecordsTest, AnEditWhoseSaveFailsIsTakenBack)
{
    add("Alpha");
    add("Beta");
    reopen();
    const QVariantMap original = item(0);
    const QString attachable = homePath(QStringLiteral("notes.txt"));
    {
        QFile file(attachable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("attached");
    }
    // Each case fails the database's save, or also the attachment file written before it.
    struct EditCase {
        const char* name;
        std::function<FacadeResult(TessarinDataBaseWrapper&, QVariantMap&)> store;
        bool failEveryWrite = false;
        FacadeResult expected = FacadeResult::NoNewItem;
    };
    const auto attach = [&attachable](TessarinDataBaseWrapper& facade, QVariantMap& record) {
        record.insert(fieldKey(1), QStringLiteral("changed with the file"));
        record.insert(kKeyAttachment, QVariantMap{{kAttachmentPath, attachable}});
        return facade.replaceItem(record, 0);
    };
    const EditCase cases[] = {
        {"fields",
            [](TessarinDataBaseWrapper& facade, QVariantMap& record) {
                record.insert(fieldKey(1), QStringLiteral("cancelled password"));
                return facade.replaceItem(record, 0);
            }},
        {"make local",
            [](TessarinDataBaseWrapper& facade, QVariantMap& record) {
                record.insert(kRecordIsLocalOnly, 1);
                return facade.replaceItem(record, 0);
            }},
        {"attachment", attach},
        {"attachment file not written", attach, true, FacadeResult::BadInput},
        {"star",
            [](TessarinDataBaseWrapper& facade, QVariantMap& record) {
                record.insert(kRecordFavourite, 1);
                record.insert(fieldKey(2), QStringLiteral("typed before the star"));
                return facade.replaceFavoriteRecordItem(record, 0);
            }},
    };
    const std::uint8_t attributes = Access::storedRecordAtIndex(wrapper(), 0)->attributes;
    for (const EditCase& edit : cases) {
        SCOPED_TRACE(edit.name);
        const int uploads = m_recordCloud.uploads;
        const qsizetype logged = events().size();
        DBFileSetFaultHookForTesting([&edit](DBFileStep step, const std::string& path) {
            const bool databaseSave = path.find(".td-temp.") != std::string::npos;
            return step == DBFileStep::Write && (databaseSave || edit.failEveryWrite) ? EIO : 0;
        });
        QVariantMap record = item(0);
        EXPECT_EQ(edit.store(wrapper(), record), edit.expected);
        DBFileSetFaultHookForTesting({});
        EXPECT_EQ(item(0), original);
        const DBRecord* stored = Access::storedRecordAtIndex(wrapper(), 0);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->attributes, attributes);
        EXPECT_EQ(stored->kind, kDBKindRecord);
        EXPECT_EQ(m_recordCloud.uploads, uploads);
        EXPECT_EQ(events().size(), logged) << "nothing happened to log";

        // The next change that is saved writes only itself.
        QVariantMap other = item(1);
        other.insert(fieldKey(1), QString::fromLatin1(edit.name));
        ASSERT_EQ(wrapper().replaceItem(other, 1), FacadeResult::Success);
        reopen();
        EXPECT_EQ(item(0), original);
        EXPECT_FALSE(wrapper().itemHasAttachment(0));
    }
}

// A record whose texts would not fit in one stored item is refused as such, storing nothing; one that fits is
// stored.
TEST_F(RecordsTest, ARecordTooLargeForOneItemIsRefused)
{
    add("Alpha");
    reopen();
    const QVariantMap original = item(0);
    const QString tooLong(70000, QLatin1Char('x'));
    QVariantMap spread = original;
    for (int i = 1; i < 9; ++i)
        spread.insert(fieldKey(i), QString(9000, QLatin1Char('y')));
    QVariantMap longNote = original;
    longNote.insert(kRecordNote, tooLong);
    QVariantMap favourite = spread;
    favourite.insert(kRecordFavourite, 1);

    const int uploads = m_recordCloud.uploads;
    const qsizetype logged = events().size();
    QVariantMap added = recordDictionary("Big", kUnfiledUIDText, kUnfiledUIDText);
    added.insert(fieldKey(1), tooLong);
    EXPECT_EQ(wrapper().addNewItem(added), FacadeResult::TooLarge);
    EXPECT_EQ(wrapper().replaceItem(longNote, 0), FacadeResult::TooLarge);
    EXPECT_EQ(wrapper().replaceItem(spread, 0), FacadeResult::TooLarge);
    EXPECT_EQ(wrapper().replaceFavoriteRecordItem(favourite, 0), FacadeResult::TooLarge);
    EXPECT_EQ(titles(), QStringList{"Alpha"});
    EXPECT_EQ(item(0), original);
    EXPECT_EQ(m_recordCloud.uploads, uploads);
    EXPECT_EQ(events().size(), logged);
    reopen();
    EXPECT_EQ(item(0), original);

    QVariantMap fits = original;
    fits.insert(kRecordNote, QString(60000, QLatin1Char('z')));
    EXPECT_EQ(wrapper().replaceItem(fits, 0), FacadeResult::Success);
    reopen();
    EXPECT_EQ(item(0).value(kRecordNote).toString().size(), 60000);
}

TEST_F(RecordsTest, RecordsByIndex)
{
    add("Alpha");
    add("Beta");
    add("Gamma");
    EXPECT_EQ(titlesAt(indexSet({2, 0, 2})), (QStringList{"Gamma", "Alpha", "Gamma"}));

    QVariantList records{QVariant("stale")};
    EXPECT_EQ(wrapper().objectsAtIndexes(nullptr, &records), FacadeResult::BadInput);
    EXPECT_TRUE(records.isEmpty());
    const TKIndexSet pastTheEnd = indexSet({1, 3});
    records = {QVariant("stale")};
    EXPECT_EQ(wrapper().objectsAtIndexes(&pastTheEnd, &records), FacadeResult::BadInput);
    EXPECT_TRUE(records.isEmpty());

    QVariantMap record{{"stale", 1}};
    EXPECT_EQ(wrapper().propertiesofItem(3, &record), FacadeResult::BadInput);
    EXPECT_TRUE(record.isEmpty());
}

// Every record at once (read back from the file, so kept compact) gives each record the dictionary it gives alone,
// its type's and category's UIDs included, over records of several types and categories.
TEST_F(RecordsTest, AllRecordsAtOnceAreTheRecordsReadOneByOne)
{
    add("Alpha", kWebLoginsUID, kBusinessUID);
    add("Beta", kInsuranceUID, kPersonalUID);
    add("Gamma");
    add("Delta", kWebLoginsUID, kPersonalUID);
    add("Epsilon", kInsuranceUID, kBusinessUID);
    reopen();
    const QVariantList all = wrapper().mItems();
    ASSERT_EQ(all.size(), 5);
    for (qsizetype i = 0; i < all.size(); ++i) {
        QVariantMap alone;
        ASSERT_EQ(wrapper().propertiesofItem(std::uint32_t(i), &alone), FacadeResult::Success);
        EXPECT_EQ(all.at(i).toMap(), alone) << "record " << i;
    }
    EXPECT_EQ(all.at(1).toMap().value(kRecordTypeUID), kInsuranceUID);
    EXPECT_EQ(all.at(1).toMap().value(kRecordCategoryUID), kPersonalUID);
}

// A map read into again holds exactly the record's dictionary, whatever it held before: another record's dictionary
// (with or without labels of its own or an attachment), keys no record has, or a copy the caller keeps, which stays
// as it was. Read one after another into the caller's own map, records of the same keys reuse its entries.
TEST_F(RecordsTest, AMapReadIntoAgainHoldsExactlyTheRecordsDictionary)
{
    const QString boatsUID = QStringLiteral("00AB00CD9ABCDEF0");
    QVariantMap boats = typeDictionary(QStringLiteral("Boats"), 12, {3});
    boats.insert(kItemUID, boatsUID);
    ASSERT_EQ(wrapper().addTypeWithDictionary(boats), FacadeResult::Success);
    QVariantMap labels = typeDictionary(QStringLiteral("Boats"), 12, {3});
    labels.remove(kItemName);
    labels.remove(kItemIconID);
    labels.insert(fieldKey(1), QVariantMap{{kFieldName, QStringLiteral("Hull number")}, {kFieldMask, false}});
    const QString attached = homePath(QStringLiteral("sources/deed.pdf"));
    writeFile(attached, "deed");

    add("Alpha", kWebLoginsUID, kBusinessUID);
    add("Own labels", boatsUID, kPersonalUID, {{kRecordCustomFields, labels}});
    add("Attached", kUnfiledUIDText, kUnfiledUIDText, {{kKeyAttachment, QVariantMap{{kAttachmentPath, attached}}}});
    add("Beta", kInsuranceUID, kPersonalUID);
    reopen();
    QList<QVariantMap> alone;
    for (qsizetype i = 0; i < 4; ++i)
        alone.append(item(i));
    ASSERT_TRUE(alone.at(1).contains(kRecordCustomFields));
    ASSERT_TRUE(alone.at(2).contains(kKeyAttachment));
    ASSERT_FALSE(alone.at(0).contains(kRecordCustomFields) || alone.at(0).contains(kKeyAttachment));

    for (qsizetype before = 0; before < 4; ++before) {
        for (qsizetype read = 0; read < 4; ++read) {
            const std::string what = "record " + std::to_string(read) + " after " + std::to_string(before);
            QVariantMap map = alone.at(before);
            map.detach();
            ASSERT_EQ(wrapper().propertiesofItem(std::uint32_t(read), &map), FacadeResult::Success);
            EXPECT_EQ(map, alone.at(read)) << what;

            QVariantMap shared = alone.at(before);
            const QVariantMap kept = shared;
            ASSERT_EQ(wrapper().propertiesofItem(std::uint32_t(read), &shared), FacadeResult::Success);
            EXPECT_EQ(shared, alone.at(read)) << what << ", shared";
            EXPECT_EQ(kept, alone.at(before)) << what << ", the caller's copy";

            QVariantMap stale = alone.at(before);
            stale.insert(QStringLiteral("stale"), 1);
            ASSERT_EQ(wrapper().propertiesofItem(std::uint32_t(read), &stale), FacadeResult::Success);
            EXPECT_EQ(stale, alone.at(read)) << what << ", with a key no record has";
        }
    }

    QVariantMap record = item(0);
    const QVariant* title = &*record.constFind(fieldKey(0));
    ASSERT_EQ(wrapper().propertiesofItem(3, &record), FacadeResult::Success);
    EXPECT_EQ(&*record.constFind(fieldKey(0)), title);
    EXPECT_EQ(record.value(fieldKey(0)).toString(), QStringLiteral("Beta"));
}

TEST_F(RecordsTest, LockedDatabaseTakesNoRecord)
{
    add("Alpha");
    ASSERT_EQ(wrapper().storePassword("open sesame"), FacadeResult::Success);
    reopen();
    ASSERT_TRUE(titles().isEmpty());
    EXPECT_EQ(wrapper().addNewItem(recordDictionary("Beta", kUnfiledUIDText, kUnfiledUIDText)), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().removeItemAtIndex(0, false), FacadeResult::BadInput);

    ASSERT_TRUE(wrapper().decryptWrapperWithPassword("open sesame"));
    add("Beta");
    reopen();
    ASSERT_TRUE(wrapper().decryptWrapperWithPassword("open sesame"));
    EXPECT_EQ(titles(), (QStringList{"Alpha", "Beta"}));
}

// --- What the writer takes from the dictionary, and what from the item it replaces ---

namespace {

struct WriterCase {
    const char* name;
    // Written over a stored record whose item carries the reserve flags 7, 8 and 9, else added.
    bool overStoredRecord;
    QVariantMap given;
    std::uint8_t kind;
    std::array<std::uint32_t, 3> reserveFlags;
    std::uint16_t cloudSync;
};

class RecordWriterTest : public RecordsFixture, public ::testing::WithParamInterface<WriterCase> { };

const QVariantMap kGivenReserveFlags{
    {kItemReserveFlagFirst, 3u}, {kItemReserveFlagSecond, 4u}, {kItemReserveFlagThird, 5u}};

} // namespace

TEST_P(RecordWriterTest, TheStoredHeaderComesFromTheDictionaryOrTheReplacedItem)
{
    const WriterCase& row = GetParam();
    qsizetype index = 0;
    if (row.overStoredRecord) {
        add("Kept");
        DBRecord& old = *Access::storedRecordAtIndex(wrapper(), 0);
        old.ReserveFlagFirst = 7;
        old.ReserveFlagSecond = 8;
        old.ReserveFlagThird = 9;
        QVariantMap record = item(0);
        record.insert(row.given);
        record.insert(fieldKey(0), QStringLiteral("Changed"));
        ASSERT_EQ(wrapper().replaceItem(record, 0), FacadeResult::Success);
    } else {
        index = add("Added", kUnfiledUIDText, kUnfiledUIDText, row.given);
    }

    const DBRecord* stored = Access::storedRecordAtIndex(wrapper(), index);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->kind, row.kind);
    EXPECT_EQ(
        (std::array<std::uint32_t, 3>{stored->ReserveFlagFirst, stored->ReserveFlagSecond, stored->ReserveFlagThird}),
        row.reserveFlags);
    EXPECT_EQ(stored->cloudSync, row.cloudSync);
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordWriterTest,
    // A synchronised record is flagged for upload; a local-only one only when it was synchronised before.
    ::testing::Values(
        WriterCase{"NewRecordTakesTheGivenReserveFlags", false, kGivenReserveFlags, kDBKindRecord, {3, 4, 5}, 1},
        WriterCase{"ReplacementKeepsTheReserveFlagsOfItsItem", true, kGivenReserveFlags, kDBKindRecord, {7, 8, 9}, 1},
        WriterCase{
            "NewLocalOnlyRecordIsNotReported", false, {{kRecordIsLocalOnly, 1}}, kDBKindLocalOnlyRecord, {0, 0, 0}, 0},
        WriterCase{"BecomingLocalOnlyIsReportedOnceMore", true, {{kRecordIsLocalOnly, 1}}, kDBKindLocalOnlyRecord,
            {7, 8, 9}, 1}),
    [](const ::testing::TestParamInfo<WriterCase>& testCase) { return std::string(testCase.param.name); });
