// One synchronisation pass of the request manager against the stand-in service: what it sends, in which order,
// what it reports and when it stores the last sync time.
#include "SyncPassFixture.h"
#include "SyncRowBuilder.h"

#include "cloud/CloudWorkFolders.h"
#include "facade/StoredItemKeys.h"
#include "model/DebugLogWriter.h"
#include "platform/Paths.h"
#include "portable/DatabaseFile.h"
#include "support/ZipArchiveBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace {

using Report = QPair<int, int>;
using Reply = StandInHttpsServer::Reply;

class SyncPassTest : public SyncPassFixture {
protected:
    // The number of records whose changes wait for an upload.
    int flaggedRecords()
    {
        int flagged = 0;
        for (const QVariant& entry : facade().mItems())
            flagged += entry.toMap().value(kItemIsSyncedWithCloud).toInt() == 0 ? 0 : 1;
        return flagged;
    }
    QStringList titles()
    {
        QStringList found;
        for (const QVariant& entry : facade().mItems())
            found.append(entry.toMap().value(QStringLiteral("Field 1")).toString());
        found.sort();
        return found;
    }
    // A custom icon waiting for upload in the cloud-sync icon folder.
    void waitingIcon(int number)
    {
        const QString folder = facade().pathToCustomCloudSyncIconFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("%1.png").arg(number)), "PNG"));
    }
    bool iconWaits(int number)
    {
        return QFileInfo::exists(
            QDir(facade().pathToCustomCloudSyncIconFolder()).filePath(QStringLiteral("%1.png").arg(number)));
    }
    // Changes "Field 2" of the record at the index, flagging it for upload; with a file, attaches it too.
    void editRecord(int index, const QString& value, const QString& attachment = {})
    {
        QVariantMap record = facade().mItems().value(index).toMap();
        record.insert(QStringLiteral("Field 2"), value);
        record.insert(kItemIsSyncedWithCloud, 1);
        if (!attachment.isEmpty())
            record.insert(kKeyAttachment, QVariantMap{{kAttachmentPath, attachment}});
        ASSERT_EQ(facade().replaceItem(record, std::uint32_t(index)), FacadeResult::Success);
    }
    QString writtenFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = homePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    // An icon archive as the service sends it: one 48 x 48 picture under its number, and its definition row.
    QByteArray iconArchive(int number)
    {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QString path = homePath(QStringLiteral("served-icons.zip"));
        QJsonArray data;
        data.append(QJsonArray{CloudCells::plain(QString::number(number))});
        const QByteArray definition =
            QJsonDocument(QJsonObject{{"def", QJsonArray{"ICONID"}}, {"data", data}}).toJson();
        EXPECT_TRUE(ziptest::writeArchive(
            path, {ziptest::file(QByteArray::number(number), png), ziptest::file("definition.json", definition)}));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// --- The download's answer decides the pass ---

// What a case may change before the pass.
struct PassControls {
    StandInHttpsServer& server;
    FakeReachabilityMonitor& reachability;
    TKUserDefaults& prefs;
    bool stalls; // the download is never answered: the pass runs with short time limits

    void download(const Reply& reply) { server.setScript(QStringLiteral("getSyncDiff.php"), reply); }
    void download(const QByteArray& body) { download(Reply{200, body}); }
};

struct DownloadCase {
    const char* name;
    std::function<void(PassControls&)> arrange;
    bool sent; // getSyncDiff.php went out
    std::optional<Report> report; // the download's report; none: none at all
};

Reply faulty(StandInHttpsServer::Fault fault, bool silent)
{
    Reply reply{200, R"({"auth":1,"timeStamp":"1700000005","types":{"data":[]}})"};
    reply.fault = fault;
    reply.silent = silent;
    return reply;
}

const DownloadCase kDownloadCases[] = {
    {"offline", [](PassControls& c) { c.reachability.status = ReachabilityMonitor::Status::NotReachable; }, false,
        std::nullopt},
    {"wifi_method",
        [](PassControls& c) { c.prefs.setSyncValue(TSNRequestManager::kSyncMethodWifi, CloudKeys::kSyncMethod); },
        false, std::nullopt},
    {"auth_0", [](PassControls& c) { c.download(R"({"auth":0,"timeStamp":"1700000005"})"); }, true, Report{0, 3}},
    {"auth_absent", [](PassControls& c) { c.download(R"({"timeStamp":"1700000005"})"); }, true, Report{0, 3}},
    {"time_0", [](PassControls& c) { c.download(R"({"auth":1,"timeStamp":"0"})"); }, true, Report{0, 3}},
    {"time_absent", [](PassControls& c) { c.download(R"({"auth":1})"); }, true, Report{0, 3}},
    {"auth_10", [](PassControls& c) { c.download(R"({"auth":10,"timeStamp":"1700000005"})"); }, true, Report{10, 3}},
    {"auth_11", [](PassControls& c) { c.download(R"({"auth":11,"timeStamp":"1700000005"})"); }, true, Report{0, 3}},
    {"empty_body", [](PassControls& c) { c.download(QByteArray()); }, true, std::nullopt},
    {"not_json", [](PassControls& c) { c.download("<html>busy</html>"); }, true, Report{0, 3}},
    {"closed_mid_body", [](PassControls& c) { c.download(faulty(StandInHttpsServer::Fault::CloseMidBody, false)); },
        true, Report{0, 13}},
    {"stalled",
        [](PassControls& c) {
            c.download(faulty(StandInHttpsServer::Fault::None, true));
            c.stalls = true;
        },
        true, Report{0, 13}},
};

class SyncPassDownloadTest : public SyncPassTest, public ::testing::WithParamInterface<DownloadCase> {
protected:
    PassControls controls() { return {*server, reachability, prefs(), false}; }
};

TEST_P(SyncPassDownloadTest, AnswersOtherThanAnActiveAccountApplyNothingAndUploadNothing)
{
    prefs().setSyncValue(qint64(1600000000), CloudKeys::kLastUpdatedTimestamp);
    const QStringList before = titles();
    const int flagged = flaggedRecords();
    PassControls c = controls();
    GetParam().arrange(c);
    if (c.stalls)
        stallLimits();
    runPass();
    const QStringList sent = scripts();
    EXPECT_EQ(sent.contains("getSyncDiff.php"), GetParam().sent);
    for (const char* script : {"login.php", "saveSyncDiff.php", "getAttachment.php", "getCustomIcon.php",
             "saveAttachment.php", "saveCustomIcon.php"})
        EXPECT_FALSE(sent.contains(script)) << script;
    QList<Report> expected;
    if (GetParam().report)
        expected.append(*GetParam().report);
    EXPECT_EQ(reports(), expected);
    EXPECT_EQ(titles(), before);
    EXPECT_EQ(flaggedRecords(), flagged);
    EXPECT_EQ(storedSyncTime(), 1600000000);
}

INSTANTIATE_TEST_SUITE_P(Answers, SyncPassDownloadTest, ::testing::ValuesIn(kDownloadCases),
    [](const ::testing::TestParamInfo<DownloadCase>& testCase) { return std::string(testCase.param.name); });

} // namespace

