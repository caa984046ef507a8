#pragma once

#include <functional>

// Calls up into higher layers never run while the calling thread holds a facade's lock: a hook that waited for
// another thread, which itself waited for the facade, would hang both for good. Every facade guard counts itself
// here while it lives; a hook call made meanwhile waits in the thread's own queue and runs, in order, as soon as the
// thread's outermost guard has released its lock. With no facade lock held the call runs at once.
//
// The hook wrappers (CloudHooks, ShellHooks, ExchangeHooks, postDistributedNotification) go through here by
// themselves, so facade code may fire them anywhere. A queued call holds copies of its arguments, never references
// to the caller's locals.
namespace DeferredHookCalls {

// Counts one facade lock as held by this thread for as long as it lives. A guard declares it before the lock it
// counts, so the lock is released first and the queue runs without it.
class HeldFacadeLock {
public:
    HeldFacadeLock();
    // The outermost one runs the queued calls.
    ~HeldFacadeLock();
    HeldFacadeLock(const HeldFacadeLock&) = delete;
    HeldFacadeLock& operator=(const HeldFacadeLock&) = delete;
};

// Whether this thread holds the lock of any facade now.
bool facadeLockHeldByThisThread();

// Runs the call now when this thread holds no facade lock (its exceptions reach the caller); otherwise runs it once
// the outermost lock is released, where an exception it throws is written to the debug log and the next call runs.
// `facade` names the facade the call reaches, none when it reaches none; a facade being destroyed drops those calls.
void runOutsideFacadeLock(std::function<void()> call, const void* facade = nullptr);

// Drops the calls this thread has queued that reach the facade.
void forgetCallsFor(const void* facade);

} // namespace DeferredHookCalls
