#pragma once

#include "facade/HookSlot.h"

#include <QVariantMap>

#include <optional>

// How a double click on the details pane reaches the record editor window. The record editor installs itself here;
// until then a double click opens nothing.
class DetailsRecordEditor {
public:
    // The editor's operation codes: edit a record; the editor's answers for a deleted and a duplicated record.
    static constexpr int kOperationEdit = -1;
    static constexpr int kResultDeleted = 0;
    static constexpr int kResultDuplicated = 1;

    struct Outcome {
        int result = kOperationEdit;
        // The edited record, when the editor returned one.
        std::optional<QVariantMap> record;
    };

    virtual ~DetailsRecordEditor() = default;
    // Runs the editor on the record (`orderFrontDetailsWindowWithInfo:operation:`) and answers when it closes.
    virtual Outcome orderFrontDetailsWindowWithInfo(const QVariantMap& record, int operation) = 0;

    static HookSlot<DetailsRecordEditor>& slot();
};
