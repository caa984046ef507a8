#include "editors/DetailsRecordEditor.h"

HookSlot<DetailsRecordEditor>& DetailsRecordEditor::slot()
{
    static HookSlot<DetailsRecordEditor> installed;
    return installed;
}
