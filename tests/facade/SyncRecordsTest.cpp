#include "RecordsFixture.h"

#include "model/NSDataAdditions.h"
#include "platform/Paths.h"
#include "portable/DatabaseFile.h"
#include "portable/TessarinDatabaseFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <limits>
#include <string>

namespace {

class SyncRecordsTest : public RecordsFixture {
protected:
    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        RecordsFixture::TearDown();
    }

    std::uint32_t idOf(const QString& title) { return recordTitled(title)->value(kRecordUniqueID).toUInt(); }
    DBRecord* stored(qsizetype index) { return Access::storedRecordAtIndex(wrapper(), index); }

    // The dictionary a peer sends for the listed record: its own ids, a new title, a time stamp `later` seconds after
    // the stored one, and nothing about an attachment.
    QVariantMap changeOf(qsizetype index, const QString& title, double later)
    {
        QVariantMap record = item(index);
        record.insert(fieldKey(0), title);
        record.insert(kItemTimestamp, stored(index)->timestamp + later);
        record.remove(kKeyAttachment);
        return record;
    }

    // A record that exists only on the other side.
    static QVariantMap peerRecord(const QString& title, const QString& uid, std::uint32_t recordID)
    {
        QVariantMap record = recordDictionary(title, kUnfiledUIDText, kUnfiledUIDText);
        record.insert(kItemUID, uid);
        record.insert(kRecordUniqueID, recordID);
        record.insert(kItemTimestamp, 1700000000.0);
        return record;
    }

    // Counts the saves of the database file from here on: each writes one temporary file.
    void countSaves()
    {
        DBFileSetFaultHookForTesting([this](DBFileStep step, const std::string& path) {
            if (step == DBFileStep::Create && path.find("temp.") != std::string::npos)
                ++m_saves;
            return 0;
        });
    }

    // A plain file to attach.
    QString source(const QString& path, const QByteArray& content = "attached bytes")
    {
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, content);
        return path;
    }

    // Every listed record is found at its own index by its id.
    void expectIDIndexTrue()
    {
        const QVariantList records = wrapper().mItems();
        for (qsizetype i = 0; i < records.size(); ++i)
            EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(records.at(i).toMap().value(kRecordUniqueID).toUInt()),
                std::uint32_t(i))
                << "record " << i;
    }

    std::atomic<int> m_saves{0};
};

} // namespace

// --- Matching ---

TEST_F(SyncRecordsTest, MatchingByRecordIDReachesDeletedRecordsButNeverLocalOnlyOnes)
{
    addRecord(QStringLiteral("Bank"), kInsuranceUID, kBusinessUID);
    addRecord(QStringLiteral("Mail"), kWebLoginsUID, kBusinessUID);
    addRecord(QStringLiteral("Here only"), kWebLoginsUID, kBusinessUID,
        {{kRecordIsLocalOnly, 1}, {kRecordFlags, int(kDBAttrLocalOnly)}});
    const std::uint32_t bank = idOf(QStringLiteral("Bank"));
    const std::uint32_t mail = idOf(QStringLiteral("Mail"));
    const std::uint32_t localOnly = idOf(QStringLiteral("Here only"));

    EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(mail), 1u);
    EXPECT_TRUE(wrapper().doesRecordExistWithDUID(bank));
    EXPECT_TRUE(wrapper().doesRecordExist(QVariantMap{{kRecordUniqueID, QString::number(mail)}}));
    // The list finds a local-only record; the stored records a peer can match never do.
    EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(localOnly), 2u);
    EXPECT_FALSE(wrapper().doesRecordExistWithDUID(localOnly));
    EXPECT_FALSE(wrapper().doesRecordExist(QVariantMap{{kRecordUniqueID, localOnly}}));
    // No id, or one that is no number, is not found.
    EXPECT_FALSE(wrapper().doesRecordExist(QVariantMap{{kItemUID, QStringLiteral("00AB00CD12345678")}}));
    EXPECT_FALSE(wrapper().doesRecordExist(QVariantMap{{kRecordUniqueID, QStringLiteral("twelve")}}));

    // A record removed here stays matchable, but leaves the list.
    ASSERT_EQ(wrapper().removeItemAtIndex(0, false), FacadeResult::Success);
    EXPECT_TRUE(wrapper().doesRecordExistWithDUID(bank));
    EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(bank), TessarinDataBaseWrapper::kNoRecordIndex);
    EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(mail), 0u);
}

