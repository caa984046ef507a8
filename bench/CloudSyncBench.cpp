// The cloud synchronisation passes as the application runs them: the request manager (TSNRequestManager) of an
// installation signed in to the cloud, against the tests' stand-in service on 127.0.0.1 over HTTPS, with a protected
// database of 10,000 and 40,000 records, one in 50 with an attachment file of 8 to 55 KiB:
// - BM_CloudFirstUploadPass: the first pass after every record was flagged for upload (the service holds nothing):
//   the download request and its (empty) answer applied, the upload body built, the sign-in before it, the upload
//   request, its acknowledgement applied (every record's flag cleared) and saved, the attachment archive made and
//   sent, the icon step, and the save that follows the pass;
// - BM_CloudDownloadPassFreshInstallation: a pass of an installation without records or attachment files against a
//   service that holds the records and their attachments (uploaded by another installation): the download request,
//   its answer converted, applied and saved, the attachment archive fetched and its files put in place, the pass's
//   other requests and the save that follows.
// The pass waits 0.3 s before its download and 0.2 s before its last save, so that a burst of edits is synchronised
// by one pass; the bench runs the scheduler on a clock of its own and moves it past those pauses at once: they are
// no work. Each pass is timed from the call that starts it (downloadSyncData) until the queue and the pass's threads
// are idle and the last save is done.
//
// Beside each pass, in the same iteration, the floor: the pass's bytes (the upload body and the attachment archive;
// the download answer and the archive fetched) sent once each over loopback TLS to the same stand-in (a request of
// the same size one way, a short answer the other), plus one Blowfish pass over them. Each pass should take at most 3
// times its floor, and the larger database at most 4.5 times the smaller one's time. Run under `taskset -c 2,3` (two
// cores) and on every core, with repetitions: the machine's load moves both, the ratio much less.
//
// Counters: floor_ms, x_floor (the pass's time over the floor's), body_mb (the bytes of the floor), us_per_record and
// faults (the process's page faults during a pass).

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "FacadeBenchSupport.h"

#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/CloudSessionToken.h"
#include "cloud/StandInArchives.h"
#include "cloud/StandInSyncRows.h"
#include "cloud/TSNRequestManager.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/CloudSettings.h"
#include "platform/ReachabilityMonitor.h"
#include "portable/Blowfish.h"
#include "portable/CTessarinDatabase.h"
#include "support/FakeClock.h"
#include "support/FakeReachabilityMonitor.h"
#include "support/GuiFixture.h"
#include "support/StandInAccounts.h"
#include "support/StandInHttpsServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <sys/resource.h>

