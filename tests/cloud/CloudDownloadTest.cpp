#include "CloudArchiveFixture.h"

#include "cloud/CloudCells.h"
#include "cloud/CloudDownload.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kDownloadPassword = QStringLiteral("Archive pass 1");
const QString kDownloadRecordUID = QStringLiteral("00000000000A0001");

QJsonArray downloadSecrets(const QStringList& texts, const QString& password = kDownloadPassword)
{
    QJsonArray cells;
    for (const QString& text : texts)
        cells.append(CloudCells::enciphered(text, password));
    return cells;
}

// The rows as the service sends them; every value a Base64 text.
QJsonArray categoryRow(const QString& name, const QString& uid, double time = 100, bool deleted = false)
{
    return {CloudCells::enciphered(name, kDownloadPassword), CloudCells::plain(uid), CloudCells::timeStamp(time),
        CloudCells::flag(deleted)};
}

QJsonArray typeRow(const QString& uid, const QString& name, const QString& mask = QStringLiteral("0"),
    bool deleted = false)
{
    QJsonArray row{CloudCells::plain(uid), CloudCells::enciphered(name, kDownloadPassword), CloudCells::number(7),
        CloudCells::plain(mask)};
    for (const QJsonValue& cell : downloadSecrets({"Name", "Number", "Label 3", "", "", "", "", "", "", "Date Mod"}))
        row.append(cell);
    row.append(CloudCells::timeStamp(100));
    row.append(CloudCells::flag(deleted));
    return row;
}

struct RecordRowValues {
    quint32 id = 901;
    QString title = QStringLiteral("Downloaded");
    double time = 200;
    bool deleted = false;
    QString typeUID = GuiFixture::kWebLoginsUID;
    QString ownLabels = QStringLiteral("0");
    // The favourite column; none: a row of 19 values.
    std::optional<QString> favourite = QStringLiteral("0");
};

QJsonArray recordRow(const RecordRowValues& v = {})
{
    QJsonArray row{CloudCells::plain(kDownloadRecordUID), CloudCells::number(v.id),
        CloudCells::plain(GuiFixture::kBusinessUID), CloudCells::plain(v.typeUID)};
    for (const QJsonValue& cell : downloadSecrets({v.title, "user", "secret", "", "", "", "", "", "", ""}))
        row.append(cell);
    row.append(CloudCells::enciphered(QStringLiteral("notes"), kDownloadPassword));
    row.append(CloudCells::flag(false));
    row.append(CloudCells::plain(v.ownLabels));
    row.append(CloudCells::timeStamp(v.time));
    row.append(CloudCells::flag(v.deleted));
    if (v.favourite)
        row.append(CloudCells::plain(*v.favourite));
    return row;
}

QJsonArray fieldRow(const QString& icon, const QString& mask, int labels = kFieldCount)
{
    QJsonArray row{CloudCells::plain(icon), CloudCells::plain(mask)};
    for (int i = 0; i < labels; ++i)
        row.append(CloudCells::enciphered(QStringLiteral("Own %1").arg(i + 1), kDownloadPassword));
    return row;
}

QJsonArray rowsOf(std::initializer_list<QJsonArray> rows)
{
    QJsonArray all;
    for (const QJsonArray& row : rows)
        all.append(row);
    return all;
}

QJsonObject download(const QJsonArray& types, const QJsonArray& categories, const QJsonArray& records,
    const QJsonArray& fields)
{
    return {{"types", QJsonObject{{"data", types}}}, {"categories", QJsonObject{{"data", categories}}},
        {"records", QJsonObject{{"data", records}, {"fieldArray", fields}}}};
}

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
    const BlowfishWrapper key(kDownloadPassword);
    const auto category = CloudDownload::createCategoryFromArray(categoryRow("Travel", "0000000000000077", 12.9, true), key);
    ASSERT_TRUE(category);
    EXPECT_EQ(category->value(kItemName).toString(), QStringLiteral("Travel"));
    EXPECT_EQ(category->value(kItemUID).toString(), QStringLiteral("0000000000000077"));
    EXPECT_EQ(category->value(kItemTimestamp).toDouble(), 12.0);
    EXPECT_EQ(category->value(kItemCloudIsDeleted).toInt(), 1);
    EXPECT_EQ(category->value(kItemIsSyncedWithCloud).toInt(), 0);
}

