#include "platform/Biometrics.h"

#include <atomic>

namespace {

// -1 none set, 0 no, 1 yes.
std::atomic<int> gForTesting{-1};

} // namespace

namespace Biometrics {

bool isAvailable()
{
    const int forTesting = gForTesting.load();
    return forTesting == 1;
}

void setAvailableForTesting(std::optional<bool> available)
{
    gForTesting.store(available ? (*available ? 1 : 0) : -1);
}

} // namespace Biometrics