namespace {

const QString kCloudBenchUser = QStringLiteral("bench@example.com");
// The service's time-outs: a 40,000-record request takes seconds on a loaded machine; only a hang reaches these.
constexpr int kCloudBenchTimeoutMs = 600000;

std::string benchFolder()
{
    static const std::string folder = bench::makeTemporaryFolder("cloud-sync-bench");
    return folder;
}

[[noreturn]] void cloudBenchFail(const char* why)
{
    std::fprintf(stderr, "%s\n", why);
    std::exit(1);
}

// The installation's one user, signed in to the cloud with the master password as its cloud password.
class CloudBenchUsers : public CloudLocalUsers, public CloudSession, public CloudSyncUserHook {
public:
    QString defaultUser() override { return kCloudBenchUser; }
    void changeDefaultUser(const QString&) override { }
    QString selectedUserTitleInLoackPanel() override { return kCloudBenchUser; }
    QString cloudSyncPassword() override { return password(); }
    QString mPassword() override { return password(); }
    int visibleWindowCode() override { return 0; }
    QString getDefaultUser() override { return kCloudBenchUser; }
    void createCloudSyncUserWithEmailId(const QString& user) override
    {
        TKUserDefaults::standardUserDefaults().addSyncUser(user, {});
    }
    static QString password() { return QString::fromStdString(bench::kBenchPassword); }
};

// The application's side (preference store, shared facade, request manager, reachable network) and the stand-in
// service, made once for the program.
class CloudBenchInstallation {
public:
    CloudBenchInstallation()
        : m_certificates(TestCertificates::make())
        , m_installation(GuiFixture::Options{CloudBenchUsers::password(), true})
    {
        const QString authority = QFile::decodeName((benchFolder() + "/authority.pem").c_str());
        if (!m_certificates.writeAuthority(authority))
            cloudBenchFail("the authority could not be written");
        server = std::make_unique<StandInHttpsServer>(m_certificates);
        CloudSettings settings;
        settings.baseAddress = server->baseAddress();
        settings.credentialKey = StandInHttpsServer::kCredentialKey;
        settings.certificateAuthorityFile = authority;
        settings.networkLibraryVersion = QStringLiteral("6.4.2");
        settings.queuedTimeoutMs = kCloudBenchTimeoutMs;
        settings.synchronousPostTimeoutMs = kCloudBenchTimeoutMs;
        settings.synchronousGetTimeoutMs = kCloudBenchTimeoutMs;
        settings.answerCap = 512 * 1024 * 1024;
        CloudSettings::setForTesting(settings);
        CloudSessionToken::set({});
        accounts = std::make_unique<StandInAccounts>(*server);
        accounts->add(kCloudBenchUser, {CloudBenchUsers::password()});
        archives = std::make_unique<StandInArchives>(*server);
        rows = std::make_unique<StandInSyncRows>(*server);
        rows->setAccount(kCloudBenchUser);
        server->setScript(kFloorScript, {200, QByteArrayLiteral("{}")});

        TKUserDefaults& store = m_installation.store();
        store.setCloudSyncUserHook(&m_users);
        store.addSyncUser(kCloudBenchUser, {});
        store.setSyncValue(TSNRequestManager::kSyncMethodCloud, CloudKeys::kSyncMethod);
        store.setSyncValue(int(CloudAuth::Active), CloudKeys::kUserSubscriptionStatus);
        ReachabilityMonitor::setSharedForTesting(&m_reachability);
        CloudSession::install(&m_users);
        manager = std::make_unique<TSNRequestManager>(&m_users);
        TSNRequestManager::setSharedForTesting(manager.get());
        CloudAnswerSink::installShared(manager.get());

        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates({m_certificates.authority});
        m_floorTls = tls;
    }

    ~CloudBenchInstallation()
    {
        manager.reset();
        CloudAnswerSink::installShared(nullptr);
        TSNRequestManager::setSharedForTesting(nullptr);
        CloudSession::install(nullptr);
        ReachabilityMonitor::setSharedForTesting(nullptr);
        m_installation.store().setCloudSyncUserHook(nullptr);
        archives.reset();
        accounts.reset();
        rows.reset();
        server.reset();
        CloudSettings::setForTesting(std::nullopt);
    }

    TessarinDataBaseWrapper& facade() { return m_installation.wrapper(); }

    // The user's database file, where the application keeps it (its attachment folder beside it).
    std::string databasePath()
    {
        FacadeResult found = FacadeResult::Success;
        const QString path = facade().databaseFilePathForUser(facade().getDefaultUser(), &found);
        if (found != FacadeResult::Success || path.isEmpty())
            cloudBenchFail("the user's database has no path");
        return QFile::encodeName(path).toStdString();
    }

    // Opens the user's database file (a copy of `pristine` put there first) and unlocks it.
    void open(const std::string& pristine)
    {
        const std::string path = databasePath();
        facade().cleanUpAll();
        std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
        facade().reloadDataFromDB(QFile::decodeName(path.c_str()));
        if (!facade().decryptWrapperWithPassword(CloudBenchUsers::password()))
            cloudBenchFail("the bench database did not unlock");
    }
    // The service forgets every row and archive; the installation has never synchronised.
    void forgetRows()
    {
        rows = std::make_unique<StandInSyncRows>(*server);
        rows->setAccount(kCloudBenchUser);
        archives = std::make_unique<StandInArchives>(*server);
        neverSynchronised();
    }
    void neverSynchronised() { m_installation.store().setSyncValue(qint64(0), CloudKeys::kLastUpdatedTimestamp); }