TEST(CloudDownloadConversionTest, TypeMaskBitsMaskTheirFields)
{
    const BlowfishWrapper key(kDownloadPassword);
    const auto type = CloudDownload::createTypeFromArray(typeRow("0000000000000078", "Cards", "5"), key);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->value(kFieldMask).toString(), QStringLiteral("5"));
    for (int i = 0; i < kFieldCount; ++i)
        EXPECT_EQ(maskOf(*type, i), i == 0 || i == 2) << i;
    EXPECT_EQ(labelOf(*type, 2), QStringLiteral("Label 3"));
    EXPECT_EQ(labelOf(*type, 9), QStringLiteral("Date Mod"));
    EXPECT_EQ(type->value(kItemIconID).toInt(), 7);
    EXPECT_EQ(type->value(kItemCloudIsDeleted).toInt(), 0);

    QJsonArray noIcon = typeRow("0000000000000078", "Cards");
    noIcon[2] = CloudCells::plain(QStringLiteral("seven"));
    EXPECT_FALSE(CloudDownload::createTypeFromArray(noIcon, key)->contains(kItemIconID)) << "no number, no icon";
}

// The favourite column and the record's own labels and icon, each from one row.
struct RecordConversionCase {
    const char* name;
    RecordRowValues values;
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
    const BlowfishWrapper key(kDownloadPassword);
    const std::optional<QVariantMap> localType =
        c.localTypeKnown ? std::optional<QVariantMap>(QVariantMap{{kItemIconID, 12}}) : std::nullopt;
    const auto record = CloudDownload::createRecordFromArray(recordRow(c.values), c.fields, localType, key);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(kRecordUniqueID).toUInt(), c.values.id);
    EXPECT_EQ(record->value(fieldKey(0)).toString(), c.values.title);
    EXPECT_EQ(record->value(kRecordNote).toString(), QStringLiteral("notes"));
    EXPECT_EQ(record->contains(kRecordFavourite), c.favourite.has_value());
    if (c.favourite)
        EXPECT_EQ(record->value(kRecordFavourite).toInt(), *c.favourite);
    EXPECT_EQ(record->contains(kRecordFlags), c.flagsSet);
    if (c.flagsSet)
        EXPECT_EQ(record->value(kRecordFlags).toInt(), 32);
    EXPECT_EQ(record->contains(kRecordCustomFields), c.ownLabels);
    EXPECT_EQ(record->value(kItemIconID), c.icon);
}

RecordRowValues favouriteValues(std::optional<QString> favourite)
{
    RecordRowValues values;
    values.favourite = std::move(favourite);
    return values;
}

RecordRowValues ownLabelValues()
{
    RecordRowValues values;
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
        RecordConversionCase{"ownIconZeroKeepsTheTypes", ownLabelValues(), fieldRow("0", "0"), true, 0, false, true, 12},
        RecordConversionCase{"ownIconReplacesIt", ownLabelValues(), fieldRow("10005", "0"), true, 0, false, true,
            QStringLiteral("10005")},
        RecordConversionCase{"unknownTypeGivesNoIcon", {}, {}, false, 0, false, false, QVariant()},
        RecordConversionCase{"labelsWithoutTheMarkAreNotTaken", {}, fieldRow("10005", "3"), true, 0, false, false, 12}),
    [](const ::testing::TestParamInfo<RecordConversionCase>& info) { return std::string(info.param.name); });

TEST(CloudDownloadConversionTest, OwnLabelsTakeTheirMaskAndAShortRowEndsEmpty)
{
    const BlowfishWrapper key(kDownloadPassword);
    const auto record =
        CloudDownload::createRecordFromArray(recordRow(ownLabelValues()), fieldRow("0", "6", 9), std::nullopt, key);
    ASSERT_TRUE(record);
    const QVariantMap labels = record->value(kRecordCustomFields).toMap();
    EXPECT_EQ(labelOf(labels, 0), QStringLiteral("Own 1"));
    EXPECT_EQ(labelOf(labels, 8), QStringLiteral("Own 9"));
    EXPECT_EQ(labelOf(labels, 9), QString()) << "an eleven-value row has no tenth label";
    for (int i = 0; i < kFieldCount; ++i)
        EXPECT_EQ(maskOf(labels, i), i == 1 || i == 2) << i;
    // Ten values are not more than ten: no labels of its own.
    EXPECT_FALSE(CloudDownload::createRecordFromArray(recordRow(ownLabelValues()), fieldRow("0", "6", 8),
        std::nullopt, key)->contains(kRecordCustomFields));
}

