// The import, restore and export commands of the File menu: which file panel each tag opens, the routing of the
// chosen file to its import, the password panels of enciphered files, the panels that list what an import brought
// in, and the export password sheet. The work itself is done by the operations in src/exchange/.
#include "app/TKController.h"

#include "app/ImportExportPanels.h"
#include "app/MailExportFiles.h"
#include "app/MailPanels.h"
#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "cloud/TSNRequestManager.h"
#include "exchange/ExchangeCodes.h"
#include "exchange/FacadeExchange.h"
#include "exchange/KeychainImport.h"
#include "exchange/SQRFArchiveSource.h"
#include "exchange/SQRFImporter.h"
#include "exchange/SQRFMerge.h"
#include "exchange/TKKeychainImporter.h"
#include "exchange/UnpackedQRFArchive.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/MasterPasswordRule.h"
#include "platform/AlertPresenter.h"
#include "platform/MainThread.h"
#include "platform/ZipArchive.h"
#include "widgets/FilePanels.h"
#include "widgets/ModalSession.h"
#include "widgets/STToast.h"
#include "widgets/SecretFieldWipe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

using namespace MenuItemTags;

// Tags without a constant of their own.
constexpr int kImport1PasswordTag = 1068;
constexpr int kExportQRFWithoutAttachmentsTag = 1071;
constexpr int kExportSQRFTag = 1073;

const QString kTitle = kProductAlertTitle;
const QString kOK = QStringLiteral("OK");
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

const QString kWrongImportPassword = QStringLiteral("That is not the correct password for this import file.");
const QString kImportFailed = QStringLiteral("The file could not be imported.");
const QString kImportNotSaved = QStringLiteral(
    "The imported items could not be saved to the database. They stay in the list and are saved with the next "
    "change that can be saved.");
const QString kCSVOfAnotherLayout = QStringLiteral(
    "This file cannot be imported: it is not in the layout of Tessarin's own CSV export, whose first line is "
    "\"Tessarin Export File\" (File > Export > CSV File… writes it). File > Import > CSV File… reads only that "
    "layout. Another program's export is read by its own command under File > Import (CryptInfo…, eWallet…, "
    "MobileSafe…, TopSecret…, YAPS…, 1Password…). Nothing was imported.");
const QString kRestoreFailed = QStringLiteral("The database could not be restored. Nothing was changed.");
const QString kExportFailed = QStringLiteral("The export could not be completed.");
const QString kExportSucceeded = QStringLiteral("Export completed successfully.");
const QString kNothingTicked =
    QStringLiteral("There is nothing to export: no record is ticked. Tick the records to export first.");
const QString kNothingStored = QStringLiteral("There is nothing to export: the database holds no records.");
const QString kRestoreQuestion = QStringLiteral("This operation will destroy the current contents of the database and "
                                                "restore the selected database.\n Are you sure you want to do this?");
const QString kWalletInstructions = QStringLiteral(
    "You would need to modify your eWallet TXT file to Import into Tessarin. Open your eWallet export file in a text "
    "editor like Notepad or TextEdit. Add a colon \":\" after each field label (eg. Credit card number). Then save the "
    "file (keep the file type as TXT). Now import it into Tessarin. Are you ready to perform the eWallet TXT import?");
const QString k1PasswordInstructions = QStringLiteral(
    "To import a 1Password TXT file, open 1Password, go to File > Export All Text File. Uncheck the following fields: "
    "contentsHash, tags, securityLevel. Are you ready to perform the 1Password TXT import?");

// The text export each text-import tag reads.
int textFileTypeForTag(int tag)
{
    switch (tag) {
    case kImportCryptInfoMenuItemTag:
        return kCryptInfoFileType;
    case kImportWalletMenuItemTag:
        return kEWalletFileType;
    case kImportMobileSafeMenuItemTag:
        return kMobileSafeFileType;
    case kImportTopSecretMenuItemTag:
        return kTopSecretFileType;
    case kImportYapsMenuItemTag:
        return kYAPSFileType;
    case kImport1PasswordTag:
        return k1PasswordFileType;
    default:
        return 0;
    }
}

void clearAndFocus(QLineEdit* first, QLineEdit* second = nullptr)
{
    first->clear();
    if (second != nullptr)
        second->clear();
    first->setFocus();
}

