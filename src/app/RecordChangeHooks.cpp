#include "app/RecordChangeHooks.h"

#include "editors/TSNMoveRecordsWindowController.h"
#include "facade/HookSlot.h"
#include "widgets/ModalSession.h"

namespace {

class NoRecordChangeHooks final : public RecordChangeHooks {
public:
    void runMoveRecordsWindow(const QString& list, const std::function<void(const QString&)>& chosen) override
    {
        TSNMoveRecordsWindowController window(list);
        window.setChangeTypeOrCategory([&chosen](const QString& uid, const QString&) { chosen(uid); });
        (void)ModalSession::run(window); // Move has called the handler by the time the run ends
    }
    void beginShareRecordsSheet(QWidget&) override { }
    bool sharesRecords() const override { return false; }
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
