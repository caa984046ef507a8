// The journey tests' own main(): run by ctest it runs the tests; started again by a test with TD_JOURNEY set, it is
// the application itself (runApplication(), exactly as the executable), driven through the named journey; started
// with TD_JOURNEY_PLAIN_LAUNCH set, it is a plain launch with its arguments.
#include "Journeys.h"

#include "app/ApplicationRun.h"
#include "support/LoopbackSyncSettings.h"
#include "sync/TSNBlackBerryServer.h"
#include "sync/TWServer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The application started here listens for devices on loopback at ports the system chooses: never on every
// interface, and never on the protocol's ports, which the sync tests' fixed-port run and the real executable's
// journeys hold.
class LoopbackSyncServers {
public:
    LoopbackSyncServers()
        : m_wifi(loopbackSyncSettings())
        , m_handheld(loopbackSyncSettings())
    {
        TWServer::installShared(&m_wifi);
        TSNBlackBerryServer::installShared(&m_handheld);
    }
    ~LoopbackSyncServers()
    {
        TSNBlackBerryServer::installShared(nullptr);
        TWServer::installShared(nullptr);
    }
    LoopbackSyncServers(const LoopbackSyncServers&) = delete;
    LoopbackSyncServers& operator=(const LoopbackSyncServers&) = delete;

private:
    TWServer m_wifi; // made first, so destroyed after the handheld server that withdraws its hooks from it
    TSNBlackBerryServer m_handheld;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A launch as a person's second start would be: the arguments as given, no driver.
    if (std::getenv("TD_JOURNEY_PLAIN_LAUNCH")) {
        const LoopbackSyncServers servers;
        return runApplication(argc, argv);
    }
    if (const char* name = std::getenv("TD_JOURNEY")) {
        std::vector<Journey::Step> steps = journeyNamed(name);
        if (steps.empty()) {
            std::fprintf(stderr, "no journey named %s\n", name);
            return 2;
        }
        Journey::installDriver(std::move(steps));
        const LoopbackSyncServers servers;
        char* applicationArguments[] = {argv[0], nullptr};
        return runApplication(1, applicationArguments);
    }
    // The tests' own event loops: the stand-in service a test runs for its starts answers on a thread of its own.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
