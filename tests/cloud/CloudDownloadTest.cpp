#include "CloudArchiveFixture.h"
#include "SyncRowBuilder.h"

#include "cloud/CloudCells.h"
#include "cloud/CloudDownload.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QString labelOf(const QVariantMap& item, int field)
{
    return item.value(fieldKey(field)).toMap().value(kFieldName).toString();
}

bool maskOf(const QVariantMap& item, int field)
{
    return item.value(fieldKey(field)).toMap().value(kFieldMask).toBool();
}

// --- Conversions ---

TEST(CloudDownloadConversionTest, CategoryRowsReadTheNameFirst)
{
    const BlowfishWrapper key(syncrows::kDownloadPassword);
    const auto category =
        CloudDownload::createCategoryFromArray(syncrows::categoryRow("Travel", "0000000000000077", 12.9, true), key);
    ASSERT_TRUE(category);
    EXPECT_EQ(category->value(kItemName).toString(), QStringLiteral("Travel"));
    EXPECT_EQ(category->value(kItemUID).toString(), QStringLiteral("0000000000000077"));
    EXPECT_EQ(category->value(kItemTimestamp).toDouble(), 12.0);
    EXPECT_EQ(category->value(kItemCloudIsDeleted).toInt(), 1);
    EXPECT_EQ(category->value(kItemIsSyncedWithCloud).toInt(), 0);
}

TEST(CloudDownloadConversionTest, TypeMaskBitsMaskTheirFields)
{
    const BlowfishWrapper key(syncrows::kDownloadPassword);
    const auto type = CloudDownload::createTypeFromArray(syncrows::typeRow("0000000000000078", "Cards", "5"), key);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->value(kFieldMask).toString(), QStringLiteral("5"));
    for (int i = 0; i < kFieldCount; ++i)
        EXPECT_EQ(maskOf(*type, i), i == 0 || i == 2) << i;
    EXPECT_EQ(labelOf(*type, 2), QStringLiteral("Label 3"));
    EXPECT_EQ(labelOf(*type, 9), QStringLiteral("Date Mod"));
    EXPECT_EQ(type->value(kItemIconID).toInt(), 7);
    EXPECT_EQ(type->value(kItemCloudIsDeleted).toInt(), 0);

    QJsonArray noIcon = syncrows::typeRow("0000000000000078", "Cards");
    noIcon[2] = CloudCells::plain(QStringLiteral("seven"));
    EXPECT_FALSE(CloudDownload::createTypeFromArray(noIcon, key)->contains(kItemIconID)) << "no number, no icon";
}

// The favourite column and the record's own labels and icon, each from one row.
struct RecordConversionCase {
    const char* name;
    syncrows::RecordRowValues values;
    QJsonArray fields;
    bool localTypeKnown;
    std::optional<int> favourite; // none: no "favourite" key
    bool flagsSet;
    bool ownLabels;
    QVariant icon; // the "IconID"; invalid: none
};

class CloudRecordConversionTest : public ::testing::TestWithParam<RecordConversionCase> { };

TEST_P(CloudRecordConversionTest, RowBecomesTheRecordDictionary)
{
    const RecordConversionCase& c = GetParam();
    const BlowfishWrapper key(syncrows::kDownloadPassword);
    const std::optional<QVariantMap> localType =
        c.localTypeKnown ? std::optional<QVariantMap>(QVariantMap{{kItemIconID, 12}}) : std::nullopt;
    const auto record = CloudDownload::createRecordFromArray(syncrows::recordRow(c.values), c.fields, localType, key);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(kRecordUniqueID).toUInt(), c.values.id);
    EXPECT_EQ(record->value(fieldKey(0)).toString(), c.values.title);
    EXPECT_EQ(record->value(kRecordNote).toString(), QStringLiteral("notes"));
    EXPECT_EQ(record->contains(kRecordFavourite), c.favourite.has_value());
    if (c.favourite) {
        EXPECT_EQ(record->value(kRecordFavourite).toInt(), *c.favourite);
    }
    EXPECT_EQ(record->contains(kRecordFlags), c.flagsSet);
    if (c.flagsSet) {
        EXPECT_EQ(record->value(kRecordFlags).toInt(), 32);
    }
    EXPECT_EQ(record->contains(kRecordCustomFields), c.ownLabels);
    EXPECT_EQ(record->value(kItemIconID), c.icon);
}

