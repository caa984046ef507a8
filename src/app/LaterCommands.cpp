#include "app/LaterCommands.h"

namespace LaterCommands {

HookSlot<ImportCommands>& importCommands()
{
    static HookSlot<ImportCommands> slot;
    return slot;
}

HookSlot<OlderRecordEditor>& olderRecordEditor()
{
    static HookSlot<OlderRecordEditor> slot;
    return slot;
}

HookSlot<BackupExport>& backupExport()
{
    static HookSlot<BackupExport> slot;
    return slot;
}

HookSlot<MailRelay>& mailRelay()
{
    static HookSlot<MailRelay> slot;
    return slot;
}

HookSlot<SharedRecordsCommands>& sharedRecordsCommands()
{
    static HookSlot<SharedRecordsCommands> slot;
    return slot;
}

HookSlot<CategoryEditWindow>& categoryEditWindow()
{
    static HookSlot<CategoryEditWindow> slot;
    return slot;
}

} // namespace LaterCommands