TEST_F(SyncRecordsTest, ALiveRecordIsPreferredToADeletedOneWithTheSameID)
{
    addRecord(QStringLiteral("Bank"), kInsuranceUID, kBusinessUID);
    const std::uint32_t bank = idOf(QStringLiteral("Bank"));
    ASSERT_EQ(wrapper().removeItemAtIndex(0, false), FacadeResult::Success);
    // The peer sends the record back: a live copy after the deleted one in the table.
    QVariantMap again = recordDictionary(QStringLiteral("Bank again"), kInsuranceUID, kBusinessUID);
    again.insert(kRecordUniqueID, bank);
    again.insert(kItemUID, QStringLiteral("00AB00CD12345678"));
    ASSERT_NE(Access::createNewRecord(wrapper(), again), nullptr);
    ASSERT_EQ(again.value(kRecordUniqueID).toUInt(), bank);

    const DBRecord* matched = Access::recordWithUDID(wrapper(), bank);
    ASSERT_NE(matched, nullptr);
    EXPECT_EQ(matched->attributes & kDBAttrDeleted, 0);
}

// The id index follows every change of the record list: additions, removals in the middle and at the end,
// replacements, peers' records and a new reading of the file.
TEST_F(SyncRecordsTest, TheIDIndexFollowsEveryChangeOfTheList)
{
    for (const char* title : {"One", "Two", "Three", "Four", "Five"})
        add(QString::fromLatin1(title));
    expectIDIndexTrue();
    ASSERT_EQ(wrapper().removeItemAtIndex(1, false), FacadeResult::Success);
    expectIDIndexTrue();
    ASSERT_EQ(wrapper().addRecordWithDictionary(peerRecord("Peer", "00AB00CD12345678", 0x7777)), FacadeResult::Success);
    EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(0x7777), 4u);
    ASSERT_EQ(wrapper().removeRecordAtIndex(4), FacadeResult::Success);
    EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(0x7777), TessarinDataBaseWrapper::kNoRecordIndex);
    QVariantMap edited = item(2);
    edited.insert(fieldKey(0), QStringLiteral("Four edited"));
    ASSERT_EQ(wrapper().replaceItem(edited, 2, false), FacadeResult::Success);
    ASSERT_EQ(wrapper().replaceRecordWithDictionary(changeOf(0, "One again", 1)), FacadeResult::Success);
    expectIDIndexTrue();
    wrapper().reloadRecordsFromDB();
    expectIDIndexTrue();
    EXPECT_EQ(titles(), (QStringList{"One again", "Three", "Four edited", "Five"}));
}

// --- Replacing ---

struct TimeCase {
    const char* name;
    double later;
    FacadeResult expected;
    bool replaced;
};

class SyncRecordTimeTest : public SyncRecordsTest, public ::testing::WithParamInterface<TimeCase> { };

TEST_P(SyncRecordTimeTest, AnOlderRecordIsRefusedAndAnEqualOneReplaces)
{
    add("Bank");
    add("Mail");
    const double storedTime = stored(0)->timestamp;
    const qsizetype eventsBefore = events().size();
    m_recordCloud.uploads = 0;
    countSaves();
    EXPECT_EQ(
        wrapper().replaceRecordWithDictionary(changeOf(0, "Bank changed", GetParam().later)), GetParam().expected);
    EXPECT_EQ(titles(), (QStringList{GetParam().replaced ? "Bank changed" : "Bank", "Mail"}));
    if (GetParam().replaced) {
        // Stored with the peer's time and flag; nothing logged, nothing uploaded or saved.
        EXPECT_DOUBLE_EQ(double(stored(0)->timestamp), storedTime + GetParam().later);
        EXPECT_EQ(unsigned(stored(0)->cloudSync), 0u);
        EXPECT_EQ(events().size(), eventsBefore);
        EXPECT_EQ(m_recordCloud.uploads, 0);
        EXPECT_EQ(m_saves, 0);
    } else {
        EXPECT_DOUBLE_EQ(double(stored(0)->timestamp), storedTime);
    }
}

INSTANTIATE_TEST_SUITE_P(Times, SyncRecordTimeTest,
    ::testing::Values(TimeCase{"OneSecondOlder", -1, FacadeResult::OlderThanStored, false},
        TimeCase{"Equal", 0, FacadeResult::Success, true}, TimeCase{"Newer", 5, FacadeResult::Success, true}),
    [](const ::testing::TestParamInfo<TimeCase>& testCase) { return std::string(testCase.param.name); });

