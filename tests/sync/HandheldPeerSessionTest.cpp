// The device peer's handheld session against the application's handheld sync server over a real loopback
// connection: each kind and mode, the merged database and the attachments both ways, and a refused sync.
#include "HandheldSessionFixture.h"

#include "device-peer/HandheldPeerSession.h"
#include "sync/TSNBBDataBase.h"
#include "sync/TcpSyncChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <thread>

#include <gtest/gtest.h>

namespace {

using HandheldDevice = devicepeer::handheld::Device;

class HandheldPeerSessionTest : public HandheldSessionFixture {
protected:
    // The peer's session on a thread of its own against the server's session on another.
    devicepeer::HandheldPeerOutcome runPeer(HandheldDevice kind, const QByteArray& database,
        const QList<devicepeer::handheld::Attachment>& attachments, qint64 maxReceivedBytes = qint64{1} << 20)
    {
        wifipeer::LoopbackListener listener;
        devicepeer::HandheldPeerOutcome outcome;
        std::thread peer([&] {
            devicepeer::HandheldPeerSession session(kind, std::chrono::seconds(5), maxReceivedBytes);
            outcome = session.run(QStringLiteral("127.0.0.1"), listener.port(), database, attachments);
        });
        const int descriptor = listener.accept();
        EXPECT_GE(descriptor, 0);
        TSNBlackBerryServer* const sessionServer = server.get();
        const int kindValue = kindNumber(kind);
        runSessionThreadToItsEnd([sessionServer, kindValue, descriptor] {
            sessionServer->runSession(kindValue, std::make_unique<TcpSyncChannel>(descriptor));
        });
        QCoreApplication::sendPostedEvents();
        peer.join();
        return outcome;
    }
};

TEST_F(HandheldPeerSessionTest, EachKindAndModeTakesWhatTheApplicationSends)
{
    // Over one piece, so the body travels in two.
    const QByteArray database = "<?xml version=\"1.0\"?>" + QByteArray(5000, 'd');
    for (const HandheldDevice kind : {HandheldDevice::BlackBerry, HandheldDevice::WindowsPhone}) {
        for (int mode = 0; mode <= 2; ++mode) {
            // With no attachment for the device, the mode's first field is a count of 0.
            for (const bool attachmentToDevice : {true, false}) {
                SCOPED_TRACE(testing::Message() << "Windows Phone " << (kind == HandheldDevice::WindowsPhone)
                                                << " mode " << mode << " attachment " << attachmentToDevice);
                useFreshDelegate(mode, 0);
                QFile::remove(attachmentPath(QStringLiteral("10.tfa")));
                writeFile(attachmentPath(QStringLiteral("ff.tfa")), "to the device");
                server->setRequiredAttachmentInDest(attachmentToDevice ? QVariantList{255} : QVariantList{});
                server->setRequiredAttachmentInSrc({16});

                const devicepeer::HandheldPeerOutcome outcome =
                    runPeer(kind, database, {{"other.tfa", "not asked for"}, {"10.tfa", "from the device"}});

                EXPECT_TRUE(outcome.synced) << outcome.message.toStdString();
                EXPECT_EQ(readFile(TSNBBDataBase::databasePath()), database);
                // The device's records replaced the desktop's: nothing comes back.
                EXPECT_EQ(outcome.mergedDatabase, mode == 1 ? QByteArray() : database);
                ASSERT_EQ(outcome.receivedAttachments.size(), attachmentToDevice ? 1 : 0);
                if (attachmentToDevice) {
                    EXPECT_EQ(outcome.receivedAttachments.front().name, "ff.tfa");
                    EXPECT_EQ(outcome.receivedAttachments.front().body, "to the device");
                }
                EXPECT_EQ(readFile(attachmentPath(QStringLiteral("10.tfa"))), "from the device");
                EXPECT_TRUE(delegate->mainCalls().contains("SyncHasSuccessfullyCompleted"));
            }
        }
    }
}

TEST_F(HandheldPeerSessionTest, ARefusedSyncSaysWhy)
{
    struct Row {
        int mergeResult;
        const char* message;
    };
    const Row rows[] = {
        {9, "the application refused the sync password"},
        {8, "the application could not read or write a database"},
        // No result text: the application closes the connection.
        {7, "the application closed the connection"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mergeResult);
        useFreshDelegate(2, row.mergeResult);
        const devicepeer::HandheldPeerOutcome outcome = runPeer(HandheldDevice::BlackBerry, "<?xml?>", {});
        EXPECT_FALSE(outcome.synced);
        EXPECT_EQ(outcome.message, QString::fromLatin1(row.message));
        EXPECT_TRUE(outcome.mergedDatabase.isEmpty());
    }
}

TEST_F(HandheldPeerSessionTest, ThePeerTakesInNoMoreThanItsBound)
{
    useFreshDelegate(0, 0);
    const QByteArray database = "<?xml?>" + QByteArray(10'000, 'd');
    const devicepeer::HandheldPeerOutcome outcome = runPeer(HandheldDevice::BlackBerry, database, {}, 5'000);
    EXPECT_FALSE(outcome.synced);
    EXPECT_EQ(outcome.message, QStringLiteral("the application sent more than the peer takes in"));
}

// What the application sends is kept under the peer's own folder only: a name that points elsewhere keeps its last
// part there, and one that names no file is dropped.
TEST_F(HandheldPeerSessionTest, ReceivedAttachmentsAreKeptInsideTheFolderUnderTheirOwnNames)
{
    struct Row {
        QByteArray name;
        const char* keptAs; // nullptr: not kept
    };
    const Row rows[] = {
        {"ff.tfa", "ff.tfa"},
        {"../escape.tfa", "escape.tfa"},
        {"/etc/passwd", "passwd"},
        {"..", nullptr},
        {"", nullptr},
        {QByteArray("a\0b.tfa", 7), nullptr},
    };
    const QString folder = homePath(QStringLiteral("peer/received"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        QDir(folder).removeRecursively();
        const QStringList kept = devicepeer::keepAttachments(folder, {{row.name, "body of " + row.name}});
        if (row.keptAs == nullptr) {
            EXPECT_TRUE(kept.isEmpty());
            EXPECT_TRUE(QDir(folder).isEmpty());
            continue;
        }
        ASSERT_EQ(kept, QStringList{QDir(folder).filePath(QString::fromLatin1(row.keptAs))});
        EXPECT_EQ(readFile(kept.front()), "body of " + row.name);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QString::fromLatin1(row.keptAs)});
    }
    EXPECT_FALSE(QFile::exists(homePath(QStringLiteral("peer/escape.tfa"))));
}

} // namespace
