#include "Journeys.h"

#include "device-peer/PeerDatabase.h"

#include "platform/CloudSettings.h"
#include "platform/SingleInstance.h"
#include "platform/SiteAddresses.h"
#include "platform/SystemDefaults.h"
#include "support/ChildProcess.h"
#include "support/KeyringLock.h"
#include "support/StandInAccounts.h"
#include "support/StandInHttpsServer.h"
#include "support/TempHomeFixture.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Each start runs the whole application in a process of its own on this test's throwaway home, as a person's
// starts one after another would. Without a session bus, so without a keyring; run by
// tests/platform/run_with_keyring.sh in its keyring mode, on that script's private bus with a new keyring.
class JourneyTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_hadBus = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
        m_bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        if (!withKeyring())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void TearDown() override
    {
        if (m_hadBus)
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus);
        TempHomeFixture::TearDown();
    }

    static bool withKeyring() { return qgetenv("TD_SECRET_SERVICE_TEST") == "keyring"; }

    // The starts, in order, each driven through its journey, each checked to have ended only by the Quit at its
    // end, with status 0; what each reported.
    std::vector<ChildRun> runStarts(const std::vector<std::string>& journeys);
    // The same, each start also ending in the main window with the records the set-up installed, the same on every
    // start.
    void startEach(const std::vector<std::string>& journeys);

private:
    bool m_hadBus = false;
    QByteArray m_bus;
};

std::string printed(const ChildRun& run)
{
    std::string text;
    for (const std::string& line : run.lines)
        text += line + '\n';
    return text;
}

// The "RECORDS ..." lines of one start.
std::vector<std::string> recordLines(const ChildRun& run)
{
    std::vector<std::string> lines;
    std::copy_if(run.lines.begin(), run.lines.end(), std::back_inserter(lines),
        [](const std::string& line) { return line.rfind("RECORDS ", 0) == 0; });
    return lines;
}

std::vector<ChildRun> JourneyTest::runStarts(const std::vector<std::string>& journeys)
{
    std::vector<ChildRun> runs;
    for (const std::string& journey : journeys) {
        SCOPED_TRACE(journey);
        runs.push_back(RunThisBinary({{"TD_JOURNEY", journey}}, {}, 120, true));
        const ChildRun& run = runs.back();
        EXPECT_EQ(run.status, 0) << printed(run);
        EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "JOURNEY DONE"), run.lines.end()) << printed(run);
        if (run.status != 0)
            break;
    }
    return runs;
}

void JourneyTest::startEach(const std::vector<std::string>& journeys)
{
    std::string firstRecords;
    for (const ChildRun& run : runStarts(journeys)) {
        for (const std::string& records : recordLines(run)) {
            if (firstRecords.empty())
                firstRecords = records;
            EXPECT_EQ(records, firstRecords);
        }
    }
    EXPECT_NE(firstRecords, "") << "the main window was never shown";
    EXPECT_EQ(firstRecords.find("stored 0 "), std::string::npos) << firstRecords;
}

struct RoadRow {
    const char* name;
    // The journeys of the starts, in order, on one home.
    std::vector<std::string> starts;
};

class StartupRoadTest : public JourneyTest, public ::testing::WithParamInterface<RoadRow> { };

TEST_P(StartupRoadTest, EveryStartEndsInTheMainWindowWithTheRecordsAndQuitsOnlyWhenAsked)
{
    startEach(GetParam().starts);
}

INSTANTIATE_TEST_SUITE_P(Roads, StartupRoadTest,
    ::testing::Values(
        RoadRow{"NoSynchronisationWithAPasswordThenWrongAndRightPasswordAndLock",
            {"first start, no synchronisation, a password", "later start, wrong then right password, lock and unlock"}},
        RoadRow{"WiFiSynchronisationWithoutAPassword", {"first start, Wi-Fi synchronisation, no password"}},
        RoadRow{
            "NoSynchronisationWithAPattern", {"first start, no synchronisation, a pattern", "later start, pattern"}},
        RoadRow{"CloudSynchronisationRefusedWithoutAService",
            {"first start, cloud synchronisation refused, then none", "later start, password"}},
        RoadRow{"SetUpClosedAtItsEndResumesOnTheNextStart",
            {"first start, set-up window closed at its end", "later start, the set-up resumed",
                "later start, password"}}),
    [](const ::testing::TestParamInfo<RoadRow>& row) { return std::string(row.param.name); });

