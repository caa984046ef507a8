#include "sync/TSNBlackBerryServer.h"

#include "platform/MainThread.h"
#include "portable/DebugLogSink.h"
#include "sync/SyncServerDelegate.h"
#include "sync/TSNBBDataBase.h"
#include "sync/TWServer.h"

#include <QDir>

#include <string>

namespace {

std::atomic<TSNBlackBerryServer*> gInstalledHandheldServer{nullptr};

constexpr char kHandheldDesktopVersion[] = "Tessarinv6.2db9";
constexpr char kHandheldSendDatabase[] = "sendDatabase";
constexpr char kHandheldDesktopVersionIsOlder[] = "DesktopVersionIsOlder";
constexpr qsizetype kHandheldVersionAnswerBytes = 21;

bool handheldResultIsSuccess(int resultCode)
{
    return resultCode == 0 || resultCode == 10;
}

} // namespace

TSNBlackBerryServer::TSNBlackBerryServer(const SyncSettings& settings)
    : m_settings(settings)
{
}

TSNBlackBerryServer::~TSNBlackBerryServer()
{
    stopListeners();
    if (TWServer* wifi = m_wifiServer.load()) {
        wifi->setHandheldCloseRequest({});
        wifi->setHandheldListenerStop({});
    }
    std::lock_guard lock(m_channelMutex);
    m_channel.reset();
}

TSNBlackBerryServer& TSNBlackBerryServer::sharedServer()
{
    if (TSNBlackBerryServer* installed = gInstalledHandheldServer.load())
        return *installed;
    // The Wi-Fi server is made first, so it is destroyed after this one, which withdraws its hooks from it.
    TWServer::sharedServer();
    static TSNBlackBerryServer server;
    return server;
}

TSNBlackBerryServer* TSNBlackBerryServer::installShared(TSNBlackBerryServer* server)
{
    return gInstalledHandheldServer.exchange(server);
}

void TSNBlackBerryServer::setDelegate(SyncServerDelegate* delegate)
{
    m_delegate = delegate;
}

SyncServerDelegate* TSNBlackBerryServer::delegate() const
{
    return m_delegate;
}

void TSNBlackBerryServer::setWifiServer(TWServer* server)
{
    if (TWServer* previous = m_wifiServer.exchange(server); previous && previous != server) {
        previous->setHandheldCloseRequest({});
        previous->setHandheldListenerStop({});
    }
    TWServer& wifi = wifiServer();
    wifi.setHandheldCloseRequest([this] { closeConnection(); });
    wifi.setHandheldListenerStop([this] {
        stopBBListener();
        stopWindowsListener();
    });
}

void TSNBlackBerryServer::setDiscoveryNames(std::function<QString()> userName, std::function<QString()> hostName)
{
    std::lock_guard lock(m_fieldsMutex);
    m_userName = std::move(userName);
    m_hostName = std::move(hostName);
}

void TSNBlackBerryServer::setDatabasePath(const QString& path)
{
    std::lock_guard lock(m_fieldsMutex);
    m_databasePath = path;
}

QString TSNBlackBerryServer::databasePath() const
{
    {
        std::lock_guard lock(m_fieldsMutex);
        if (!m_databasePath.isEmpty())
            return m_databasePath;
    }
    return TSNBBDataBase::databasePath();
}

QByteArray TSNBlackBerryServer::stringForErrorCode(int resultCode)
{
    switch (resultCode) {
    case 0:
        return "00000000";
    case 8:
        return "00000007";
    case 9:
        return "00000001";
    case 10:
        return "00000004";
    default:
        return {};
    }
}

void TSNBlackBerryServer::sendProcessSuccess(const QByteArray& text)
{
    if (!text.isEmpty())
        sendData(text);
}

void TSNBlackBerryServer::sendProcessFailure(const QByteArray& text)
{
    if (SyncServerDelegate* d = delegate())
        onMain([d] { d->SyncFailed(); });
    if (!text.isEmpty())
        sendData(text);
}

void TSNBlackBerryServer::setRequiredAttachmentInSrc(const QVariantList& ids)
{
    std::lock_guard lock(m_fieldsMutex);
    m_requiredAttachmentInSrc = ids;
}

void TSNBlackBerryServer::setRequiredAttachmentInDest(const QVariantList& ids)
{
    std::lock_guard lock(m_fieldsMutex);
    m_requiredAttachmentInDest = ids;
}

void TSNBlackBerryServer::setSourcePath(const QString& folder)
{
    QDir().mkpath(folder);
    std::lock_guard lock(m_fieldsMutex);
    m_sourcePath = folder;
}

QString TSNBlackBerryServer::sourcePath() const
{
    std::lock_guard lock(m_fieldsMutex);
    return m_sourcePath;
}

