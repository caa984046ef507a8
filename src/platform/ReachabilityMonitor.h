#pragma once

#include <QObject>

#include <atomic>

// Whether the internet can be reached, and a signal when that may have changed. The shared monitor watches the
// system's network state (QNetworkInformation); tests install a fake. When the system cannot tell (no backend, or
// it answers "unknown"), the internet counts as reachable, so that nothing is held back for lack of knowledge.
class ReachabilityMonitor : public QObject {
    Q_OBJECT

public:
    enum class Status { NotReachable, Reachable };

    // The shared monitor on the system's network state, made on first use and never destroyed, unless a test
    // installed another.
    static ReachabilityMonitor& shared();
    // Tests: makes shared() answer this monitor until called again with none. Not owned.
    static void setSharedForTesting(ReachabilityMonitor* monitor);

    // Turns change notifications on; false when they were on already.
    virtual bool startNotifier() = 0;
    virtual void stopNotifier() = 0;
    virtual bool isNotifying() const = 0;
    virtual Status currentReachabilityStatus() const = 0;

Q_SIGNALS:
    // The reachability may have changed; ask currentReachabilityStatus for the new state.
    void reachabilityChanged();

protected:
    using QObject::QObject;
};

// The monitor on QNetworkInformation. Its backend is loaded when notifications are first turned on, in the
// application's main thread; `backend` names one (tests), empty means the system's default.
class NetworkInformationReachability : public ReachabilityMonitor {
    Q_OBJECT

public:
    explicit NetworkInformationReachability(const QString& backend = QString());

    bool startNotifier() override;
    void stopNotifier() override;
    bool isNotifying() const override;
    Status currentReachabilityStatus() const override;

private:
    void loadBackend();

    const QString m_backend;
    // Asked from any thread: the facade turns notifications on from whichever thread first needs it.
    std::atomic<bool> m_notifying{false};
    std::atomic<bool> m_loadRequested{false};
    QMetaObject::Connection m_connection;
};

// How the system's answer reads: only "disconnected" and "local network only" keep the internet out of reach.
// The value is a QNetworkInformation::Reachability.
ReachabilityMonitor::Status reachabilityStatusFrom(int networkReachability);