struct AttachmentWordCase {
    const char* name;
    QVariant hasAttachment; // invalid: absent
    bool kept;
};

class SyncRecordAttachmentTest : public SyncRecordsTest, public ::testing::WithParamInterface<AttachmentWordCase> { };

TEST_P(SyncRecordAttachmentTest, TheLocalAttachmentStaysOnlyWhenThePeerSaysItHasOne)
{
    add("Files", kUnfiledUIDText, kUnfiledUIDText,
        {{kKeyAttachment, QVariantMap{{kAttachmentPath, source(homePath("sources/scan.pdf"))}}}});
    const QString file = wrapper().completePathToAttachment(0);
    ASSERT_TRUE(QFileInfo::exists(file));
    const QString key = wrapper().attachmentPaassKey(0);

    QVariantMap change = changeOf(0, "Files changed", 1);
    if (GetParam().hasAttachment.isValid())
        change.insert(kRecordHasAttachment, GetParam().hasAttachment);
    ASSERT_EQ(wrapper().replaceRecordWithDictionary(change), FacadeResult::Success);

    // A dropped attachment's file goes with the save that drops it.
    EXPECT_TRUE(QFileInfo::exists(file));
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    EXPECT_EQ(QFileInfo::exists(file), GetParam().kept);
    EXPECT_EQ(wrapper().itemHasAttachment(0), GetParam().kept);
    const QVariantMap listed = item(0).value(kKeyAttachment).toMap();
    if (GetParam().kept) {
        EXPECT_EQ(listed.value(kAttachmentName).toString(), QStringLiteral("scan.pdf"));
        EXPECT_EQ(listed.value(kAttachmentPasskey).toString(), key);
        EXPECT_EQ(wrapper().attachmentPaassKey(0), key);
        EXPECT_FALSE(listed.value(kAttachmentSize).toString().isEmpty());
    } else {
        EXPECT_TRUE(listed.isEmpty());
        EXPECT_TRUE(stored(0)->attributes & kDBAttrAttachmentRemoved);
    }
    EXPECT_EQ(item(0).value(fieldKey(0)).toString(), QStringLiteral("Files changed"));
}

INSTANTIATE_TEST_SUITE_P(Words, SyncRecordAttachmentTest,
    ::testing::Values(AttachmentWordCase{"HasOne", 1, true}, AttachmentWordCase{"HasNone", 0, false},
        AttachmentWordCase{"Silent", QVariant(), false}),
    [](const ::testing::TestParamInfo<AttachmentWordCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SyncRecordsTest, ARecordDeletedHereComesBackAndALaterChangeOfItSurvivesAReload)
{
    add("Bank");
    add("Mail");
    const QVariantMap before = item(0);
    const std::uint32_t bank = before.value(kRecordUniqueID).toUInt();
    ASSERT_EQ(wrapper().removeItemAtIndex(0, false), FacadeResult::Success);

    const double now = double(QDateTime::currentSecsSinceEpoch());
    QVariantMap back = before;
    back.insert(fieldKey(0), QStringLiteral("Bank back"));
    back.insert(kItemTimestamp, now + 100);
    // "FLAGS" 0 from the other side must not revive the deleted item beside the new one.
    back.insert(kRecordFlags, 0);
    ASSERT_EQ(wrapper().replaceRecordWithDictionary(back), FacadeResult::Success);
    EXPECT_EQ(titles(), (QStringList{"Mail", "Bank back"}));

    QVariantMap later = back;
    later.insert(fieldKey(0), QStringLiteral("Bank later"));
    later.insert(kItemTimestamp, now + 200);
    ASSERT_EQ(wrapper().replaceRecordWithDictionary(later), FacadeResult::Success);
    EXPECT_EQ(titles(), (QStringList{"Mail", "Bank later"}));
    EXPECT_EQ(wrapper().seacrchIndexFroRecordWithDuid(bank), 1u);

    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    reopen();
    EXPECT_EQ(titles(), (QStringList{"Mail", "Bank later"}));
    EXPECT_EQ(wrapper().mItems().last().toMap().value(kRecordUniqueID).toUInt(), bank);
}

// --- What the list keeps of a stored peer's record ---

namespace {

// What a reader gets from a value: numbers by value whatever their type, everything else by type and value, a null
// text apart from an empty one.
QString answerOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return QStringLiteral("number ") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QString:
        return value.toString().isNull() ? QStringLiteral("null text") : QStringLiteral("text ") + value.toString();
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            parts.append(it.key() + QStringLiteral(": ") + answerOf(it.value()));
        return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    default:
        return QString::fromLatin1(value.metaType().name()) + QLatin1Char(' ') + value.toString();
    }
}

