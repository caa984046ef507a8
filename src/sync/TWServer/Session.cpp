#include "sync/TWServer.h"

#include "platform/MainThread.h"
#include "portable/DebugLogSink.h"
#include "sync/SyncServerDelegate.h"
#include "sync/TWServer/ListenerThreads.h"
#include "sync/TcpSyncChannel.h"
#include "sync/WifiSyncTexts.h"

#include <algorithm>
#include <atomic>
#include <string>

TWServer::TWServer(const SyncSettings& settings)
    : m_settings(settings)
{
}

TWServer::~TWServer()
{
    stopListeners();
    std::lock_guard lock(m_channelMutex);
    m_channel.reset();
}

namespace {

std::atomic<TWServer*> gInstalledWifiServer{nullptr};

} // namespace

TWServer& TWServer::sharedServer()
{
    if (TWServer* installed = gInstalledWifiServer.load())
        return *installed;
    static TWServer server;
    return server;
}

TWServer* TWServer::installShared(TWServer* server)
{
    return gInstalledWifiServer.exchange(server);
}

void TWServer::setDelegate(SyncServerDelegate* delegate)
{
    m_delegate = delegate;
}

SyncServerDelegate* TWServer::delegate() const
{
    return m_delegate;
}

void TWServer::setHandheldCloseRequest(std::function<void()> request)
{
    std::lock_guard lock(m_channelMutex);
    m_handheldCloseRequest = std::move(request);
}

TWServer::SessionEnd TWServer::runIPhoneSession(qintptr descriptor)
{
    return runSession(kIPhone, std::make_unique<TcpSyncChannel>(descriptor));
}

TWServer::SessionEnd TWServer::runAndroidSession(qintptr descriptor)
{
    return runSession(kAndroid, std::make_unique<TcpSyncChannel>(descriptor));
}

TWServer::SessionEnd TWServer::runSession(PeerKind kind, std::unique_ptr<SyncChannel> channel)
{
    std::lock_guard slot(m_sessionSlot);
    {
        std::lock_guard lock(m_channelMutex);
        // The connection an earlier session left open is not served again.
        if (m_channel)
            m_channel->close();
        m_channel = std::move(channel);
        m_sessionThread = std::this_thread::get_id();
    }
    SessionEnd end = SessionEnd::Broken;
    if (SyncServerDelegate* d = delegate()) {
        // Set first: the delegate names the kind of device in what it asks.
        m_currentSyncDevice = kind;
        onMainAndWait([d] { d->connectionReceived(); });
        // The bound on the session's time starts once the person has been asked, never while they decide.
        m_peerLimits.begin(m_settings);
        try {
            end = runSessionSteps();
        } catch (const SessionBroken& broken) {
            closeConnection();
            if (!broken.reported)
                d->connectionClosed();
        }
        m_peerLimits.end();
    } else {
        closeConnection();
    }
    std::lock_guard lock(m_channelMutex);
    if (m_channel)
        m_channel->releaseThread();
    m_sessionThread = std::thread::id{};
    return end;
}

TWServer::SessionEnd TWServer::runSessionSteps()
{
    if (m_currentSyncDevice == kIPhone)
        sendDesktopAppVersion();
    else
        sendApplicationVersion();
    if (!requestDatabase())
        return SessionEnd::Cancelled;
    doSynchronization();
    return SessionEnd::Closed;
}

void TWServer::sendDesktopAppVersion()
{
    sendData(WifiSyncTexts::kReceiveDesktopVersion);
    readText(2);
    sendApplicationVersion();
}