TEST_F(JourneyTest, RecordsAddedAndEditedInTheMainWindowAreFoundAndComeBackAfterARestart)
{
    const std::vector<ChildRun> runs = runStarts({"first start, no synchronisation, a password",
        "later start, three records added, searched and one edited", "later start, password"});
    ASSERT_EQ(runs.size(), 3u);
    const std::vector<std::string> before = recordLines(runs[0]);
    ASSERT_EQ(before.size(), 1u);
    const int installed = std::stoi(before[0].substr(std::string("RECORDS stored ").size()));
    std::vector<std::string> added;
    std::copy_if(runs[1].lines.begin(), runs[1].lines.end(), std::back_inserter(added),
        [](const std::string& line) { return line.rfind("ADDED ", 0) == 0; });
    EXPECT_EQ(added,
        (std::vector<std::string>{"ADDED stored " + std::to_string(installed + 1),
            "ADDED stored " + std::to_string(installed + 2), "ADDED stored " + std::to_string(installed + 3)}));
    EXPECT_NE(std::find(runs[1].lines.begin(), runs[1].lines.end(), "FOUND Quay 1"), runs[1].lines.end())
        << printed(runs[1]);
    EXPECT_NE(std::find(runs[1].lines.begin(), runs[1].lines.end(), "EDITED Quay card renewed"), runs[1].lines.end())
        << printed(runs[1]);
    const std::string after =
        "RECORDS stored " + std::to_string(installed + 3) + " shown " + std::to_string(installed + 3);
    EXPECT_EQ(recordLines(runs[2]), std::vector<std::string>{after}) << printed(runs[2]);
}

// The "RECORD ..." lines of one start.
std::vector<std::string> reportedRecords(const ChildRun& run)
{
    std::vector<std::string> lines;
    std::copy_if(run.lines.begin(), run.lines.end(), std::back_inserter(lines),
        [](const std::string& line) { return line.rfind("RECORD ", 0) == 0; });
    return lines;
}

// Title, Tab, detail, Tab, detail: every text lands in its field and is stored.
TEST_F(JourneyTest, ANewRecordIsTypedFieldByFieldWithTab)
{
    const std::vector<ChildRun> runs =
        runStarts({"first start, no synchronisation, a password", "later start, a record typed with Tab"});
    ASSERT_EQ(runs.size(), 2u);
    const std::vector<std::string> records = reportedRecords(runs[1]);
    EXPECT_NE(std::find(records.begin(), records.end(), "RECORD Ferry pass | Pier 4 | Deck B"), records.end())
        << printed(runs[1]);
}

class ExchangeJourneyTest : public JourneyTest, public ::testing::WithParamInterface<const char*> { };

// The records exported from one user's running application come back, imported through the menu, in a new user's.
TEST_P(ExchangeJourneyTest, RecordsExportedFromTheMenuAreImportedIntoAFreshUser)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    qputenv("TD_JOURNEY_FILES", QFile::encodeName(files.path()));
    const std::string format = GetParam();
    const std::vector<ChildRun> exported = runStarts({"first start, records exported as " + format});
    qunsetenv("TD_JOURNEY_FILES");
    ASSERT_EQ(exported.size(), 1u);
    const std::vector<std::string> before = reportedRecords(exported[0]);
    ASSERT_FALSE(before.empty()) << printed(exported[0]);

    emptyHome();
    qputenv("TD_JOURNEY_FILES", QFile::encodeName(files.path()));
    const std::vector<ChildRun> imported = runStarts({"first start, records imported from " + format});
    qunsetenv("TD_JOURNEY_FILES");
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(reportedRecords(imported[0]), before) << printed(imported[0]);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExchangeJourneyTest, ::testing::Values("qRF", "CSV", "sQRF"),
    [](const ::testing::TestParamInfo<const char*>& row) { return std::string(row.param); });

// The records backed up with File > Back Up… come back in a new user's application through the start that reads the
// backup: the qRF import, or File > Restore….
struct BackupReader {
    const char* name;
    const char* start; // the journey that reads the backup
};

void PrintTo(const BackupReader& reader, std::ostream* out)
{
    *out << reader.name;
}