// Whether a box takes part: not hidden by the command that set it up, and ticked.
bool isShownAndTicked(const QCheckBox* box)
{
    return !box->isHidden() && box->isChecked();
}

} // namespace

ImportExportPanels& TKController::importExportPanels()
{
    if (!m_importExportPanels) {
        m_importExportPanels = std::make_shared<ImportExportPanels>(m_mainWindow);
        ImportExportPanels& panels = *m_importExportPanels;
        connect(panels.importSQRFPasswordPanel, &ExchangePanel::okClicked, this, [this] { sqrfPasswordOK(); });
        connect(panels.importSQRFPasswordPanel, &ExchangePanel::cancelClicked, this, [this] { sqrfPasswordCancel(); });
        connect(
            panels.mqrfImportPasswordPanel, &ExchangePanel::okClicked, this, [this] { qrfImportpasswordPanelOK(); });
        connect(panels.mqrfImportPasswordPanel, &ExchangePanel::cancelClicked, this,
            [this] { qrfImportpasswordPanelCancel(); });
        connect(
            panels.mqrfExportPasswordPanel, &ExchangePanel::okClicked, this, [this] { qrfExportpasswordPanelOK(); });
        connect(panels.mqrfExportPasswordPanel, &ExchangePanel::cancelClicked, this,
            [this] { qrfExportpasswordPanelCancel(); });
        connect(panels.mImportedItemsPanel, &ExchangePanel::okClicked, this, [this] { importingFinished(); });
        connect(panels.mImportedSQRFItemsPanel, &ExchangePanel::okClicked, this, [this] { importingSQRFFinished(); });
        connect(panels.mqRFEmailPanel, &QRFEmailPanel::selectionChanged, this,
            [this] { m_cloudAccount->qRFEmailSelectionChange(); });
        connect(
            panels.mqRFEmailPanel, &QRFEmailPanel::okClicked, this, [this] { m_cloudAccount->qRFEmailOKPressed(); });
        connect(panels.mqRFEmailPanel, &QRFEmailPanel::cancelClicked, this,
            [this] { m_cloudAccount->qRFEmailCancelPressed(); });
    }
    return *m_importExportPanels;
}

// --- Import ---

void TKController::importSelectedFile(int tag)
{
    QStringList extensions;
    switch (tag) {
    case kImportQRFMenuItemTag:
        extensions = {QStringLiteral("qrf"), QStringLiteral("zip")};
        break;
    case kImportCSVMenuItemTag:
        extensions = {QStringLiteral("csv")};
        break;
    case kImportWalletMenuItemTag:
    case kImport1PasswordTag:
        if (TKRunAlertPanel(
                kTitle, tag == kImportWalletMenuItemTag ? kWalletInstructions : k1PasswordInstructions, kYes, kNo)
            != kAlertDefaultReturn)
            return;
        extensions = {QStringLiteral("txt")};
        break;
    case kImportCryptInfoMenuItemTag:
    case kImportMobileSafeMenuItemTag:
    case kImportTopSecretMenuItemTag:
    case kImportYapsMenuItemTag:
        extensions = {QStringLiteral("txt")};
        break;
    case kImportKeychainMenuItemTag:
        importKeychain();
        return;
    default:
        break; // the restore: any file
    }
    const std::optional<QString> chosen = FilePanels::shared().chooseFileToOpen(m_mainWindow, extensions);
    importPanelDidEnd(chosen ? 1 : 0, chosen.value_or(QString()), tag);
}