QVariantMap customLabels(const QVariant& maskOfField3)
{
    QVariantMap fields;
    for (int i = 0; i < kFieldCount; ++i)
        fields.insert(fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("Label %1").arg(i)}, {kFieldMask, false}});
    QVariantMap third = fields.value(fieldKey(2)).toMap();
    third.insert(kFieldMask, maskOfField3);
    fields.insert(fieldKey(2), third);
    return fields;
}

struct ReadBackCase {
    const char* name;
    void (*change)(QVariantMap& record);
    // Whether the stored record answers every key as the dictionary does, so the list keeps it compact.
    bool compact;
};

} // namespace

class SyncRecordReadBackTest : public SyncRecordsTest, public ::testing::WithParamInterface<ReadBackCase> {
protected:
    // A stored record with labels of its own, as loading reads it.
    void SetUp() override
    {
        SyncRecordsTest::SetUp();
        QVariantMap extra{{kRecordCustomFields, customLabels(true)}};
        add(QStringLiteral("Bank"), kWebLoginsUID, kBusinessUID, extra);
        ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
        wrapper().reloadRecordsFromDB();
        ASSERT_FALSE(Access::listHoldsDictionary(wrapper(), 0));
    }

    void expectListedAs(qsizetype index, const QVariantMap& record)
    {
        EXPECT_EQ(Access::listHoldsDictionary(wrapper(), index), !GetParam().compact) << "record " << index;
        EXPECT_EQ(answerOf(wrapper().mItems().at(index)), answerOf(record)) << "record " << index;
        expectComparedAsListed(index);
        const QString title = record.value(fieldKey(0)).toString();
        for (const QString& category : {QString(), kBusinessUID}) {
            TKIndexSet found;
            ASSERT_EQ(wrapper().itemsOfCategory(category, QString(), title, &found), FacadeResult::Success);
            EXPECT_EQ(found.indeces(), QList<std::uint32_t>{std::uint32_t(index)}) << title.toStdString();
        }
    }

    // The values read for comparing records, compact or not, are the listed dictionary's: a text as its UTF-8
    // bytes, any other value only as present, a key it lacks as absent.
    void expectComparedAsListed(qsizetype index)
    {
        using StoredText = RecordList::StoredText;
        const QVariantMap record = wrapper().mItems().at(index).toMap();
        const TKIndexSet listed = indexSet({std::uint32_t(index)});
        const QString missing = QStringLiteral("No such key");
        ASSERT_FALSE(record.contains(missing));
        std::string room;
        const FacadeResult visited =
            wrapper().visitRecordValues(&listed, [&](const TessarinDataBaseWrapper::RecordValues& valueOf) {
                for (auto it = record.begin(); it != record.end(); ++it) {
                    const StoredText found = valueOf.text(RecordList::valueKey(it.key()), room);
                    if (it.value().typeId() == QMetaType::QString) {
                        EXPECT_EQ(found.kind, StoredText::Text) << it.key().toStdString();
                        EXPECT_EQ(found.utf8, it.value().toString().toStdString()) << it.key().toStdString();
                    } else {
                        EXPECT_EQ(found.kind, StoredText::Other) << it.key().toStdString();
                    }
                }
                EXPECT_EQ(valueOf.text(RecordList::valueKey(missing), room).kind, StoredText::Absent);
            });
        EXPECT_EQ(visited, FacadeResult::Success);
    }
};

// Whatever the list keeps, it answers exactly what the peer's dictionary said, and finds the record by it.
TEST_P(SyncRecordReadBackTest, TheListAnswersWhatThePeerSent)
{
    QVariantMap change = changeOf(0, QStringLiteral("Bank changed"), 1);
    change.insert(kItemIsSyncedWithCloud, 0);
    GetParam().change(change);
    ASSERT_EQ(wrapper().replaceRecordWithDictionary(change), FacadeResult::Success);
    expectListedAs(0, change);

    QVariantMap added = change;
    added.insert(fieldKey(0), QStringLiteral("Bank added"));
    added.insert(kItemUID, QStringLiteral("00AB00CD12345678"));
    added.insert(kRecordUniqueID, 0x5151);
    ASSERT_EQ(wrapper().addRecordWithDictionary(added), FacadeResult::Success);
    expectListedAs(1, added);
    expectIDIndexTrue();
}