namespace {

// --- A whole pass ---

TEST_F(SyncPassTest, AFullPassReportsEachStepAndStoresTheAnswersTime)
{
    waitingIcon(10001);
    archives->setIconAnswer(R"({"icon":[["10001",1]]})");
    archives->serve(StandInArchives::Kind::Icons, iconArchive(10005));
    editRecord(0, QStringLiteral("edited"), writtenFile(QStringLiteral("scan.txt"), "thirteen bytes"));
    runPass();
    const QList<Report> all = reports();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.first(), Report(1, 3));
    for (const Report& step : {Report{1, 4}, Report{1, 10}, Report{1, 11}, Report{1, 5}})
        EXPECT_TRUE(all.contains(step)) << step.first << "," << step.second;
    EXPECT_FALSE(all.contains(Report(0, 13)));
    const QStringList sent = scripts();
    ASSERT_EQ(sent.value(0), "getSyncDiff.php");
    const auto before = [&sent](const char* first, const char* second) {
        return sent.indexOf(first) >= 0 && sent.indexOf(first) < sent.indexOf(second);
    };
    EXPECT_TRUE(before("getAttachment.php", "getCustomIcon.php")) << sent.join(' ').toStdString();
    EXPECT_TRUE(before("getCustomIcon.php", "saveCustomIcon.php")) << sent.join(' ').toStdString();
    EXPECT_TRUE(before("login.php", "saveSyncDiff.php")) << sent.join(' ').toStdString();
    EXPECT_TRUE(before("saveSyncDiff.php", "saveAttachment.php")) << sent.join(' ').toStdString();
    EXPECT_EQ(storedSyncTime(), rows->clock() - 1);
    EXPECT_FALSE(iconWaits(10001));
    EXPECT_TRUE(facade().getCustomIcon(10005).has_value());
    EXPECT_FALSE(archives->kept(StandInArchives::Kind::Attachments).isEmpty());
    // The service took everything: the next pass has nothing to upload.
    server->clearLog();
    runPass();
    EXPECT_FALSE(scripts().contains("saveSyncDiff.php")) << scripts().join(' ').toStdString();
}