    // Writes the file of every attachment the open database's records name, as a person's records have them:
    // bytes that do not compress (a scan), 8 to 55 KiB each. Returns how many were written.
    int writeAttachmentFiles()
    {
        int written = 0;
        QVariantMap record;
        for (std::uint32_t index = 0; facade().propertiesofItem(index, &record) == FacadeResult::Success; ++index) {
            if (record.value(kKeyAttachment).toMap().value(kAttachmentName).toString().isEmpty())
                continue;
            const quint32 id = record.value(kRecordUniqueID).toUInt();
            QFile file(facade().completePathToAttachmentsWithRecordUID(QString::number(id, 16)));
            std::mt19937 bytes(id);
            QByteArray content(qsizetype(8 + id % 48) * 1024, Qt::Uninitialized);
            for (char& byte : content)
                byte = char(bytes());
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                cloudBenchFail("an attachment file could not be written");
            ++written;
        }
        return written;
    }
    // Puts the attachment files back where a download bench took them away.
    void keepAttachmentFiles(int expected)
    {
        if (attachmentFiles().size() != expected && writeAttachmentFiles() != expected)
            cloudBenchFail("the attachment files could not be put back");
    }
    // The attachment files of the installation (a fresh one has none).
    QStringList attachmentFiles() { return QDir(facade().pathToAttachment()).entryList(QDir::Files | QDir::Hidden); }
    void removeAttachmentFiles()
    {
        const QDir folder(facade().pathToAttachment());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            QFile::remove(folder.filePath(name));
    }

    // One whole pass as the application starts it; the seconds from its start until it is done, or a negative
    // number when it did not end.
    double pass()
    {
        const long faultsBefore = minorFaults();
        const auto start = std::chrono::steady_clock::now();
        manager->downloadSyncData();
        m_clock.advance(300);
        if (!settle())
            return -1;
        m_clock.advance(200);
        const double took = bench::secondsSince(start);
        lastPassFaults = minorFaults() - faultsBefore;
        // What the passes posted for the main thread (announcements of the saves) is handled outside the timing.
        QCoreApplication::processEvents();
        return took;
    }

    // One exchange with the floor script: `sent` posted (none: a GET) and the answer read; the bytes answered.
    QByteArray floorExchange(const QString& script, const QByteArray* sent)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(server->url(StandInHttpsServer::kServicePath + script));
        request.setSslConfiguration(m_floorTls);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply* reply = sent ? network.post(request, *sent) : network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray answer = reply->readAll();
        if (reply->error() != QNetworkReply::NoError)
            cloudBenchFail("the floor's request failed");
        reply->deleteLater();
        return answer;
    }

    // The process's page faults: the pass's, as fresh memory is costly on some machines.
    static long minorFaults()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }

    static inline const QString kFloorScript = QStringLiteral("floor.php");
    static inline const QString kArchiveFloorScript = QStringLiteral("floor-archive.php");
    long lastPassFaults = 0;
    std::unique_ptr<StandInHttpsServer> server;
    std::unique_ptr<StandInAccounts> accounts;
    std::unique_ptr<StandInArchives> archives;
    std::unique_ptr<StandInSyncRows> rows;
    std::unique_ptr<TSNRequestManager> manager;

private:
    bool settle()
    {
        for (int round = 0; round < 100; ++round) {
            if (!manager->waitUntilAllOperationsAreFinished(kCloudBenchTimeoutMs)
                || !manager->waitUntilPassThreadsAreFinished(kCloudBenchTimeoutMs))
                return false;
            if (manager->numberOfCurrentlyRunningOperation() == 0 && manager->waitUntilPassThreadsAreFinished(0))
                return true;
        }
        return false;
    }

    TestCertificates m_certificates;
    GuiFixture m_installation;
    CloudBenchUsers m_users;
    FakeReachabilityMonitor m_reachability;
    FakeClockScheduler m_clock;
    QSslConfiguration m_floorTls;
};

