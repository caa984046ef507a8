#include "model/AttachmentPathHook.h"

#include <atomic>

namespace {

std::atomic<AttachmentPathHook*> gHook{nullptr};

} // namespace

AttachmentPathHook* setAttachmentPathHook(AttachmentPathHook* hook)
{
    return gHook.exchange(hook);
}

QString attachmentPathForRecordId(const QString& id)
{
    if (AttachmentPathHook* hook = gHook.load())
        return hook->completePathToAttachmentsWithRecordUID(id);
    return QString();
}