TEST_F(SyncPassTest, WithNothingToUploadThePassEndsStoringTheAnswersTime)
{
    prefs().setSyncValue(qint64(1600000000), CloudKeys::kLastUpdatedTimestamp);
    server->setScript(QStringLiteral("getSyncDiff.php"), {200, R"({"auth":1,"timeStamp":"1700000042"})"});
    server->setScript(QStringLiteral("login.php"), {200, R"({"auth":2})"});
    runPass();
    EXPECT_FALSE(scripts().contains("saveCustomIcon.php"));
    EXPECT_EQ(storedSyncTime(), 1700000042);
    EXPECT_EQ(queryOf("getSyncDiff.php", "lastUpdatedTimestamp"), "1600000000");
}

// --- The sign-in before the upload ---

TEST_F(SyncPassTest, ASignInRefusedOrUnansweredUploadsNothing)
{
    const Reply refusals[] = {{200, R"({"auth":2})"}, {200, QByteArray(), true, true}};
    stallLimits();
    for (const Reply& refusal : refusals) {
        server->clearLog();
        server->setScript(QStringLiteral("login.php"), refusal);
        editRecord(1, QStringLiteral("changed"));
        const int flagged = flaggedRecords();
        runPass();
        const QStringList sent = scripts();
        EXPECT_TRUE(sent.contains("login.php"));
        EXPECT_FALSE(sent.contains("saveSyncDiff.php"));
        EXPECT_FALSE(sent.contains("saveAttachment.php"));
        EXPECT_EQ(flaggedRecords(), flagged);
        EXPECT_GT(flagged, 0);
    }
}

// --- Icon uploads ---

struct IconStatusCase {
    int status;
    bool kept;
};

class SyncPassIconStatusTest : public SyncPassTest, public ::testing::WithParamInterface<IconStatusCase> { };

TEST_P(SyncPassIconStatusTest, AcceptedIconsLeaveTheWaitingFolderOthersWaitForTheNextPass)
{
    waitingIcon(10002);
    archives->setIconAnswer(QStringLiteral(R"({"icon":[["10002",%1]]})").arg(GetParam().status).toUtf8());
    runPass();
    EXPECT_TRUE(scripts().contains("saveCustomIcon.php"));
    EXPECT_EQ(iconWaits(10002), GetParam().kept);
    EXPECT_TRUE(reports().contains(Report(1, 11)));
    EXPECT_FALSE(QFileInfo::exists(CloudWorkFolders::archivePath(CloudWorkFolders::customIconsuploadingPath())));
}

INSTANTIATE_TEST_SUITE_P(Statuses, SyncPassIconStatusTest,
    ::testing::Values(
        IconStatusCase{1, false}, IconStatusCase{2, false}, IconStatusCase{6, false}, IconStatusCase{3, true}),
    [](const ::testing::TestParamInfo<IconStatusCase>& testCase) {
        return "status_" + std::to_string(testCase.param.status);
    });

// --- The last sync time waits for the pass's downloads ---

struct FailedDownloadCase {
    const char* name;
    const char* script;
    Reply reply;
};

Reply closedMidBody()
{
    Reply reply{200, "PK a broken archive that is longer than what arrives"};
    reply.fault = StandInHttpsServer::Fault::CloseMidBody;
    return reply;
}

const FailedDownloadCase kFailedDownloads[] = {
    {"attachments_500", "getAttachment.php", {500, "busy"}},
    {"attachments_closed", "getAttachment.php", closedMidBody()},
    {"icons_500", "getCustomIcon.php", {500, "busy"}},
    {"icons_closed", "getCustomIcon.php", closedMidBody()},
    {"attachments_refused", "getAttachment.php", {200, "not a zip archive"}},
};

class SyncPassFailedDownloadTest : public SyncPassTest, public ::testing::WithParamInterface<FailedDownloadCase> { };