void TKController::importPanelDidEnd(int returnCode, const QString& path, int tag)
{
    ImportOutcome outcome = ImportOutcome::Ignored;
    bool sqrf = false;
    if (returnCode == 1) {
        const QString extension = QFileInfo(path).suffix();
        FacadeExchange exchange(facade());
        QStringList names;
        if (tag == kRestoreMenuItemTag) {
            if (TKRunAlertPanel(kTitle, kRestoreQuestion, kNo, QString(), kYes) == kAlertOtherReturn) {
                m_isRestore = true;
                // Back Up writes a zip archive; a qRF file, or a folder holding one, is restored as it stands.
                outcome =
                    extension == QLatin1String("zip") ? importZippedQRFFile(path, true) : importQRFFile(path, true);
            }
        } else if (tag == kImportQRFMenuItemTag) {
            if (path.endsWith(QLatin1String(".sqrf.zip"))) {
                sqrf = true;
                outcome = importSQRFFile(path);
            } else if (extension == QLatin1String("zip")) {
                outcome = importZippedQRFFile(path, false);
            } else if (extension == QLatin1String("qrf")) {
                outcome = importQRFFile(path, false);
            }
        } else if (tag == kImportCSVMenuItemTag) {
            outcome = importCSVFile(path);
        } else if (const int type = textFileTypeForTag(tag); type != 0) {
            outcome = appendImported(exchange.importTextFile(path, type, &names), names);
        }
    }
    refreshAfterImport();
    (void)m_browser->itemPropertiesForTableViewSelectedRow(nullptr);

    if (outcome == ImportOutcome::Failed) {
        TKRunAlertPanel(kTitle, m_isRestore ? kRestoreFailed : kImportFailed, kOK);
    } else if (outcome == ImportOutcome::NotSaved) {
        TKRunAlertPanel(kTitle, kImportNotSaved, kOK);
    } else if (outcome == ImportOutcome::Imported && m_isRestore) {
        STToast::show(QCoreApplication::translate("TKController", "Backup restored"));
    } else if (outcome == ImportOutcome::Imported) {
        // After the current event, so the menu and panel that led here are gone first.
        const QPointer<TKController> self(this);
        onMain([self, sqrf] {
            if (!self)
                return;
            if (sqrf)
                self->showSQRFImportedItems();
            else
                self->showImportedItems();
        });
    }
    m_isRestore = false;
}

TKController::ImportOutcome TKController::appendImported(int result, const QStringList& names)
{
    for (const QString& name : names)
        m_importedItems.append(name);
    return result == FacadeExchange::kSuccess ? ImportOutcome::Imported : ImportOutcome::Failed;
}

TKController::ImportOutcome TKController::importCSVFile(const QString& path)
{
    QStringList names;
    const int result = FacadeExchange(facade()).importCSVFile(path, &names);
    if (result == FacadeExchange::kNotOwnLayout) {
        TKRunAlertPanel(kTitle, kCSVOfAnotherLayout, kOK);
        return ImportOutcome::Ignored;
    }
    return appendImported(result, names);
}

TKController::ImportOutcome TKController::importZippedQRFFile(const QString& path, bool forRestore)
{
    const UnpackedQRFArchive unpacked(path);
    if (!unpacked.hasFolder())
        return ImportOutcome::Failed;
    if (unpacked.result() != ZipArchive::Result::Ok) {
        // Said before any password is asked: no password makes the archive importable.
        TKRunAlertPanel(kTitle, ZipArchive::importRefusal(unpacked.result()), kOK);
        return ImportOutcome::Ignored;
    }
    return importQRFFile(unpacked.qrfFolder(), forRestore);
}

TKController::ImportOutcome TKController::importSQRFFile(const QString& path)
{
    ImportExportPanels& panels = importExportPanels();
    SQRFImporter& reader = SQRFImporter::sharedSQRFImporter();
    SQRFImporterSource source(reader);
    SQRFMerge merge(facade(), source);
    const bool sameAccount = merge.sqrfCheckIfSameUser(path);
    if (!reader.openFailure().isEmpty()) {
        // Said before any password is asked: no password makes the archive importable.
        TKRunAlertPanel(kTitle, reader.openFailure(), kOK);
        reader.closeArchive();
        return ImportOutcome::Ignored;
    }
    panels.btnOverwrite->setVisible(sameAccount);
    panels.btnOverwrite->setChecked(sameAccount);
    m_selectedFileName = path;
    clearAndFocus(panels.txtSqrfPassword);
    m_sqrfMerge = &merge;
    const int response = ModalSession::run(*panels.importSQRFPasswordPanel);
    m_sqrfMerge = nullptr;
    wipeSecretField(*panels.txtSqrfPassword);
    if (response != ModalSession::kModalResponseStop) {
        reader.closeArchive();
        return ImportOutcome::Cancelled;
    }
    // A hidden box is never ticked.
    m_importedSQRFItems = merge.importSQRFFile(path, isShownAndTicked(panels.btnOverwrite));
    reader.closeArchive();
    return merge.lastImportSaved() ? ImportOutcome::Imported : ImportOutcome::NotSaved;
}

