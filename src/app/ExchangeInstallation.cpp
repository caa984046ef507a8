#include "app/ExchangeInstallation.h"

#include "app/LaterCommands.h"
#include "app/QRFPasteboardExchange.h"
#include "app/RecordFileExport.h"
#include "app/TKController.h"
#include "exchange/FacadeExchange.h"
#include "facade/ExchangeHooks.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Every call goes to the operations over the shared facade at the time of the call.
class ExchangeBridge final : public QRFPasteboardExchange,
                             public RecordFileExport,
                             public BackupExport,
                             public QRFImportHook {
public:
    // The sample records of a new database, into the facade that asks.
    void importQRFFile(TessarinDataBaseWrapper& wrapper, const QString& path, const QString& password) override
    {
        (void)FacadeExchange(wrapper).importQRFFile(path, password);
    }
    int exportQRFRecords(const TKIndexSet& items, QString* text, int withType) override
    {
        return FacadeExchange().exportQRFRecords(items, text, withType);
    }
    int importQRFRecordsFromClipBoarrd(const QString& text) override
    {
        return FacadeExchange().importQRFRecordsFromClipBoarrd(text);
    }
    bool exportAsQRFFile(const TKIndexSet& items, bool allRecords, const QString& path, const QString& password,
        int kind, QString* error) override
    {
        if (FacadeExchange().exportAsQRFFile(&items, allRecords, path, password, kind) == FacadeExchange::kSuccess)
            return true;
        if (error != nullptr)
            *error = QCoreApplication::translate("RecordFileExport", "The records could not be exported.");
        return false;
    }
    // The controller's mail panel, which hands the file to the mail relay.
    void sendMailWithAttachment(const QString& path) override
    {
        if (m_controller != nullptr)
            m_controller->sendMailWithAttachment(path);
    }
    bool canSendMail() const override
    {
        const MailRelay* relay = LaterCommands::mailRelay().get();
        return m_controller != nullptr && relay != nullptr && relay->isConfigured();
    }
    bool doBackupTotmpDir(const QString& folder) override
    {
        return FacadeExchange().doBackupTotmpDir(QDir(folder).filePath(QStringLiteral("backup.qrf")));
    }

    TKController* m_controller = nullptr;
};

// Opened files go through the import of the controller installed last, with its password panel.
class OpenedFileImports final : public ImportCommands {
public:
    void importQRFFile(const QString& path, bool forRestore) override
    {
        if (m_controller != nullptr)
            (void)m_controller->importQRFFile(path, forRestore);
    }
    // The controller's import appends the names to the list the controller passes, its own, and refuses a file in
    // another layout as the menu command does.
    void importCSVFile(const QString& path, QVariantList& /*outArray*/) override
    {
        if (m_controller != nullptr)
            (void)m_controller->importCSVFile(path);
    }

    TKController* m_controller = nullptr;
};

} // namespace

void installExchange(TKController& controller)
{
    static ExchangeBridge bridge;
    ExchangeHooks::setQRFImportHook(&bridge);
    bridge.m_controller = &controller;
    (void)RecordFileExport::install(&bridge);
    LaterCommands::backupExport().install(&bridge);
    controller.setQRFPasteboardExchange(&bridge);
    static OpenedFileImports openedFiles;
    openedFiles.m_controller = &controller;
    LaterCommands::importCommands().install(&openedFiles);
}
