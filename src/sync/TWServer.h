#pragma once

#include "sync/PeerSessionLimits.h"
#include "sync/SyncChannel.h"
#include "sync/SyncSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class SyncServerDelegate;
class TcpListenerThread;
class DiscoveryThread;

// TWServer: the Wi-Fi sync server (W for Wi-Fi).
//
// The Wi-Fi sync server's session with the iPhone and Android editions: the version exchange, the device
// database's upload, the three mode flows with their file transfers, custom icons and the password hint, and the
// close. A session runs on the thread that hands it an accepted connection, one session at a time; it reports to
// its delegate (SyncServerDelegate). Every send and receive is bounded by the step time-out of its settings, and
// until the merge by what is left of the session's bound (PeerSessionLimits); a failed one ends the session as broken
// (the connection closed, the delegate told `connectionClosed`). What the peer sent before the merge goes unless the
// session succeeds.
//
// Members by concern: TWServer/Session.cpp (a session from start to close, application exit), ModeFlows.cpp (the
// three modes and the database download), IconsAndHint.cpp, FileTransfer.cpp (file lists both ways), Wire.cpp
// (one send or receive, the broken connection), Listeners.cpp (the listeners, discovery and announcement).
class TWServer {
public:
    enum PeerKind : int { kIPhone = 0, kAndroid = 1, kBlackBerry = 2, kWindowsPhone = 3 };
    enum class SessionEnd {
        Closed, // "EndConnection" answered; the connection stays open until closeConnection or exit
        Cancelled, // the peer stopped the upload of its database
        Broken, // a send or receive failed, or the session closed the connection itself
    };

    explicit TWServer(const SyncSettings& settings = SyncSettings{});
    ~TWServer();
    TWServer(const TWServer&) = delete;
    TWServer& operator=(const TWServer&) = delete;

    // The installed server, or the one on the protocol's ports.
    static TWServer& sharedServer();
    // Installs the server (not owned; it must stay alive while installed) and answers the one it replaces. None
    // returns to the one on the protocol's ports.
    static TWServer* installShared(TWServer* server);

    void setDelegate(SyncServerDelegate* delegate);
    SyncServerDelegate* delegate() const;
    const SyncSettings& settings() const { return m_settings; }

    // What the handheld (BlackBerry and Windows Phone) server installs to have its connection closed when a peer
    // of this server went away; it carries the close out on its own thread. None: nothing.
    void setHandheldCloseRequest(std::function<void()> request);

    // Serves one accepted connection on the calling thread (a QThread) and answers when the session is over: the
    // delegate is told `connectionReceived` on the main thread (waited for), then the session runs.
    SessionEnd runIPhoneSession(qintptr descriptor);
    SessionEnd runAndroidSession(qintptr descriptor);
    // The same over any channel.
    SessionEnd runSession(PeerKind kind, std::unique_ptr<SyncChannel> channel);

    // A session has its connection (from before `connectionReceived` until it is over).
    bool isSessionRunning() const { return m_sessionThread.load() != std::thread::id{}; }
    int syncingWithDevice() const { return m_currentSyncDevice; }
    void setCurrentSyncingDevice(int kind) { m_currentSyncDevice = kind; }
    bool isAndroidSync() const { return m_currentSyncDevice == kAndroid; }
    bool isNewRemoteVersion() const { return m_isNewRemoteVersion; }
    bool isCustomIconSynced() const { return m_isCustomIconSynced; }
    bool isAttachment() const { return m_isAttachments; }
    bool isCancelCurrentTransfer() const { return m_cancelCurrentTransfer; }

    // Closes the session's connection. On another thread while a session runs, the session's wait is cut short
    // and the session closes it itself.
    void closeConnection();
    // The address of the connected peer as text; empty without a connection.
    QString peerAddress() const;
    // Application exit: a running session is cut short; a connection left open by the last session gets
    // "EndConnection" and what is left of the exit time-out to answer; then it is closed, and so is the handheld
    // server's connection. Answers within one exit time-out.
    void stopServer();

    // The listeners (Listeners.cpp), on the address and ports of the settings. Each set has a thread of its own
    // on which an accepted connection's session runs; one session at a time across every kind: a connection of
    // another kind during a session is closed at once, one of the same kind waits in its listener's backlog.
    // Starts the iPhone listeners (fixed and announced, the announced one published), the Android listeners and
    // the Android discovery; a set already running is left alone.
    void startListeners();
    // Publishes the announced iPhone listener again; withdraws it.
    void startiPhoneNetService();
    void stopiPhoneNetService();
    // Starts the Android discovery; nothing while it runs.
    void startAndroidListener();
    void stopAndroidListner();
    // What a session of one kind withdraws from the others.
    void closeAndroid_BlackBerry_Windows_Listener();
    void closeiPhone_BlackBerry_Windows_Listener();
    // Application exit: every listener thread ends (after the session it runs).
    void stopListeners();
    // What the handheld server installs to have its listeners stopped when a session of this server starts.
    void setHandheldListenerStop(std::function<void()> stop);

