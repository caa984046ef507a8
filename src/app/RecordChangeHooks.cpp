#include "app/RecordChangeHooks.h"

#include "facade/HookSlot.h"

namespace {

class NoRecordChangeHooks final : public RecordChangeHooks {
public:
    void runMoveRecordsWindow(const QString&, const std::function<void(const QString&)>&) override { }
    void beginShareRecordsSheet(QWidget&) override { }
    std::optional<TKIndexSet> computeFeedBackData(int) override { return std::nullopt; }
};

HookSlot<RecordChangeHooks>& slot()
{
    static HookSlot<RecordChangeHooks> installed;
    return installed;
}

} // namespace

RecordChangeHooks* RecordChangeHooks::install(RecordChangeHooks* implementation)
{
    return slot().install(implementation);
}

RecordChangeHooks& RecordChangeHooks::shared()
{
    static NoRecordChangeHooks nothing;
    RecordChangeHooks* installed = slot().get();
    return installed != nullptr ? *installed : nothing;
}