TEST_P(SyncPassFailedDownloadTest, LeavesTheLastSyncTimeSoTheNextPassAsksAgain)
{
    waitingIcon(10003);
    archives->setIconAnswer(R"({"icon":[["10003",1]]})");
    editRecord(0, QStringLiteral("edited"), writtenFile(QStringLiteral("scan.txt"), "thirteen bytes"));
    runPass();
    const qint64 first = storedSyncTime();
    ASSERT_EQ(first, StandInSyncRows::kFirstTime);
    // The first pass's upload moved the service on; this pass's transfer fails.
    server->setScript(QString::fromLatin1(GetParam().script), GetParam().reply);
    server->clearLog();
    runPass();
    EXPECT_EQ(queryOf("getSyncDiff.php", "lastUpdatedTimestamp"), QString::number(first));
    EXPECT_TRUE(scripts().contains(GetParam().script));
    EXPECT_EQ(storedSyncTime(), first);
    // The next pass asks from the old time again and, the transfer working again, completes.
    StandInArchives working(*server);
    working.serve(StandInArchives::Kind::Attachments, archives->kept(StandInArchives::Kind::Attachments));
    working.serve(StandInArchives::Kind::Icons, archives->kept(StandInArchives::Kind::Icons));
    server->clearLog();
    const qsizetype before = reports().size();
    runPass();
    EXPECT_EQ(queryOf("getSyncDiff.php", "lastUpdatedTimestamp"), QString::number(first));
    EXPECT_EQ(storedSyncTime(), rows->clock());
    const QList<Report> last = reports().mid(before);
    EXPECT_TRUE(last.contains(Report(1, 5)));
    EXPECT_TRUE(last.contains(Report(1, 10)));
    EXPECT_FALSE(last.contains(Report(0, 13)));
}

INSTANTIATE_TEST_SUITE_P(Transfers, SyncPassFailedDownloadTest, ::testing::ValuesIn(kFailedDownloads),
    [](const ::testing::TestParamInfo<FailedDownloadCase>& testCase) { return std::string(testCase.param.name); });

// Fails every flush of a new database file while it lives, which leaves the database file as it was; the
// preference store, which writes through the same layer, goes on saving.
class PassSaveFailure {
public:
    PassSaveFailure()
    {
        DBFileSetFaultHookForTesting(
            [preferences = Paths::preferenceStoreFolder()](DBFileStep step, const std::string& path) {
                return step == DBFileStep::Sync && !QString::fromStdString(path).startsWith(preferences) ? EIO : 0;
            });
    }
    ~PassSaveFailure() { DBFileSetFaultHookForTesting({}); }
    PassSaveFailure(const PassSaveFailure&) = delete;
    PassSaveFailure& operator=(const PassSaveFailure&) = delete;
};

// A download's types and categories that could not be saved stand only in memory: the pass keeps the old time, so the
// next pass asks for them again.
TEST_F(SyncPassTest, ADownloadWhoseTypesAndCategoriesWereNotSavedLeavesTheLastSyncTime)
{
    prefs().setSyncValue(qint64(1600000000), CloudKeys::kLastUpdatedTimestamp);
    const QString travelUID = QStringLiteral("0000000000000077");
    QJsonObject answer = syncrows::download(
        {}, syncrows::rowsOf({syncrows::categoryRow(QStringLiteral("Travel"), travelUID, 1700000000)}), {}, {});
    answer.insert(QStringLiteral("auth"), 1);
    answer.insert(QStringLiteral("timeStamp"), QStringLiteral("1700000042"));
    server->setScript(QStringLiteral("getSyncDiff.php"), {200, QJsonDocument(answer).toJson(QJsonDocument::Compact)});
    server->setScript(QStringLiteral("login.php"), {200, R"({"auth":2})"});
    const auto listsTravel = [this, &travelUID] {
        const QVariantList categories = facade().categories();
        return std::any_of(categories.cbegin(), categories.cend(),
            [&travelUID](const QVariant& entry) { return entry.toMap().value(kItemUID).toString() == travelUID; });
    };
    {
        const PassSaveFailure failing;
        runPass();
    }
    EXPECT_TRUE(listsTravel()) << "applied in memory";
    EXPECT_TRUE(reports().contains(Report(1, 3)));
    EXPECT_EQ(storedSyncTime(), 1600000000);

    server->clearLog();
    runPass();
    EXPECT_EQ(queryOf("getSyncDiff.php", "lastUpdatedTimestamp"), "1600000000");
    EXPECT_EQ(storedSyncTime(), 1700000042);
    EXPECT_TRUE(listsTravel());
}

} // namespace

