#include "platform/DistributedNotifier.h"

#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(DistributedNotifier, ANameReachesAListenerOnTheBus)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon could not be started";
    DistributedNotifier listener(bus.connect("listener"));
    ASSERT_TRUE(listener.listen());
    QStringList received;
    QObject::connect(&listener, &DistributedNotifier::received, [&](const QString& name) { received << name; });

    DistributedNotifier poster(bus.connect("poster"));
    EXPECT_TRUE(poster.post("TSRNDBModified"));
    EXPECT_TRUE(poster.post("DefaultUserChanged"));
    QElapsedTimer waited;
    waited.start();
    while (received.size() < 2 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(received, (QStringList{"TSRNDBModified", "DefaultUserChanged"}));
}

TEST(DistributedNotifier, WithoutABusPostingDoesNothing)
{
    DistributedNotifier notifier(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus")));
    EXPECT_FALSE(notifier.post("DefaultUserChanged"));
    EXPECT_FALSE(notifier.listen());
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

} // namespace
