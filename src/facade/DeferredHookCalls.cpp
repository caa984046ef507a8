#include "facade/DeferredHookCalls.h"

#include "facade/FacadeLog.h"

#include <QString>

#include <deque>
#include <exception>
#include <utility>

namespace DeferredHookCalls {

namespace {

struct QueuedCall {
    std::function<void()> call;
    const void* facade;
};

struct ThreadState {
    int heldLocks = 0;
    bool running = false;
    std::deque<QueuedCall> queue;
};

thread_local ThreadState tState;

void runOne(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        facadeLog(QStringLiteral("hook call failed : %1").arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        facadeLog(QStringLiteral("hook call failed"));
    }
}

// Calls queued by a running call (one that used the facade) join the end of the queue; the loop takes them too, so
// a nested release does not start a second loop.
void runQueue()
{
    if (tState.running)
        return;
    tState.running = true;
    while (!tState.queue.empty()) {
        const QueuedCall next = std::move(tState.queue.front());
        tState.queue.pop_front();
        runOne(next.call);
    }
    tState.running = false;
}

} // namespace

HeldFacadeLock::HeldFacadeLock()
{
    ++tState.heldLocks;
}

HeldFacadeLock::~HeldFacadeLock()
{
    if (--tState.heldLocks == 0)
        runQueue();
}

bool facadeLockHeldByThisThread()
{
    return tState.heldLocks > 0;
}

void runOutsideFacadeLock(std::function<void()> call, const void* facade)
{
    if (!call)
        return;
    if (tState.heldLocks == 0) {
        call();
        return;
    }
    tState.queue.push_back({std::move(call), facade});
}

void forgetCallsFor(const void* facade)
{
    if (!facade)
        return;
    std::erase_if(tState.queue, [facade](const QueuedCall& queued) { return queued.facade == facade; });
}

} // namespace DeferredHookCalls
