#pragma once

#include <QString>

// Where a record's attachment file lies is the facade's to say, and the facade sits above the model. It installs
// this at start-up; until then no path is known and the model deletes no file.
class AttachmentPathHook {
public:
    virtual ~AttachmentPathHook() = default;
    // The attachment file of the record whose id is written in lower-case hexadecimal; null when there is none.
    virtual QString completePathToAttachmentsWithRecordUID(const QString& id) = 0;
};

// Installs the hook (not owned; it must stay alive while installed) and answers the one it replaces.
AttachmentPathHook* setAttachmentPathHook(AttachmentPathHook* hook);

// The installed hook's path, or a null text when none is installed.
QString attachmentPathForRecordId(const QString& id);
