#pragma once

#include "sync/PeerSessionLimits.h"
#include "sync/SyncChannel.h"
#include "sync/SyncSettings.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class DiscoveryThread;
class SyncServerDelegate;
class TcpListenerThread;
class TWServer;

// The sync server of the legacy handheld editions (BlackBerry and Windows Phone): their discovery answers, one TCP
// server per kind, and the handheld sync over an accepted connection: the version exchange, the device's database
// file, the merge through the delegate (SyncServerDelegate), the merged file back and the attachment exchange.
// Sizes travel as decimal texts (the desktop's in a 10-byte zero-filled field), attachment names in a 260-byte
// zero-filled field, commands and answers as bare texts. A session runs on the thread of the server that accepted
// it, one at a time across this server and the Wi-Fi server (TWServer); every send and receive is bounded by the
// settings' step time-out, until the merge also by what is left of the sync's bound (PeerSessionLimits), and a failed
// one ends the sync (the connection closed, the delegate told). The device's database goes unless the sync finishes.
//
// Members by concern: TSNBlackBerryServer/Session.cpp (a sync from opening to end, the modes, result texts),
// Framing.cpp (the file framings both ways, the attachment exchange, one send or receive), Listeners.cpp (the
// discovery responders and the TCP servers, their starts and stops).
class TSNBlackBerryServer {
public:
    enum class SyncEnd {
        Finished, // the sync ran to its end; the connection is closed
        Broken, // a send or receive failed, or a step ended the sync; the connection is closed
    };

    explicit TSNBlackBerryServer(const SyncSettings& settings = SyncSettings{});
    ~TSNBlackBerryServer();
    TSNBlackBerryServer(const TSNBlackBerryServer&) = delete;
    TSNBlackBerryServer& operator=(const TSNBlackBerryServer&) = delete;

    // The installed server, or the one on the protocol's ports; installShared as TWServer's.
    static TSNBlackBerryServer& sharedServer();
    static TSNBlackBerryServer* installShared(TSNBlackBerryServer* server);

    void setDelegate(SyncServerDelegate* delegate);
    SyncServerDelegate* delegate() const;
    // The Wi-Fi server whose device kind, session slot and listeners this server shares (not owned); none: its
    // shared server. Installs this server's close and listener stop in it.
    void setWifiServer(TWServer* server);
    // Where the discovery answers' names come from: the default user's name, which the BlackBerry answer carries
    // without its stand-alone prefix (none: the facade's), and the host name (none: the machine's).
    void setDiscoveryNames(std::function<QString()> userName, std::function<QString()> hostName);
    // The file the device's database is received into and sent back from (none: the handheld database's path).
    void setDatabasePath(const QString& path);
    QString databasePath() const;

    // The eight-digit text sent to the device for a merge result; empty for a code the device has no text for.
    static QByteArray stringForErrorCode(int resultCode);
    // Sends the text on the handheld connection (an empty text: nothing).
    void sendProcessSuccess(const QByteArray& text);
    // Sends the text, then the delegate's `SyncFailed` runs on the main thread, not waited for.
    void sendProcessFailure(const QByteArray& text);

    // What the merge engine sets before the attachment exchange: record unique ids to send and to fetch, and the
    // folder they are sent from and received into (made with its parents when missing).
    void setRequiredAttachmentInSrc(const QVariantList& ids);
    void setRequiredAttachmentInDest(const QVariantList& ids);
    void setSourcePath(const QString& folder);
    QString sourcePath() const;

    // Serves one accepted connection of a BlackBerry (2) or Windows Phone (3) on the calling thread and answers
    // when the sync is over; the delegate is told `connectionReceived` on the main thread (waited for) first.
    SyncEnd runSession(int kind, std::unique_ptr<SyncChannel> channel);
    bool isSessionRunning() const { return m_sessionThread.load() != std::thread::id{}; }

    // Closes the handheld connection (on another thread while a sync runs: its wait is cut short and the sync
    // closes it), the BlackBerry TCP server, the BlackBerry discovery and the Windows Phone TCP server. The server
    // whose sync failed serves on, and so does the BlackBerry discovery after a BlackBerry's failed sync.
    void closeConnection();
    // The address of the connected peer as text; empty without a connection.
    QString peerAddress() const;

