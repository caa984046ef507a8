// The category and type rules of the sQRF merge, as tables: per case what the database holds, the archive's row and
// the mode, and what is stored, where the row's records land and how the summary counts it.

#include "SQRFMergeFixture.h"

#include "exchange/SQRFImportSummary.h"
#include "facade/StoredItemKeys.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace sqrftest {
namespace {

namespace Keys = SQRFImportSummary;

const QString kRowUID = QStringLiteral("00000000000000CA");
const QString kLocalUID = QStringLiteral("00000000000000C9");
const QString kRefusedUID = QStringLiteral("../x");

// Where the row's record lands.
enum class Lands { RowUID, LocalUID, NewUID, Unfiled };

struct Local {
    QString uid;
    QString name;
};

struct TableCase {
    const char* name;
    std::vector<Local> local;
    QString rowUID;
    QString rowName;
    bool overwrite;
    // The name stored under the row's UID afterwards; empty: nothing is stored there.
    QString storedName;
    Lands lands;
    int added;
    int updated;
    int refused;
    // Types: field 2's label and the icon stored under the row's UID afterwards.
    QString label2 = {};
    int icon = 0;
};

class SQRFCategoryTable : public SQRFMergeFixture, public ::testing::WithParamInterface<TableCase> { };
class SQRFTypeTable : public SQRFMergeFixture, public ::testing::WithParamInterface<TableCase> { };

std::vector<QString> localUIDs(const TableCase& c)
{
    std::vector<QString> uids;
    for (const Local& local : c.local)
        uids.push_back(local.uid);
    return uids;
}

void expectLanding(const TableCase& c, const QString& landed)
{
    switch (c.lands) {
    case Lands::RowUID:
        EXPECT_EQ(landed, c.rowUID);
        break;
    case Lands::LocalUID:
        EXPECT_EQ(landed, kLocalUID);
        break;
    case Lands::Unfiled:
        EXPECT_EQ(landed, kUnfiledUIDText);
        break;
    case Lands::NewUID: {
        EXPECT_NE(landed, c.rowUID);
        EXPECT_NE(landed, kUnfiledUIDText);
        for (const QString& uid : localUIDs(c))
            EXPECT_NE(landed, uid);
        break;
    }
    }
}

// One row in, and the case's added, updated and refused counts under the kind's four keys.
void expectCounts(const QVariantMap& summary, const std::array<QString, 4>& keys, const TableCase& c)
{
    const int expected[] = {1, c.added, c.updated, c.refused};
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(summary.value(keys[i]).toString(), QString::number(expected[i])) << keys[i].toStdString();
}

TEST_P(SQRFCategoryTable, StoresMapsAndCounts)
{
    const TableCase& c = GetParam();
    for (const Local& local : c.local)
        storeCategory(local.uid, local.name);
    m_archive.categoryRows = {categoryRow(c.rowUID, c.rowName)};
    m_archive.recordRows = {recordRow(QStringLiteral("0000000000000A01"), QStringLiteral("Entry"), c.rowUID)};

    const QVariantMap summary = import(c.overwrite);

    const std::optional<QVariantMap> stored = facade().getFullCategoryForUID(c.rowUID);
    EXPECT_EQ(stored ? stored->value(kItemName).toString() : QString(), c.storedName);
    if (!c.storedName.isEmpty()) { // the list the windows show follows
        EXPECT_EQ(facade().categoryNameWithUID(c.rowUID), c.storedName);
    }
    const QVariantMap record = recordTitled(QStringLiteral("Entry"));
    const QString landed = record.value(kRecordCategoryUID).toString();
    expectLanding(c, landed);
    if (c.lands == Lands::NewUID) {
        EXPECT_EQ(facade().getFullCategoryForUID(landed).value_or(QVariantMap()).value(kItemName), c.rowName);
    }
    EXPECT_EQ(record.value(kRecordCategory).toString(), facade().categoryNameWithUID(landed));
    expectCounts(
        summary, {Keys::kCategoriesIn, Keys::kCategoriesAdded, Keys::kCategoriesUpdated, Keys::kCategoriesRefused}, c);
}

INSTANTIATE_TEST_SUITE_P(Cases, SQRFCategoryTable,
    ::testing::Values(TableCase{"default_found_overwrite_renames", {{kDefaultCategory, "Old"}}, kDefaultCategory, "New",
                          true, "New", Lands::RowUID, 0, 1, 0},
        TableCase{"default_found_merge_keeps_name", {{kDefaultCategory, "Old"}}, kDefaultCategory, "New", false, "Old",
            Lands::RowUID, 0, 1, 0},
        TableCase{"default_missing_added", {}, kDefaultCategory, "New", false, "New", Lands::RowUID, 1, 0, 0},
        TableCase{"default_missing_name_taken_refused", {{kLocalUID, "New"}}, kDefaultCategory, "New", true, "",
            Lands::Unfiled, 0, 0, 1},
        TableCase{"named_under_other_uid_mapped", {{kLocalUID, "Travel"}}, kRowUID, "Travel", true, "", Lands::LocalUID,
            0, 0, 0},
        TableCase{"named_same_uid_overwrite_updated", {{kRowUID, "Travel"}}, kRowUID, "Travel", true, "Travel",
            Lands::RowUID, 0, 1, 0},
        TableCase{"named_same_uid_merge_updated", {{kRowUID, "Travel"}}, kRowUID, "Travel", false, "Travel",
            Lands::RowUID, 0, 1, 0},
        TableCase{"new_added_under_row_uid", {}, kRowUID, "Travel", false, "Travel", Lands::RowUID, 1, 0, 0},
        TableCase{"uid_taken_added_under_new_uid", {{kRowUID, "Other"}}, kRowUID, "Travel", true, "Other",
            Lands::NewUID, 1, 0, 0},
        TableCase{"no_item_uid_refused", {}, kRefusedUID, "Travel", true, "", Lands::Unfiled, 0, 0, 1}),
    [](const ::testing::TestParamInfo<TableCase>& testCase) { return std::string(testCase.param.name); });

TEST_P(SQRFTypeTable, StoresMapsAndCounts)
{
    const TableCase& c = GetParam();
    for (const Local& local : c.local)
        storeType(local.uid, local.name, QStringLiteral("Local"));
    m_archive.typeRows = {typeRow(c.rowUID, c.rowName, QStringLiteral("Row"), 5)};
    m_archive.recordRows = {recordRow(QStringLiteral("0000000000000A01"), QStringLiteral("Entry"), {}, c.rowUID)};

    const QVariantMap summary = import(c.overwrite);

    const std::optional<QVariantMap> stored = facade().getFullTypeForUID(c.rowUID);
    EXPECT_EQ(stored ? stored->value(kItemName).toString() : QString(), c.storedName);
    if (!c.storedName.isEmpty()) {
        EXPECT_EQ(stored->value(fieldKey(1)).toMap().value(kFieldName).toString(), c.label2);
        EXPECT_EQ(stored->value(kItemIconID).toInt(), c.icon);
        EXPECT_EQ(facade().typeNameWithUID(c.rowUID), c.storedName);
    }
    const QVariantMap record = recordTitled(QStringLiteral("Entry"));
    const QString landed = record.value(kRecordTypeUID).toString();
    expectLanding(c, landed);
    if (c.lands == Lands::NewUID) {
        EXPECT_EQ(facade().getFullTypeForUID(landed).value_or(QVariantMap()).value(kItemName), c.rowName);
    }
    if (c.lands == Lands::LocalUID) { // the local type keeps its own labels
        EXPECT_EQ(facade().getFullTypeForUID(kLocalUID)->value(fieldKey(1)).toMap().value(kFieldName),
            QStringLiteral("Local 2"));
    }
    EXPECT_EQ(record.value(kRecordType).toString(), facade().typeNameWithUID(landed));
    expectCounts(summary, {Keys::kTypesIn, Keys::kTypesAdded, Keys::kTypesUpdated, Keys::kTypesRefused}, c);
}

INSTANTIATE_TEST_SUITE_P(Cases, SQRFTypeTable,
    ::testing::Values(TableCase{"default_found_overwrite_takes_row", {{kDefaultType, "Login"}}, kDefaultType, "Login2",
                          true, "Login2", Lands::RowUID, 0, 1, 0, "Row 2", 5},
        TableCase{"default_found_merge_keeps_local", {{kDefaultType, "Login"}}, kDefaultType, "Login2", false, "Login",
            Lands::RowUID, 0, 1, 0, "Local 2", 7},
        TableCase{
            "default_missing_added", {}, kDefaultType, "Login", false, "Login", Lands::RowUID, 1, 0, 0, "Row 2", 5},
        TableCase{"default_missing_name_taken_refused", {{kLocalUID, "Login"}}, kDefaultType, "Login", true, "",
            Lands::Unfiled, 0, 0, 1},
        TableCase{"named_under_other_uid_mapped", {{kLocalUID, "Wallet"}}, kRowUID, "Wallet", true, "", Lands::LocalUID,
            0, 0, 0},
        TableCase{"named_same_uid_overwrite_takes_row", {{kRowUID, "Wallet"}}, kRowUID, "Wallet", true, "Wallet",
            Lands::RowUID, 0, 1, 0, "Row 2", 5},
        TableCase{"named_same_uid_merge_keeps_local", {{kRowUID, "Wallet"}}, kRowUID, "Wallet", false, "Wallet",
            Lands::RowUID, 0, 1, 0, "Local 2", 7},
        TableCase{
            "new_added_under_row_uid", {}, kRowUID, "Wallet", false, "Wallet", Lands::RowUID, 1, 0, 0, "Row 2", 5},
        TableCase{"uid_taken_added_under_new_uid", {{kRowUID, "Other"}}, kRowUID, "Wallet", true, "Other",
            Lands::NewUID, 1, 0, 0, "Local 2", 7},
        TableCase{"no_item_uid_refused", {}, kRefusedUID, "Wallet", true, "", Lands::Unfiled, 0, 0, 1}),
    [](const ::testing::TestParamInfo<TableCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace sqrftest
