// DeviceSync as the device sync servers' delegate, on a fake host: whole iPhone sessions over loopback through the
// Wi-Fi server, the driver and the real merge (the desktop's data, the file sent back, the results sheet, the event
// log), the refusals, the rollback of a sync that broke after the merge, and the panel's texts.
#include "../SessionThread.h"
#include "DeviceSyncFixture.h"

#include "app/StartupWizardWindow.h"
#include "app/TSNSyncResultsWindowController.h"
#include "lock/SyncProgressPanel.h"
#include "model/SettingsKeys.h"
#include "platform/Paths.h"
#include "support/MobileDbBuilder.h"
#include "support/ScriptedHandheldPeer.h"
#include "support/ScriptedWifiPeer.h"
#include "support/XmlDbBuilder.h"
#include "sync/TSNDataBase.h"
#include "sync/TcpSyncChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using wifipeer::Kind;
using wifipeer::PeerFile;
using wifipeer::Script;

constexpr int kDeviceRefused = 7;

class DeviceSyncDriverTest : public DeviceSyncFixture {
protected:
    void SetUp() override
    {
        DeviceSyncFixture::SetUp();
        useFixtureData();
        // Phones sync with a device user, the default one.
        ASSERT_EQ(facade().addiPhoneUser(QStringLiteral("Alice"), QStringLiteral("device")),
            TessarinDataBaseWrapper::DeviceUserResult::Added);
        ASSERT_EQ(facade().setCurrentUser(QStringLiteral("Alice")), FacadeResult::Success);
        chooseSyncMethod(SyncMethod::kWiFiOnly);
        setStored(SettingsKeys::kSelectedSyncMode, 2);
    }

    DeviceSync& makeSync()
    {
        DeviceSync& made = makeAwakeDeviceSync();
        made.setSyncPauseForTesting([](int) {});
        return made;
    }

    // The phone's file: the default user's, holding one record of its own ("Phone", or "Android phone" in the
    // Android edition's layout).
    QByteArray phoneFile(bool android = false)
    {
        MobileDbBuilder file;
        file.android = android;
        file.userId = facade().getDefaultUser();
        file.userName = facade().getDefaultUser();
        MobileDbBuilder::Record record;
        record.uid = android ? QStringLiteral("D000000000000052") : QStringLiteral("D000000000000051");
        record.duid = android ? 0x52 : 0x51;
        record.values[0] = android ? QStringLiteral("Android phone") : QStringLiteral("Phone");
        record.stamp = 200;
        file.records.push_back(record);
        const QString path = m_files.filePath(QStringLiteral("phone.db"));
        EXPECT_TRUE(file.write(path));
        QFile written(path);
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        return written.readAll();
    }

    // The session's opening up to the two-way mode's merge.
    Script openTwoWay()
    {
        Script s;
        s.expect("ReceiveDesktopVersion").send("OK");
        s.expect("Tessarinv8.3.2db9").send("8.3.2");
        s.expect("SendiPhoneDatabase").send("OK").expect("OK");
        s.sendFiles(Kind::IPhone, {PeerFile{"TessarinDataBase.db", phoneFile(), {}}});
        s.expect("SyncModeSynchronization").send("OK");
        s.expect("SendNewAndModifiedAttachments").sendFiles(Kind::IPhone, {}).send("OK");
        return s;
    }

    // A whole two-way session: the merge, the file sent back, the icons, the end.
    Script completeTwoWay()
    {
        Script s = openTwoWay();
        s.expect("SyncFinalize").send("OK").expect("OK");
        s.send("SendDesktopDatabase").expect("OK").send("OK");
        s.receiveAnyFile(Kind::IPhone, "TessarinDataBase.db").expect("EndOfFiles").send("OK");
        s.expect("EndOfFiles").send("OK"); // no attachments on the desktop
        s.expect("OK").send("SyncFinalize");
        s.expect("SendiPhoneCustomIcons").sendFiles(Kind::IPhone, {});
        s.send("SendDesktopCustomIcons").expect("EndOfFiles").send("OK");
        s.expect("EndConnection").send("OK");
        return s;
    }

