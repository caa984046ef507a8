#include "app/RecordFileExport.h"

#include "facade/HookSlot.h"

#include <QCoreApplication>

namespace {

// What answers before the exchange installs its export at start-up (ExchangeInstallation), and in programs that
// leave the exchange out: nothing is written, and the person is told so rather than handed an empty file.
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
