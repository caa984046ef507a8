// The journey tests' own main(): run by ctest it runs the tests; started again by a test with TD_JOURNEY set, it is
// the application itself (runApplication(), exactly as the executable), driven through the named journey; started
// with TD_JOURNEY_PLAIN_LAUNCH set, it is a plain launch with its arguments.
#include "Journeys.h"

#include "app/ApplicationRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A launch as a person's second start would be: the arguments as given, no driver.
    if (std::getenv("TD_JOURNEY_PLAIN_LAUNCH"))
        return runApplication(argc, argv);
    if (const char* name = std::getenv("TD_JOURNEY")) {
        std::vector<Journey::Step> steps = journeyNamed(name);
        if (steps.empty()) {
            std::fprintf(stderr, "no journey named %s\n", name);
            return 2;
        }
        Journey::installDriver(std::move(steps));
        char* applicationArguments[] = {argv[0], nullptr};
        return runApplication(1, applicationArguments);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