    // Runs one iPhone session on a thread of its own while the main thread serves the driver.
    PeerOutcome runIPhoneSession(const Script& script)
    {
        TWServer* server = wifiServer.get();
        return runScriptedPeer(
            script, [server](int descriptor) { server->runIPhoneSession(descriptor); },
            [server] { server->closeConnection(); });
    }

    // What a two-way sync that added the device's one record leaves: the record on the desktop, a file sent back
    // that opens, the results sheet's numbers, the event, the mode, no working folder, no panel.
    void expectCompletedTwoWay(
        DeviceSync& sync, const PeerOutcome& outcome, const QString& kind, const QString& deviceRecord)
    {
        EXPECT_EQ(outcome.failures, QStringList());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages().front(),
            QStringLiteral("Allow the %1 device at 127.0.0.1 to synchronise with this computer?").arg(kind));
        EXPECT_TRUE(recordTitles().contains(deviceRecord));
        ASSERT_EQ(outcome.files.size(), 1);
        const QString returned = m_files.filePath(QStringLiteral("returned.db"));
        QFile file(returned);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(outcome.files.front());
        file.close();
        EXPECT_FALSE(MobileDbBuilder::read(returned, QStringLiteral("SELECT * FROM sqlite_master")).empty());
        TSNSyncResultsWindowController* sheet = sync.syncResultsSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(QStringList({sheet->mAddedRecordsLabel->text(), sheet->mDeletedRecordsLabel->text(),
                      sheet->mModifiedRecordsLabel->text()}),
            QStringList({"1", "0", "0"}));
        EXPECT_EQ(syncEvents(), QStringList({"Sync Completed"}));
        EXPECT_EQ(store().objectForKey(SettingsKeys::kSelectedSyncMode).toInt(), 2);
        EXPECT_FALSE(QFileInfo::exists(Paths::deviceWorkingFolder()));
        EXPECT_FALSE(sync.syncProgressPanel().isVisible());
    }

    // A DeviceSync whose Wi-Fi listeners run, the next connection question answered Allow.
    DeviceSync& listeningSync()
    {
        DeviceSync& made = makeSync();
        made.startListner();
        alerts.answerNext(kAlertDefaultReturn); // Allow the unprotected database's sync
        return made;
    }

    // The same through the application's own listeners: the peer connects to the port, the listener's thread runs
    // the session, and the main thread serves the driver until the desktop has closed the connection.
    PeerOutcome runThroughListener(quint16 port, const Script& script)
    {
        wifipeer::ScriptedWifiPeer peer(port, script);
        peer.watchDesktopSide(wifipeer::acceptedDescriptorFor(port));
        // The session holds the slot from before it asks the main thread for anything until its end. A short
        // session can start and end within one turn of the event loop here, so its start is also seen in the
        // peer's steps.
        EXPECT_TRUE(serveUntil([this, &peer] { return wifiServer->isSessionRunning() || peer.stepsDone() > 0; }));
        EXPECT_TRUE(serveUntil([this] { return !wifiServer->isSessionRunning(); }));
        // A session that ended leaves its connection to the next one; the peer reads until it closes.
        wifiServer->closeConnection();
        peer.finish();
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return {peer.receivedFiles(), peer.failures()};
    }

    // Serves the main thread's events until the condition holds; false after the limit.
    static bool serveUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (!condition()) {
            if (waited.elapsed() > 30'000)
                return false;
            // The fixture's answering timer wakes this at least every 10 ms.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    // Whether a new iPhone session is served at the announced listener (or the fixed one): it hears the session's
    // first text.
    bool iPhoneListenerServes(bool fixedPort = false)
    {
        const TWServer::ListenerPorts ports = wifiServer->listenerPorts();
        const quint16 port = fixedPort ? ports.iPhoneFixed : ports.iPhoneAnnounced;
        if (port == 0)
            return false;
        Script probe;
        probe.expect("ReceiveDesktopVersion").drop();
        return runThroughListener(port, probe).failures.isEmpty();
    }

    QByteArray databaseHash()
    {
        FacadeResult code = FacadeResult::Success;
        QFile file(facade().databaseFilePathForUser(facade().getDefaultUser(), &code));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    QTemporaryDir m_files;
};

TEST_F(DeviceSyncDriverTest, ATwoWayPhoneSyncMergesBothSidesAndShowsItsResults)
{
    DeviceSync& sync = makeSync();
    alerts.answerNext(kAlertDefaultReturn); // Allow the unprotected database's sync

    const PeerOutcome outcome = runIPhoneSession(completeTwoWay());

    expectCompletedTwoWay(sync, outcome, QStringLiteral("iPhone"), QStringLiteral("Phone"));
    // The other kinds listen again.
    EXPECT_GE(indexOfStep(QStringLiteral("startAndroidListener")), 0);
    EXPECT_GE(indexOfStep(QStringLiteral("startBBListener")), 0);
    EXPECT_GE(indexOfStep(QStringLiteral("startWINListener")), 0);
    EXPECT_LT(indexOfStep(QStringLiteral("startiPhoneListner")), 0);
}

// DeviceSync asks the sheet for no restore: Restore closes it as Done does, and the merge stays.
class ResultsSheetButtonTest : public DeviceSyncDriverTest, public ::testing::WithParamInterface<bool> { };

TEST_P(ResultsSheetButtonTest, ClosesTheSheetAndKeepsTheMerge)
{
    DeviceSync& sync = makeSync();
    alerts.answerNext(kAlertDefaultReturn); // Allow the unprotected database's sync
    const PeerOutcome outcome = runIPhoneSession(completeTwoWay());
    EXPECT_EQ(outcome.failures, QStringList());
    QPointer<TSNSyncResultsWindowController> sheet = sync.syncResultsSheet();
    ASSERT_FALSE(sheet.isNull());
    const QByteArray merged = databaseHash();
    const QStringList events = syncEvents();

    (GetParam() ? sheet->restoreButton : sheet->doneButton)->click();
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    EXPECT_EQ(databaseHash(), merged);
    EXPECT_TRUE(recordTitles().contains(QStringLiteral("Phone")));
    EXPECT_EQ(syncEvents(), events);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ResultsSheetButtonTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& testCase) { return testCase.param ? "Restore" : "Done"; });

TEST_F(DeviceSyncDriverTest, ASyncThatMayNotRunAnswersSevenAndLeavesTheDesktop)
{
    struct Row {
        const char* name;
        int method;
        bool lockPanel;
        int questionAnswer; // the answer to the unprotected database's question
        QStringList alerts;
    };
    const QString disabled = QStringLiteral("Your Wi-Fi Sync is disabled. Please choose Wi-Fi sync option from the "
                                            "preferenece to perform Wi-Fi sync.");
    const QString question = QStringLiteral("Allow the iPhone device at 127.0.0.1 to synchronise with this computer?");
    const QList<Row> rows = {
        {"cloud sync", SyncMethod::kCloud, false, kAlertDefaultReturn, {question, disabled}},
        {"no sync", SyncMethod::kNone, false, kAlertDefaultReturn, {question, disabled}},
        {"lock panel up", SyncMethod::kWiFiOnly, true, kAlertDefaultReturn, {question}},
        {"refused", SyncMethod::kWiFiOnly, false, kAlertAlternateReturn, {question}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype shown = messages().size();
        // Chosen first: a DeviceSync would stop its listeners for a method that does not sync with devices. A
        // session that arrives anyway is still refused.
        chooseSyncMethod(row.method);
        DeviceSync& sync = makeSync();
        host.locked = row.lockPanel;
        const QByteArray before = databaseHash();
        alerts.answerNext(row.questionAnswer);
        Script s = openTwoWay();
        s.expect("SyncFailed").send("OK").expect("00000005").send("OK");
        s.expect("EndConnection").send("OK");

        const PeerOutcome outcome = runIPhoneSession(s);

        EXPECT_EQ(outcome.failures, QStringList());
        EXPECT_EQ(messages().mid(shown), row.alerts);
        EXPECT_EQ(databaseHash(), before);
        EXPECT_FALSE(recordTitles().contains(QStringLiteral("Phone")));
        EXPECT_EQ(sync.errorString(kDeviceRefused), QByteArray("00000005"));
    }
}

// A peer that leaves once the merge succeeded (at "SyncFinalize", or inside the database download) leaves the
// merged desktop: the device's new record stays, and the device brings its changes again at its next sync.
class PeerDroppingAfterTheMergeTest : public DeviceSyncDriverTest, public ::testing::WithParamInterface<bool> { };

TEST_P(PeerDroppingAfterTheMergeTest, LeavesTheMergedDesktop)
{
    DeviceSync& sync = makeSync();
    alerts.answerNext(kAlertDefaultReturn); // Allow the unprotected database's sync
    Script s = openTwoWay();
    if (GetParam()) {
        s.expect("SyncFinalize").send("OK").expect("OK");
        s.send("SendDesktopDatabase").expect("OK").drop();
    } else {
        s.expect("SyncFinalize").drop();
    }

    const PeerOutcome outcome = runIPhoneSession(s);

    EXPECT_EQ(outcome.failures, QStringList());
    EXPECT_TRUE(recordTitles().contains(QStringLiteral("Phone")));
    EXPECT_EQ(syncEvents(), QStringList());
    EXPECT_FALSE(sync.syncProgressPanel().isVisible());
    EXPECT_EQ(sync.syncResultsSheet(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drops, PeerDroppingAfterTheMergeTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& row) { return row.param ? "InTheDownload" : "AtFinalize"; });

// --- Whole sessions through the application's listeners ---

TEST_F(DeviceSyncDriverTest, AnAndroidSyncThroughTheListenersMergesBothSides)
{
    DeviceSync& sync = listeningSync();
    const quint16 port = wifiServer->listenerPorts().androidSecond;
    ASSERT_NE(port, 0);
    Script s;
    s.expect("Tessarinv8.3.2db9").send("8.3.2");
    s.expect("SendiPhoneDatabase").send("OK").expect("OK");
    s.sendFiles(Kind::Android, {PeerFile{"TessarinDataBase.db", phoneFile(true), {}}});
    s.expect("SyncModeSynchronization").send("OK");
    s.expect("SendNewAndModifiedAttachments").sendFiles(Kind::Android, {}).send("OK");
    s.expect("SyncFinalize").send("OK").expect("OK");
    s.send("SendDesktopDatabase").expect("OK").send("OK");
    s.receiveAnyFile(Kind::Android, "TessarinDataBase.db").expect("EndOfFiles").send("OK");
    s.expect("OK").send("SyncFinalize");
    s.expect("EndOfFiles").send("OK"); // no attachments on the desktop
    s.expect("SendiPhoneCustomIcons").send("OK").expect("OK").sendFiles(Kind::Android, {});
    s.send("SendDesktopCustomIcons").expect("EndOfFiles").send("OK");
    s.expect("EndConnection").send("OK");

    const PeerOutcome outcome = runThroughListener(port, s);

    expectCompletedTwoWay(sync, outcome, QStringLiteral("Android"), QStringLiteral("Android phone"));
    // The kinds the Android session withdrew listen again, the iPhone listener serving the next session.
    EXPECT_GE(indexOfStep(QStringLiteral("startiPhoneListner")), 0);
    EXPECT_GE(indexOfStep(QStringLiteral("startBBListener")), 0);
    EXPECT_GE(indexOfStep(QStringLiteral("startWINListener")), 0);
    EXPECT_TRUE(iPhoneListenerServes());
}

TEST_F(DeviceSyncDriverTest, ACancelOverTheWireAfterTheMergePutsTheDesktopBack)
{
    DeviceSync& sync = listeningSync();
    const quint16 port = wifiServer->listenerPorts().iPhoneAnnounced;
    ASSERT_NE(port, 0);
    const QByteArray before = databaseHash();
    Script s = openTwoWay();
    s.expect("SyncFinalize").send("OK").expect("OK");
    s.send("SendDesktopDatabase").expect("OK").send("OK");
    s.receiveAnyFile(Kind::IPhone, "TessarinDataBase.db").expect("EndOfFiles").send("SyncHasToStop");
    s.expect("EndConnection").send("OK");

    const PeerOutcome outcome = runThroughListener(port, s);

    EXPECT_EQ(outcome.failures, QStringList());
    EXPECT_EQ(databaseHash(), before);
    EXPECT_FALSE(recordTitles().contains(QStringLiteral("Phone")));
    EXPECT_EQ(syncEvents(), QStringList({"Sync Cancelled"}));
    EXPECT_FALSE(sync.syncProgressPanel().isVisible());
    EXPECT_EQ(sync.syncResultsSheet(), nullptr);
    EXPECT_TRUE(iPhoneListenerServes());
}

TEST_F(DeviceSyncDriverTest, APeerGoneWhileTheDesktopSendsRestartsEveryKindsListener)
{
    DeviceSync& sync = listeningSync();
    sync.startBlackBerryListner();
    sync.startWindowsDiscoveryAndListner();
    const quint16 port = wifiServer->listenerPorts().iPhoneAnnounced;
    ASSERT_NE(port, 0);
    const QByteArray before = databaseHash();
    Script s = openTwoWay();
    s.expect("SyncFinalize").drop();
    steps.clear();

    const PeerOutcome outcome = runThroughListener(port, s);

    EXPECT_EQ(outcome.failures, QStringList());
    // The merge stays.
    EXPECT_NE(databaseHash(), before);
    EXPECT_TRUE(recordTitles().contains(QStringLiteral("Phone")));
    EXPECT_EQ(syncEvents(), QStringList());
    EXPECT_FALSE(sync.syncProgressPanel().isVisible());
    // The broken connection restarts every kind, the iPhone's own too.
    for (const char* step : {"startiPhoneListner", "startAndroidListener", "startBBListener", "startWINListener"})
        EXPECT_GE(indexOfStep(QString::fromLatin1(step)), 0) << step;
    const TWServer::ListenerPorts ports = wifiServer->listenerPorts();
    EXPECT_NE(ports.androidSecond, 0);
    EXPECT_NE(ports.discovery, 0);
    EXPECT_TRUE(iPhoneListenerServes());
    // The fixed port stays open: a phone that knows only it keeps syncing.
    EXPECT_TRUE(iPhoneListenerServes(true));
}

// The desktop takes its handheld steps for the session only: the records it deleted before are purged from its
// file after the merge, and the next session of another kind finds the steps off.
TEST_F(DeviceSyncDriverTest, ATwoWayHandheldSyncSendsBackTheMerge)
{
    DeviceSync& sync = makeSync();
    alerts.answerNext(kAlertDefaultReturn); // Allow the unprotected database's sync
    QVariantMap gone{{kRecordTypeUID, kUnfiledUIDText}, {kRecordCategoryUID, kUnfiledUIDText}};
    for (int i = 0; i < kFieldCount; ++i)
        gone.insert(fieldKey(i), i == 0 ? QStringLiteral("Gone") : QString());
    ASSERT_EQ(facade().addNewItem(gone), FacadeResult::Success);
    ASSERT_EQ(facade().removeItemAtIndex(0, false), FacadeResult::Success);
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);
    ASSERT_FALSE(facade().readAllDeletedRecordsFromDB().isEmpty());
    XmlDbBuilder device;
    device.userMailId = facade().getDefaultUser();
    XmlDbBuilder::Record record;
    record.duid = QStringLiteral("0000000000000061");
    record.values[0] = QStringLiteral("Handheld");
    record.stamp = QStringLiteral("100");
    device.items.push_back(XmlDbBuilder::record(record));
    Script s;
    handheldpeer::opening(s, device.xml());
    s.expect("00000000");
    s.receiveAnyHandheldFile(false);
    handheldpeer::attachments(s, handheldpeer::Device::BlackBerry, {}, {});

    TSNBlackBerryServer* server = handheldServer.get();
    const PeerOutcome outcome = runScriptedPeer(s, [server](int descriptor) {
        server->runSession(TWServer::kBlackBerry, std::make_unique<TcpSyncChannel>(descriptor));
    });

    EXPECT_EQ(outcome.failures, QStringList());
    EXPECT_TRUE(recordTitles().contains(QStringLiteral("Handheld")));
    const QList<QByteArray> files = outcome.files;
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.front().contains("0000000000000061")) << "the merged file holds the device's record";
    EXPECT_TRUE(facade().readAllDeletedRecordsFromDB().isEmpty());
    EXPECT_FALSE(facade().mIsBlackBerrySync());
    EXPECT_EQ(syncEvents(), QStringList({"Sync Completed"}));
    EXPECT_FALSE(sync.syncProgressPanel().isVisible());
}

// Failure and cancel after the merge began are logged once, also when the connection closes after them; before
// the merge nothing is put back.
TEST_F(DeviceSyncDriverTest, EachEndingIsLoggedOnceAndClosesThePanel)
{
    struct Row {
        const char* name;
        int status;
        void (DeviceSync::*ending)();
        QStringList events;
    };
    const QList<Row> rows = {
        {"failed after the merge", 2, &DeviceSync::SyncFailed, {"Sync Failed"}},
        {"cancelled after the merge", 4, &DeviceSync::SyncHasCancelled, {"Sync Cancelled"}},
        {"failed before the merge", 1, &DeviceSync::SyncFailed, {"Sync Failed"}},
        {"closed after the merge", 2, &DeviceSync::connectionClosed, {"Sync Failed"}},
        {"closed before the merge", 1, &DeviceSync::connectionClosed, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DeviceSync& sync = makeSync();
        const qsizetype logged = syncEvents().size();
        sync.connectionReceived(); // the question is answered with Allow
        sync.setMSyncStaus(row.status);
        (sync.*row.ending)();
        sync.connectionClosed();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(syncEvents().mid(logged), row.events);
        EXPECT_FALSE(sync.syncProgressPanel().isVisible());
        EXPECT_EQ(sync.mSyncStaus(), 5);
    }
}

TEST_F(DeviceSyncDriverTest, AfterABrokenPipeTheClosingPanelRestartsEveryKind)
{
    DeviceSync& sync = makeSync();
    wifiServer->setCurrentSyncingDevice(TWServer::kIPhone);
    for (const bool broken : {true, false, true}) {
        SCOPED_TRACE(broken);
        steps.clear();
        if (broken)
            sync.setForSyncCanelled();
        sync.dismissSyncProgress();
        EXPECT_EQ(indexOfStep(QStringLiteral("startiPhoneListner")) >= 0, broken);
        EXPECT_GE(indexOfStep(QStringLiteral("startAndroidListener")), 0);
        EXPECT_GE(indexOfStep(QStringLiteral("startBBListener")), 0);
        EXPECT_GE(indexOfStep(QStringLiteral("startWINListener")), 0);
    }
}

TEST_F(DeviceSyncDriverTest, FileListsTakeAttachmentsByExactSuffixAndIconsInAnyCase)
{
    DeviceSync& sync = makeSync();
    ASSERT_TRUE(sync.cleanUpiPhonesDBDirectory());
    const QString staging = sync.getPathToStoreiPhoneAttachments();
    const QString icons = sync.pathToiPhoneIcons();
    const auto write = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    for (const char* name : {"a.tfa", "b.TFA", "c.txt", "inner/d.tfa"})
        write(QDir(staging).filePath(QString::fromLatin1(name)));
    for (const char* name : {"x.png", "y.PNG", "z.jpg"})
        write(QDir(icons).filePath(QString::fromLatin1(name)));
    const auto names = [](QStringList paths, const QString& below) {
        for (QString& path : paths)
            path = QDir(below).relativeFilePath(path);
        paths.sort();
        return paths;
    };

    const QStringList all = sync.getFileNamesToSend();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.front(), TSNDataBase::databasePath());
    EXPECT_EQ(names(all.mid(1), staging), QStringList({"a.tfa", "inner/d.tfa"}));
    EXPECT_EQ(sync.getandroidFileNamesToSend(true), QStringList({TSNDataBase::databasePath()}));
    EXPECT_EQ(names(sync.getandroidFileNamesToSend(false), staging), QStringList({"a.tfa", "inner/d.tfa"}));
    EXPECT_EQ(names(sync.customIconsToiPhone(), icons), QStringList({"x.png", "y.PNG"}));
    EXPECT_EQ(sync.customIconsForSync(), sync.customIconsToiPhone());
    sync.removeDesktopCustomIcons();
    EXPECT_EQ(QDir(icons).entryList(QDir::Files), QStringList({"z.jpg"}));
    // A new sync empties the working folder and makes the staging folder again.
    ASSERT_TRUE(sync.cleanUpiPhonesDBDirectory());
    EXPECT_TRUE(QDir(staging).isEmpty());
}

TEST_F(DeviceSyncDriverTest, TheFirstSyncNamesTheUserLiterallyInTheSetUpWindow)
{
    StartupWizardWindow wizard;
    for (int run = 0; run < 2; ++run) {
        wizard.deviceSyncCompleted(QStringLiteral("%1%@%s%n"));
        EXPECT_TRUE(wizard.userNameLabel()->text().contains(QStringLiteral("\"%1%@%s%n\"")))
            << wizard.userNameLabel()->text().toStdString();
    }
    EXPECT_TRUE(wizard.mIsSyncingComplete());
    EXPECT_TRUE(wizard.continueButton()->isEnabled());
}

TEST_F(DeviceSyncDriverTest, EachStatusHasItsTextAndOthersNone)
{
    const QList<std::pair<int, QString>> rows = {
        {0, "Starting Sync..."},
        {1, "Getting data from handheld"},
        {2, "Comparing data with desktop"},
        {3, "Writing updated data to desktop"},
        {4, "Writing updated data to handheld"},
        {5, "Finishing..."},
        {6, "Sync cancelling..."},
        {9, ""},
        {-1, ""},
    };
    DeviceSync& sync = makeDeviceSync();
    for (const auto& [status, text] : rows) {
        SCOPED_TRACE(status);
        EXPECT_EQ(DeviceSync::syncStatusText(status), text);
        sync.updateSyncProgressStatus(status);
        QCoreApplication::processEvents();
        EXPECT_EQ(sync.syncProgressPanel().statusLabel()->text(), text);
    }
}

// The panel comes up with a connection and shows the status each second of the (fake) clock until it closes.
TEST_F(DeviceSyncDriverTest, TheProgressPanelShowsTheStatusEachSecond)
{
    DeviceSync& sync = makeSync();
    QStringList shown;
    onModalWindow = [&](QWidget* window) {
        if (window != &sync.syncProgressPanel() || !shown.isEmpty())
            return;
        sync.syncProgressPanel().statusLabel()->setText(QStringLiteral("-"));
        for (const int status : {1, 2, 9, 6}) {
            sync.setMSyncStaus(status);
            clock.advance(999);
            QCoreApplication::processEvents();
            const QString before = sync.syncProgressPanel().statusLabel()->text();
            clock.advance(1);
            QCoreApplication::processEvents();
            shown << before + QStringLiteral(" -> ") + sync.syncProgressPanel().statusLabel()->text();
            sync.syncProgressPanel().statusLabel()->setText(QStringLiteral("-"));
        }
        sync.dismissSyncProgress();
    };
    sync.connectionReceived(); // the question is answered with Allow
    QElapsedTimer waited;
    waited.start();
    while (shown.isEmpty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    onModalWindow = nullptr;
    EXPECT_EQ(shown,
        QStringList({"- -> Getting data from handheld", "- -> Comparing data with desktop", "- -> ",
            "- -> Sync cancelling..."}));
    EXPECT_FALSE(sync.syncProgressPanel().isVisible());
}

TEST_F(DeviceSyncDriverTest, AOneWaySyncPutsTheModeBackToTwoWay)
{
    const QList<std::pair<std::optional<QVariant>, int>> rows = {{0, 1}, {1, 1}, {2, 0}};
    DeviceSync& sync = makeDeviceSync();
    for (const auto& [mode, posts] : rows) {
        SCOPED_TRACE(mode->toInt());
        setStored(SettingsKeys::kSelectedSyncMode, mode);
        int posted = 0;
        QObject context;
        center.observe(SettingsKeys::kSynchCompletedNotification, &context, [&posted](const QVariant&) { ++posted; });
        sync.resetSynchToDefault();
        EXPECT_EQ(store().objectForKey(SettingsKeys::kSelectedSyncMode).toInt(), 2);
        EXPECT_EQ(posted, posts);
    }
    // A device's first sync with the user runs two-way whatever is chosen; later an absent mode reads as
    // desktop-overrides-device.
    for (const std::optional<QVariant>& chosen : {std::optional<QVariant>(), std::optional<QVariant>(0)}) {
        setStored(SettingsKeys::kSelectedSyncMode, chosen);
        EXPECT_EQ(sync.syncMode(), 2);
    }
    store().setSyncValue(true, QStringLiteral("DeviceSyncedOnce"), facade().getDefaultUser());
    setStored(SettingsKeys::kSelectedSyncMode, std::nullopt);
    EXPECT_EQ(sync.syncMode(), 0);
}

TEST(SyncResultsSheetTest, ShowsTheNumbersSetAndKeepsItsOwnOtherwise)
{
    TSNSyncResultsWindowController sheet;
    const QString made = sheet.mAddedRecordsLabel->text();
    sheet.updateLabels();
    EXPECT_EQ(sheet.mAddedRecordsLabel->text(), made);
    EXPECT_EQ(sheet.mDeletedRecordsLabel->text(), made);
    sheet.setMNumberOfRecordsAdded(QStringLiteral("1"));
    sheet.setMNumberOfRecordsDeleted(QStringLiteral("0"));
    sheet.setMNumberOfRecordsModified(QStringLiteral("12"));
    sheet.updateLabels();
    EXPECT_EQ(sheet.mAddedRecordsLabel->text(), "1");
    EXPECT_EQ(sheet.mDeletedRecordsLabel->text(), "0");
    EXPECT_EQ(sheet.mModifiedRecordsLabel->text(), "12");
}

TEST(SyncResultsSheetTest, RestoreClosesLikeDoneAndAsksTheDelegateWhenThereIsOne)
{
    for (const bool withDelegate : {false, true}) {
        SCOPED_TRACE(withDelegate);
        TSNSyncResultsWindowController sheet;
        int asked = 0;
        if (withDelegate)
            sheet.restore = [&asked](int tag) { asked = tag; };
        sheet.open();
        sheet.restoreButton->click();
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(asked, withDelegate ? TSNSyncResultsWindowController::kRestoreTag : 0);
    }
}

} // namespace
