#include "platform/ReachabilityMonitor.h"

#include <QNetworkInformation>

#include <gtest/gtest.h>

namespace {

using Reachability = QNetworkInformation::Reachability;
using Status = ReachabilityMonitor::Status;

TEST(ReachabilityMonitorTest, OnlyDisconnectedAndLocalOnlyKeepTheInternetOutOfReach)
{
    EXPECT_EQ(reachabilityStatusFrom(int(Reachability::Disconnected)), Status::NotReachable);
    EXPECT_EQ(reachabilityStatusFrom(int(Reachability::Local)), Status::NotReachable);
    EXPECT_EQ(reachabilityStatusFrom(int(Reachability::Unknown)), Status::Reachable);
    EXPECT_EQ(reachabilityStatusFrom(int(Reachability::Site)), Status::Reachable);
    EXPECT_EQ(reachabilityStatusFrom(int(Reachability::Online)), Status::Reachable);
}

TEST(ReachabilityMonitorTest, WithoutABackendTheInternetCountsAsReachable)
{
    NetworkInformationReachability monitor(QStringLiteral("no such backend"));
    EXPECT_FALSE(monitor.isNotifying());
    EXPECT_TRUE(monitor.startNotifier());
    EXPECT_FALSE(monitor.startNotifier());
    EXPECT_TRUE(monitor.isNotifying());
    if (!QNetworkInformation::instance()) {
        EXPECT_EQ(monitor.currentReachabilityStatus(), Status::Reachable);
    }
    monitor.stopNotifier();
    EXPECT_FALSE(monitor.isNotifying());
}

TEST(ReachabilityMonitorTest, TestsCanInstallTheirOwnSharedMonitor)
{
    NetworkInformationReachability monitor(QStringLiteral("no such backend"));
    ReachabilityMonitor::setSharedForTesting(&monitor);
    EXPECT_EQ(&ReachabilityMonitor::shared(), &monitor);
    ReachabilityMonitor::setSharedForTesting(nullptr);
    EXPECT_NE(&ReachabilityMonitor::shared(), &monitor);
}

} // namespace