void TKController::sqrfPasswordOK()
{
    ImportExportPanels& panels = importExportPanels();
    if (m_sqrfMerge != nullptr && m_sqrfMerge->checkSQRFPassword(panels.txtSqrfPassword->text())) {
        ModalSession::stopModal();
        return;
    }
    TKRunAlertPanel(kTitle, kWrongImportPassword, kOK);
}

void TKController::sqrfPasswordCancel()
{
    if (importExportPanels().importSQRFPasswordPanel->isVisible())
        ModalSession::abortModal();
}

TKController::ImportOutcome TKController::importQRFFile(const QString& path, bool forRestore)
{
    QString file = path;
    const QFileInfo chosen(path);
    if (chosen.isDir()) {
        QString name = chosen.fileName();
        if (!name.endsWith(QLatin1String(".qrf")))
            name += QStringLiteral(".qrf");
        file = QDir(path).filePath(name);
    }
    FacadeExchange exchange(facade());
    int error = FacadeExchange::kSuccess;
    const bool enciphered = exchange.isQRFFilePAssProtected(file, &error);
    if (error != FacadeExchange::kSuccess)
        return ImportOutcome::Failed;
    QString password;
    if (enciphered) {
        ImportExportPanels& panels = importExportPanels();
        m_selectedFileName = file;
        clearAndFocus(panels.mqrfImportPasswordField);
        panels.prepareImportPasswordPanel(forRestore ? ImportPasswordUse::Restore : ImportPasswordUse::Import);
        const int response = ModalSession::run(*panels.mqrfImportPasswordPanel);
        password = panels.mqrfImportPasswordField->text();
        wipeSecretField(*panels.mqrfImportPasswordField);
        if (response != ModalSession::kModalResponseStop)
            return ImportOutcome::Cancelled;
    }
    if (forRestore)
        return exchange.restoreQRFFile(file, password) == FacadeExchange::kSuccess ? ImportOutcome::Imported
                                                                                   : ImportOutcome::Failed;
    QStringList names;
    return appendImported(exchange.importQRFFile(file, password, &names), names);
}

void TKController::qrfImportpasswordPanelOK()
{
    int error = FacadeExchange::kSuccess;
    const bool proper = FacadeExchange(facade()).isProperPassword(
        importExportPanels().mqrfImportPasswordField->text(), m_selectedFileName, &error);
    if (!proper) {
        TKRunAlertPanel(kTitle, kWrongImportPassword, kOK);
        return;
    }
    if (error == FacadeExchange::kSuccess)
        ModalSession::stopModal();
}

void TKController::qrfImportpasswordPanelCancel()
{
    if (importExportPanels().mqrfImportPasswordPanel->isVisible())
        ModalSession::abortModal();
}

void TKController::importKeychain()
{
    std::optional<QVariantMap> answer = TKKeychainImporter().accessKeychain();
    if (!answer)
        return;
    (void)KeychainImport(facade()).importKeyChainDictionary(*answer);
    const QStringList names = answer->value(TKKeychainImporter::kNames).toStringList();
    TKKeychainImporter::wipePasswords(*answer);
    updateTables();
    for (const QString& name : names)
        m_importedItems.append(name);
    const QPointer<TKController> self(this);
    onMain([self] {
        if (self)
            self->showImportedItems();
    });
}

// --- The imported-items panels ---

void TKController::showImportedItems()
{
    ImportExportPanels& panels = importExportPanels();
    QStringList names;
    for (const QVariant& name : std::as_const(m_importedItems))
        names << name.toString();
    panels.fillImportedItems(names);
    (void)ModalSession::run(*panels.mImportedItemsPanel);
    // However the panel was closed.
    m_importedItems.clear();
    deDupe(false);
}

void TKController::importingFinished()
{
    if (importExportPanels().mImportedItemsPanel->isVisible())
        ModalSession::stopModal();
}

void TKController::showSQRFImportedItems()
{
    ImportExportPanels& panels = importExportPanels();
    panels.fillSQRFSummary(m_importedSQRFItems);
    (void)ModalSession::run(*panels.mImportedSQRFItemsPanel);
    deDupe(false);
}