syncrows::RecordRowValues favouriteValues(std::optional<QString> favourite)
{
    syncrows::RecordRowValues values;
    values.favourite = std::move(favourite);
    return values;
}

syncrows::RecordRowValues ownLabelValues()
{
    syncrows::RecordRowValues values;
    values.ownLabels = QStringLiteral("1");
    return values;
}

INSTANTIATE_TEST_SUITE_P(Rows, CloudRecordConversionTest,
    ::testing::Values(
        RecordConversionCase{"nineteenValues", favouriteValues(std::nullopt), {}, true, 0, false, false, 12},
        RecordConversionCase{"favouriteZero", favouriteValues("0"), {}, true, 0, false, false, 12},
        RecordConversionCase{"favouriteOne", favouriteValues("1"), {}, true, 1, true, false, 12},
        RecordConversionCase{"favouriteOther", favouriteValues("x"), {}, true, std::nullopt, false, false, 12},
        RecordConversionCase{"ownLabelsMarkedButNoRow", ownLabelValues(), {}, true, 0, false, false, 12},
        RecordConversionCase{
            "ownIconZeroKeepsTheTypes", ownLabelValues(), syncrows::fieldRow("0", "0"), true, 0, false, true, 12},
        RecordConversionCase{"ownIconReplacesIt", ownLabelValues(), syncrows::fieldRow("10005", "0"), true, 0, false,
            true, QStringLiteral("10005")},
        RecordConversionCase{"unknownTypeGivesNoIcon", {}, {}, false, 0, false, false, QVariant()},
        RecordConversionCase{
            "labelsWithoutTheMarkAreNotTaken", {}, syncrows::fieldRow("10005", "3"), true, 0, false, false, 12}),
    [](const ::testing::TestParamInfo<RecordConversionCase>& testCase) { return std::string(testCase.param.name); });

TEST(CloudDownloadConversionTest, OwnLabelsTakeTheirMaskAndAShortRowEndsEmpty)
{
    const BlowfishWrapper key(syncrows::kDownloadPassword);
    const auto record = CloudDownload::createRecordFromArray(
        syncrows::recordRow(ownLabelValues()), syncrows::fieldRow("0", "6", 9), std::nullopt, key);
    ASSERT_TRUE(record);
    const QVariantMap labels = record->value(kRecordCustomFields).toMap();
    EXPECT_EQ(labelOf(labels, 0), QStringLiteral("Own 1"));
    EXPECT_EQ(labelOf(labels, 8), QStringLiteral("Own 9"));
    EXPECT_EQ(labelOf(labels, 9), QString()) << "an eleven-value row has no tenth label";
    for (int i = 0; i < kFieldCount; ++i)
        EXPECT_EQ(maskOf(labels, i), i == 1 || i == 2) << i;
    // Ten values are not more than ten: no labels of its own.
    EXPECT_FALSE(CloudDownload::createRecordFromArray(
        syncrows::recordRow(ownLabelValues()), syncrows::fieldRow("0", "6", 8), std::nullopt, key)
                     ->contains(kRecordCustomFields));
}

// A custom-field row that repeats the local type's labels and masks carries only the record's icon: the record takes
// the icon and keeps no labels of its own; a row that differs from the type in one mask flag keeps its labels.
TEST(CloudDownloadConversionTest, ARowOfTheTypesLabelsGivesTheIconAlone)
{
    const BlowfishWrapper key(syncrows::kDownloadPassword);
    QVariantMap localType{{kItemIconID, 12}};
    for (int i = 0; i < kFieldCount; ++i)
        localType.insert(fieldKey(i),
            QVariantMap{{kFieldName, QStringLiteral("Own %1").arg(i + 1)}, {kFieldMask, i == 1 || i == 2}});
    const struct {
        const char* mask;
        bool ownLabels;
    } cases[] = {{"6", false}, {"7", true}, {"2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const auto record = CloudDownload::createRecordFromArray(syncrows::recordRow(ownLabelValues()),
            syncrows::fieldRow("10005", QString::fromLatin1(c.mask)), localType, key);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->value(kItemIconID).toInt(), 10005);
        EXPECT_EQ(record->contains(kRecordCustomFields), c.ownLabels);
    }
}

