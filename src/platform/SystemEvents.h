#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

class QSocketNotifier;

// The system's power events as the application sees them: the machine is about to power off, to sleep, or has
// woken. The application ends itself cleanly on power-off; sleep and wake are only reported.
class SystemEvents : public QObject {
    Q_OBJECT

public:
    // The shared source on the system bus, made on first use, unless a test installed another.
    static SystemEvents& shared();
    // Tests: makes shared() answer this source until called again with none. Not owned.
    static void setSharedForTesting(SystemEvents* events);

    // Tells the system that the application has finished what it had to do before powering off.
    virtual void releaseShutdownDelay() { }

Q_SIGNALS:
    void willPowerOff();
    void willSleep();
    void didWake();

protected:
    using QObject::QObject;
};

// The events from logind on the system bus: PrepareForShutdown(true) is power-off, PrepareForSleep(true) sleep and
// PrepareForSleep(false) wake. A "delay" inhibitor is held while the application runs, so that the saves of the
// quit can finish before the machine goes down; it is released once they have. A termination signal (SIGTERM)
// counts as power-off as well. Without a system bus only the termination signal is reported.
class LogindSystemEvents : public SystemEvents {
    Q_OBJECT

public:
    explicit LogindSystemEvents(const QDBusConnection& bus = QDBusConnection::systemBus(), bool watchTermSignal = true);
    ~LogindSystemEvents() override;

    void releaseShutdownDelay() override;
    bool holdsShutdownDelay() const { return m_inhibitor.isValid(); }

private Q_SLOTS:
    void onPrepareForShutdown(bool starting);
    void onPrepareForSleep(bool starting);

private:
    void takeShutdownDelay();
    void watchTermSignal();

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_inhibitor;
    QSocketNotifier* m_termNotifier = nullptr;
    bool m_watchingTerm = false;
    bool m_released = false;
};