void TKController::importingSQRFFinished()
{
    if (importExportPanels().mImportedSQRFItemsPanel->isVisible())
        ModalSession::stopModal();
}

// --- Export ---

void TKController::exportItemsToQRF()
{
    // The item exports and mails: once the export is written, the offer to mail it (none without a relay).
    if (const std::optional<QString> written = runExportCommand(kExportQRFTag))
        m_cloudAccount->askForSendingMailWithAttachment(MailExportFiles::writtenFile(*written));
}

void TKController::exportSelectionChange()
{
    const bool anyAttachment = facade().anyRecordHasAtachementinIndexes(nullptr);
    QCheckBox* box = importExportPanels().mExportAttachments;
    box->setEnabled(anyAttachment);
    box->setChecked(anyAttachment);
}

void TKController::checkRecordIDForExport()
{
    // The service's UIDs for the records, so that the exported file names them as the account does; offline or
    // without cloud synchronisation nothing is asked and the records keep their UIDs.
    noteStep(QStringLiteral("checkRecordIDForExport"));
    facade().replaceRecordID(TSNRequestManager::sharedRequestManager().getRecordIdsForExport());
}

void TKController::exportSelectedFile(int tag)
{
    (void)runExportCommand(tag);
}

std::optional<QString> TKController::runExportCommand(int tag)
{
    if (tag != kExportSQRFTag && tag != kExportQRFTag && tag != kExportQRFWithoutAttachmentsTag && tag != kExportCSVTag)
        return std::nullopt;
    // Outside the column view only ticked records are exported: a file of headers alone is no export, so it is not
    // written and nothing claims it was.
    const bool wholeDatabase =
        m_mainWindow != nullptr && m_mainWindow->chosenView() == MainWindow::kColumnView && m_selectedRecords.isEmpty();
    const int scope = wholeDatabase ? kExportScopeAll : kExportScopeMarked;
    if (scope == kExportScopeMarked && m_selectedRecords.isEmpty()) {
        TKRunAlertPanel(kTitle, kNothingTicked, kOK);
        return std::nullopt;
    }
    if (scope == kExportScopeAll && facade().numberOfRecords() == 0) {
        TKRunAlertPanel(kTitle, kNothingStored, kOK);
        return std::nullopt;
    }

    ImportExportPanels& panels = importExportPanels();
    QCheckBox* box = panels.mExportAttachments;
    QWidget* accessory = panels.mOpenPanelAccesoryView;
    QString extension;
    box->setHidden(false);
    box->setEnabled(true);
    box->setChecked(false);
    switch (tag) {
    case kExportSQRFTag:
        checkRecordIDForExport();
        accessory = nullptr;
        box->setHidden(true);
        break;
    case kExportQRFTag:
        extension = QStringLiteral("zip");
        box->setChecked(true);
        exportSelectionChange();
        break;
    case kExportQRFWithoutAttachmentsTag:
        extension = QStringLiteral("zip");
        box->setHidden(true);
        break;
    case kExportCSVTag:
        extension = QStringLiteral("csv");
        box->setEnabled(false);
        break;
    default:
        return std::nullopt;
    }
    const std::optional<QString> path = FilePanels::shared().chooseFileToSave(m_mainWindow, extension, accessory);
    if (!path)
        return std::nullopt;

    int result = FacadeExchange::kFailed;
    if (tag == kExportCSVTag) {
        FacadeExchange exchange(facade());
        if (scope == kExportScopeAll) {
            result = exchange.exportAsCSVFile(nullptr, true, *path);
        } else {
            QVariantList positions;
            for (const std::uint32_t position : m_selectedRecords.keys())
                positions << QVariant::fromValue(position);
            const TKIndexSet selection = indexSetFromIndicies(positions);
            result = exchange.exportAsCSVFile(&selection, false, *path);
        }
    } else {
        const int kind = tag == kExportQRFTag ? FacadeExchange::kQRFArchiveInFolder
            : tag == kExportSQRFTag           ? FacadeExchange::kSQRFArchive
                                              : FacadeExchange::kQRFArchiveWithoutAttachments;
        const ExportAnswer answer = runPassDialogForExportForFile(*path, scope, kind);
        if (answer.response != ModalSession::kModalResponseStop)
            return std::nullopt;
        result = answer.result;
    }
    if (result != FacadeExchange::kSuccess) {
        TKRunAlertPanel(kTitle, kExportFailed, kOK);
        return std::nullopt;
    }
    LockFlow::showAlertOnMainThread(kExportSucceeded);
    return *path;
}

