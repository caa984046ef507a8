#pragma once

#include "support/FakeSyncDelegate.h"
#include "support/ScriptedWifiPeer.h"
#include "support/TempHomeFixture.h"
#include "sync/TWServer.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>

// Readable failure messages for the texts these tests compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << QString::fromLatin1(bytes.toPercentEncoding(" /.")).toStdString() << '"';
}

// A Wi-Fi sync server with short time-outs and a FakeSyncDelegate under a temporary home; runs a session against a
// ScriptedWifiPeer over a real loopback connection, the session on a thread of its own while the main thread
// serves the delegate's main-thread calls.
class WifiSessionFixture : public TempHomeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Outcome {
        TWServer::SessionEnd end = TWServer::SessionEnd::Broken;
        QByteArray received; // every byte the peer received
        QStringList failures; // the peer's expect steps that did not get their bytes
        QList<QByteArray> sent; // the peer's texts
    };
    // Runs one session over a fresh connection; then `afterSession` runs (on the main thread, while the peer is
    // still there), and the connection is closed.
    Outcome runSession(
        wifipeer::Kind kind, const wifipeer::Script& script, const std::function<void()>& afterSession = {});

    // The opening every session shares: the version exchange answered with `version`, then the upload of the
    // device's files into the command loop, up to the mode command.
    static void openSession(wifipeer::Script& script, wifipeer::Kind kind, const QByteArray& version = "8.3.2",
        const QList<wifipeer::PeerFile>& deviceFiles = {{"TessarinDataBase.db", "device database", {}}});
    // The same up to the command loop of the upload, without any file.
    static void openUpload(wifipeer::Script& script, wifipeer::Kind kind, const QByteArray& version = "8.3.2");

    // A fresh delegate (no calls recorded) for the next session.
    void useFreshDelegate();
    // Makes the server anew with these settings.
    void useSettings(const SyncSettings& settings);

    // Writes a file below the home and answers its path.
    QString writeHomeFile(const QString& relative, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    // The names of the files in a folder, sorted.
    static QStringList filesIn(const QString& folder);

    // Writes the peer's texts as a seed of fuzz_wifi_session when TD_FUZZ_SEEDS names a folder; the first byte
    // says the peer kind, the mode and the merge result as the target reads them.
    static void writeSessionSeed(const QString& name, wifipeer::Kind kind, int mode, int mergeResult, bool isVirginSync,
        const QList<QByteArray>& peerTexts);

    SyncSettings settings;
    std::unique_ptr<FakeSyncDelegate> delegate;
    std::unique_ptr<TWServer> server;
    // How often the server asked the handheld server to close its connection.
    std::atomic<int> handheldCloseRequests{0};
};
