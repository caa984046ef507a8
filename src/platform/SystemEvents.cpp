#include "platform/SystemEvents.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");

std::atomic<SystemEvents*> gSharedEventsForTesting{nullptr};

// The termination signal is turned into a byte on a socket pair, read on the main thread.
int gTermPipe[2] = {-1, -1};

extern "C" void onTermSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gTermPipe[0], &byte, 1);
}

} // namespace

SystemEvents& SystemEvents::shared()
{
    if (SystemEvents* events = gSharedEventsForTesting.load())
        return *events;
    // Never destroyed: the inhibitor is given back by the system when the process ends.
    static SystemEvents* const events = new LogindSystemEvents();
    return *events;
}

void SystemEvents::setSharedForTesting(SystemEvents* events)
{
    gSharedEventsForTesting.store(events);
}

LogindSystemEvents::LogindSystemEvents(const QDBusConnection& bus, bool watchTerm)
    : m_bus(bus)
{
    if (watchTerm)
        watchTermSignal();
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kLogindService, kLogindPath, kLogindManager, QStringLiteral("PrepareForShutdown"), this,
        SLOT(onPrepareForShutdown(bool)));
    m_bus.connect(kLogindService, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));
    takeShutdownDelay();
}

LogindSystemEvents::~LogindSystemEvents()
{
    if (m_watchingTerm) {
        std::signal(SIGTERM, SIG_DFL);
        ::close(gTermPipe[0]);
        ::close(gTermPipe[1]);
        gTermPipe[0] = gTermPipe[1] = -1;
    }
}

void LogindSystemEvents::takeShutdownDelay()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("shutdown") << QStringLiteral("Tessarin Dadi") << QStringLiteral("Saving the open database")
         << QStringLiteral("delay");
    // Asked without waiting: start-up does not stall on a slow bus.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
        if (!reply.isError() && !m_released)
            m_inhibitor = reply.value();
        finished->deleteLater();
    });
}

void LogindSystemEvents::releaseShutdownDelay()
{
    // Closing our copy of the descriptor ends the delay; one that arrives later is not kept.
    m_released = true;
    m_inhibitor = QDBusUnixFileDescriptor();
}

void LogindSystemEvents::onPrepareForShutdown(bool starting)
{
    if (starting)
        Q_EMIT willPowerOff();
}

void LogindSystemEvents::onPrepareForSleep(bool starting)
{
    if (starting)
        Q_EMIT willSleep();
    else
        Q_EMIT didWake();
}

void LogindSystemEvents::watchTermSignal()
{
    // One watcher per process: the signal handler is process-wide.
    if (gTermPipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gTermPipe) != 0)
        return;
    m_watchingTerm = true;
    m_termNotifier = new QSocketNotifier(gTermPipe[1], QSocketNotifier::Read, this);
    connect(m_termNotifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(gTermPipe[1], &byte, 1);
        Q_EMIT willPowerOff();
    });
    struct sigaction action = {};
    action.sa_handler = onTermSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}