int TKController::adjustedExportKind(int kind)
{
    ImportExportPanels& panels = importExportPanels();
    if (kind != FacadeExchange::kQRFArchive && kind != FacadeExchange::kSQRFArchive
        && kind != FacadeExchange::kQRFArchiveWithoutAttachments) {
        // "Export attachments" seen and left unticked keeps them out of the file; a road that hides the box leaves
        // them in.
        const QCheckBox* box = panels.mExportAttachments;
        kind = isShownAndTicked(box)               ? FacadeExchange::kQRFArchiveInFolder
            : !box->isHidden() && box->isEnabled() ? FacadeExchange::kQRFArchiveWithoutAttachments
                                                   : FacadeExchange::kQRFArchiveToo;
    }
    if (m_isqRFEmail) {
        kind = isShownAndTicked(panels.mqRFEmailAttachment) ? FacadeExchange::kQRFArchiveInFolder
                                                            : FacadeExchange::kQRFArchiveToo;
        m_isqRFEmail = false;
    }
    return kind;
}

TKController::ExportAnswer TKController::runPassDialogForExportForFile(const QString& path, int scope, int kind)
{
    return runExportPasswordSheet(path, scope, kind, true, ExportPasswordUse::Export);
}

TKController::ExportAnswer TKController::runNewPassDialogForExportForFile(const QString& path, int scope, int)
{
    return runExportPasswordSheet(path, scope, FacadeExchange::kQRFArchiveInFolder, false, ExportPasswordUse::Export);
}

TKController::ExportAnswer TKController::runExportPasswordSheet(
    const QString& path, int scope, int kind, bool adjustKind, ExportPasswordUse use)
{
    ImportExportPanels& panels = importExportPanels();
    panels.prepareExportPasswordPanel(use);
    clearAndFocus(panels.mqrfExportNewPasswordField, panels.mqrfExportConfirmPasswordField);
    const int response = ModalSession::run(*panels.mqrfExportPasswordPanel);
    const QString password = panels.mqrfExportNewPasswordField->text();
    wipeSecretField(*panels.mqrfExportNewPasswordField);
    wipeSecretField(*panels.mqrfExportConfirmPasswordField);
    if (response != ModalSession::kModalResponseStop)
        return {response, FacadeExchange::kFailed};

    if (adjustKind)
        kind = adjustedExportKind(kind);
    FacadeExchange exchange(facade());
    int result = FacadeExchange::kFailed;
    if (scope == kExportScopeMarked) {
        QVariantList records;
        for (const QVariantMap& record : std::as_const(m_selectedRecords))
            records << record;
        result = exchange.exportAsQRFFileForSeletcedRecords(records, false, path, password, kind);
    } else if (scope == kExportScopeListed || scope == kExportScopeSelected) {
        const TKIndexSet listed = m_browser->indexSetForExporting(scope == kExportScopeListed);
        result = exchange.exportAsQRFFile(&listed, false, path, password, kind);
    } else if (use == ExportPasswordUse::Backup) {
        // A backup keeps what Restore needs to give the records back as they were, beside the qRF text.
        result = exchange.exportBackupArchive(path, password, kind);
    } else {
        result = exchange.exportAsQRFFile(nullptr, true, path, password, kind);
    }
    return {response, result};
}

void TKController::qrfExportpasswordPanelOK()
{
    ImportExportPanels& panels = importExportPanels();
    const QString password = panels.mqrfExportNewPasswordField->text();
    if (password != panels.mqrfExportConfirmPasswordField->text()) {
        TKRunAlertPanel(kTitle, MasterPasswordRule::mismatchMessage(), kOK);
        return;
    }
    if (!m_lockFlow->isValidPassword(password, false)) {
        TKRunAlertPanel(kTitle, MasterPasswordRule::refusalMessage(), kOK);
        return;
    }
    ModalSession::stopModal();
}

void TKController::qrfExportpasswordPanelCancel()
{
    if (importExportPanels().mqrfExportPasswordPanel->isVisible())
        ModalSession::abortModal();
}
