// "SyncHasToStop" wherever the peer may say it: the delegate hears SyncHasCancelled once, the remaining transfers
// and the success report are skipped, and only a cancelled upload goes without "EndConnection".

#include "WifiSessionFixture.h"

#include <gtest/gtest.h>

namespace {

using wifipeer::Kind;
using wifipeer::PeerFile;
using wifipeer::Script;

class WifiCancelTest : public WifiSessionFixture { };

TEST_F(WifiCancelTest, EveryPlaceOfACancelEndsWithoutSuccess)
{
    const PeerFile database{"TessarinDataBase.db", "merged", {}};
    const PeerFile attachment{"1f.tfa", "attachment", {}};
    struct Row {
        const char* place;
        int mode;
        std::function<void(Script&)> build;
        TWServer::SessionEnd end;
    };
    const Row rows[] = {
        {"during the upload", 2,
            [](Script& s) {
                openUpload(s, Kind::IPhone);
                s.sendFile(Kind::IPhone, {"TessarinDataBase.db", "device", {}}).send("SyncHasToStop");
            },
            TWServer::SessionEnd::Cancelled},
        {"as the answer to FileSend", 0,
            [](Script& s) {
                openSession(s, Kind::IPhone);
                s.expect("SyncModeDesktopOverides").send("OK").expect("SyncFinalize");
                s.send("SendDesktopDatabase").expect("OK").send("OK").expect("FileSend").send("SyncHasToStop");
                s.expect("EndConnection").send("OK");
            },
            TWServer::SessionEnd::Closed},
        {"after EndOfFiles", 0,
            [database](Script& s) {
                openSession(s, Kind::IPhone);
                s.expect("SyncModeDesktopOverides").send("OK").expect("SyncFinalize");
                s.send("SendDesktopDatabase")
                    .expect("OK")
                    .send("OK")
                    .receiveFiles(Kind::IPhone, {database}, "SyncHasToStop");
                s.expect("EndConnection").send("OK");
            },
            TWServer::SessionEnd::Closed},
        {"in the device's attachments", 2,
            [](Script& s) {
                openSession(s, Kind::IPhone);
                s.expect("SyncModeSynchronization").send("OK").expect("SendNewAndModifiedAttachments");
                s.sendFile(Kind::IPhone, {"2a.tfa", "device attachment", {}}).send("SyncHasToStop");
                s.expect("EndConnection").send("OK");
            },
            TWServer::SessionEnd::Closed},
        {"in the device's icons", 1,
            [](Script& s) {
                openSession(s, Kind::IPhone);
                s.expect("SyncModeIphoneOverides").send("OK").expect("OK").sendFiles(Kind::IPhone, {});
                s.expect("SyncFinalize").send("SyncSuccess").expect("SendiPhoneCustomIcons").send("SyncHasToStop");
                s.expect("EndConnection").send("OK");
            },
            TWServer::SessionEnd::Closed},
        {"in the desktop's attachments to Android", 2,
            [database, attachment](Script& s) {
                openSession(s, Kind::Android);
                s.expect("SyncModeSynchronization").send("OK").expect("SendNewAndModifiedAttachments");
                s.sendFiles(Kind::Android, {}).send("OK");
                s.expect("SyncFinalize").send("OK").expect("OK").send("SendDesktopDatabase").expect("OK").send("OK");
                s.receiveFiles(Kind::Android, {database}).expect("OK").send("SyncFinalize");
                s.receiveFile(Kind::Android, attachment).expect("EndOfFiles").send("SyncHasToStop");
                s.expect("EndConnection").send("OK");
            },
            TWServer::SessionEnd::Closed},
    };
    delegate->answers.isVirginSync = true;
    delegate->answers.filesToSend = {writeHomeFile("outbox/" + database.name, database.body),
        writeHomeFile("outbox/" + attachment.name, attachment.body)};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        useFreshDelegate();
        delegate->answers.syncMode = row.mode;
        Script script;
        row.build(script);
        const Kind kind = QByteArray(row.place).contains("Android") ? Kind::Android : Kind::IPhone;
        const Outcome outcome = runSession(kind, script);
        EXPECT_EQ(outcome.end, row.end);
        EXPECT_EQ(outcome.failures, QStringList());
        EXPECT_EQ(outcome.received, script.expectedBytes());
        EXPECT_EQ(delegate->mainCalls(), QStringList({"connectionReceived", "SyncHasCancelled"}));
        EXPECT_FALSE(delegate->sessionCalls().contains("setHint"));
    }
}