TSNBlackBerryServer::SyncEnd TSNBlackBerryServer::runSession(int kind, std::unique_ptr<SyncChannel> channel)
{
    std::lock_guard slot(m_sessionSlot);
    {
        std::lock_guard lock(m_channelMutex);
        if (m_channel)
            m_channel->close();
        m_channel = std::move(channel);
        m_sessionThread = std::this_thread::get_id();
        m_sessionKind = kind;
    }
    SyncEnd end = SyncEnd::Broken;
    SyncServerDelegate* d = delegate();
    if (!d) {
        // Nobody to sync with: the connection goes, the listeners stay.
        closeSessionChannel();
        m_sessionKind = -1;
        m_sessionThread = std::thread::id{};
        return end;
    }
    wifiServer().setCurrentSyncingDevice(kind);
    onMainAndWait([d] { d->connectionReceived(); });
    // The bound on the sync's time starts once the person has been asked, never while they decide.
    m_peerLimits.begin(m_settings);
    try {
        requestDatabase();
        doSynchronization();
        end = SyncEnd::Finished;
    } catch (const SyncBroken&) {
        if (kind == TWServer::kWindowsPhone)
            d->setForSyncCanelled();
    }
    m_peerLimits.end();
    // A finished sync's connection is closed too: the device ends its side after the last answer.
    closeSessionChannel();
    if (end == SyncEnd::Broken) {
        closeConnection();
        d->connectionClosed();
    }
    m_sessionKind = -1;
    m_sessionThread = std::thread::id{};
    return end;
}

void TSNBlackBerryServer::closeSessionChannel()
{
    std::lock_guard lock(m_channelMutex);
    if (m_channel)
        m_channel->close();
    m_channel.reset();
}

QString TSNBlackBerryServer::peerAddress() const
{
    std::lock_guard lock(m_channelMutex);
    return m_channel ? m_channel->peerAddress() : QString();
}

void TSNBlackBerryServer::closeConnection()
{
    {
        std::lock_guard lock(m_channelMutex);
        const std::thread::id sessionThread = m_sessionThread;
        if (m_channel && sessionThread != std::thread::id{} && sessionThread != std::this_thread::get_id()) {
            // The sync's thread owns the connection: its wait is cut short and it closes the connection itself.
            m_channel->interrupt();
        } else if (m_channel) {
            m_channel->close();
            m_channel.reset();
        }
    }
    stopBlackBerryServer();
    stopBBListener();
    stopWindowsListener();
}

void TSNBlackBerryServer::requestDatabase()
{
    delegate()->cleanUpiPhonesDBDirectory();
    sendApplicationVersion();
    sendData(kHandheldSendDatabase);
    receiveFileToPath(databasePath(), m_settings.maxReceivedDatabaseBytes);
}

void TSNBlackBerryServer::sendApplicationVersion()
{
    sendData(kHandheldDesktopVersion);
    // Every answer goes on; a device newer than the desktop only takes the panel away.
    if (readAnswer(kHandheldVersionAnswerBytes) == kHandheldDesktopVersionIsOlder)
        delegate()->connectionClosed();
}

void TSNBlackBerryServer::doSynchronization()
{
    SyncServerDelegate* d = delegate();
    // Both handheld kinds are merged as BlackBerry.
    d->setMIsBlackBerrySync(true);
    switch (d->syncMode()) {
    case 0:
        performDesktopOveridesiPhone();
        return;
    case 1:
        performiPhoneOveridesDesktop();
        return;
    case 2:
        performSynchronization();
        return;
    default:
        WriteDebugLog("Handheld sync: unknown sync mode; the sync ends");
        throw SyncBroken{};
    }
}

int TSNBlackBerryServer::mergeWithPeer()
{
    m_peerLimits.mergeBegins();
    return delegate()->doSync();
}

bool TSNBlackBerryServer::reportMergeResult(int resultCode)
{
    const QByteArray text = stringForErrorCode(resultCode);
    if (handheldResultIsSuccess(resultCode)) {
        sendProcessSuccess(text);
        return true;
    }
    sendProcessFailure(text);
    return false;
}

void TSNBlackBerryServer::performDesktopOveridesiPhone()
{
    performSynchronization();
}

void TSNBlackBerryServer::performSynchronization()
{
    if (!reportMergeResult(mergeWithPeer()))
        throw SyncBroken{};
    if (wifiServer().syncingWithDevice() == TWServer::kWindowsPhone)
        sendToWindowsAtPath(databasePath());
    else
        sendToBlackBerryAtPath(databasePath());
    sendReceiveAttachments();
    finishSync();
}

void TSNBlackBerryServer::performiPhoneOveridesDesktop()
{
    SyncServerDelegate* d = delegate();
    if (!d->backupDocument()) {
        sendProcessFailure(stringForErrorCode(7));
        throw SyncBroken{};
    }
    if (!reportMergeResult(mergeWithPeer()))
        throw SyncBroken{};
    // The device's data replaced the desktop's: nothing goes back but the attachments.
    sendReceiveAttachments();
    finishSync();
}

void TSNBlackBerryServer::finishSync()
{
    SyncServerDelegate* d = delegate();
    d->finalizeTheSync();
    m_peerLimits.succeeded();
    onMain([d] { d->SyncHasSuccessfullyCompleted(); });
}