CloudBenchInstallation* installationMade = nullptr;

CloudBenchInstallation& installation()
{
    if (installationMade == nullptr)
        installationMade = new CloudBenchInstallation();
    return *installationMade;
}

// The databases of one size: `flagged` with every item waiting for upload, `empty` with the same types and
// categories and no records (an installation that has never synchronised).
struct CloudBenchFiles {
    std::string flagged;
    std::string empty;
    int attachments = 0; // records with an attachment file

    explicit CloudBenchFiles(int records)
    {
        const std::string stem = benchFolder() + "/" + std::to_string(records);
        flagged = stem + "-flagged.tdb";
        empty = stem + "-empty.tdb";
        bench::writeBenchDatabase(empty, 0, bench::kBenchPassword);
        const std::string made = stem + "-made.tdb";
        bench::writeBenchDatabase(made, records, bench::kBenchPassword);
        CloudBenchInstallation& side = installation();
        side.open(made);
        if (side.facade().numberOfRecords() != records)
            cloudBenchFail("the bench database did not load");
        attachments = side.writeAttachmentFiles();
        if (side.facade().withOpenDatabase([](CTessarinDatabase& database) { return database.setCloudSyncFlag(); })
                != std::optional<OSErr>(DatabaseStatus::NoError)
            || side.facade().saveToDataBase() != FacadeResult::Success)
            cloudBenchFail("the items could not be flagged");
        side.facade().cleanUpAll();
        std::filesystem::copy_file(side.databasePath(), flagged, std::filesystem::copy_options::overwrite_existing);
    }
};

CloudBenchFiles& cloudBenchFiles(int records)
{
    static std::map<int, std::unique_ptr<CloudBenchFiles>> made;
    auto& entry = made[records];
    if (!entry)
        entry = std::make_unique<CloudBenchFiles>(records);
    return *entry;
}

// The floor: the bytes posted to the stand-in (or, `answered`, fetched from it through `script`) over a new TLS
// connection, and one Blowfish pass over them.
double cloudFloor(const QByteArray& bytes, bool answered, const QString& script = CloudBenchInstallation::kFloorScript)
{
    static const BLOWFISH_CTX key = [] {
        BLOWFISH_CTX made{};
        Blowfish_Init(
            &made, reinterpret_cast<const std::uint8_t*>(bench::kBenchPassword.data()), bench::kBenchPassword.size());
        return made;
    }();
    CloudBenchInstallation& side = installation();
    // The bytes sent are enciphered in a copy of their own, made before the clock starts.
    QByteArray moved;
    if (!answered) {
        moved = bytes;
        moved.detach();
    }
    const auto start = std::chrono::steady_clock::now();
    if (answered)
        moved = side.floorExchange(script, nullptr);
    else
        (void)side.floorExchange(script, &bytes);
    auto* data = reinterpret_cast<std::uint8_t*>(moved.data());
    const std::size_t length = std::size_t(moved.size()) / 8 * 8;
    for (std::size_t offset = 0; offset < length; offset += kBlowfishPieceSize) {
        const auto piece = static_cast<std::uint16_t>(std::min<std::size_t>(kBlowfishPieceSize, length - offset));
        Blowfish(&key, data + offset, piece, 1);
    }
    benchmark::DoNotOptimize(data);
    const double took = bench::secondsSince(start);
    if (moved.size() != bytes.size())
        cloudBenchFail("the floor moved other bytes than the pass");
    return took;
}

void reportAgainstFloor(benchmark::State& state, double took, double floor, qsizetype bytes, double faults)
{
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["faults"] = faults / iterations;
    state.counters["floor_ms"] = floor * 1e3 / iterations;
    state.counters["x_floor"] = floor > 0 ? took / floor : 0;
    state.counters["body_mb"] = double(bytes) / 1e6;
    state.counters["us_per_record"] = took * 1e6 / iterations / double(state.range(0));
}

