#include "app/RecordFileExport.h"

#include "facade/HookSlot.h"

#include <QCoreApplication>

namespace {

// Until import and export is part of the application nothing can be written, and saying so beats an empty file.
class UnavailableExport final : public RecordFileExport {
public:
    bool exportAsQRFFile(const TKIndexSet&, bool, const QString&, const QString&, int, QString* error) override
    {
        if (error != nullptr)
            *error = QCoreApplication::translate(
                "RecordFileExport", "Exporting records as a qRF file is not available in this version.");
        return false;
    }
    void sendMailWithAttachment(const QString&) override { }
    bool canSendMail() const override { return false; }
};

HookSlot<RecordFileExport>& exportSlot()
{
    static HookSlot<RecordFileExport> installed;
    return installed;
}

} // namespace

RecordFileExport* RecordFileExport::install(RecordFileExport* implementation)
{
    return exportSlot().install(implementation);
}

RecordFileExport& RecordFileExport::shared()
{
    static UnavailableExport unavailable;
    RecordFileExport* installed = exportSlot().get();
    return installed != nullptr ? *installed : unavailable;
}
