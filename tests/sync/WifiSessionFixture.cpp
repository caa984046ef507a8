#include "WifiSessionFixture.h"

#include "support/SessionThreadRun.h"
#include "sync/MemorySyncChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <fstream>

void WifiSessionFixture::SetUp()
{
    TempHomeFixture::SetUp();
    settings.stepTimeout = std::chrono::seconds(3);
    settings.exitExchangeTimeout = std::chrono::milliseconds(300);
    delegate = std::make_unique<FakeSyncDelegate>();
    useSettings(settings);
}

void WifiSessionFixture::TearDown()
{
    server.reset();
    delegate.reset();
    TempHomeFixture::TearDown();
}

void WifiSessionFixture::useFreshDelegate()
{
    auto fresh = std::make_unique<FakeSyncDelegate>();
    fresh->answers = delegate->answers;
    server->setDelegate(fresh.get());
    delegate = std::move(fresh);
}

void WifiSessionFixture::useSettings(const SyncSettings& newSettings)
{
    settings = newSettings;
    server = std::make_unique<TWServer>(settings);
    server->setDelegate(delegate.get());
    server->setHandheldCloseRequest([this] { ++handheldCloseRequests; });
}

void WifiSessionFixture::openUpload(wifipeer::Script& script, wifipeer::Kind kind, const QByteArray& version)
{
    if (kind == wifipeer::Kind::IPhone)
        script.expect("ReceiveDesktopVersion").send("OK");
    script.expect("Tessarinv8.3.2db9").send(version);
    script.expect("SendiPhoneDatabase").send("OK").expect("OK");
}

void WifiSessionFixture::openSession(wifipeer::Script& script, wifipeer::Kind kind, const QByteArray& version,
    const QList<wifipeer::PeerFile>& deviceFiles)
{
    openUpload(script, kind, version);
    script.sendFiles(kind, deviceFiles);
}

WifiSessionFixture::Outcome WifiSessionFixture::runSession(
    wifipeer::Kind kind, const wifipeer::Script& script, const std::function<void()>& afterSession)
{
    wifipeer::LoopbackListener listener;
    wifipeer::ScriptedWifiPeer peer(listener.port(), script);
    const int descriptor = listener.accept();
    EXPECT_GE(descriptor, 0);
    peer.watchDesktopSide(descriptor);
    Outcome outcome;
    TWServer* const sessionServer = server.get();
    runSessionThreadToItsEnd([&outcome, sessionServer, kind, descriptor] {
        outcome.end = kind == wifipeer::Kind::IPhone ? sessionServer->runIPhoneSession(descriptor)
                                                     : sessionServer->runAndroidSession(descriptor);
    });
    // The reports handed to the main thread before the session ended.
    QCoreApplication::sendPostedEvents();
    if (afterSession)
        afterSession();
    server->closeConnection();
    peer.finish();
    outcome.received = peer.received();
    outcome.failures = peer.failures();
    outcome.sent = peer.sentTexts();
    return outcome;
}

QString WifiSessionFixture::writeHomeFile(const QString& relative, const QByteArray& bytes)
{
    const QString path = homePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

QByteArray WifiSessionFixture::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList WifiSessionFixture::filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

void WifiSessionFixture::writeSessionSeed(const QString& name, wifipeer::Kind kind, int mode, int mergeResult,
    bool isVirginSync, const QList<QByteArray>& peerTexts)
{
    const QByteArray root = qgetenv("TD_FUZZ_SEEDS");
    if (root.isEmpty())
        return;
    // As fuzz_wifi_session reads it: bit 0 the kind, bits 1-2 the mode, bits 3-5 the merge result's index,
    // bit 6 the first sync.
    static const int results[] = {0, 2, 7, 8, 9};
    int resultIndex = 0;
    while (resultIndex < 4 && results[resultIndex] != mergeResult)
        ++resultIndex;
    const char first = static_cast<char>(
        (kind == wifipeer::Kind::Android ? 1 : 0) | (mode << 1) | (resultIndex << 3) | (isVirginSync ? 0x40 : 0));
    const QByteArray seed = first + MemorySyncChannel::streamOf(peerTexts);
    const std::filesystem::path folder = std::filesystem::path(root.toStdString()) / "wifi_session";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(seed.constData(), seed.size());
}