void TWServer::sendApplicationVersion()
{
    sendData(WifiSyncTexts::kDesktopVersion);
    const QByteArray answer = readText(21);
    m_isNewRemoteVersion = false;
    m_isCustomIconSynced = false;
    m_isAttachments = false;
    if (answer == WifiSyncTexts::kOK)
        return;
    if (answer == WifiSyncTexts::kDesktopVersionIsOlder) {
        // The panel goes; the session still asks for the database, which fails when the peer has closed.
        delegate()->connectionClosed();
        return;
    }
    const WifiSyncTexts::PeerCapabilities capabilities =
        WifiSyncTexts::capabilitiesOfVersion(WifiSyncTexts::versionStringToInt(QString::fromLatin1(answer)));
    m_isNewRemoteVersion = capabilities.isNewRemoteVersion;
    m_isCustomIconSynced = capabilities.isCustomIconSynced;
    m_isAttachments = capabilities.isAttachments;
}

bool TWServer::requestDatabase()
{
    sendData(WifiSyncTexts::kSendiPhoneDatabase);
    readText(2);
    sendData(WifiSyncTexts::kOK);
    SyncServerDelegate* d = delegate();
    const QString folder = d->getPathToStoreiPhoneDocs();
    d->cleanUpiPhonesDBDirectory();
    return receiveFileList(folder, m_settings.maxReceivedDatabaseBytes);
}

void TWServer::doSynchronization()
{
    SyncServerDelegate* d = delegate();
    int mode = d->syncMode();
    if (mode < 0 || mode > 2) {
        // Only a hand-edited preference gets here; the merge is the mode that overwrites nothing.
        WriteDebugLog("Wi-Fi sync: unknown sync mode " + std::to_string(mode) + ", merging both ways");
        mode = 2;
    }
    static const char* const modeTexts[] = {WifiSyncTexts::kSyncModeDesktopOverides,
        WifiSyncTexts::kSyncModeIphoneOverides, WifiSyncTexts::kSyncModeSynchronization};
    sendData(modeTexts[mode]);
    const QByteArray answer = readText(2);
    m_cancelCurrentTransfer = false;
    d->setMIsAndroidSync(isAndroidSync());
    d->setMIsBlackBerrySync(false);
    if (answer == WifiSyncTexts::kOK) {
        if (mode == 0)
            performDesktopOveridesiPhone();
        else if (mode == 1)
            performiPhoneOveridesDesktop();
        else
            performSynchronization();
    }
    sendData(WifiSyncTexts::kEndConnection);
    readText(2);
}

QString TWServer::peerAddress() const
{
    std::lock_guard lock(m_channelMutex);
    return m_channel ? m_channel->peerAddress() : QString();
}

void TWServer::closeConnection()
{
    std::lock_guard lock(m_channelMutex);
    if (!m_channel)
        return;
    const std::thread::id sessionThread = m_sessionThread;
    if (sessionThread != std::thread::id{} && sessionThread != std::this_thread::get_id()) {
        // The session thread owns the connection while it runs: its wait is cut short and it closes it.
        m_channel->interrupt();
        return;
    }
    m_channel->close();
    m_channel.reset();
}

void TWServer::senCloseCommand(std::chrono::steady_clock::time_point deadline)
{
    const auto left = [deadline] {
        return std::max(std::chrono::milliseconds(0),
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    };
    std::lock_guard lock(m_channelMutex);
    if (!m_channel)
        return;
    QByteArray answer;
    if (m_channel->send(WifiSyncTexts::kEndConnection, left()) == SyncChannel::Result::Done)
        m_channel->receive(2, left(), answer);
}

void TWServer::stopServer()
{
    // One exit time-out for the whole exchange, whatever the peer does.
    const auto deadline = std::chrono::steady_clock::now() + m_settings.exitExchangeTimeout;
    {
        std::lock_guard lock(m_channelMutex);
        if (m_channel && m_sessionThread.load() != std::thread::id{})
            m_channel->interrupt();
    }
    std::unique_lock slot(m_sessionSlot, std::defer_lock);
    if (slot.try_lock_until(deadline)) {
        senCloseCommand(deadline);
        closeConnection();
    }
    requestHandheldClose();
}

void TWServer::requestHandheldClose()
{
    std::function<void()> handheldClose;
    {
        std::lock_guard lock(m_channelMutex);
        handheldClose = m_handheldCloseRequest;
    }
    if (handheldClose)
        handheldClose();
}
