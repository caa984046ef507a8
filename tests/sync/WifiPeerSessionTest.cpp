// The device peer's Wi-Fi session against the application's Wi-Fi sync server over a real loopback connection: each
// edition and mode, with an attachment each way where the mode moves them.
#include "WifiSessionFixture.h"

#include "device-peer/WifiPeerSession.h"
#include "platform/Paths.h"
#include "support/SessionThreadRun.h"

#include <QCoreApplication>
#include <QDir>

#include <thread>

#include <gtest/gtest.h>

namespace {

struct PeerRow {
    const char* name;
    devicepeer::WifiKind kind;
    int mode; // the application's: 0 desktop overrides device, 1 device overrides desktop, 2 two-way
    devicepeer::SyncDirection direction;
};

void PrintTo(const PeerRow& row, std::ostream* os)
{
    *os << row.name;
}

class WifiPeerSessionTest : public WifiSessionFixture, public ::testing::WithParamInterface<PeerRow> {
protected:
    // The peer's session on a thread of its own against the server's session on another.
    devicepeer::WifiPeerOutcome runPeer(devicepeer::WifiKind kind, const QString& database,
        const QStringList& attachments, const QString& receiveFolder)
    {
        wifipeer::LoopbackListener listener;
        devicepeer::WifiPeerOutcome outcome;
        std::thread peer([&] {
            devicepeer::WifiPeerSession session(kind, std::chrono::seconds(5));
            outcome = session.run(QStringLiteral("127.0.0.1"), listener.port(), database, attachments, receiveFolder);
        });
        const int descriptor = listener.accept();
        EXPECT_GE(descriptor, 0);
        TWServer* const sessionServer = server.get();
        const bool iPhone = kind == devicepeer::WifiKind::IPhone;
        runSessionThreadToItsEnd([sessionServer, iPhone, descriptor] {
            if (iPhone)
                sessionServer->runIPhoneSession(descriptor);
            else
                sessionServer->runAndroidSession(descriptor);
        });
        QCoreApplication::sendPostedEvents();
        server->closeConnection();
        peer.join();
        return outcome;
    }
};

// The device's attachment reaches the application's staging folder where the application takes the device's files
// (device overrides desktop, two-way); the application's merged database and attachment reach the peer where it
// sends them (desktop overrides device, two-way). Each file arrives with its bytes.
TEST_P(WifiPeerSessionTest, TheAttachmentsTravelTheWayOfTheMode)
{
    const PeerRow& row = GetParam();
    delegate->answers.syncMode = row.mode;
    const QByteArray deviceAttachment = "device attachment, enciphered " + QByteArray(6000, 'x');
    const QByteArray desktopAttachment = "desktop attachment, enciphered";
    delegate->answers.filesToSend = {writeHomeFile(QStringLiteral("outbox/TessarinDataBase.db"), "merged database"),
        writeHomeFile(QStringLiteral("outbox/ff.tfa"), desktopAttachment)};
    const QString database = writeHomeFile(QStringLiteral("peer/outgoing/TessarinDataBase.db"), "device database");
    const QString attachment = writeHomeFile(QStringLiteral("peer/Files/2a.tfa"), deviceAttachment);
    const QString received = homePath(QStringLiteral("peer/received"));

    const devicepeer::WifiPeerOutcome outcome = runPeer(row.kind, database, {attachment}, received);

    ASSERT_TRUE(outcome.synced) << outcome.message.toStdString();
    EXPECT_EQ(outcome.direction, row.direction);
    EXPECT_EQ(readFile(Paths::deviceWorkingFolder() + QStringLiteral("/TessarinDataBase.db")), "device database");
    const bool deviceSends = row.mode != 0;
    EXPECT_EQ(filesIn(Paths::deviceStagingFolder()), deviceSends ? QStringList{"2a.tfa"} : QStringList{});
    if (deviceSends) {
        EXPECT_EQ(readFile(Paths::deviceStagingFolder() + QStringLiteral("/2a.tfa")), deviceAttachment);
    }
    const bool desktopSends = row.mode != 1;
    EXPECT_EQ(outcome.mergedDatabase.isEmpty() ? QByteArray() : readFile(outcome.mergedDatabase),
        desktopSends ? QByteArray("merged database") : QByteArray());
    const QStringList expectedFiles = desktopSends ? QStringList{QDir(received).filePath("ff.tfa")} : QStringList{};
    EXPECT_EQ(outcome.receivedFiles, expectedFiles);
    if (desktopSends) {
        EXPECT_EQ(readFile(QDir(received).filePath("ff.tfa")), desktopAttachment);
    }
    EXPECT_TRUE(delegate->mainCalls().contains("SyncHasSuccessfullyCompleted"));
}

using devicepeer::SyncDirection;
using devicepeer::WifiKind;
INSTANTIATE_TEST_SUITE_P(EditionsAndModes, WifiPeerSessionTest,
    ::testing::Values(PeerRow{"IPhoneDesktopOverrides", WifiKind::IPhone, 0, SyncDirection::DesktopOverridesDevice},
        PeerRow{"IPhoneDeviceOverrides", WifiKind::IPhone, 1, SyncDirection::DeviceOverridesDesktop},
        PeerRow{"IPhoneTwoWay", WifiKind::IPhone, 2, SyncDirection::TwoWay},
        PeerRow{"AndroidDesktopOverrides", WifiKind::Android, 0, SyncDirection::DesktopOverridesDevice},
        PeerRow{"AndroidDeviceOverrides", WifiKind::Android, 1, SyncDirection::DeviceOverridesDesktop},
        PeerRow{"AndroidTwoWay", WifiKind::Android, 2, SyncDirection::TwoWay}),
    [](const ::testing::TestParamInfo<PeerRow>& row) { return std::string(row.param.name); });

} // namespace