class BackupJourneyTest : public JourneyTest, public ::testing::WithParamInterface<BackupReader> { };

TEST_P(BackupJourneyTest, RecordsBackedUpFromTheMenuComeBack)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    qputenv("TD_JOURNEY_FILES", QFile::encodeName(files.path()));
    const std::vector<ChildRun> backedUp = runStarts({"first start, records backed up"});
    qunsetenv("TD_JOURNEY_FILES");
    ASSERT_EQ(backedUp.size(), 1u);
    const std::vector<std::string>& lines = backedUp[0].lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "COMMAND enabled"), lines.end()) << printed(backedUp[0]);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "BACKUP written"), lines.end()) << printed(backedUp[0]);
    const std::vector<std::string> before = reportedRecords(backedUp[0]);
    ASSERT_FALSE(before.empty()) << printed(backedUp[0]);

    emptyHome();
    qputenv("TD_JOURNEY_FILES", QFile::encodeName(files.path()));
    const std::vector<ChildRun> readBack = runStarts({GetParam().start});
    qunsetenv("TD_JOURNEY_FILES");
    ASSERT_EQ(readBack.size(), 1u);
    EXPECT_EQ(reportedRecords(readBack[0]), before) << printed(readBack[0]);
}

INSTANTIATE_TEST_SUITE_P(ReadBy, BackupJourneyTest,
    ::testing::Values(BackupReader{"QRFImport", "first start, records imported from qRF"},
        BackupReader{"Restore", "first start, records restored from the backup"}),
    [](const ::testing::TestParamInfo<BackupReader>& row) { return std::string(row.param.name); });

// At a later start where a second user exists, the lock panel offers both users; the one chosen there opens with its
// own password in the main window, with its own records.
TEST_F(JourneyTest, ASecondUserChosenAtStartOpensWithItsRecords)
{
    const std::vector<ChildRun> runs = runStarts({"first start, no synchronisation, a password",
        "later start, a second user added", "later start, the second user chosen"});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_NE(std::find(runs[1].lines.begin(), runs[1].lines.end(), "SECOND USER made"), runs[1].lines.end())
        << printed(runs[1]);
    EXPECT_EQ(
        reportedRecords(runs[2]), std::vector<std::string>{"RECORD Second user's locker | member | sample-password"})
        << printed(runs[2]);
}

// Without a cloud service, the left pane's Dashboard row offers the switch to cloud sync; declined, it shows the
// password health without a word about the service; File > Share Securely… says the service is not configured.
TEST_F(JourneyTest, TheDashboardAndSharingAreReachedWithoutACloudService)
{
    const std::vector<ChildRun> runs = runStarts({"first start, no synchronisation, a password",
        "later start, the dashboard and sharing without a cloud service"});
    ASSERT_EQ(runs.size(), 2u);
    const std::vector<std::string>& lines = runs[1].lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DASHBOARD health shown"), lines.end()) << printed(runs[1]);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "COMMAND enabled"), lines.end()) << printed(runs[1]);
}

// Edit > Edit Users opens the users editor from the running application, and a user added there is stored.
TEST_F(JourneyTest, AUserIsAddedThroughTheUsersEditorOfTheEditMenu)
{
    const std::vector<ChildRun> runs =
        runStarts({"first start, no synchronisation, a password", "later start, a user added in the users editor"});
    ASSERT_EQ(runs.size(), 2u);
    const std::vector<std::string>& lines = runs[1].lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "COMMAND enabled"), lines.end()) << printed(runs[1]);
    std::string before;
    std::string after;
    for (const std::string& line : lines) {
        if (line.rfind("USERS before ", 0) == 0)
            before = line.substr(13);
        if (line.rfind("USERS after ", 0) == 0)
            after = line.substr(12);
    }
    ASSERT_FALSE(before.empty()) << printed(runs[1]);
    ASSERT_FALSE(after.empty()) << printed(runs[1]);
    EXPECT_EQ(std::stoi(after), std::stoi(before) + 1) << printed(runs[1]);
}