TEST(CloudDownloadConversionTest, ShortRowsAndRowsWithoutARecordIdAreSkipped)
{
    const BlowfishWrapper key(kDownloadPassword);
    QJsonArray category = categoryRow("Travel", "0000000000000077");
    category.removeLast();
    EXPECT_FALSE(CloudDownload::createCategoryFromArray(category, key));
    QJsonArray type = typeRow("0000000000000078", "Cards");
    type.removeLast();
    EXPECT_FALSE(CloudDownload::createTypeFromArray(type, key));
    QJsonArray record = recordRow(favouriteValues(std::nullopt));
    record.removeLast();
    EXPECT_FALSE(CloudDownload::createRecordFromArray(record, {}, std::nullopt, key));
    for (const char* id : {"0", "-4", "4294967296", "12x", ""}) {
        QJsonArray badID = recordRow();
        badID[1] = CloudCells::plain(QString::fromLatin1(id));
        EXPECT_FALSE(CloudDownload::createRecordFromArray(badID, {}, std::nullopt, key)) << id;
    }
}

TEST(CloudDownloadConversionTest, CellsThatAreNotBase64TextReadAsEmpty)
{
    const BlowfishWrapper key(kDownloadPassword);
    QJsonArray category = categoryRow("Travel", "0000000000000077");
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
    const QJsonArray row{CloudCells::plain(QStringLiteral("Trävel")), CloudCells::plain(QStringLiteral("0000000000000077")),
        CloudCells::timeStamp(1), CloudCells::flag(false)};
    EXPECT_EQ(CloudDownload::createCategoryFromArray(row, none)->value(kItemName).toString(), QStringLiteral("Trävel"));
    EXPECT_EQ(CloudCells::enciphered(QStringLiteral("Trävel"), QString()), CloudCells::plain(QStringLiteral("Trävel")));
}

// --- Application ---

class CloudDownloadTest : public CloudArchiveFixture {
protected:
    CloudDownload::Applied apply(const QJsonObject& answer) { return CloudDownload::applyDownload(facade(), answer, kPassword); }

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
    RecordRowValues values;
    values.time = 200;
    EXPECT_EQ(apply(download({}, {}, rowsOf({recordRow(values)}), {})).applied, 1);
    ASSERT_TRUE(listedRecord(901));
    EXPECT_FALSE(recordFlagged(901)) << "what came from the service is not sent back";

    values.time = 100;
    values.title = QStringLiteral("Older");
    const CloudDownload::Applied older = apply(download({}, {}, rowsOf({recordRow(values)}), {}));
    EXPECT_EQ(older.refused, 1);
    EXPECT_EQ(listedRecord(901)->value(fieldKey(0)).toString(), QStringLiteral("Downloaded"));

    values.time = 200;
    values.title = QStringLiteral("Same time");
    EXPECT_EQ(apply(download({}, {}, rowsOf({recordRow(values)}), {})).applied, 1);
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
    RecordRowValues gone;
    gone.id = id;
    gone.deleted = true;
    const CloudDownload::Applied applied = apply(download(rowsOf({typeRow(GuiFixture::kInsuranceUID, "x", "0", true)}),
        rowsOf({categoryRow("x", GuiFixture::kPersonalUID, 100, true)}), rowsOf({recordRow(gone)}), {}));
    EXPECT_EQ(applied.applied, 3);
    EXPECT_FALSE(listedRecord(id));
    EXPECT_FALSE(recordFlagged(id));
    EXPECT_FALSE(listsUID(facade().types(), GuiFixture::kInsuranceUID));
    EXPECT_FALSE(listsUID(facade().categories(), GuiFixture::kPersonalUID));
}

