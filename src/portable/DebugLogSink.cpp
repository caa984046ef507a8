#include "portable/DebugLogSink.h"

#include <memory>
#include <mutex>

namespace {

std::mutex& sinkLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<DebugLogSinkFunction>& installedSink()
{
    static std::shared_ptr<DebugLogSinkFunction> sink;
    return sink;
}

} // namespace

void SetDebugLogSink(DebugLogSinkFunction sink)
{
    auto next = sink ? std::make_shared<DebugLogSinkFunction>(std::move(sink)) : nullptr;
    std::lock_guard guard(sinkLock());
    installedSink() = std::move(next);
}

void WriteDebugLog(std::string_view line)
{
    std::shared_ptr<DebugLogSinkFunction> sink;
    {
        std::lock_guard guard(sinkLock());
        sink = installedSink();
    }
    // Called outside the lock so that a sink may log or reinstall without deadlocking.
    if (sink)
        (*sink)(line);
}
