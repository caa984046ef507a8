#pragma once

#include "support/FakeSyncDelegate.h"
#include "support/ScriptedHandheldPeer.h"
#include "support/TempHomeFixture.h"
#include "sync/TSNBlackBerryServer.h"
#include "sync/TWServer.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

// A handheld sync server with short time-outs beside a Wi-Fi server (whose device kind and session slot it
// shares), both on loopback at ports the system chooses, and a FakeSyncDelegate under a temporary home. Runs a
// sync against a ScriptedHandheldPeer over a real loopback connection, the sync on a thread of its own while the
// main thread serves the delegate's main-thread calls.
class HandheldSessionFixture : public TempHomeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Outcome {
        TSNBlackBerryServer::SyncEnd end = TSNBlackBerryServer::SyncEnd::Broken;
        QByteArray received; // every byte the peer received
        QStringList failures; // the peer's expect steps that did not get their bytes
        QList<QByteArray> sent; // the peer's texts
    };
    Outcome runSession(handheldpeer::Device kind, const handheldpeer::Script& script);

    // Both servers anew with the settings and the delegate.
    void makeServers();
    // A new delegate for both servers, choosing the mode and answering the merge with the result.
    void useFreshDelegate(int mode, int mergeResult);

    static int kindNumber(handheldpeer::Device kind);
    // The attachment folder the server sends from and receives into.
    QString attachmentFolder() const { return homePath(QStringLiteral("Attachments")); }
    QString attachmentPath(const QString& name) const { return attachmentFolder() + u'/' + name; }
    // Writes a file (its folders made) and reads one (empty when missing).
    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);

    // Writes the peer's texts as a seed of fuzz_handheld_session when TD_FUZZ_SEEDS names a folder; the first byte
    // says the kind, the mode and the merge result as the target reads them.
    static void writeSessionSeed(
        const QString& name, handheldpeer::Device kind, int mode, int mergeResult, const QList<QByteArray>& peerTexts);

    SyncSettings settings;
    std::unique_ptr<FakeSyncDelegate> delegate;
    std::unique_ptr<TWServer> wifi;
    std::unique_ptr<TSNBlackBerryServer> server;
};
