#pragma once

#include <atomic>

// One installable implementation of an interface that a higher layer provides. Installing answers the one it
// replaces; none means "not installed", and the callers then do nothing visible. The installed object is not
// owned and must stay alive while installed.
template <typename Interface> class HookSlot {
public:
    Interface* install(Interface* hook) { return m_hook.exchange(hook); }
    Interface* get() const { return m_hook.load(); }
    // Uninstalls the hook if it is the one installed (an object that goes takes itself out, and no other).
    void uninstall(Interface* hook) { (void)m_hook.compare_exchange_strong(hook, nullptr); }

private:
    std::atomic<Interface*> m_hook{nullptr};
};
