// The version exchange over loopback: the peer's answer sets the three capability flags anew for every session.

#include "WifiSessionFixture.h"

#include <gtest/gtest.h>

namespace {

using wifipeer::Kind;
using wifipeer::Script;

class WifiVersionTest : public WifiSessionFixture { };

TEST_F(WifiVersionTest, TheAnswerSetsTheFlagsOfThisSessionOnly)
{
    struct Row {
        QByteArray answer;
        Kind kind;
        bool newRemote, customIcons, attachments;
    };
    // In this order, so that every row follows one that set other flags.
    const Row rows[] = {
        {"8.3.2", Kind::IPhone, true, true, true},
        {"OK", Kind::IPhone, false, false, false},
        {"9.0.0", Kind::Android, true, true, true},
        {"8.3", Kind::Android, true, false, false},
        {"8.3.1", Kind::IPhone, true, true, false},
        {"9.0", Kind::Android, false, false, false},
        {QByteArray(21, '9'), Kind::IPhone, true, true, true},
        {"8.4", Kind::IPhone, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer.constData());
        Script script;
        openUpload(script, row.kind, row.answer);
        script.send("SyncHasToStop");
        const Outcome outcome = runSession(row.kind, script);
        EXPECT_EQ(outcome.end, TWServer::SessionEnd::Cancelled);
        EXPECT_EQ(outcome.failures, QStringList());
        EXPECT_EQ(outcome.received, script.expectedBytes());
        EXPECT_EQ(server->isNewRemoteVersion(), row.newRemote);
        EXPECT_EQ(server->isCustomIconSynced(), row.customIcons);
        EXPECT_EQ(server->isAttachment(), row.attachments);
        EXPECT_EQ(server->isAndroidSync(), row.kind == Kind::Android);
    }
}

TEST_F(WifiVersionTest, AnOlderDesktopClosesThePanelAndStillAsksForTheDatabase)
{
    Script script;
    openUpload(script, Kind::IPhone, "DesktopVersionIsOlder");
    script.send("SyncHasToStop");
    const Outcome outcome = runSession(Kind::IPhone, script);
    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Cancelled);
    EXPECT_EQ(outcome.received, script.expectedBytes());
    EXPECT_EQ(delegate->sessionCalls(),
        QStringList({"connectionClosed", "getPathToStoreiPhoneDocs", "cleanUpiPhonesDBDirectory"}));
    EXPECT_FALSE(server->isNewRemoteVersion() || server->isCustomIconSynced() || server->isAttachment());
}

TEST_F(WifiVersionTest, AnOlderDesktopWhosePeerHasGoneEndsBroken)
{
    Script script;
    script.expect("ReceiveDesktopVersion").send("OK").expect("Tessarinv8.3.2db9").send("DesktopVersionIsOlder");
    script.expect("SendiPhoneDatabase").drop();
    const Outcome outcome = runSession(Kind::IPhone, script);
    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Broken);
    EXPECT_EQ(outcome.failures, QStringList());
    // The answer to "SendiPhoneDatabase" reads as empty; the "OK" that follows finds the peer gone.
    EXPECT_EQ(delegate->sessionCalls(), QStringList({"connectionClosed", "setForSyncCanelled", "connectionClosed"}));
    EXPECT_EQ(handheldCloseRequests, 1);
}

} // namespace