TEST(CloudDownloadConversionTest, ShortRowsAndRowsWithoutARecordIdAreSkipped)
{
    const BlowfishWrapper key(syncrows::kDownloadPassword);
    QJsonArray category = syncrows::categoryRow("Travel", "0000000000000077");
    category.removeLast();
    EXPECT_FALSE(CloudDownload::createCategoryFromArray(category, key));
    QJsonArray type = syncrows::typeRow("0000000000000078", "Cards");
    type.removeLast();
    EXPECT_FALSE(CloudDownload::createTypeFromArray(type, key));
    QJsonArray record = syncrows::recordRow(favouriteValues(std::nullopt));
    record.removeLast();
    EXPECT_FALSE(CloudDownload::createRecordFromArray(record, {}, std::nullopt, key));
    for (const char* id : {"0", "-4", "4294967296", "12x", ""}) {
        QJsonArray badID = syncrows::recordRow();
        badID[1] = CloudCells::plain(QString::fromLatin1(id));
        EXPECT_FALSE(CloudDownload::createRecordFromArray(badID, {}, std::nullopt, key)) << id;
    }
}

TEST(CloudDownloadConversionTest, CellsThatAreNotBase64TextReadAsEmpty)
{
    const BlowfishWrapper key(syncrows::kDownloadPassword);
    QJsonArray category = syncrows::categoryRow("Travel", "0000000000000077");
    category[0] = QStringLiteral("!!!!");
    category[1] = 77;
    category[2] = QJsonValue::Null;
    const auto read = CloudDownload::createCategoryFromArray(category, key);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value(kItemName).toString(), QString());
    EXPECT_EQ(read->value(kItemUID).toString(), QString());
    EXPECT_EQ(read->value(kItemTimestamp).toDouble(), 0.0);
}

TEST(CloudDownloadConversionTest, WithoutAMasterPasswordSecretCellsArePlainBase64)
{
    const BlowfishWrapper none;
    const QJsonArray row{CloudCells::plain(QStringLiteral("Trävel")),
        CloudCells::plain(QStringLiteral("0000000000000077")), CloudCells::timeStamp(1), CloudCells::flag(false)};
    EXPECT_EQ(CloudDownload::createCategoryFromArray(row, none)->value(kItemName).toString(), QStringLiteral("Trävel"));
    EXPECT_EQ(CloudCells::enciphered(QStringLiteral("Trävel"), QString()), CloudCells::plain(QStringLiteral("Trävel")));
}

// --- Application ---

class CloudDownloadTest : public CloudArchiveFixture {
protected:
    CloudDownload::Applied apply(const QJsonObject& answer)
    {
        return CloudDownload::applyDownload(facade(), answer, kPassword);
    }

    std::optional<QVariantMap> listedRecord(quint32 id)
    {
        for (const QVariant& entry : facade().mItems())
            if (entry.toMap().value(kRecordUniqueID).toUInt() == id)
                return entry.toMap();
        return std::nullopt;
    }
    static bool listsUID(const QVariantList& list, const QString& uid)
    {
        for (const QVariant& entry : list)
            if (entry.toMap().value(kItemUID).toString() == uid)
                return true;
        return false;
    }
    bool recordFlagged(quint32 id)
    {
        for (const QVariant& entry : facade().readAllNonSyncRecordsFromDB())
            if (entry.toMap().value(kRecordUniqueID).toUInt() == id)
                return true;
        return false;
    }
};