INSTANTIATE_TEST_SUITE_P(Dictionaries, SyncRecordReadBackTest,
    ::testing::Values(ReadBackCase{"AsStored", [](QVariantMap&) {}, true},
        // The store marks the item edited and keeps its own counters: the list answers the dictionary's numbers.
        ReadBackCase{"NumbersOfOtherTypes",
            [](QVariantMap& r) {
                r.insert(kRecordFlags, 0);
                r.insert(kRecordViewedCounter, qlonglong(3));
                r.insert(kRecordPalmUID, 7.0);
                r.insert(kItemReserveFlagThird, 9u);
            },
            true},
        ReadBackCase{"Favourite",
            [](QVariantMap& r) {
                r.insert(kRecordFlags, int(kDBAttrFavourite));
                r.insert(kRecordFavourite, 1);
            },
            true},
        ReadBackCase{"FavouriteWithoutItsFlag", [](QVariantMap& r) { r.insert(kRecordFavourite, 1); }, false},
        ReadBackCase{"FavouriteAsTruth",
            [](QVariantMap& r) {
                r.insert(kRecordFlags, int(kDBAttrFavourite));
                r.insert(kRecordFavourite, true);
            },
            false},
        ReadBackCase{"FractionalCounter", [](QVariantMap& r) { r.insert(kRecordViewedCounter, 2.5); }, false},
        ReadBackCase{"NullText", [](QVariantMap& r) { r.insert(fieldKey(3), QString()); }, false},
        ReadBackCase{"KeyOfItsOwn",
            [](QVariantMap& r) { r.insert(QStringLiteral("Extra Text"), QStringLiteral("only here")); }, false},
        ReadBackCase{"CategoryNamedOtherwise",
            [](QVariantMap& r) { r.insert(kRecordCategory, QStringLiteral("Elsewhere")); }, false},
        ReadBackCase{"MaskAsNumber", [](QVariantMap& r) { r.insert(kRecordCustomFields, customLabels(1)); }, false},
        ReadBackCase{"TheTypesLabels", [](QVariantMap& r) { r.remove(kRecordCustomFields); }, true}),
    [](const ::testing::TestParamInfo<ReadBackCase>& testCase) { return std::string(testCase.param.name); });

// Records read back after the category and type lists or the list's names changed show the names of then.
TEST_F(SyncRecordsTest, ReadBackRecordsFollowTheListsAndANewReading)
{
    add(QStringLiteral("Bank"), kWebLoginsUID, kBusinessUID);
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    wrapper().reloadRecordsFromDB();
    const auto replaceAndExpectCompact = [this](const char* title, int later) {
        QVariantMap change = changeOf(0, QString::fromLatin1(title), later);
        ASSERT_EQ(wrapper().replaceRecordWithDictionary(change), FacadeResult::Success);
        EXPECT_FALSE(Access::listHoldsDictionary(wrapper(), 0)) << title;
        EXPECT_EQ(answerOf(wrapper().mItems().at(0)), answerOf(change)) << title;
    };
    replaceAndExpectCompact("First", 1);

    ASSERT_EQ(wrapper().replaceCategory(QStringLiteral("Büro"), kBusinessUID), FacadeResult::Success);
    QVariantMap type;
    ASSERT_EQ(wrapper().propertiesForType(kWebLoginsUID, &type), FacadeResult::Success);
    type.insert(kItemName, QStringLiteral("Netz"));
    ASSERT_EQ(wrapper().replaceType(type, kWebLoginsUID), FacadeResult::Success);
    EXPECT_EQ(item(0).value(kRecordCategory).toString(), QStringLiteral("Büro"));
    replaceAndExpectCompact("Second", 2);
    EXPECT_EQ(item(0).value(kRecordCategory).toString(), QStringLiteral("Büro"));
    EXPECT_EQ(item(0).value(kRecordType).toString(), QStringLiteral("Netz"));

    // A new reading numbers the names anew.
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    wrapper().reloadRecordsFromDB();
    replaceAndExpectCompact("Third", 3);
    EXPECT_EQ(item(0).value(kRecordType).toString(), QStringLiteral("Netz"));
    for (const char* search : {"büro", "netz", "third"}) {
        TKIndexSet found;
        ASSERT_EQ(
            wrapper().itemsOfCategory(QString(), QString(), QString::fromUtf8(search), &found), FacadeResult::Success);
        EXPECT_EQ(found.indeces(), QList<std::uint32_t>{0}) << search;
    }
}

