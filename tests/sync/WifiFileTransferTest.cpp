// File lists both ways over loopback: chunking and acknowledgements per peer kind, missing files, the names a
// peer may give and the sizes it may announce.

#include "WifiSessionFixture.h"

#include "platform/Paths.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using wifipeer::Kind;
using wifipeer::PeerFile;
using wifipeer::Script;

class WifiIPhoneDownloadTest : public WifiSessionFixture { };

class WifiFileTransferTest : public WifiSessionFixture, public ::testing::WithParamInterface<Kind> {
protected:
    // After the upload: the mode command refused, so the session goes straight to its close.
    static void refuseMode(Script& script)
    {
        script.expect("SyncModeSynchronization").send("No").expect("EndConnection").send("OK");
    }
};

TEST_P(WifiFileTransferTest, ReceivesEmptyOneChunkAndTwoChunkFilesWithTheKindsAcknowledgements)
{
    const Kind kind = GetParam();
    const QList<PeerFile> files = {
        {"empty", "", {}}, {"one", QByteArray(4096, '1'), {}}, {"two", QByteArray(4097, '2'), {}}};
    Script script;
    openSession(script, kind, "8.3.2", files);
    refuseMode(script);
    // The working folder when the mode is asked for, right after the upload.
    QStringList uploaded;
    QMap<QString, QByteArray> bodies;
    delegate->onSessionCall = [&](const QString& call) {
        if (call != QLatin1String("syncMode"))
            return;
        uploaded = filesIn(Paths::deviceWorkingFolder());
        for (const PeerFile& file : files)
            bodies[file.name] = readFile(Paths::deviceWorkingFolder() + "/" + file.name);
    };
    const Outcome outcome = runSession(kind, script);
    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Closed);
    EXPECT_EQ(outcome.failures, QStringList());
    // iPhone: "OK" after every chunk; Android: one "OK" after each body, also an empty one.
    EXPECT_EQ(outcome.received, script.expectedBytes());
    for (const PeerFile& file : files)
        EXPECT_EQ(bodies[file.name], file.body) << file.name.constData();
    EXPECT_EQ(uploaded, QStringList({"empty", "one", "two"}));
}

TEST_P(WifiFileTransferTest, SendsEveryExistingFileAndSkipsMissingOnes)
{
    const Kind kind = GetParam();
    const PeerFile database{"TessarinDataBase.db", QByteArray(4097, 'm'), {}};
    const PeerFile empty{"0.tfa", "", {}};
    const PeerFile full{"1000.tfa", QByteArray(4096, 'a'), {}};
    delegate->answers.syncMode = 0;
    delegate->answers.filesToSend = {writeHomeFile("outbox/" + database.name, database.body),
        homePath("outbox/gone.tfa"), writeHomeFile("outbox/" + empty.name, empty.body),
        writeHomeFile("outbox/" + full.name, full.body)};
    // Every icon path names nothing: the list is "EndOfFiles" alone.
    delegate->answers.customIcons = {homePath("Icons/1.png"), homePath("outbox")};
    Script script;
    openSession(script, kind);
    script.expect("SyncModeDesktopOverides").send("OK").expect("SyncFinalize");
    if (kind == Kind::Android)
        script.send("OK").expect("OK");
    script.send("SendDesktopDatabase").expect("OK").send("OK").receiveFiles(kind, {database});
    if (kind == Kind::IPhone)
        script.receiveFiles(kind, {empty, full});
    script.expect("OK").send("SyncSuccess");
    if (kind == Kind::Android)
        script.receiveFiles(kind, {empty, full});
    script.send("SendDesktopCustomIcons").receiveFiles(kind, {});
    script.expect("EndConnection").send("OK");
    const Outcome outcome = runSession(kind, script);
    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Closed);
    EXPECT_EQ(outcome.failures, QStringList());
    EXPECT_EQ(outcome.received, script.expectedBytes());
    EXPECT_EQ(delegate->mainCalls(), QStringList({"connectionReceived", "SyncHasSuccessfullyCompleted"}));
}

TEST_F(WifiIPhoneDownloadTest, WithoutDesktopAttachmentsTheSecondListIsEndOfFilesAlone)
{
    const PeerFile database{"TessarinDataBase.db", "merged", {}};
    delegate->answers.syncMode = 0;
    delegate->answers.filesToSend = {writeHomeFile("outbox/" + database.name, database.body)};
    Script script;
    openSession(script, Kind::IPhone);
    script.expect("SyncModeDesktopOverides").send("OK").expect("SyncFinalize");
    script.send("SendDesktopDatabase").expect("OK").send("OK").receiveFiles(Kind::IPhone, {database});
    script.receiveFiles(Kind::IPhone, {}).expect("OK").send("SyncSuccess");
    script.send("SendDesktopCustomIcons").receiveFiles(Kind::IPhone, {}).expect("EndConnection").send("OK");
    const Outcome outcome = runSession(Kind::IPhone, script);
    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Closed);
    EXPECT_EQ(outcome.failures, QStringList());
    EXPECT_EQ(outcome.received, script.expectedBytes());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, WifiFileTransferTest, ::testing::Values(Kind::IPhone, Kind::Android));

