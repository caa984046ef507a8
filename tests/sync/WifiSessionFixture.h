#pragma once

#include "support/FakeSyncDelegate.h"
#include "support/ScriptedWifiPeer.h"
#include "support/TempHomeFixture.h"
#include "sync/TWServer.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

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
    // Runs one session over a fresh connection. The connection is closed afterwards unless keepOpen.
    Outcome runSession(wifipeer::Kind kind, const wifipeer::Script& script, bool keepOpen = false);

    // Makes the server anew with these settings.
    void useSettings(const SyncSettings& settings);

    // Writes a file below the home and answers its path.
    QString writeHomeFile(const QString& relative, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    // The names of the files in a folder, sorted.
    static QStringList filesIn(const QString& folder);

    // Writes the peer's texts as a seed of fuzz_wifi_session when TD_FUZZ_SEEDS names a folder; the first byte
    // says the peer kind, the mode and the merge result as the target reads them.
    static void writeSessionSeed(const QString& name, wifipeer::Kind kind, int mode, int mergeResult,
        bool isVirginSync, const QList<QByteArray>& peerTexts);

    SyncSettings settings;
    std::unique_ptr<FakeSyncDelegate> delegate;
    std::unique_ptr<TWServer> server;
};