    // Listeners.cpp. Each start is a no-op while what it starts runs, and reopens what a stop or a failed sync
    // closed. A connection arriving while a sync of another kind runs (Wi-Fi included) is closed at once; one of
    // the serving kind waits in its server's backlog and becomes the next sync.
    void createServerSocket(); // BlackBerry discovery
    void startTCPServer(); // BlackBerry TCP server
    void createWindowsServerSocketForDiscovery(); // Windows Phone discovery on its multicast group
    void startWindowsServer(); // Windows Phone TCP server
    void stopBBListener(); // BlackBerry discovery
    void stopWindowsListener(); // Windows Phone TCP server
    // Application exit: everything stops (a running sync is cut short first).
    void stopListeners();

    struct ListenerPorts {
        quint16 blackBerryDiscovery = 0; // 0: not running
        quint16 blackBerry = 0;
        quint16 windowsDiscovery = 0;
        quint16 windows = 0;
    };
    ListenerPorts listenerPorts() const;

private:
    // A step of the sync failed; caught where the sync started.
    struct SyncBroken { };

    // Session.cpp
    void requestDatabase();
    void sendApplicationVersion();
    void doSynchronization();
    void performDesktopOveridesiPhone();
    void performSynchronization();
    void performiPhoneOveridesDesktop();
    int mergeWithPeer();
    bool reportMergeResult(int resultCode);
    void finishSync();
    void closeSessionChannel();

    // Framing.cpp
    std::chrono::milliseconds stepWait() const;
    void sendData(const QByteArray& text);
    QByteArray readAnswer(qsizetype maxBytes);
    QByteArray readPieceInFull(qsizetype bytes);
    void receiveFileToPath(const QString& path, qint64 maxBytes);
    void sendFileAtPath(const QString& path);
    void sendFileInPieces(const QString& path, bool ackEachPiece);
    void sendToBlackBerryAtPath(const QString& path);
    void sendToWindowsAtPath(const QString& path);
    void sendReceiveAttachments();

    // Listeners.cpp
    void serveConnection(int kind, qintptr descriptor);
    TWServer& wifiServer() const;
    void closeiPhone_Android_BB_Listener();
    void closeiPhone_Android_Windows_Listener();
    QByteArray blackBerryDiscoveryReply(const QByteArray& request, quint16& replyPort) const;
    QByteArray windowsDiscoveryReply(const QByteArray& request, quint16& replyPort) const;
    void stopBlackBerryServer();

    const SyncSettings m_settings;
    std::atomic<SyncServerDelegate*> m_delegate{nullptr};
    std::atomic<TWServer*> m_wifiServer{nullptr};

    // The handheld connection: replaced and closed under the mutex; the session thread uses it unlocked.
    std::timed_mutex m_sessionSlot;
    mutable std::mutex m_channelMutex;
    std::unique_ptr<SyncChannel> m_channel;
    std::atomic<std::thread::id> m_sessionThread{};
    std::atomic<int> m_sessionKind{-1};
    // The running sync's bounds before the merge and the files it received; the session thread's alone.
    PeerSessionLimits m_peerLimits;

    // The names, the paths and the attachment lists.
    mutable std::mutex m_fieldsMutex;
    std::function<QString()> m_userName;
    std::function<QString()> m_hostName;
    QString m_databasePath;
    QString m_sourcePath;
    QVariantList m_requiredAttachmentInSrc;
    QVariantList m_requiredAttachmentInDest;

    // The listener threads; never held while a thread is stopped.
    mutable std::mutex m_listenerMutex;
    std::unique_ptr<DiscoveryThread> m_blackBerryDiscovery;
    std::unique_ptr<TcpListenerThread> m_blackBerryServer;
    std::unique_ptr<DiscoveryThread> m_windowsDiscovery;
    std::unique_ptr<TcpListenerThread> m_windowsServer;
    ListenerPorts m_ports;
    std::atomic<bool> m_listenersStopping{false};
};