TEST_F(CloudDownloadTest, TheUnfiledCategoryComesBackAndATakenNameIsNotAdded)
{
    const QString takenName = facade().types().value(0).toMap().value(kItemName).toString();
    apply(download(rowsOf({typeRow("0000000000000078", takenName)}),
        rowsOf({categoryRow("Unfiled", kUnfiledUIDText, 100, true)}), {}, {}));
    EXPECT_TRUE(listsUID(facade().categories(), kUnfiledUIDText));
    EXPECT_FALSE(listsUID(facade().types(), QStringLiteral("0000000000000078")));

    apply(download(rowsOf({typeRow("0000000000000078", "Cards", "5")}), rowsOf({categoryRow("Travel", "0000000000000077")}),
        {}, {}));
    ASSERT_TRUE(listsUID(facade().types(), QStringLiteral("0000000000000078")));
    EXPECT_TRUE(listsUID(facade().categories(), QStringLiteral("0000000000000077")));
    EXPECT_FALSE(listsUID(facade().readAllNonSyncTypesFromDB(), QStringLiteral("0000000000000078")));
    EXPECT_FALSE(listsUID(facade().readAllNonSyncCategoriesFromDB(), QStringLiteral("0000000000000077")));
    const QVariantMap cards = facade().searchForTypesWithUid(QStringLiteral("0000000000000078")).value_or(QVariantMap());
    EXPECT_EQ(cards.value(kItemName).toString(), QStringLiteral("Cards"));
    EXPECT_TRUE(maskOf(cards, 2));
}

// With "fieldArray" empty or shorter than "data", the records are applied all the same, without labels of their own.
TEST_F(CloudDownloadTest, RecordsWithoutTheirCustomFieldRowAreAppliedWithoutOwnLabels)
{
    RecordRowValues first = ownLabelValues();
    RecordRowValues second = ownLabelValues();
    second.id = 902;
    for (const QJsonArray& fields : {QJsonArray(), rowsOf({fieldRow("10005", "1")})}) {
        const CloudDownload::Applied applied =
            apply(download({}, {}, rowsOf({recordRow(first), recordRow(second)}), fields));
        EXPECT_EQ(applied.applied, 2);
        ASSERT_TRUE(listedRecord(901) && listedRecord(902));
    }
    EXPECT_TRUE(listedRecord(901)->contains(kRecordCustomFields)) << "the first had its row";
    EXPECT_FALSE(listedRecord(902)->contains(kRecordCustomFields));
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
    const QJsonArray record = recordRow();
    const QJsonArray unknownRecord = [] {
        RecordRowValues gone;
        gone.id = 77777;
        gone.deleted = true;
        return recordRow(gone);
    }();
    return {
        {"membersOfTheWrongKind", QJsonObject{{"types", 1}, {"categories", "x"}, {"records", QJsonArray{1, 2}}}},
        {"sectionsOfTheWrongKind",
            QJsonObject{{"types", QJsonObject{{"data", "x"}}}, {"categories", QJsonObject{{"data", QJsonObject()}}},
                {"records", QJsonObject{{"data", QJsonValue::Null}, {"fieldArray", QJsonArray{record}}}}}},
        {"rowsThatAreNoArrays", download(QJsonArray{1, "x"}, QJsonArray{QJsonValue::Null}, QJsonArray{QJsonObject()},
                                    QJsonArray{"x"})},
        {"rowsOneValueShort", download(rowsOf({cut(typeRow("0000000000000078", "Cards"), 15)}),
                                  rowsOf({cut(categoryRow("Travel", "0000000000000077"), 3)}),
                                  rowsOf({cut(record, 18), QJsonArray()}), {})},
        {"uidsThatAreNoItemUIDs",
            download(rowsOf({typeRow("zz", "Cards"), typeRow("", "Cards2")}),
                rowsOf({categoryRow("Travel", "0000000000000077x"), categoryRow("Travel 2", "!!")}),
                rowsOf({withCell(record, 0, CloudCells::plain("not a uid")), withCell(record, 0, 5)}), {})},
        {"recordIdsThatAreNoIds",
            download({}, {},
                rowsOf({withCell(record, 1, CloudCells::plain("x")), withCell(record, 1, CloudCells::plain("0")),
                    withCell(record, 1, QJsonValue::Null), withCell(record, 1, CloudCells::plain("99999999999"))}),
                {})},
        {"unknownItemsDeleted",
            download(rowsOf({typeRow("00000000000000F1", "Gone", "0", true)}),
                rowsOf({categoryRow("Gone", "00000000000000F2", 100, true)}), rowsOf({unknownRecord}), {})},
        {"namelessItems",
            download(rowsOf({withCell(typeRow("0000000000000078", "Cards"), 1, "")}),
                rowsOf({withCell(categoryRow("Travel", "0000000000000077"), 0, "@@@")}), {}, {})},
    };
}

INSTANTIATE_TEST_SUITE_P(Answers, CloudHostileDownloadTest, ::testing::ValuesIn(hostileDownloads()),
    [](const ::testing::TestParamInfo<HostileDownload>& info) { return std::string(info.param.name); });

} // namespace
