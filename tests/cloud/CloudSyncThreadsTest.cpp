// Uploads, a download and edits at once, as the request threads and the GUI thread make them. cloud_tests also runs
// under ThreadSanitizer, which checks the facade and the builds for data races here.
#include "CloudArchiveFixture.h"
#include "SyncRowBuilder.h"

#include "cloud/CloudDownload.h"
#include "cloud/CloudUpload.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The (record id, "Field 2") of every record row the uploads sent, and how many threads have finished.
class SyncThreadsLedger {
public:
    void sent(quint32 id, const QString& value)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_sent.insert({id, value});
    }
    bool wasSent(quint32 id, const QString& value)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_sent.contains({id, value});
    }
    void finished()
    {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            ++m_finished;
        }
        m_changed.notify_all();
    }
    // Whether `count` threads finished before the limit; a deadlock would keep them.
    bool waitForFinished(int count, std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, limit, [this, count] { return m_finished == count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    QSet<QPair<quint32, QString>> m_sent;
    int m_finished = 0;
};

class CloudSyncThreadsTest : public CloudArchiveFixture {
protected:
    void TearDown() override
    {
        CloudUpload::setBuildWatcherForTesting(nullptr);
        CloudArchiveFixture::TearDown();
    }

    // The ids of the fixture's records that synchronise (the local-only one travels only once, as a deletion).
    std::vector<quint32> synchronisedRecordIDs()
    {
        std::vector<quint32> ids;
        for (const QVariant& entry : facade().mItems())
            if (entry.toMap().value(kRecordIsLocalOnly).toInt() == 0)
                ids.push_back(entry.toMap().value(kRecordUniqueID).toUInt());
        return ids;
    }
};

// Two threads upload (each answer accepting every record row at once) while a third applies downloads and this
// thread, the GUI thread, edits records: the builds never overlap, nobody waits for good, and every last edit is
// either still flagged or was carried by an upload that the answer then settled.
TEST_F(CloudSyncThreadsTest, UploadsADownloadAndEditsAtOnceLoseNoEdit)
{
    constexpr int kRounds = 8;
    std::atomic<int> building{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> builds{0};
    CloudUpload::setBuildWatcherForTesting([&building, &mostAtOnce, &builds](bool started) {
        if (!started) {
            --building;
            return;
        }
        ++builds;
        const int now = ++building;
        int most = mostAtOnce.load();
        while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) { }
    });
    SyncThreadsLedger ledger;
    const auto acceptEveryRecord = [this, &ledger](const QVariantMap& body) {
        QJsonArray accepted;
        const QJsonArray rows = QJsonObject::fromVariantMap(body).value("records").toObject().value("data").toArray();
        for (const QJsonValue& row : rows) {
            const quint32 id = CloudCells::readPlain(row.toArray().at(1).toString()).toUInt();
            ledger.sent(id, CloudCells::readEnciphered(row.toArray().at(5).toString(), kPassword));
            accepted.append(QJsonArray{double(id), 1});
        }
        CloudUpload::clearCloudSyncFlagFromData(facade(), QJsonObject{{"records", accepted}});
    };

    std::vector<std::thread> threads;
    for (int uploader = 0; uploader < 2; ++uploader) {
        threads.emplace_back([this, &ledger, &acceptEveryRecord] {
            for (int round = 0; round < kRounds; ++round)
                CloudUpload::uploadDataToTheCloud(facade(), kPassword, acceptEveryRecord);
            ledger.finished();
        });
    }
    threads.emplace_back([this, &ledger] {
        for (int round = 0; round < kRounds; ++round) {
            syncrows::RecordRowValues downloaded;
            downloaded.id = 7000 + quint32(round % 3);
            downloaded.time = 200 + round;
            downloaded.title = QStringLiteral("Downloaded %1").arg(round);
            CloudDownload::applyDownload(facade(),
                syncrows::download({}, {}, syncrows::rowsOf({syncrows::recordRow(downloaded)}), {}), kPassword);
        }
        ledger.finished();
    });

    std::map<quint32, QString> lastEdits;
    const std::vector<quint32> ids = synchronisedRecordIDs();
    ASSERT_GE(ids.size(), 3u);
    for (int round = 0; round < 3 * kRounds; ++round) {
        const quint32 id = ids[std::size_t(round) % 3];
        const std::uint32_t index = facade().seacrchIndexFroRecordWithDuid(id);
        QVariantMap record = facade().mItems().value(qsizetype(index)).toMap();
        lastEdits[id] = QStringLiteral("edit %1").arg(round);
        record.insert(fieldKey(1), lastEdits[id]);
        EXPECT_EQ(facade().replaceItem(record, index), FacadeResult::Success);
    }

    if (!ledger.waitForFinished(3, std::chrono::seconds(120))) {
        // The threads cannot be joined; ending here keeps the executable from hanging.
        std::fprintf(stderr, "CloudSyncThreadsTest: the upload and download threads did not finish\n");
        std::_Exit(1);
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_GE(builds.load(), 2 * kRounds);
    QSet<quint32> flagged;
    for (const QVariant& entry : facade().readAllNonSyncRecordsFromDB())
        flagged.insert(entry.toMap().value(kRecordUniqueID).toUInt());
    for (const auto& [id, value] : lastEdits) {
        const std::uint32_t index = facade().seacrchIndexFroRecordWithDuid(id);
        EXPECT_EQ(facade().mItems().value(qsizetype(index)).toMap().value(fieldKey(1)).toString(), value);
        EXPECT_TRUE(flagged.contains(id) || ledger.wasSent(id, value)) << id << " lost " << value.toStdString();
    }
    for (quint32 downloaded = 7000; downloaded < 7003; ++downloaded)
        EXPECT_NE(facade().seacrchIndexFroRecordWithDuid(downloaded), TessarinDataBaseWrapper::kNoRecordIndex);
}

} // namespace