    // One session at a time across this server and the handheld server: claims the slot for a session of the
    // kind; false while another session holds it or the listeners are stopping. The claimant releases it.
    bool claimSessionSlot(PeerKind kind);
    void releaseSessionSlot();

    struct ListenerPorts {
        quint16 iPhoneFixed = 0; // 0: not open
        quint16 iPhoneAnnounced = 0;
        quint16 androidFixed = 0;
        quint16 androidSecond = 0;
        quint16 discovery = 0; // 0: discovery not running
    };
    ListenerPorts listenerPorts() const;

private:
    // A session ends early: a failed send or receive, or a step that closed the connection itself. The failure
    // travels as an exception only inside the session and is caught where the session started.
    struct SessionBroken {
        bool reported = false; // the delegate has been told already (no `connectionClosed` follows)
        bool localFault = false; // a file of this side failed, not the connection
    };

    // Wire.cpp
    std::chrono::milliseconds stepWait() const;
    void sendData(const QByteArray& text);
    QByteArray readText(qsizetype maxBytes);
    QByteArray readChunkInFull(qsizetype bytes);
    void peerWentAway();
    void onMainDelegate(void (SyncServerDelegate::*report)());

    // Session.cpp
    SessionEnd runSessionSteps();
    void sendDesktopAppVersion();
    void sendApplicationVersion();
    bool requestDatabase();
    void doSynchronization();
    void senCloseCommand(std::chrono::steady_clock::time_point deadline);
    void requestHandheldClose();

    // ModeFlows.cpp
    void performDesktopOveridesiPhone();
    void performiPhoneOveridesDesktop();
    void performSynchronization();
    int mergeWithPeer();
    void reportSuccess();
    void sendFailureReport(int resultCode, bool twoWayForm);
    void sendProcessSuccess();
    void sendProcessFailure();
    bool receiveNewAndModifiedAttachments(const QString& folder);
    void sendFilesToiPhone();
    void sendAttachmentsToAndroid();

    // IconsAndHint.cpp
    void performIconSync(int mode);
    void performHintSync();
    [[noreturn]] void endWithIconFailure();

    // FileTransfer.cpp
    bool receiveFileList(const QString& folder, qint64 maxFileBytes);
    bool recieveiPhoneFilesToPath(const QString& folder);
    void receiveFileToPath(const QString& folder, qint64 maxFileBytes);
    void sendFiles(const QStringList& paths);
    void sendOneFile(const QString& path);
    bool peerCancelled(const QByteArray& answer);

    const SyncSettings m_settings;
    std::atomic<SyncServerDelegate*> m_delegate{nullptr};

    // One session at a time.
    std::timed_mutex m_sessionSlot;
    // Guards the channel's replacement and closing against other threads; the session thread uses it unlocked.
    mutable std::mutex m_channelMutex;
    std::unique_ptr<SyncChannel> m_channel;
    std::atomic<std::thread::id> m_sessionThread{};
    std::function<void()> m_handheldCloseRequest;
    // The running session's bounds before the merge and the files it received; the session thread's alone.
    PeerSessionLimits m_peerLimits;

    // Listeners.cpp
    void serveConnection(PeerKind kind, qintptr descriptor);
    void reportPublication(int outcome, int errorCode);
    void stopHandheldListeners();

    mutable std::mutex m_listenerMutex; // the threads and ports below; never held while a thread is stopped
    std::unique_ptr<TcpListenerThread> m_iPhoneListeners;
    std::unique_ptr<TcpListenerThread> m_androidListeners;
    std::unique_ptr<DiscoveryThread> m_discovery;
    ListenerPorts m_ports;
    std::function<void()> m_handheldListenerStop;
    std::atomic<int> m_servingKind{-1}; // the kind whose session runs, -1 none
    std::atomic<bool> m_listenersStopping{false};
    // The last announcement's outcome (ServicePublisher::Outcome), -1 before the first.
    std::atomic<int> m_publicationOutcome{-1};

    std::atomic<int> m_currentSyncDevice{kIPhone};
    std::atomic<bool> m_isNewRemoteVersion{false};
    std::atomic<bool> m_isCustomIconSynced{false};
    std::atomic<bool> m_isAttachments{false};
    std::atomic<bool> m_cancelCurrentTransfer{false};
};