TEST_F(JourneyTest, ALaunchWhoseFilesTheRunningInstanceRefusesSaysSoAndFails)
{
    const std::vector<ChildRun> runs = runStarts(
        {"first start, no synchronisation, a password", "later start, password, a second launch with too many files"});
    ASSERT_EQ(runs.size(), 2u);
    const std::vector<std::string>& lines = runs[1].lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HANDOVER status 1 exited"), lines.end()) << printed(runs[1]);
    const std::string said = "HANDOVER said " + SingleInstance::refusalMessage().toStdString();
    EXPECT_NE(std::find(lines.begin(), lines.end(), said), lines.end()) << printed(runs[1]);
}

// The lines of one start that begin with the prefix.
std::vector<std::string> linesStarting(const ChildRun& run, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::copy_if(run.lines.begin(), run.lines.end(), std::back_inserter(lines),
        [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return lines;
}

// A cloud user's first start against the stand-in service on 127.0.0.1, the installation pointed at it through its
// system defaults as a person's would be: an account with two-factor sign-in that brings no types, categories or
// records. Escape on the set-up window asks again; Escape on the code prompt sends nothing; after the account's
// first download the database has the default types and categories and the sample records asked for, and a new
// record gets a type with its labels and its masked fields.
TEST_F(JourneyTest, ACloudUsersFirstStartGetsTheDefaultSetAndEscapeCancelsTheQuestions)
{
    const TestCertificates certificates = TestCertificates::make();
    StandInHttpsServer server(certificates);
    StandInAccounts accounts(server);
    const QString code = QStringLiteral("482915");
    // No method chosen yet: the set-up window asks for one, then for the account's address.
    const QString account = QStringLiteral("lighthouse.keeper@example.org");
    accounts.add(account, {QString::fromLatin1(kJourneyPassword), 1, 0, {}});
    accounts.setTwoFactor(account, code, QStringLiteral("A new code was sent."));
    qputenv("TD_JOURNEY_ACCOUNT", account.toUtf8());
    const auto forgetAccount = qScopeGuard([] { qunsetenv("TD_JOURNEY_ACCOUNT"); });
    server.setReply({200, R"({"auth":1})"});
    // The account holds nothing yet.
    server.setScript(QStringLiteral("getSyncDiff.php"),
        {200,
            R"({"auth":1,"timeStamp":"1700000000","types":{"data":[]},"categories":{"data":[]},)"
            R"("records":{"data":[],"fieldArray":[]}})"});
    const QString authority = homePath(QStringLiteral("service-ca.pem"));
    ASSERT_TRUE(certificates.writeAuthority(authority));
    ASSERT_TRUE(SystemDefaults::setValue(CloudSettings::kServiceAddressKey, server.baseAddress()));
    ASSERT_TRUE(SystemDefaults::setValue(CloudSettings::kCredentialKeyKey, StandInHttpsServer::kCredentialKey));
    ASSERT_TRUE(SystemDefaults::setValue(QString::fromLatin1(SiteAddresses::kCertificateAuthorityFileKey), authority));
    qputenv("TD_JOURNEY_TWO_FACTOR_CODE", code.toUtf8());
    const std::vector<ChildRun> runs =
        runStarts({"first start, cloud synchronisation with an account, Escape on the set-up and the code"});
    qunsetenv("TD_JOURNEY_TWO_FACTOR_CODE");
    ASSERT_EQ(runs.size(), 1u);
    const ChildRun& run = runs[0];
    EXPECT_EQ(linesStarting(run, "SETUP "), std::vector<std::string>{"SETUP escaped"}) << printed(run);
    EXPECT_EQ(
        linesStarting(run, "TWO FACTOR "), (std::vector<std::string>{"TWO FACTOR escaped", "TWO FACTOR answered"}))
        << printed(run);
    // The code the field held at the Escape was sent once: by the OK.
    EXPECT_EQ(accounts.twoFactorCodes(), QStringList{code});

    const std::vector<std::string> made = linesStarting(run, "TYPES ");
    ASSERT_EQ(made.size(), 1u) << printed(run);
    int types = 0;
    int categories = 0;
    int records = 0;
    ASSERT_EQ(std::sscanf(made[0].c_str(), "TYPES %d CATEGORIES %d RECORDS %d", &types, &categories, &records), 3);
    EXPECT_GT(types, 0);
    EXPECT_GT(categories, 0);
    // The account's own records only: a cloud account's sign-in offers no sample records.
    EXPECT_EQ(linesStarting(run, "SAMPLE RECORDS "), std::vector<std::string>{"SAMPLE RECORDS not offered"})
        << printed(run);
    EXPECT_EQ(records, 0);

    // The new record offers the types made, and the one chosen brings its labels and its masked field.
    const std::vector<std::string> record = linesStarting(run, "NEW RECORD ");
    ASSERT_EQ(record.size(), 2u) << printed(run);
    EXPECT_EQ(record[0], "NEW RECORD types offered " + std::to_string(types + 1));
    EXPECT_EQ(record[1].find("type Unfiled"), std::string::npos) << record[1];
    EXPECT_EQ(record[1].find("| Field "), std::string::npos) << record[1];
    EXPECT_NE(record[1].find(" masked"), std::string::npos) << record[1];
}

TEST_F(JourneyTest, WithAKeyringTheSetUpAndTheLockPanelReachTheMainWindow)
{
    if (!withKeyring())
        GTEST_SKIP() << "run by journey.with_keyring (tests/platform/run_with_keyring.sh keyring)";
    startEach(
        {"first start, no synchronisation, a password", "later start, wrong then right password, lock and unlock"});
}

TEST_F(JourneyTest, WithALockedKeyringTheSetUpAndTheLockPanelReachTheMainWindow)
{
    if (!withKeyring())
        GTEST_SKIP() << "run by journey.with_locked_keyring (tests/platform/run_with_keyring.sh keyring)";
    // As after a sign-in that did not unlock the keyring: anything that unlocks it prompts, and nobody answers.
    ASSERT_TRUE(lockDefaultKeyring());
    // Unlocked again at the end, for the tests that run after this one in the same keyring.
    const auto unlockAtEnd = qScopeGuard([] { EXPECT_TRUE(unlockDefaultKeyring()); });
    startEach(
        {"first start, no synchronisation, a password", "later start, wrong then right password, lock and unlock"});
}

// The device peer run as a person runs it (its own process, its own state folder), in a mode the application serves.
ChildRun runDevicePeer(const QString& state, const QStringList& arguments)
{
    QProcess peer;
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QStringLiteral(TD_DEVICE_PEER_PATH), QStringList{QStringLiteral("--state"), state} + arguments);
    ChildRun run;
    if (!peer.waitForFinished(60'000))
        return run;
    for (const QByteArray& line : peer.readAll().split('\n')) {
        if (!line.isEmpty())
            run.lines.push_back(line.toStdString());
    }
    run.status = peer.exitStatus() == QProcess::NormalExit ? peer.exitCode() : -1;
    return run;
}

// The titles of the "RECORD title | ..." lines, in order.
std::vector<std::string> recordTitles(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> titles;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0)
            titles.push_back(line.substr(prefix.size(), line.find(" | ") - prefix.size()));
    }
    std::sort(titles.begin(), titles.end());
    return titles;
}

bool printedLine(const ChildRun& run, const std::string& line)
{
    return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
}

// A person with a second database file under the same password (a copy of the first with a record of its own) adds a
// record, opens File Sync, adds the second file and presses Sync Now, then OK: each file then holds the records of
// both, and the next start shows them all.
TEST_F(JourneyTest, FileSyncBringsTheRecordsOfBothFilesIntoBoth)
{
    const std::vector<ChildRun> runs =
        runStarts({"first start, no synchronisation, a password, a second file synchronised with File Sync",
            "later start, password, the records reported"});
    ASSERT_EQ(runs.size(), 2u);
    const ChildRun& synced = runs[0];
    EXPECT_TRUE(printedLine(synced, "OTHER FILE made")) << printed(synced);
    EXPECT_TRUE(printedLine(synced, "FILE SYNC Success")) << printed(synced);
    const std::vector<std::string> titles = recordTitles(linesStarting(synced, "RECORD "), "RECORD ");
    for (const char* title : {"Chart room locker", "Desk drawer"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title << "\n" << printed(synced);
    std::vector<std::string> otherTitles;
    for (const std::string& line : linesStarting(synced, "OTHER RECORD "))
        otherTitles.push_back(line.substr(std::string("OTHER RECORD ").size()));
    std::sort(otherTitles.begin(), otherTitles.end());
    EXPECT_EQ(otherTitles, titles) << printed(synced);
    const ChildRun& later = runs[1];
    EXPECT_EQ(linesStarting(later, "RECORD "), linesStarting(synced, "RECORD ")) << printed(later);
    EXPECT_EQ(linesStarting(later, "OTHER RECORD "), linesStarting(synced, "OTHER RECORD ")) << printed(later);
}

// One edition of the peer syncing with the application after one of the application's sync modes was chosen.
struct DeviceRow {
    const char* name;
    const char* edition; // the peer's --mode
    int syncMode; // 0 desktop overrides device, 1 device overrides desktop, 2 two-way
    // How the peer names a two-way sync: a handheld learns only that the merged records came back.
    const char* modeLine;
};

void PrintTo(const DeviceRow& row, std::ostream* os)
{
    *os << row.name;
}

class DeviceJourneyTest : public JourneyTest, public ::testing::WithParamInterface<DeviceRow> {
protected:
    void TearDown() override
    {
        for (const char* name : {"TD_DEVICE_PEER", "TD_DEVICE_PEER_STATE", "TD_DEVICE_PEER_MODE", "TD_DEVICE_SYNC_MODE",
                 "TD_JOURNEY_ATTACHMENT"})
            qunsetenv(name);
        JourneyTest::TearDown();
    }
};

std::vector<std::string> titlesUnion(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

// A person chooses Wi-Fi sync on the first start, chooses the sync mode in the settings, finds the listener's port
// in the debug log and runs the device peer as a Wi-Fi edition or a handheld against 127.0.0.1. A wrong password is
// refused and changes nothing on either side; with the right one the first sync merges both ways whatever mode was
// chosen, so neither side loses a record, and afterwards both hold the records of both. Each side's record has an
// attachment, which travels with its record and reads on the other side as the file attached.
TEST_P(DeviceJourneyTest, ThePeerIsRefusedAWrongPasswordAndSyncsInTheChosenMode)
{
    const DeviceRow& row = GetParam();
    const QString state = homePath(QStringLiteral("peer"));
    // Whole cipher blocks, so each reads back without a zero fill.
    const QByteArray desktopText = "High water at 06:10 and 18:40; low water, 12:25.";
    const QByteArray peerText = "Deck 3, cabin 12; lifeboat B, muster at 7 hours.";
    ASSERT_EQ(desktopText.size() % 8, 0);
    ASSERT_EQ(peerText.size() % 8, 0);
    const QString desktopFile = homePath(QStringLiteral("Tide table.txt"));
    const QString peerFile = homePath(QStringLiteral("Deck plan.txt"));
    for (const auto& [path, text] : {std::pair(desktopFile, desktopText), std::pair(peerFile, peerText)}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    const ChildRun added = runDevicePeer(state,
        {QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("Ferry pass"), QStringLiteral("--user"),
            QStringLiteral("deckhand"), QStringLiteral("--password"), QStringLiteral("Gangway-5"),
            QStringLiteral("--attachment"), peerFile});
    ASSERT_EQ(added.status, 0) << printed(added);
    EXPECT_NE(
        std::find(added.lines.begin(), added.lines.end(), "RECORD Ferry pass | deckhand | attachment Deck plan.txt"),
        added.lines.end())
        << printed(added);
    qputenv("TD_JOURNEY_ATTACHMENT", QFile::encodeName(desktopFile));
    qputenv("TD_DEVICE_PEER", TD_DEVICE_PEER_PATH);
    qputenv("TD_DEVICE_PEER_STATE", state.toUtf8());
    qputenv("TD_DEVICE_PEER_MODE", row.edition);
    qputenv("TD_DEVICE_SYNC_MODE", QByteArray::number(row.syncMode));

    const std::vector<ChildRun> runs =
        runStarts({"first start, Wi-Fi synchronisation, a password, a device peer syncs after a wrong password"});
    ASSERT_EQ(runs.size(), 1u);
    const ChildRun& run = runs[0];
    ASSERT_NE(
        std::find(run.lines.begin(), run.lines.end(), "SYNC MODE " + std::to_string(row.syncMode)), run.lines.end())
        << printed(run);
    const std::vector<std::string> peer = linesStarting(run, "PEER ");
    const auto refusal =
        std::find(peer.begin(), peer.end(), "PEER SYNC FAILED: the application refused the sync password");
    ASSERT_NE(refusal, peer.end()) << printed(run);
    const auto done = std::find(refusal, peer.end(), "PEER SYNC DONE");
    ASSERT_NE(done, peer.end()) << printed(run);
    // The peer names the mode the application chose.
    EXPECT_EQ((done - 1)->rfind(row.modeLine, 0), 0u) << printed(run);
    const std::vector<std::string> peerBefore{"Ferry pass"};
    // Refused: the peer kept its own record only.
    EXPECT_EQ(recordTitles({peer.begin(), done}, "PEER RECORD "), peerBefore) << printed(run);

    // The desktop's records before the syncs (the first report) and after them (the last).
    std::vector<std::string> desktopBefore;
    std::vector<std::string> desktopAfter;
    bool firstReport = true;
    for (const std::string& line : run.lines) {
        if (line.rfind("STEP records reported", 0) == 0 && !desktopBefore.empty())
            firstReport = false;
        if (line.rfind("RECORD ", 0) == 0)
            (firstReport ? desktopBefore : desktopAfter).push_back(line);
    }
    const std::vector<std::string> before = recordTitles(desktopBefore, "RECORD ");
    const std::vector<std::string> after = recordTitles(desktopAfter, "RECORD ");
    ASSERT_FALSE(before.empty()) << printed(run);
    const std::vector<std::string> expected = titlesUnion(before, peerBefore);
    EXPECT_EQ(after, expected) << printed(run);
    EXPECT_EQ(recordTitles({done, peer.end()}, "PEER RECORD "), expected) << printed(run);
    const std::vector<std::string> records = linesStarting(run, "RECORD ");
    EXPECT_NE(std::find(records.begin(), records.end(), "RECORD Ferry pass | deckhand | Gangway-5"), records.end())
        << printed(run);
    // The peer names the desktop's attachment where it keeps it.
    EXPECT_NE(std::find_if(
                  done, peer.end(), [](const std::string& line) { return line.rfind("PEER RECEIVED Files/", 0) == 0; }),
        peer.end())
        << printed(run);

    // The attachments went with their records: the desktop's file reads on the peer as attached, the peer's on the
    // desktop.
    PeerDatabase peerDatabase(state);
    EXPECT_EQ(peerDatabase.attachmentContent(QStringLiteral("Tide table")), std::optional(desktopText));
    EXPECT_EQ(peerDatabase.attachmentContent(QStringLiteral("Ferry pass")), std::optional(peerText));
    const std::vector<std::string> peerAfter{done, peer.end()};
    EXPECT_EQ(std::count_if(peerAfter.begin(), peerAfter.end(),
                  [](const std::string& line) {
                      return line.rfind("PEER RECORD Tide table | ", 0) == 0
                          && line.find(" | attachment Tide table.txt") != std::string::npos;
                  }),
        1)
        << printed(run);
    const std::vector<std::string> attachments{"ATTACHMENT Ferry pass | Deck plan.txt | " + peerText.toStdString(),
        "ATTACHMENT Tide table | Tide table.txt | " + desktopText.toStdString()};
    EXPECT_EQ(linesStarting(run, "ATTACHMENT "), attachments) << printed(run);
}

INSTANTIATE_TEST_SUITE_P(Editions, DeviceJourneyTest,
    ::testing::Values(DeviceRow{"IPhoneDesktopOverridesDevice", "wifi-iphone", 0, "PEER MODE two-way"},
        DeviceRow{"AndroidDeviceOverridesDesktop", "wifi-android", 1, "PEER MODE two-way"},
        DeviceRow{"IPhoneTwoWay", "wifi-iphone", 2, "PEER MODE two-way"},
        DeviceRow{"AndroidTwoWay", "wifi-android", 2, "PEER MODE two-way"},
        DeviceRow{"BlackBerryTwoWay", "handheld-blackberry", 2, "PEER MODE merged"},
        DeviceRow{"BlackBerryDeviceOverridesDesktop", "handheld-blackberry", 1, "PEER MODE merged"},
        DeviceRow{"WindowsPhoneTwoWay", "handheld-windows-phone", 2, "PEER MODE merged"}),
    [](const ::testing::TestParamInfo<DeviceRow>& row) { return std::string(row.param.name); });

} // namespace
