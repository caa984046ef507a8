#include "RequestManagerFixture.h"
#include "StandInArchives.h"

#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudWorkFolders.h"
#include "cloud/TSNArchiveTransfer.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "support/ZipArchiveBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Kind = StandInArchives::Kind;

struct TransferCase {
    const char* name;
    const char* script;
    bool download;
    std::function<std::shared_ptr<TSNArchiveTransfer>(const QByteArray& archive)> make;
};

CloudScripts::QueryValues transferQuery()
{
    CloudScripts::QueryValues values;
    values.lastUpdatedTimestamp = 1700000050;
    values.passwordChanged = 1;
    return values;
}

const TransferCase kTransfers[] = {
    {"attachment_download", "getAttachment.php", true,
        [](const QByteArray&) { return std::make_shared<TSNAttachmentDownloader>(transferQuery()); }},
    {"attachment_upload", "saveAttachment.php", false,
        [](const QByteArray& archive) { return std::make_shared<TSNAttachmentUploader>(transferQuery(), archive); }},
    {"icon_download", "getCustomIcon.php", true,
        [](const QByteArray&) { return std::make_shared<TSNCustomIconDownLoader>(transferQuery()); }},
    {"icon_upload", "saveCustomIcon.php", false,
        [](const QByteArray& archive) { return std::make_shared<TSNCustomIconUploader>(transferQuery(), archive); }},
};

QByteArray transferReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ArchiveTransferTest : public RequestManagerFixture {
protected:
    void SetUp() override
    {
        RequestManagerFixture::SetUp();
        archives = std::make_unique<StandInArchives>(*server);
        store->setSyncValue(TSNRequestManager::kSyncMethodCloud, CloudKeys::kSyncMethod);
        store->setSyncValue(int(CloudAuth::Active), CloudKeys::kUserSubscriptionStatus);
    }

    void TearDown() override
    {
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(nullptr);
        RequestManagerFixture::TearDown();
    }

    // Runs the transfer with the manager as delegate; "done" noted when its done selector ran.
    std::shared_ptr<TSNArchiveTransfer> run(const TransferCase& transfer, const QByteArray& archive = {})
    {
        std::shared_ptr<TSNArchiveTransfer> made = transfer.make(archive);
        made->setDelegate(manager.get());
        made->setDoneSelector([this](TSNServerCommunicator&) { sink.note(QStringLiteral("done")); });
        runQueued(made);
        return made;
    }

    std::unique_ptr<StandInArchives> archives;
};

TEST_F(ArchiveTransferTest, UploadersSendTheArchiveWithTheZipHeadersInOrder)
{
    const QByteArray archive("PK\x03\x04 the archive's own bytes \x00\x01", 30);
    for (const TransferCase& transfer : kTransfers) {
        if (transfer.download)
            continue;
        server->clearLog();
        const auto made = run(transfer, archive);
        const QList<StandInHttpsServer::Request> log = server->log();
        ASSERT_EQ(log.size(), 1) << transfer.name;
        const StandInHttpsServer::Request& request = log[0];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.script(), transfer.script);
        EXPECT_EQ(request.body, archive);
        QList<QByteArray> ours;
        for (const QByteArray& name : request.headerNames()) {
            const QByteArray lower = name.toLower();
            if (lower == "content-type" || lower == "content-length" || lower == "content-disposition"
                || lower == "filename")
                ours.append(lower);
        }
        EXPECT_EQ(ours, (QList<QByteArray>{"content-type", "content-length", "content-disposition", "filename"}));
        EXPECT_EQ(request.header("Content-Type"), "application/zip");
        EXPECT_EQ(request.header("Content-Length"), QByteArray::number(archive.size()));
        EXPECT_EQ(request.header("Content-Disposition"), "attachment");
        EXPECT_EQ(request.header("filename"), "Temp.zip");
        ASSERT_GE(request.query.size(), 2);
        EXPECT_EQ(request.query[0], (QPair<QString, QString>{"lastUpdatedTimestamp", "1700000050"}));
        EXPECT_EQ(request.query[1], (QPair<QString, QString>{"passwordChanged", "1"}));
        if (QByteArray(transfer.script) == "saveCustomIcon.php") {
            EXPECT_EQ(request.query.last(), (QPair<QString, QString>{"platformid", "mac"}));
            EXPECT_EQ(made->result().toMap().value("icon"), QVariantList{});
        }
    }
    EXPECT_EQ(archives->lastSent(Kind::Attachments), archive);
    EXPECT_EQ(archives->lastSent(Kind::Icons), archive);
    EXPECT_EQ(sink.events().count("done"), 2);
}