TEST_F(CloudDownloadTest, AnOlderRecordLeavesTheStoredOneAndAnEqualOneRewritesIt)
{
    syncrows::RecordRowValues values;
    values.time = 200;
    EXPECT_EQ(apply(syncrows::download({}, {}, syncrows::rowsOf({syncrows::recordRow(values)}), {})).applied, 1);
    ASSERT_TRUE(listedRecord(901));
    EXPECT_FALSE(recordFlagged(901)) << "what came from the service is not sent back";

    values.time = 100;
    values.title = QStringLiteral("Older");
    const CloudDownload::Applied older =
        apply(syncrows::download({}, {}, syncrows::rowsOf({syncrows::recordRow(values)}), {}));
    EXPECT_EQ(older.refused, 1);
    EXPECT_EQ(listedRecord(901)->value(fieldKey(0)).toString(), QStringLiteral("Downloaded"));

    values.time = 200;
    values.title = QStringLiteral("Same time");
    EXPECT_EQ(apply(syncrows::download({}, {}, syncrows::rowsOf({syncrows::recordRow(values)}), {})).applied, 1);
    EXPECT_EQ(listedRecord(901)->value(fieldKey(0)).toString(), QStringLiteral("Same time"));
    EXPECT_FALSE(recordFlagged(901));
}

TEST_F(CloudDownloadTest, DeletedItemsGoThoughChangedHere)
{
    const quint32 id = recordID(1);
    QVariantMap record = facade().mItems().value(1).toMap();
    record.insert(fieldKey(1), QStringLiteral("changed here"));
    ASSERT_EQ(facade().replaceItem(record, 1), FacadeResult::Success);
    ASSERT_TRUE(recordFlagged(id));
    syncrows::RecordRowValues gone;
    gone.id = id;
    gone.deleted = true;
    const CloudDownload::Applied applied =
        apply(syncrows::download(syncrows::rowsOf({syncrows::typeRow(GuiFixture::kInsuranceUID, "x", "0", true)}),
            syncrows::rowsOf({syncrows::categoryRow("x", GuiFixture::kPersonalUID, 100, true)}),
            syncrows::rowsOf({syncrows::recordRow(gone)}), {}));
    EXPECT_EQ(applied.applied, 3);
    EXPECT_FALSE(listedRecord(id));
    EXPECT_FALSE(recordFlagged(id));
    EXPECT_FALSE(listsUID(facade().types(), GuiFixture::kInsuranceUID));
    EXPECT_FALSE(listsUID(facade().categories(), GuiFixture::kPersonalUID));
}

TEST_F(CloudDownloadTest, TheUnfiledCategoryComesBackAndATakenNameIsNotAdded)
{
    const QString takenName = facade().types().value(0).toMap().value(kItemName).toString();
    apply(syncrows::download(syncrows::rowsOf({syncrows::typeRow("0000000000000078", takenName)}),
        syncrows::rowsOf({syncrows::categoryRow("Unfiled", kUnfiledUIDText, 100, true)}), {}, {}));
    EXPECT_TRUE(listsUID(facade().categories(), kUnfiledUIDText));
    EXPECT_FALSE(listsUID(facade().types(), QStringLiteral("0000000000000078")));

    apply(syncrows::download(syncrows::rowsOf({syncrows::typeRow("0000000000000078", "Cards", "5")}),
        syncrows::rowsOf({syncrows::categoryRow("Travel", "0000000000000077")}), {}, {}));
    ASSERT_TRUE(listsUID(facade().types(), QStringLiteral("0000000000000078")));
    EXPECT_TRUE(listsUID(facade().categories(), QStringLiteral("0000000000000077")));
    EXPECT_FALSE(listsUID(facade().readAllNonSyncTypesFromDB(), QStringLiteral("0000000000000078")));
    EXPECT_FALSE(listsUID(facade().readAllNonSyncCategoriesFromDB(), QStringLiteral("0000000000000077")));
    const QVariantMap cards =
        facade().searchForTypesWithUid(QStringLiteral("0000000000000078")).value_or(QVariantMap());
    EXPECT_EQ(cards.value(kItemName).toString(), QStringLiteral("Cards"));
    EXPECT_TRUE(maskOf(cards, 2));
}