TEST_F(SyncRecordsTest, TheWriterTakesTimeAndFlagFromTheDictionaryAndNeverMakesARecordLocalOnly)
{
    QVariantMap record = peerRecord("Peer", "00AB00CD12345678", 0x4242);
    record.insert(kItemIsSyncedWithCloud, 0);
    record.insert(kRecordIsLocalOnly, 1);
    ASSERT_EQ(wrapper().addRecordWithDictionary(record), FacadeResult::Success);
    const DBRecord* item = stored(0);
    EXPECT_EQ(unsigned(item->kind), kDBKindRecord);
    EXPECT_EQ(unsigned(item->cloudSync), 0u);
    EXPECT_DOUBLE_EQ(double(item->timestamp), 1700000000.0);
    EXPECT_EQ(unsigned(item->recordNumber), 0x4242u);
    EXPECT_TRUE(wrapper().doesRecordExistWithDUID(0x4242));

    // Over a stored record, a missing flag is 0 and a time stamp that is no number would be 0: older, refused.
    QVariantMap change = peerRecord("Peer changed", "00AB00CD12345678", 0x4242);
    change.insert(kItemTimestamp, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(wrapper().replaceRecordWithDictionary(change), FacadeResult::OlderThanStored);
    change.insert(kItemTimestamp, 1700000001.0);
    change.insert(kItemIsSyncedWithCloud, 1);
    ASSERT_EQ(wrapper().replaceRecordWithDictionary(change), FacadeResult::Success);
    EXPECT_EQ(unsigned(stored(0)->cloudSync), 1u);
    change.remove(kItemIsSyncedWithCloud);
    change.insert(kItemTimestamp, 1700000002.0);
    ASSERT_EQ(wrapper().replaceRecordWithDictionary(change), FacadeResult::Success);
    EXPECT_EQ(unsigned(stored(0)->cloudSync), 0u);
    // A new record without the flag keeps the one of a new record.
    QVariantMap unflagged = peerRecord("Unflagged", "00AB00CD12345679", 0x4243);
    ASSERT_EQ(wrapper().addRecordWithDictionary(unflagged), FacadeResult::Success);
    EXPECT_EQ(unsigned(stored(1)->cloudSync), 1u);
    EXPECT_EQ(m_recordCloud.uploads, 0);
}

// --- Bad input ---

struct BadInputCase {
    const char* name;
    QVariantMap (*change)(QVariantMap record);
};

class SyncRecordBadInputTest : public SyncRecordsTest, public ::testing::WithParamInterface<BadInputCase> { };

TEST_P(SyncRecordBadInputTest, NothingChangesAndTheAnswerIsBadInput)
{
    add("Bank");
    const QVariantMap before = item(0);
    const std::size_t stamp = std::size_t(stored(0)->timestamp);
    const QVariantMap record = GetParam().change(peerRecord("Peer", "00AB00CD12345678", 0x5151));
    QVariantMap change = GetParam().change(changeOf(0, "Bank changed", 1));

    EXPECT_EQ(wrapper().addRecordWithDictionary(record), FacadeResult::BadInput);
    EXPECT_EQ(wrapper().replaceRecordWithDictionary(change), FacadeResult::BadInput);
    EXPECT_EQ(titles(), QStringList{"Bank"});
    EXPECT_EQ(std::size_t(stored(0)->timestamp), stamp);
    EXPECT_FALSE(wrapper().doesRecordExistWithDUID(0x5151));
    EXPECT_EQ(item(0), before);
}

INSTANTIATE_TEST_SUITE_P(Dictionaries, SyncRecordBadInputTest,
    ::testing::Values(BadInputCase{"Empty", [](QVariantMap) { return QVariantMap(); }},
        BadInputCase{"NoUID",
            [](QVariantMap record) {
                record.remove(kItemUID);
                return record;
            }},
        BadInputCase{"ShortUID",
            [](QVariantMap record) {
                record.insert(kItemUID, QStringLiteral("00AB00CD"));
                return record;
            }},
        BadInputCase{"LowerCaseUID",
            [](QVariantMap record) {
                record.insert(kItemUID, QStringLiteral("00ab00cd12345678"));
                return record;
            }},
        BadInputCase{"NilUID",
            [](QVariantMap record) {
                record.insert(kItemUID, kUnfiledUIDText);
                return record;
            }}),
    [](const ::testing::TestParamInfo<BadInputCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SyncRecordsTest, WithoutAMatchingRecordIDNothingIsFound)
{
    add("Bank");
    QVariantMap noID = changeOf(0, "Changed", 1);
    noID.remove(kRecordUniqueID);
    QVariantMap unknown = changeOf(0, "Changed", 1);
    unknown.insert(kRecordUniqueID, 0x9999);
    for (const QVariantMap& record : {noID, unknown}) {
        EXPECT_EQ(wrapper().replaceRecordWithDictionary(record), FacadeResult::BadInput);
        EXPECT_EQ(wrapper().removeRecordWithDictionary(record), FacadeResult::BadInput);
    }
    EXPECT_EQ(wrapper().removeRecordAtIndex(1), FacadeResult::BadInput);
    EXPECT_EQ(titles(), QStringList{"Bank"});
}

// --- Attachment paths ---

struct AttachmentPathCase {
    const char* name;
    bool inTemporaryFolder; // else below the home folder
    const char* relative;
    bool attached;
};

class SyncRecordAttachmentPathTest : public SyncRecordsTest, public ::testing::WithParamInterface<AttachmentPathCase> {
protected:
    QString path() const
    {
        const QString base = GetParam().inTemporaryFolder ? Paths::temporaryFolder() : home();
        return QDir(base).filePath(QString::fromLatin1(GetParam().relative));
    }
};

TEST_P(SyncRecordAttachmentPathTest, OnlyFilesInTheTemporaryFolderAreAttached)
{
    source(QDir::cleanPath(path()));
    QVariantMap record = peerRecord("Peer", "00AB00CD12345678", 0x6161);
    record.insert(kKeyAttachment, QVariantMap{{kAttachmentPath, path()}});
    ASSERT_EQ(wrapper().addRecordWithDictionary(record), FacadeResult::Success);
    EXPECT_EQ(wrapper().itemHasAttachment(0), GetParam().attached);

    // A replacement asking for the file is held to the same rule.
    QVariantMap change = changeOf(0, "Peer changed", 1);
    change.insert(kRecordHasAttachment, 1);
    change.insert(kKeyAttachment, QVariantMap{{kAttachmentPath, path()}});
    ASSERT_EQ(wrapper().removeAttachment(0), true);
    ASSERT_EQ(wrapper().replaceRecordWithDictionary(change), FacadeResult::Success);
    EXPECT_EQ(wrapper().itemHasAttachment(0), GetParam().attached);
    EXPECT_EQ(item(0).value(fieldKey(0)).toString(), QStringLiteral("Peer changed"));
}

INSTANTIATE_TEST_SUITE_P(Paths, SyncRecordAttachmentPathTest,
    ::testing::Values(AttachmentPathCase{"InsideTemporaryFolder", true, "import/scan.pdf", true},
        AttachmentPathCase{"OutsideTemporaryFolder", false, "private/key.pem", false},
        AttachmentPathCase{"ClimbingOutOfTemporaryFolder", true, "../../private/key.pem", false}),
    [](const ::testing::TestParamInfo<AttachmentPathCase>& testCase) { return std::string(testCase.param.name); });

// --- Removing ---

TEST_F(SyncRecordsTest, ARemovalFromAPeerIsNotSentBackNorLogged)
{
    add("Bank");
    add("Mail");
    const std::uint32_t bank = item(0).value(kRecordUniqueID).toUInt();
    const double storedTime = stored(0)->timestamp;
    const qsizetype eventsBefore = events().size();
    countSaves();

    ASSERT_EQ(wrapper().removeRecordWithDictionary(QVariantMap{{kRecordUniqueID, bank}}), FacadeResult::Success);
    EXPECT_EQ(titles(), QStringList{"Mail"});
    EXPECT_EQ(events().size(), eventsBefore);
    EXPECT_EQ(m_saves, 0);
    const DBRecord* removed = Access::recordWithUDID(wrapper(), bank);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(unsigned(removed->cloudSync), 0u);
    EXPECT_TRUE(removed->attributes & kDBAttrDeleted);
    EXPECT_DOUBLE_EQ(double(removed->timestamp), storedTime);
    // Stored but no longer listed.
    EXPECT_EQ(wrapper().removeRecordWithDictionary(QVariantMap{{kRecordUniqueID, bank}}), FacadeResult::BadInput);
}

TEST_F(SyncRecordsTest, RemovingEveryRecordSavesAndUploadsOnce)
{
    for (const char* title : {"One", "Two", "Three", "Four", "Five"})
        add(QString::fromLatin1(title));
    m_recordCloud.uploads = 0;
    countSaves();

    wrapper().removeAllRecordsFromDB();
    EXPECT_TRUE(wrapper().mItems().isEmpty());
    EXPECT_TRUE(Access::positions(wrapper()).empty());
    EXPECT_EQ(m_saves, 1);
    EXPECT_EQ(m_recordCloud.uploads, 1);
    const QList<RecordingEventLog::Event> logged = events();
    EXPECT_EQ(std::count_if(logged.cbegin(), logged.cend(),
                  [](const RecordingEventLog::Event& event) { return event.event == "Delete Record"; }),
        5);
    reopen();
    EXPECT_TRUE(wrapper().mItems().isEmpty());
}

TEST_F(SyncRecordsTest, RemovingForTheDatabaseStampsNowAndAsksForADownloadAtOnce)
{
    add("Bank");
    add("Mail");
    const std::uint32_t bank = item(0).value(kRecordUniqueID).toUInt();
    m_recordCloud.uploads = 0;
    m_recordCloud.downloads = 0;
    countSaves();
    const double before = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;

    ASSERT_EQ(wrapper().removeItemAtIndexFromDatabase(0), FacadeResult::Success);
    const double after = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    EXPECT_EQ(titles(), QStringList{"Mail"});
    EXPECT_EQ(m_saves, 0);
    EXPECT_EQ(m_recordCloud.uploads, 1);
    EXPECT_EQ(m_recordCloud.downloads, 1);
    EXPECT_EQ(events().last().event, QStringLiteral("Delete Record"));
    const DBRecord* removed = Access::recordWithUDID(wrapper(), bank);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(unsigned(removed->cloudSync), 1u);
    EXPECT_GE(double(removed->timestamp), std::floor(before));
    EXPECT_LE(double(removed->timestamp), after + 1);
}

// --- UIDs from the cloud service ---

TEST_F(SyncRecordsTest, AssignedUIDsReachTheRecordsUntilOneIsMissing)
{
    add("One");
    add("Two");
    add("Three");
    const auto encoded = [](const QString& text) { return NSDataAdditions::base64Encoding(text.toUtf8()); };
    const auto idText = [&](qsizetype index) {
        return encoded(QString::number(item(index).value(kRecordUniqueID).toUInt()));
    };
    const QString threeUID = item(2).value(kItemUID).toString();
    const QVariantList pairs{
        QVariantList{encoded(QStringLiteral("1111111111111111")), idText(0)},
        QVariantList{QStringLiteral("not Base64 at all!"), idText(1)},
        QVariantList{encoded(QStringLiteral("2222222222222222"))},
        QVariantList{encoded(QStringLiteral("2222222222222abc")), idText(1)},
        QVariantList{encoded(QStringLiteral("2222222222222222")), idText(1)},
        QVariantList{encoded(QStringLiteral("3333333333333333")), encoded(QStringLiteral("123456789"))},
        QVariantList{encoded(QStringLiteral("4444444444444444")), idText(2)},
    };
    wrapper().replaceRecordID(QVariantMap{{kAssignedRecordUIDs, pairs}});

    EXPECT_EQ(item(0).value(kItemUID).toString(), QStringLiteral("1111111111111111"));
    EXPECT_EQ(item(1).value(kItemUID).toString(), QStringLiteral("2222222222222222"));
    EXPECT_EQ(item(2).value(kItemUID).toString(), threeUID);
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    reopen();
    EXPECT_EQ(item(0).value(kItemUID).toString(), QStringLiteral("1111111111111111"));
    EXPECT_EQ(item(1).value(kItemUID).toString(), QStringLiteral("2222222222222222"));
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Three"}));
}
