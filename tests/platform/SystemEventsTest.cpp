#include "platform/SystemEvents.h"

#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

// The part of logind the application talks to: Inhibit hands out one end of a pipe.
class StandInLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    int inhibitCalls = 0;
    QString lastWhat;
    QString lastMode;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString&, const QString&, const QString& mode)
    {
        ++inhibitCalls;
        lastWhat = what;
        lastMode = mode;
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        QDBusUnixFileDescriptor handed(ends[1]);
        ::close(ends[0]);
        ::close(ends[1]);
        return handed;
    }
};

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void emitSignal(QDBusConnection& bus, const QString& name, bool value)
{
    QDBusMessage message = QDBusMessage::createSignal(kPath, kInterface, name);
    message << value;
    bus.send(message);
}

TEST(SystemEventsTest, LogindSignalsBecomePowerSleepAndWake)
{
    PrivateSessionBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection logindBus = bus.connect(QStringLiteral("logind"));
    ASSERT_TRUE(logindBus.registerService(QStringLiteral("org.freedesktop.login1")));
    StandInLogind logind;
    ASSERT_TRUE(logindBus.registerObject(kPath, &logind, QDBusConnection::ExportAllSlots));

    LogindSystemEvents events(bus.connect(QStringLiteral("application")), false);
    QSignalSpy powerOff(&events, &SystemEvents::willPowerOff);
    QSignalSpy sleep(&events, &SystemEvents::willSleep);
    QSignalSpy wake(&events, &SystemEvents::didWake);
    ASSERT_TRUE(waitFor([&] { return events.holdsShutdownDelay(); }));
    EXPECT_EQ(logind.inhibitCalls, 1);
    EXPECT_EQ(logind.lastWhat, QStringLiteral("shutdown"));
    EXPECT_EQ(logind.lastMode, QStringLiteral("delay"));

    emitSignal(logindBus, QStringLiteral("PrepareForSleep"), true);
    ASSERT_TRUE(waitFor([&] { return sleep.size() == 1; }));
    emitSignal(logindBus, QStringLiteral("PrepareForSleep"), false);
    ASSERT_TRUE(waitFor([&] { return wake.size() == 1; }));
    // The end of a cancelled shutdown is no power-off.
    emitSignal(logindBus, QStringLiteral("PrepareForShutdown"), false);
    emitSignal(logindBus, QStringLiteral("PrepareForShutdown"), true);
    ASSERT_TRUE(waitFor([&] { return powerOff.size() >= 1; }));
    EXPECT_EQ(powerOff.size(), 1);

    events.releaseShutdownDelay();
    EXPECT_FALSE(events.holdsShutdownDelay());
}

TEST(SystemEventsTest, WithoutABusOnlyTheTerminationSignalIsReported)
{
    LogindSystemEvents events(QDBusConnection(QStringLiteral("no bus")), true);
    QSignalSpy powerOff(&events, &SystemEvents::willPowerOff);
    EXPECT_FALSE(events.holdsShutdownDelay());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return powerOff.size() == 1; }));
    events.releaseShutdownDelay();
}

} // namespace

#include "SystemEventsTest.moc"