// With "fieldArray" empty or shorter than "data", the records are applied all the same, without labels of their own.
TEST_F(CloudDownloadTest, RecordsWithoutTheirCustomFieldRowAreAppliedWithoutOwnLabels)
{
    syncrows::RecordRowValues first = ownLabelValues();
    syncrows::RecordRowValues second = ownLabelValues();
    second.id = 902;
    for (const QJsonArray& fields : {QJsonArray(), syncrows::rowsOf({syncrows::fieldRow("10005", "1")})}) {
        const CloudDownload::Applied applied = apply(syncrows::download(
            {}, {}, syncrows::rowsOf({syncrows::recordRow(first), syncrows::recordRow(second)}), fields));
        EXPECT_EQ(applied.applied, 2);
        ASSERT_TRUE(listedRecord(901) && listedRecord(902));
    }
    EXPECT_TRUE(listedRecord(901)->contains(kRecordCustomFields)) << "the first had its row";
    EXPECT_FALSE(listedRecord(902)->contains(kRecordCustomFields));
}

// A download large enough to be converted by several threads lists each row's record as that row alone converts to,
// in the rows' order: own labels, favourites and skipped rows spread over every share.
TEST_F(CloudDownloadTest, ALargeDownloadListsEachRowAsItConvertsAlone)
{
    constexpr int kRows = 2100;
    constexpr quint32 kFirstID = 20000;
    const BlowfishWrapper key(kPassword);
    QJsonArray records;
    QJsonArray fields;
    for (int i = 0; i < kRows; ++i) {
        syncrows::RecordRowValues values = i % 3 == 0 ? ownLabelValues() : syncrows::RecordRowValues();
        values.id = kFirstID + quint32(i);
        values.title = QStringLiteral("Row %1").arg(i);
        values.favourite = i % 5 == 0 ? QStringLiteral("1") : QStringLiteral("0");
        QJsonArray row = syncrows::recordRow(values);
        row[0] = CloudCells::plain(QStringLiteral("00000000000C%1").arg(i, 4, 16, QLatin1Char('0')).toUpper());
        // Every 97th row has no record id and is skipped.
        if (i % 97 == 0)
            row[1] = CloudCells::plain(QStringLiteral("0"));
        records.append(row);
        fields.append(i % 3 == 0 ? syncrows::fieldRow(i % 2 ? "10005" : "0", QString::number(i % 1024)) : QJsonArray());
    }
    const CloudDownload::Applied applied = apply(syncrows::download({}, {}, records, fields));
    const int skipped = (kRows + 96) / 97;
    EXPECT_EQ(applied.applied, kRows - skipped);
    EXPECT_EQ(applied.refused, skipped);

    QHash<quint32, QVariantMap> listed;
    for (const QVariant& entry : facade().mItems())
        listed.insert(entry.toMap().value(kRecordUniqueID).toUInt(), entry.toMap());
    for (int i = 0; i < kRows; ++i) {
        const std::optional<QVariantMap> alone = CloudDownload::createRecordFromArray(records.at(i).toArray(),
            fields.at(i).toArray(), facade().searchForTypesWithUid(GuiFixture::kWebLoginsUID), key);
        const auto found = listed.constFind(kFirstID + quint32(i));
        ASSERT_EQ(alone.has_value(), found != listed.cend()) << "row " << i;
        if (!alone)
            continue;
        for (auto it = alone->cbegin(); it != alone->cend(); ++it)
            EXPECT_EQ(found->value(it.key()), it.value()) << "row " << i << ", " << it.key().toStdString();
    }
}

// Hostile answers change nothing and end nothing: each holds only rows the application must refuse whole.
struct HostileDownload {
    const char* name;
    QJsonObject answer;
};

class CloudHostileDownloadTest : public CloudDownloadTest, public ::testing::WithParamInterface<HostileDownload> { };

