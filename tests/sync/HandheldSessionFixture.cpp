#include "HandheldSessionFixture.h"

#include "support/SessionThreadRun.h"
#include "sync/MemorySyncChannel.h"
#include "sync/TcpSyncChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <filesystem>
#include <fstream>

void HandheldSessionFixture::SetUp()
{
    TempHomeFixture::SetUp();
    settings.listenAddress = QHostAddress::LocalHost;
    settings.discoveryPort = settings.iPhonePort = settings.androidPort = 0;
    settings.blackBerryDiscoveryPort = settings.blackBerryPort = settings.windowsDiscoveryPort = settings.windowsPort =
        0;
    settings.windowsGroup = QHostAddress::LocalHost;
    settings.stepTimeout = std::chrono::seconds(3);
    settings.exitExchangeTimeout = std::chrono::milliseconds(300);
    delegate = std::make_unique<FakeSyncDelegate>();
    makeServers();
}

void HandheldSessionFixture::makeServers()
{
    server.reset();
    wifi.reset();
    wifi = std::make_unique<TWServer>(settings);
    wifi->setDelegate(delegate.get());
    server = std::make_unique<TSNBlackBerryServer>(settings);
    server->setWifiServer(wifi.get());
    server->setDelegate(delegate.get());
    server->setSourcePath(attachmentFolder());
}

void HandheldSessionFixture::useFreshDelegate(int mode, int mergeResult)
{
    delegate = std::make_unique<FakeSyncDelegate>();
    delegate->answers.syncMode = mode;
    delegate->answers.doSyncResult = mergeResult;
    server->setDelegate(delegate.get());
    wifi->setDelegate(delegate.get());
}

void HandheldSessionFixture::TearDown()
{
    server.reset();
    wifi.reset();
    delegate.reset();
    TempHomeFixture::TearDown();
}

int HandheldSessionFixture::kindNumber(handheldpeer::Device kind)
{
    return kind == handheldpeer::Device::BlackBerry ? TWServer::kBlackBerry : TWServer::kWindowsPhone;
}

HandheldSessionFixture::Outcome HandheldSessionFixture::runSession(
    handheldpeer::Device kind, const handheldpeer::Script& script)
{
    wifipeer::LoopbackListener listener;
    handheldpeer::ScriptedHandheldPeer peer(listener.port(), script);
    const int descriptor = listener.accept();
    EXPECT_GE(descriptor, 0);
    peer.watchDesktopSide(descriptor);
    Outcome outcome;
    TSNBlackBerryServer* const sessionServer = server.get();
    const int kindValue = kindNumber(kind);
    runSessionThreadToItsEnd(
        [&outcome, sessionServer, kindValue, descriptor] {
            outcome.end = sessionServer->runSession(kindValue, std::make_unique<TcpSyncChannel>(descriptor));
        },
        "the sync");
    // The reports handed to the main thread before the sync ended.
    QCoreApplication::sendPostedEvents();
    peer.finish();
    outcome.received = peer.received();
    outcome.failures = peer.failures();
    outcome.sent = peer.sentTexts();
    return outcome;
}

void HandheldSessionFixture::writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray HandheldSessionFixture::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void HandheldSessionFixture::writeSessionSeed(
    const QString& name, handheldpeer::Device kind, int mode, int mergeResult, const QList<QByteArray>& peerTexts)
{
    const QByteArray root = qgetenv("TD_FUZZ_SEEDS");
    if (root.isEmpty())
        return;
    // As fuzz_handheld_session reads it: bit 0 the kind, bits 1-2 the mode, bits 3-5 the merge result's index.
    static const int results[] = {0, 10, 8, 9, 7};
    int resultIndex = 0;
    while (resultIndex < 4 && results[resultIndex] != mergeResult)
        ++resultIndex;
    const char first =
        static_cast<char>((kind == handheldpeer::Device::WindowsPhone ? 1 : 0) | (mode << 1) | (resultIndex << 3));
    const QByteArray seed = first + MemorySyncChannel::streamOf(peerTexts);
    const std::filesystem::path folder = std::filesystem::path(root.toStdString()) / "handheld_session";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(seed.constData(), seed.size());
}
