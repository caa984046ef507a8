#include "cloud/CloudAnswerSink.h"

#include "facade/HookSlot.h"

namespace {

HookSlot<CloudAnswerSink>& cloudAnswerSinkSlot()
{
    static HookSlot<CloudAnswerSink> slot;
    return slot;
}

HookSlot<CloudNotices>& cloudNoticesSlot()
{
    static HookSlot<CloudNotices> slot;
    return slot;
}

} // namespace

CloudAnswerSink* CloudAnswerSink::shared()
{
    return cloudAnswerSinkSlot().get();
}

CloudAnswerSink* CloudAnswerSink::installShared(CloudAnswerSink* sink)
{
    return cloudAnswerSinkSlot().install(sink);
}

CloudNotices* CloudNotices::installed()
{
    return cloudNoticesSlot().get();
}

CloudNotices* CloudNotices::install(CloudNotices* notices)
{
    return cloudNoticesSlot().install(notices);
}
