#pragma once

#include "support/ScriptedWifiPeer.h"
#include "support/SessionThreadRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs a sync server's session on a thread of its own while the main thread serves the controller, then lets the
// reports handed to the main thread and the panel's session end.
inline void runOnSessionThread(std::function<void()> session)
{
    runSessionThreadToItsEnd(std::move(session));
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// What a scripted peer received and what went wrong on its side.
struct PeerOutcome {
    QList<QByteArray> files;
    QStringList failures;
};

// A scripted peer (Wi-Fi or handheld framing) on a loopback connection whose desktop end `session` serves on a
// session thread; `afterSession` then closes what the session left open.
inline PeerOutcome runScriptedPeer(const wifipeer::Script& script, const std::function<void(int descriptor)>& session,
    const std::function<void()>& afterSession = {})
{
    wifipeer::LoopbackListener listener;
    wifipeer::ScriptedWifiPeer peer(listener.port(), script);
    const int descriptor = listener.accept();
    EXPECT_GE(descriptor, 0);
    peer.watchDesktopSide(descriptor);
    runOnSessionThread([&session, descriptor] { session(descriptor); });
    if (afterSession)
        afterSession();
    peer.finish();
    return {peer.receivedFiles(), peer.failures()};
}