// What the last pass posted to the script, as the stand-in read it.
QByteArray lastPosted(const QString& script)
{
    for (const StandInHttpsServer::Request& request : installation().server->log())
        if (request.script() == script)
            return request.body;
    return {};
}

// One pass as the iteration's time, added to `took`; false (the benchmark failed) when it did not end.
bool timedPass(benchmark::State& state, double& took, double& faults)
{
    const double once = installation().pass();
    if (once < 0) {
        state.SkipWithError("the pass did not end");
        return false;
    }
    state.SetIterationTime(once);
    took += once;
    faults += double(installation().lastPassFaults);
    return true;
}

void BM_CloudFirstUploadPass(benchmark::State& state)
{
    const int records = int(state.range(0));
    CloudBenchFiles& files = cloudBenchFiles(records);
    CloudBenchInstallation& side = installation();
    double took = 0;
    double floor = 0;
    double faults = 0;
    QByteArray body;
    QByteArray archive;
    for (auto _ : state) {
        side.open(files.flagged);
        side.keepAttachmentFiles(files.attachments);
        side.forgetRows();
        side.server->clearLog();
        if (!timedPass(state, took, faults))
            break;
        body = lastPosted(QStringLiteral("saveSyncDiff.php"));
        archive = lastPosted(QStringLiteral("saveAttachment.php"));
        if (side.rows->records().size() != records || body.isEmpty() || archive.isEmpty()) {
            state.SkipWithError("the service did not get every record and the attachments");
            break;
        }
        floor += cloudFloor(body, false) + cloudFloor(archive, false);
    }
    reportAgainstFloor(state, took, floor, body.size() + archive.size(), faults);
}
BENCHMARK(BM_CloudFirstUploadPass)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CloudDownloadPassFreshInstallation(benchmark::State& state)
{
    const int records = int(state.range(0));
    CloudBenchFiles& files = cloudBenchFiles(records);
    CloudBenchInstallation& side = installation();
    // Another installation's first pass leaves the records with the service.
    side.open(files.flagged);
    side.keepAttachmentFiles(files.attachments);
    side.forgetRows();
    if (side.pass() < 0 || side.rows->records().size() != records) {
        state.SkipWithError("the service did not get every record");
        return;
    }
    // The answers the pass will get, for the floor to fetch.
    side.neverSynchronised();
    const QByteArray answer = side.floorExchange(QStringLiteral("getSyncDiff.php?lastUpdatedTimestamp=0"), nullptr);
    const QByteArray archive = side.archives->kept(StandInArchives::Kind::Attachments);
    side.server->setScript(CloudBenchInstallation::kFloorScript, {200, answer});
    side.server->setScript(CloudBenchInstallation::kArchiveFloorScript, {200, archive});
    double took = 0;
    double floor = 0;
    double faults = 0;
    for (auto _ : state) {
        side.open(files.empty);
        side.neverSynchronised();
        side.removeAttachmentFiles();
        if (!timedPass(state, took, faults))
            break;
        if (side.facade().numberOfRecords() != records || side.attachmentFiles().size() != files.attachments) {
            state.SkipWithError("the download did not bring every record and attachment");
            break;
        }
        floor += cloudFloor(answer, true) + cloudFloor(archive, true, CloudBenchInstallation::kArchiveFloorScript);
    }
    side.server->setScript(CloudBenchInstallation::kFloorScript, {200, QByteArrayLiteral("{}")});
    side.server->setScript(CloudBenchInstallation::kArchiveFloorScript, {200, QByteArrayLiteral("{}")});
    reportAgainstFloor(state, took, floor, answer.size() + archive.size(), faults);
}
BENCHMARK(BM_CloudDownloadPassFreshInstallation)
    ->Arg(10000)
    ->Arg(40000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFacadeBenchmarks(argc, argv, benchFolder(), [] {
        delete installationMade;
        installationMade = nullptr;
    });
}
