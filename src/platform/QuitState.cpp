#include "platform/QuitState.h"

#include <atomic>

namespace {

std::atomic<bool> gQuitStateBegun{false};

} // namespace

namespace QuitState {

void markBegun()
{
    gQuitStateBegun.store(true);
}

bool hasBegun()
{
    return gQuitStateBegun.load();
}

void resetForTesting()
{
    gQuitStateBegun.store(false);
}

} // namespace QuitState