namespace {

// --- The upload's answer ---

TEST_F(SyncPassTest, AnUploadAnsweredWithAnEmptyBodyLeavesTheAttachmentArchiveAndSettlesNothing)
{
    editRecord(0, QStringLiteral("edited"), writtenFile(QStringLiteral("scan.txt"), "thirteen bytes"));
    const qsizetype flagged = facade().readAllNonSyncRecordsFromDB().size();
    server->setScript(QStringLiteral("saveSyncDiff.php"), {200, QByteArray()});
    runPass();
    EXPECT_TRUE(scripts().contains("saveSyncDiff.php"));
    EXPECT_FALSE(scripts().contains("saveAttachment.php"));
    EXPECT_TRUE(QFileInfo::exists(CloudWorkFolders::archivePath(CloudWorkFolders::attachmentuploadingPath())));
    EXPECT_FALSE(reports().contains(Report(1, 4)));
    EXPECT_EQ(facade().readAllNonSyncRecordsFromDB().size(), flagged);
    EXPECT_GT(flagged, 0);
}

// The sign-in waits on a thread of its own: the GUI thread's event loop runs on while it stalls.
TEST_F(SyncPassTest, AnUploadFromTheGuiThreadLeavesItsEventLoopRunningDuringAStalledSignIn)
{
    stallLimits();
    Reply stall;
    stall.silent = true;
    server->setScript(QStringLiteral("login.php"), stall);
    bool fired = false;
    QTimer::singleShot(50, [&fired] { fired = true; });
    manager->uploadSyncDataToServer({{"records", QVariantMap{{"data", QVariantList{}}}}});
    EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 1000));
    EXPECT_FALSE(manager->waitUntilPassThreadsAreFinished(0)) << "the sign-in still waits";
    ASSERT_TRUE(manager->waitUntilPassThreadsAreFinished(8000));
    waitForQueue();
    EXPECT_FALSE(scripts().contains("saveSyncDiff.php"));
}

// --- Favourites and record identifiers ---

TEST_F(SyncPassTest, AFavouriteGoesWheneverReachableAndItsAnswerIsPostedUnchanged)
{
    server->setScript(QStringLiteral("saveFavouriteRecord.php"), {200, R"({"status":"1","recordId":"NQ=="})"});
    const QVariantMap favourite{{"recordId", "NQ=="}, {"favourite", "MQ=="}};
    prefs().setSyncValue(TSNRequestManager::kSyncMethodWifi, CloudKeys::kSyncMethod);
    manager->saveFavouriteRecord(favourite);
    reachability.status = ReachabilityMonitor::Status::NotReachable;
    manager->saveFavouriteRecord(favourite);
    waitForQueue();
    EXPECT_EQ(scripts(), QStringList{"saveFavouriteRecord.php"});
    EXPECT_EQ(server->log().value(0).json.toMap(), favourite);
    bool posted = false;
    for (const QVariant& info : postedInfo())
        posted = posted || info.toMap() == QVariantMap{{"status", "1"}, {"recordId", "NQ=="}};
    EXPECT_TRUE(posted);
}

TEST_F(SyncPassTest, RecordIdsForExportComeFromTheServiceOnlyWhileSynchronising)
{
    runPass();
    server->clearLog();
    const QVariantMap ids = manager->getRecordIdsForExport();
    EXPECT_EQ(scripts(), QStringList{"getRecordIds.php"});
    EXPECT_EQ(ids.value("data").toList().size(), rows->records().size());
    EXPECT_FALSE(ids.value("data").toList().isEmpty());

    prefs().setSyncValue(TSNRequestManager::kSyncMethodWifi, CloudKeys::kSyncMethod);
    EXPECT_TRUE(manager->getRecordIdsForExport().isEmpty());
    prefs().setSyncValue(TSNRequestManager::kSyncMethodCloud, CloudKeys::kSyncMethod);
    reachability.status = ReachabilityMonitor::Status::NotReachable;
    EXPECT_TRUE(manager->getRecordIdsForExport().isEmpty());
    EXPECT_EQ(server->requests(), 1);
}

} // namespace