class WifiReceivedNameTest : public WifiSessionFixture { };

TEST_F(WifiReceivedNameTest, NamesLeadingAnywhereElseAreWrittenInTheFolderOrSkipped)
{
    // Into the staging folder (mode 2 attachments): it is not emptied first, so a planted link stays in place.
    const QString outside = writeHomeFile("outside.txt", "untouched");
    QDir().mkpath(Paths::deviceStagingFolder());
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(),
                  QFile::encodeName(Paths::deviceStagingFolder() + "planted").constData()),
        0);
    delegate->answers.doSyncResult = 8;
    const QList<PeerFile> files = {
        {"../../x", "x body", {}},
        // An empty name cannot travel (a send of nothing is no text); one whose last component is empty can.
        {"Files/", "skipped", {}},
        {".", "skipped", {}},
        {"..", "skipped", {}},
        {QByteArray("a\0b", 3), "skipped", {}},
        {QByteArray(300, 'n'), "skipped", {}},
        {"planted", "through the link", {}},
        {"sized", "", "abc"},
        {"after", QByteArray(5000, 'z'), {}},
    };
    Script script;
    openSession(script, Kind::IPhone);
    script.expect("SyncModeSynchronization").send("OK").expect("SendNewAndModifiedAttachments");
    script.sendFiles(Kind::IPhone, files).send("OK");
    script.expect("SyncFailed").send("OK").expect("00000007").send("OK").expect("EndConnection").send("OK");
    // The staging folder as the merge finds it.
    QStringList staged;
    QMap<QString, QByteArray> bodies;
    delegate->onSessionCall = [&](const QString& call) {
        if (call != QLatin1String("doSync"))
            return;
        staged = filesIn(Paths::deviceStagingFolder());
        for (const char* name : {"x", "sized", "after"})
            bodies[name] = readFile(Paths::deviceStagingFolder() + name);
    };
    const Outcome outcome = runSession(Kind::IPhone, script);
    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Closed);
    EXPECT_EQ(outcome.failures, QStringList());
    EXPECT_EQ(outcome.received, script.expectedBytes());
    EXPECT_EQ(staged, QStringList({"after", "planted", "sized", "x"}));
    EXPECT_EQ(bodies["x"], "x body");
    EXPECT_EQ(bodies["sized"], "");
    EXPECT_EQ(bodies["after"], QByteArray(5000, 'z'));
    // The merge refused the peer: what it sent goes; the link it did not write through stays as it was.
    EXPECT_EQ(filesIn(Paths::deviceStagingFolder()), QStringList({"planted"}));
    EXPECT_EQ(QFileInfo(Paths::deviceStagingFolder() + "planted").symLinkTarget(), outside);
    EXPECT_EQ(readFile(outside), "untouched");
    EXPECT_EQ(filesIn(home()), QStringList({"outside.txt"}));
}

TEST_F(WifiReceivedNameTest, ASizeOverTheLimitEndsTheSessionBeforeAnythingIsWritten)
{
    // The device's database upload has the database's limit.
    SyncSettings limited = settings;
    limited.maxReceivedDatabaseBytes = 10;
    useSettings(limited);
    const std::pair<QByteArray, bool> rows[] = {{"10", true}, {"11", false}, {QByteArray(40, '9'), false}};
    for (const auto& [sizeText, accepted] : rows) {
        SCOPED_TRACE(sizeText.constData());
        useFreshDelegate();
        // The working folder when the mode is asked for, right after the upload.
        QStringList uploaded;
        delegate->onSessionCall = [&uploaded](const QString& call) {
            if (call == QLatin1String("syncMode"))
                uploaded = filesIn(Paths::deviceWorkingFolder());
        };
        Script script;
        openUpload(script, Kind::Android);
        script.sendAcknowledged("FileSend").sendAcknowledged("big").sendAcknowledged(sizeText);
        if (accepted)
            script.send(QByteArray(10, 'b'))
                .expect("OK")
                .sendAcknowledged("EndOfFiles")
                .expect("SyncModeSynchronization")
                .send("No")
                .expect("EndConnection")
                .send("OK");
        const Outcome outcome = runSession(Kind::Android, script);
        EXPECT_EQ(outcome.failures, QStringList());
        EXPECT_EQ(outcome.received, script.expectedBytes());
        EXPECT_EQ(outcome.end, accepted ? TWServer::SessionEnd::Closed : TWServer::SessionEnd::Broken);
        EXPECT_EQ(uploaded, accepted ? QStringList{"big"} : QStringList{});
        // The peer declined the mode: nothing stays either way.
        EXPECT_EQ(filesIn(Paths::deviceWorkingFolder()), QStringList{});
        EXPECT_EQ(delegate->sessionCalls().contains("connectionClosed"), !accepted);
    }
}

} // namespace