TEST_F(ArchiveTransferTest, DownloadersWriteTheArchiveBesideItsFolderReplacingAnOlderOne)
{
    const QByteArray fresh("the service's archive");
    archives->serve(Kind::Attachments, fresh);
    archives->serve(Kind::Icons, fresh);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(CloudWorkFolders::attachmentDownlodingPath()).path()));
    const QString older = CloudWorkFolders::archivePath(CloudWorkFolders::attachmentDownlodingPath());
    QFile olderFile(older);
    ASSERT_TRUE(olderFile.open(QIODevice::WriteOnly) && olderFile.write("an older archive, never unpacked") > 0);
    olderFile.close();
    for (const TransferCase& transfer : kTransfers) {
        if (!transfer.download)
            continue;
        server->clearLog();
        const auto made = run(transfer);
        EXPECT_EQ(transferReadFile(made->archivePath()), fresh) << transfer.name;
        EXPECT_EQ(
            QFileInfo(made->archivePath()).fileName(), QFileInfo(made->archivePath()).completeBaseName() + ".zip");
        const StandInHttpsServer::Request request = server->log().value(0);
        EXPECT_EQ(request.method, "GET");
        EXPECT_FALSE(request.hasHeader("Content-Type"));
        EXPECT_TRUE(request.body.isEmpty());
    }
    EXPECT_EQ(sink.events().count("done"), 2);
}

// Every transfer ends the same way on an empty answer, an error status, an unknown authority and without a service:
// nothing written, no completion, and only the failures reported {0, 13}.
struct TransferEnd {
    const char* name;
    int status; // 0: the service is not reached
    bool reported;
    std::function<void(ArchiveTransferTest&)> arrange;
};

class ArchiveTransferEndTest : public ArchiveTransferTest,
                               public ::testing::WithParamInterface<std::tuple<TransferCase, TransferEnd>> {
public:
    void serveStatus(int status, const QByteArray& body)
    {
        for (const char* script :
            {"getAttachment.php", "saveAttachment.php", "getCustomIcon.php", "saveCustomIcon.php"})
            server->setHandler(QString::fromLatin1(script), [status, body](const StandInHttpsServer::Request&) {
                return StandInHttpsServer::Reply{status, body};
            });
    }
    void useServer(TestCertificates::Leaf leaf) { startServer(leaf); }
    void unconfigure() { CloudSettings::setForTesting(CloudSettings()); }
};

const TransferEnd kTransferEnds[] = {
    {"empty_answer", 200, false,
        [](ArchiveTransferTest& test) { static_cast<ArchiveTransferEndTest&>(test).serveStatus(200, QByteArray()); }},
    {"not_found", 404, true,
        [](ArchiveTransferTest& test) {
            static_cast<ArchiveTransferEndTest&>(test).serveStatus(404, "PK not an archive but a page");
        }},
    {"server_error", 500, true,
        [](ArchiveTransferTest& test) {
            static_cast<ArchiveTransferEndTest&>(test).serveStatus(500, R"({"icon":[["10001",1]]})");
        }},
    {"unknown_authority", 0, true,
        [](ArchiveTransferTest& test) {
            static_cast<ArchiveTransferEndTest&>(test).useServer(TestCertificates::Leaf::UntrustedAuthority);
        }},
    {"not_configured", 0, true,
        [](ArchiveTransferTest& test) { static_cast<ArchiveTransferEndTest&>(test).unconfigure(); }},
};

