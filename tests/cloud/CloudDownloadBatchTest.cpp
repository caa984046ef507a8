#include "CloudArchiveFixture.h"
#include "SyncRowBuilder.h"

#include "cloud/CloudDownload.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"
#include "portable/CTessarinDatabase.h"
#include "portable/DatabaseFile.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace {

// Counts the saves of the database (each flushes the folder once, after the new file took the old one's place) and,
// when asked, fails the flush of the new file, which leaves the old file as it was.
class BatchSaveWatch {
public:
    BatchSaveWatch()
    {
        DBFileSetFaultHookForTesting([this](DBFileStep step, const std::string&) {
            if (step == DBFileStep::SyncFolder)
                ++saves;
            return step == DBFileStep::Sync && failing ? EIO : 0;
        });
    }
    ~BatchSaveWatch() { DBFileSetFaultHookForTesting({}); }
    BatchSaveWatch(const BatchSaveWatch&) = delete;
    BatchSaveWatch& operator=(const BatchSaveWatch&) = delete;

    int saves = 0;
    bool failing = false;
};

QVariantMap batchType(const QString& uid, const QString& name)
{
    return *CloudDownload::createTypeFromArray(
        syncrows::typeRow(uid, name), BlowfishWrapper(syncrows::kDownloadPassword));
}

QVariantMap batchCategory(const QString& uid, const QString& name)
{
    return *CloudDownload::createCategoryFromArray(
        syncrows::categoryRow(name, uid), BlowfishWrapper(syncrows::kDownloadPassword));
}

qsizetype batchPosition(const QVariantList& list, const QString& uid)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).toMap().value(kItemUID).toString() == uid)
            return i;
    return -1;
}

bool batchLists(const QVariantList& list, const QString& uid, const QString& name)
{
    const qsizetype position = batchPosition(list, uid);
    return position != -1 && list.at(position).toMap().value(kItemName).toString() == name;
}

// Each type and category applier: saved at once on its own, and only at the end inside a batch.
struct SyncedChange {
    const char* name;
    std::function<FacadeResult(TessarinDataBaseWrapper&)> apply;
};

class SyncedChangeSaveTest : public CloudArchiveFixture, public ::testing::WithParamInterface<SyncedChange> { };

TEST_P(SyncedChangeSaveTest, SavesAtOnceAloneAndOnceAtTheEndOfABatch)
{
    BatchSaveWatch watch;
    ASSERT_EQ(GetParam().apply(facade()), FacadeResult::Success);
    EXPECT_EQ(watch.saves, 1) << "a change on its own is saved at once";

    TearDown();
    SetUp();
    BatchSaveWatch batched;
    TessarinDataBaseWrapper::SyncBatch batch(facade());
    ASSERT_EQ(GetParam().apply(facade()), FacadeResult::Success);
    ASSERT_EQ(facade().addCategoryWithDictionary(batchCategory(QStringLiteral("0000000000000077"), "Travel")),
        FacadeResult::Success);
    EXPECT_EQ(batched.saves, 0) << "nothing is saved while the batch is open";
    EXPECT_EQ(batch.end(), FacadeResult::Success);
    EXPECT_EQ(batched.saves, 1) << "the batch saves once for all its changes";
    EXPECT_EQ(batch.end(), FacadeResult::Success);
    EXPECT_EQ(batched.saves, 1) << "a batch ends once";
}