TEST_P(CloudHostileDownloadTest, NothingIsHalfApplied)
{
    const QVariantList types = facade().types();
    const QVariantList categories = facade().categories();
    const QVariantList records = facade().mItems();
    const qsizetype flaggedRecords = facade().readAllNonSyncRecordsFromDB().size();
    (void)apply(GetParam().answer);
    EXPECT_EQ(facade().types(), types);
    EXPECT_EQ(facade().categories(), categories);
    EXPECT_EQ(facade().mItems(), records);
    EXPECT_EQ(facade().readAllNonSyncRecordsFromDB().size(), flaggedRecords);
}

QJsonArray withCell(QJsonArray row, qsizetype position, const QJsonValue& cell)
{
    row[position] = cell;
    return row;
}

QJsonArray cut(QJsonArray row, qsizetype size)
{
    while (row.size() > size)
        row.removeLast();
    return row;
}

std::vector<HostileDownload> hostileDownloads()
{
    const QJsonArray record = syncrows::recordRow();
    const QJsonArray unknownRecord = [] {
        syncrows::RecordRowValues gone;
        gone.id = 77777;
        gone.deleted = true;
        return syncrows::recordRow(gone);
    }();
    return {
        {"membersOfTheWrongKind", QJsonObject{{"types", 1}, {"categories", "x"}, {"records", QJsonArray{1, 2}}}},
        {"sectionsOfTheWrongKind",
            QJsonObject{{"types", QJsonObject{{"data", "x"}}}, {"categories", QJsonObject{{"data", QJsonObject()}}},
                {"records", QJsonObject{{"data", QJsonValue::Null}, {"fieldArray", QJsonArray{record}}}}}},
        {"rowsThatAreNoArrays",
            syncrows::download(
                QJsonArray{1, "x"}, QJsonArray{QJsonValue::Null}, QJsonArray{QJsonObject()}, QJsonArray{"x"})},
        {"rowsOneValueShort",
            syncrows::download(syncrows::rowsOf({cut(syncrows::typeRow("0000000000000078", "Cards"), 15)}),
                syncrows::rowsOf({cut(syncrows::categoryRow("Travel", "0000000000000077"), 3)}),
                syncrows::rowsOf({cut(record, 18), QJsonArray()}), {})},
        {"uidsThatAreNoItemUIDs",
            syncrows::download(syncrows::rowsOf({syncrows::typeRow("zz", "Cards"), syncrows::typeRow("", "Cards2")}),
                syncrows::rowsOf(
                    {syncrows::categoryRow("Travel", "0000000000000077x"), syncrows::categoryRow("Travel 2", "!!")}),
                syncrows::rowsOf({withCell(record, 0, CloudCells::plain("not a uid")), withCell(record, 0, 5)}), {})},
        {"recordIdsThatAreNoIds",
            syncrows::download({}, {},
                syncrows::rowsOf(
                    {withCell(record, 1, CloudCells::plain("x")), withCell(record, 1, CloudCells::plain("0")),
                        withCell(record, 1, QJsonValue::Null), withCell(record, 1, CloudCells::plain("99999999999"))}),
                {})},
        {"unknownItemsDeleted",
            syncrows::download(syncrows::rowsOf({syncrows::typeRow("00000000000000F1", "Gone", "0", true)}),
                syncrows::rowsOf({syncrows::categoryRow("Gone", "00000000000000F2", 100, true)}),
                syncrows::rowsOf({unknownRecord}), {})},
        {"namelessItems",
            syncrows::download(syncrows::rowsOf({withCell(syncrows::typeRow("0000000000000078", "Cards"), 1, "")}),
                syncrows::rowsOf({withCell(syncrows::categoryRow("Travel", "0000000000000077"), 0, "@@@")}), {}, {})},
    };
}

INSTANTIATE_TEST_SUITE_P(Answers, CloudHostileDownloadTest, ::testing::ValuesIn(hostileDownloads()),
    [](const ::testing::TestParamInfo<HostileDownload>& testCase) { return std::string(testCase.param.name); });

} // namespace