TEST_P(ArchiveTransferEndTest, WritesNothingAndCompletesNothing)
{
    const auto& [transfer, end] = GetParam();
    end.arrange(*this);
    const auto made = run(transfer, "PK archive");
    if (transfer.download) {
        EXPECT_FALSE(QFileInfo::exists(made->archivePath()));
    }
    EXPECT_FALSE(made->result().isValid());
    EXPECT_FALSE(sink.events().contains("done"));
    EXPECT_EQ(reports().contains(QPair<int, int>(0, int(CloudOperation::TransportFailed))), end.reported);
    if (QByteArray(end.name) == "not_configured") {
        EXPECT_EQ(server->requests(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, ArchiveTransferEndTest,
    ::testing::Combine(::testing::ValuesIn(kTransfers), ::testing::ValuesIn(kTransferEnds)),
    [](const ::testing::TestParamInfo<std::tuple<TransferCase, TransferEnd>>& testCase) {
        return std::string(std::get<0>(testCase.param).name) + "_" + std::get<1>(testCase.param).name;
    });

TEST_F(ArchiveTransferTest, TheManagerSendsTheAttachmentArchiveThenStartsTheIconUpload)
{
    // The icon step asks the facade where the icons wait; one without a database has none.
    TessarinDataBaseWrapper facade;
    TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(&facade);
    const QString archive = CloudWorkFolders::archivePath(CloudWorkFolders::attachmentuploadingPath());
    // Without an archive it goes straight on to the icons.
    manager->sendAttachments();
    waitForQueue();
    EXPECT_EQ(manager->customIconUploadRequests(), 1);
    EXPECT_EQ(server->requests(), 0);

    ASSERT_TRUE(QDir().mkpath(QFileInfo(archive).path()));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("PK the upload archive") > 0);
    file.close();
    manager->sendAttachments();
    waitForQueue();
    EXPECT_EQ(archives->lastSent(Kind::Attachments), "PK the upload archive");
    EXPECT_EQ(manager->customIconUploadRequests(), 2);
    EXPECT_TRUE(reports().contains(QPair<int, int>(1, int(CloudOperation::Attachments))));
    EXPECT_FALSE(QFileInfo::exists(archive));
}

TEST_F(ArchiveTransferTest, TheManagerQueuesNothingOfflineUnconfiguredOrNotSynchronising)
{
    const QString archive = CloudWorkFolders::archivePath(CloudWorkFolders::attachmentuploadingPath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(archive).path()));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("PK") > 0);
    file.close();
    const std::function<void()> states[] = {
        [this] { reachability.status = ReachabilityMonitor::Status::NotReachable; },
        [] { CloudSettings::setForTesting(CloudSettings()); },
        [this] { store->setSyncValue(TSNRequestManager::kSyncMethodWifi, CloudKeys::kSyncMethod); },
    };
    for (const auto& state : states) {
        state();
        manager->downloadRecordAttachment();
        manager->sendAttachments();
        waitForQueue();
        reachability.status = ReachabilityMonitor::Status::Reachable;
        applySettings();
        store->setSyncValue(TSNRequestManager::kSyncMethodCloud, CloudKeys::kSyncMethod);
    }
    EXPECT_EQ(server->requests(), 0);
    EXPECT_EQ(manager->customIconUploadRequests(), 0);
    EXPECT_TRUE(QFileInfo::exists(archive));
}

TEST_F(ArchiveTransferTest, ARefusedDownloadReportsFailureAndLeavesNoFolder)
{
    archives->serve(Kind::Attachments, "not a zip archive");
    manager->downloadRecordAttachment();
    waitForQueue();
    EXPECT_TRUE(reports().contains(QPair<int, int>(0, int(CloudOperation::Attachments))));
    EXPECT_FALSE(QFileInfo::exists(CloudWorkFolders::archivePath(CloudWorkFolders::attachmentDownlodingPath())));
    EXPECT_FALSE(QFileInfo::exists(CloudWorkFolders::attachmentDownlodingPath()));
}

} // namespace

namespace {

TEST_F(ArchiveTransferTest, ADownloadWithNothingToInstallStillReportsTheAttachmentsDone)
{
    // A facade without a database: it holds no record.
    TessarinDataBaseWrapper facade;
    TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(&facade);
    const QString archive = QDir(home()).filePath("served.zip");
    const std::vector<std::vector<ziptest::Entry>> served = {
        {ziptest::file("7", "enciphered")},
        {ziptest::file("7", "enciphered"),
            ziptest::file("definition.json", R"({"def":[],"data":[["Nw==","a2V5","bmFtZQ=="],["Nw==","a2V5"]]})")},
    };
    for (const auto& entries : served) {
        ASSERT_TRUE(ziptest::writeArchive(archive, entries));
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        archives->serve(Kind::Attachments, file.readAll());
        manager->downloadRecordAttachment();
        waitForQueue();
        EXPECT_FALSE(QFileInfo::exists(CloudWorkFolders::attachmentDownlodingPath()));
    }
    EXPECT_EQ(reports().count(QPair<int, int>(1, int(CloudOperation::Attachments))), 2);
}

} // namespace