INSTANTIATE_TEST_SUITE_P(Appliers, SyncedChangeSaveTest,
    ::testing::Values(SyncedChange{"addType",
                          [](TessarinDataBaseWrapper& facade) {
                              return facade.addTypeWithDictionary(
                                  batchType(QStringLiteral("0000000000000078"), "Cards"));
                          }},
        SyncedChange{"replaceType",
            [](TessarinDataBaseWrapper& facade) {
                return facade.replaceTypeWithDictionary(batchType(GuiFixture::kInsuranceUID, "Policies"));
            }},
        SyncedChange{"removeType",
            [](TessarinDataBaseWrapper& facade) {
                return facade.removeTypeWithDictionary(batchType(GuiFixture::kInsuranceUID, "Insurance"));
            }},
        SyncedChange{"addCategory",
            [](TessarinDataBaseWrapper& facade) {
                return facade.addCategoryWithDictionary(batchCategory(QStringLiteral("0000000000000079"), "Club"));
            }},
        SyncedChange{"replaceCategory",
            [](TessarinDataBaseWrapper& facade) {
                return facade.replaceCategoryWithDictionary(batchCategory(GuiFixture::kPersonalUID, "Private"),
                    batchPosition(facade.categories(), GuiFixture::kPersonalUID));
            }},
        SyncedChange{"removeCategory",
            [](TessarinDataBaseWrapper& facade) {
                return facade.removeCategoryWithDictionary(batchCategory(GuiFixture::kPersonalUID, "Personal"));
            }}),
    [](const ::testing::TestParamInfo<SyncedChange>& testCase) { return std::string(testCase.param.name); });

class CloudDownloadBatchTest : public CloudArchiveFixture {
protected:
    QByteArray fileOnDisk()
    {
        const auto path = facade().withOpenDatabase([](CTessarinDatabase& database) { return database.FilePath(); });
        return path ? readFile(QString::fromStdString(*path)) : QByteArray();
    }

    static QJsonObject typesCategoriesAndARecord()
    {
        syncrows::RecordRowValues record;
        record.typeUID = QStringLiteral("0000000000000078");
        return syncrows::download(syncrows::rowsOf({syncrows::typeRow(QStringLiteral("0000000000000078"), "Cards"),
                                      syncrows::typeRow(GuiFixture::kInsuranceUID, "x", "0", true)}),
            syncrows::rowsOf({syncrows::categoryRow("Travel", QStringLiteral("0000000000000077")),
                syncrows::categoryRow("Private", GuiFixture::kPersonalUID)}),
            syncrows::rowsOf({syncrows::recordRow(record)}), {});
    }
};

TEST_F(CloudDownloadBatchTest, TypesAndCategoriesAreSavedOnceTogether)
{
    BatchSaveWatch watch;
    const CloudDownload::Applied applied =
        CloudDownload::applyDownload(facade(), typesCategoriesAndARecord(), kPassword);
    EXPECT_EQ(applied.applied, 5);
    EXPECT_TRUE(applied.saved);
    EXPECT_EQ(watch.saves, 1) << "one save for the types and categories; the records wait for the caller's";
    EXPECT_TRUE(batchLists(facade().types(), QStringLiteral("0000000000000078"), QStringLiteral("Cards")));
    EXPECT_EQ(batchPosition(facade().types(), GuiFixture::kInsuranceUID), -1);
    EXPECT_TRUE(batchLists(facade().categories(), GuiFixture::kPersonalUID, QStringLiteral("Private")));
}

// A download whose save fails leaves the file as it was, not with some of its types and categories; they stay in
// the facade, and its next save writes all of them.
TEST_F(CloudDownloadBatchTest, AFailedSaveWritesNothingHalf)
{
    const QByteArray before = fileOnDisk();
    ASSERT_FALSE(before.isEmpty());
    BatchSaveWatch watch;
    watch.failing = true;
    const CloudDownload::Applied applied =
        CloudDownload::applyDownload(facade(), typesCategoriesAndARecord(), kPassword);
    EXPECT_FALSE(applied.saved);
    EXPECT_EQ(applied.applied, 5) << "the changes stand in the facade";
    EXPECT_EQ(fileOnDisk(), before) << "no change reached the file";
    EXPECT_TRUE(batchLists(facade().types(), QStringLiteral("0000000000000078"), QStringLiteral("Cards")));

    watch.failing = false;
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
    EXPECT_NE(fileOnDisk(), before);
    facade().reloadData();
    EXPECT_TRUE(batchLists(facade().types(), QStringLiteral("0000000000000078"), QStringLiteral("Cards")));
    EXPECT_EQ(batchPosition(facade().types(), GuiFixture::kInsuranceUID), -1);
    EXPECT_TRUE(batchLists(facade().categories(), QStringLiteral("0000000000000077"), QStringLiteral("Travel")));
    EXPECT_TRUE(batchLists(facade().categories(), GuiFixture::kPersonalUID, QStringLiteral("Private")));
}

} // namespace
