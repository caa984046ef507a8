#include "CloudArchiveFixture.h"
#include "SyncRowBuilder.h"

#include "cloud/CloudDownload.h"
#include "cloud/CloudUpload.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "portable/CTessarinDatabase.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

// Enough records that a walk of the table for each of them would visit many times the table's size.
constexpr int kWalkRecords = 100;
constexpr quint32 kFirstWalkID = 5000;
// A pass may walk the table a few times (an index built once, a type looked up); never once per record.
constexpr std::uint64_t kWalksAllowed = 4;

// Table entries the file object's look-ups visit while `work` runs.
std::uint64_t visitsDuring(const std::function<void()>& work)
{
    const std::uint64_t before = CTessarinDatabase::LookupVisits();
    work();
    return CTessarinDatabase::LookupVisits() - before;
}

class RecordTableWalksTest : public CloudArchiveFixture {
protected:
    std::uint64_t tableSize()
    {
        return facade()
            .withOpenDatabase([](CTessarinDatabase& database) { return database.GetRecordCount(); })
            .value_or(0);
    }

    // A download of the records kFirstWalkID.. with the title, time and deletion given.
    static QJsonObject walkDownload(const QString& title, double time, bool deleted)
    {
        QJsonArray records;
        for (int i = 0; i < kWalkRecords; ++i) {
            syncrows::RecordRowValues values;
            values.id = kFirstWalkID + quint32(i);
            values.title = title + QString::number(i);
            values.time = time;
            values.deleted = deleted;
            QJsonArray row = syncrows::recordRow(values);
            row[0] = CloudCells::plain(QStringLiteral("00000000000B%1").arg(i, 4, 16, QLatin1Char('0')).toUpper());
            records.append(row);
        }
        return syncrows::download({}, {}, records, {});
    }

    int listedTitles(const QString& title)
    {
        int found = 0;
        for (const QVariant& item : facade().mItems())
            found += item.toMap().value(fieldKey(0)).toString().startsWith(title) ? 1 : 0;
        return found;
    }
};

TEST_F(RecordTableWalksTest, ADownloadWalksTheTableAFewTimesWhateverItsRecordsDo)
{
    struct Step {
        const char* what;
        QString title;
        double time;
        bool deleted;
        int listedAfter;
    };
    // New records, newer copies of them, then their deletion: each matched by its id.
    const Step steps[] = {
        {"added", QStringLiteral("New "), 200, false, kWalkRecords},
        {"replaced", QStringLiteral("Newer "), 300, false, kWalkRecords},
        {"removed", QStringLiteral("Newer "), 400, true, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        CloudDownload::Applied applied;
        const std::uint64_t visits = visitsDuring([&] {
            applied = CloudDownload::applyDownload(
                facade(), walkDownload(step.title, step.time, step.deleted), syncrows::kDownloadPassword);
        });
        EXPECT_EQ(applied.applied, kWalkRecords);
        EXPECT_EQ(applied.refused, 0);
        EXPECT_EQ(listedTitles(step.title), step.listedAfter);
        EXPECT_LE(visits, kWalksAllowed * tableSize()) << "table of " << tableSize();
    }
}

TEST_F(RecordTableWalksTest, AnUploadAcknowledgementWalksTheTableAFewTimes)
{
    ASSERT_EQ(CloudDownload::applyDownload(
                  facade(), walkDownload(QStringLiteral("Sent "), 200, false), syncrows::kDownloadPassword)
                  .applied,
        kWalkRecords);
    ASSERT_EQ(facade().withOpenDatabase([](CTessarinDatabase& database) { return database.setCloudSyncFlag(); }),
        std::optional<OSErr>(DatabaseStatus::NoError));
    const std::optional<CloudUpload::Body> body = CloudUpload::buildBody(facade(), kPassword);
    ASSERT_TRUE(body);
    // Every record accepted but the first ten, which the service deleted.
    QJsonArray acknowledged;
    for (int i = 0; i < kWalkRecords; ++i)
        acknowledged.append(QJsonArray{double(kFirstWalkID + quint32(i)), i < 10 ? 7 : 1});
    const std::uint64_t visits = visitsDuring([&] {
        CloudUpload::clearCloudSyncFlagFromData(facade(), QJsonObject{{"records", acknowledged}});
    });
    EXPECT_LE(visits, kWalksAllowed * tableSize()) << "table of " << tableSize();

    EXPECT_EQ(listedTitles(QStringLiteral("Sent ")), kWalkRecords - 10);
    // Nothing of the acknowledged records is left to send.
    const std::optional<CloudUpload::Body> again = CloudUpload::buildBody(facade(), kPassword);
    const QJsonArray rows = again ? again->json().value("records").toObject().value("data").toArray() : QJsonArray();
    for (const QJsonValue& row : rows) {
        const long long id = CloudCells::readNumber(row.toArray().at(1).toString());
        EXPECT_FALSE(id >= kFirstWalkID && id < kFirstWalkID + kWalkRecords) << id;
    }
}

} // namespace