class WifiIconAnswerTest : public WifiSessionFixture { };

TEST_F(WifiIconAnswerTest, AWrongAnswerForTheDesktopsIconsClosesAndFailsOnTheSessionThread)
{
    delegate->answers.syncMode = 0;
    Script script;
    openSession(script, Kind::IPhone);
    script.expect("SyncModeDesktopOverides").send("OK").expect("SyncFinalize");
    // No "SendDesktopDatabase": no files, the flow goes on.
    script.send("NoDatabase").expect("OK").send("SyncSuccess").send("NoIcons");
    const Outcome outcome = runSession(Kind::IPhone, script);
    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Broken);
    EXPECT_EQ(outcome.failures, QStringList());
    EXPECT_EQ(outcome.received, script.expectedBytes());
    EXPECT_EQ(delegate->sessionCalls().mid(5),
        QStringList({"doSync", "getFileNamesToSend", "finalizeTheSync", "SyncFailed"}));
    EXPECT_EQ(delegate->mainCalls(), QStringList({"connectionReceived"}));
}

TEST_F(WifiIconAnswerTest, TheHintComesOnlyWithAFirstSyncAndEmptyHintsAreNotHandedOn)
{
    delegate->answers.syncMode = 1;
    struct Row {
        bool firstSync;
        QByteArray hint;
        QStringList handedOn;
    };
    const Row rows[] = {
        {true, "\r      \r", {}},
        {true, "a hint", {"setHint a hint"}},
        {false, {}, {}},
    };
    for (const auto& [firstSync, hint, expected] : rows) {
        useFreshDelegate();
        delegate->answers.isVirginSync = firstSync;
        Script script;
        openSession(script, Kind::IPhone);
        script.expect("SyncModeIphoneOverides").send("OK").expect("OK").sendFiles(Kind::IPhone, {});
        script.expect("SyncFinalize").send("SyncSuccess").expect("SendiPhoneCustomIcons").sendFiles(Kind::IPhone, {});
        if (firstSync)
            script.expect("StartPasswordHintSync").send("OK").expect("SendPasswordHint").send(hint);
        script.expect("EndConnection").send("OK");
        const Outcome outcome = runSession(Kind::IPhone, script);
        EXPECT_EQ(outcome.end, TWServer::SessionEnd::Closed);
        EXPECT_EQ(outcome.received, script.expectedBytes());
        EXPECT_EQ(delegate->sessionCalls().filter("setHint"), expected);
    }
    // A peer that closes instead of answering gives an empty hint: nothing is handed on, and the session breaks.
    useFreshDelegate();
    delegate->answers.isVirginSync = true;
    Script closing;
    openSession(closing, Kind::IPhone);
    closing.expect("SyncModeIphoneOverides").send("OK").expect("OK").sendFiles(Kind::IPhone, {});
    closing.expect("SyncFinalize").send("SyncSuccess").expect("SendiPhoneCustomIcons").sendFiles(Kind::IPhone, {});
    closing.expect("StartPasswordHintSync").send("OK").expect("SendPasswordHint").drop();
    const Outcome outcome = runSession(Kind::IPhone, closing);
    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Broken);
    EXPECT_EQ(delegate->sessionCalls().filter("setHint"), QStringList());
}

} // namespace
