// The mailed exports: the qRF mail panel (all or the chosen records as a qRF file), the record item's mail of the
// selected record, the offer after an export, and the mail panel that hands a file to the mail relay. Each export
// is written into a fresh private folder of its own, which goes once the relay has answered (or the mail was given
// up); the relay builds the whole message before it returns, so nothing it sends can change afterwards.
#include "app/CloudAccount.h"

#include "app/CloudAccountHost.h"
#include "app/LaterCommands.h"
#include "app/MailExportFiles.h"
#include "app/MailPanels.h"
#include "cloud/TSNRequestManager.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/AlertPresenter.h"
#include "widgets/ModalSession.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kMailExportSubject = QStringLiteral("Tessarin Export");
const QString kMailExportOK = QStringLiteral("OK");

} // namespace

// --- Readiness ---

bool CloudAccount::canMailExports()
{
    const MailRelay* relay = LaterCommands::mailRelay().get();
    if (relay != nullptr && relay->isConfigured())
        return true;
    TKRunAlertPanel(TSNRequestManager::kNetworkAlertTitle, TSNRequestManager::kNotConfiguredMessage,
        TSNRequestManager::kNetworkAlertButton);
    return false;
}

void CloudAccount::releaseMailFolder(const QString& folder)
{
    if (!m_mailFoldersInFlight.contains(folder))
        MailExportFiles::removeFolder(folder);
}

// --- The qRF mail panel ---

QRFEmailPanel& CloudAccount::qRFEmailPanel()
{
    return m_host.qRFEmailPanel();
}

void CloudAccount::mailSelectedFile()
{
    if (!canMailExports())
        return;
    qRFEmailPanel().row(1)->setChecked(true);
    runQRFEmailPanel();
}

void CloudAccount::emailSelectedFileMenuOption()
{
    emailSelectedFile();
}

void CloudAccount::emailSelectedFile()
{
    m_host.noteStep(QStringLiteral("emailSelectedFile"));
    if (!canMailExports())
        return;
    qsizetype chosen = 0;
    (void)chosenMailScope(chosen);
    qRFEmailPanel().prepareForChosenRecords(chosen);
    runQRFEmailPanel();
}

CloudAccountHost::MailScope CloudAccount::chosenMailScope(qsizetype& count)
{
    count = m_host.chosenRecords().size();
    if (count > 0)
        return CloudAccountHost::MailScope::Marked;
    count = m_host.highlightedRecords().size();
    return CloudAccountHost::MailScope::Selected;
}

void CloudAccount::runQRFEmailPanel()
{
    QRFEmailPanel& panel = qRFEmailPanel();
    qRFEmailSelectionChange();
    panel.mqRFFileNameField()->setText(kMailExportSubject);
    if (ModalSession::run(panel) != ModalSession::kModalResponseStop)
        return;
    const int row = panel.mqRFEmailOptionMatrix()->checkedId();
    qsizetype chosen = 0;
    const CloudAccountHost::MailScope scope = row == 0 ? CloudAccountHost::MailScope::All : chosenMailScope(chosen);
    // A file of no records is no export: nothing is written or mailed.
    if (row != 0 && chosen == 0) {
        TKRunAlertPanel(kProductAlertTitle, tr("No records selected, please select records to email."), kMailExportOK);
        return;
    }
    mailExport(panel.mqRFFileNameField()->text(), QStringLiteral("zip"), scope, true);
}

void CloudAccount::qRFEmailSelectionChange()
{
    // Mailed exports never carry attachments: the box is never offered.
    QCheckBox* box = qRFEmailPanel().mqRFEmailAttachment();
    box->setEnabled(false);
    box->setHidden(true);
    box->setChecked(false);
}

void CloudAccount::qRFEmailOKPressed()
{
    if (qRFEmailPanel().mqRFFileNameField()->text().isEmpty()) {
        TKRunAlertPanel(
            kProductAlertTitle, tr("Please, enter a name for qRF file that is to be emailed"), kMailExportOK);
        return;
    }
    ModalSession::stopModal();
}

void CloudAccount::qRFEmailCancelPressed()
{
    if (qRFEmailPanel().isVisible())
        ModalSession::abortModal();
}

// --- The selected record ---

void CloudAccount::emailTheSelectedItemToQRF()
{
    m_host.noteStep(QStringLiteral("emailTheSelectedItemToQRF"));
    const std::optional<QVariantMap> record = m_host.selectedRecord();
    if (!record || !canMailExports())
        return;
    mailExport(
        record->value(fieldKey(0)).toString(), QStringLiteral("qrf"), CloudAccountHost::MailScope::Selected, false);
}

void CloudAccount::mailExport(
    const QString& name, const QString& extension, CloudAccountHost::MailScope scope, bool newPasswordSheet)
{
    const QString folder = MailExportFiles::makeFolder();
    if (folder.isEmpty()) {
        TKRunAlertPanel(tr("Export Error"), tr("Could not Export File"), kMailExportOK);
        return;
    }
    const QString path = QDir(folder).filePath(MailExportFiles::safeFileName(name) + QLatin1Char('.') + extension);
    const std::optional<bool> written = m_host.exportForMail(path, scope, newPasswordSheet);
    if (written) {
        if (*written)
            sendMailWithAttachment(MailExportFiles::writtenFile(path));
        else
            TKRunAlertPanel(tr("Export Error"), tr("Could not Export File"), kMailExportOK);
    }
    releaseMailFolder(folder);
}

// --- The offer after an export ---

void CloudAccount::askForSendingMailWithAttachment(const QString& path)
{
    const MailRelay* relay = LaterCommands::mailRelay().get();
    if (relay == nullptr || !relay->isConfigured())
        return; // nothing to offer
    const int answer =
        TKRunAlertPanel(tr("Send Mail"), tr("Do you want to mail the exported file ?"), tr("No"), tr("Yes"));
    if (answer != kAlertAlternateReturn)
        return;
    sendMailWithAttachment(path);
    m_host.addLogEvent(QStringLiteral("Email Record"));
}

// --- The mail panel ---

SingleRecordEmailPanel& CloudAccount::singleRecordEmailPanel()
{
    if (m_singleRecordEmailPanel == nullptr) {
        m_singleRecordEmailPanel = new SingleRecordEmailPanel(m_host.parentWindow());
        ownWithoutWindow(m_singleRecordEmailPanel);
        connect(m_singleRecordEmailPanel, &SingleRecordEmailPanel::sendClicked, this,
            [this] { sendSingleRecordSendPressed(); });
        connect(m_singleRecordEmailPanel, &SingleRecordEmailPanel::cancelClicked, this,
            [this] { sendSingleRecordCancelPressed(); });
    }
    return *m_singleRecordEmailPanel;
}

void CloudAccount::sendMailWithAttachment(const QString& path)
{
    SingleRecordEmailPanel& panel = singleRecordEmailPanel();
    m_mailAttachmentPath = path;
    panel.toField()->clear();
    panel.fromField()->setText(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser());
    panel.subjectField()->setText(kMailExportSubject);
    panel.messageView()->clear();
    panel.attachmentLabel()->setText(QFileInfo(path).fileName());
    panel.toField()->setFocus();
    (void)ModalSession::run(panel);
    m_mailAttachmentPath.clear();
}

void CloudAccount::sendSingleRecordSendPressed()
{
    SingleRecordEmailPanel& panel = singleRecordEmailPanel();
    const QString from = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser();
    panel.fromField()->setText(from);
    const QString to = panel.toField()->text().trimmed();
    if (to.isEmpty()) {
        TKRunAlertPanel(tr("Missing: Email"), tr("Please enter 'To:' email."), kMailExportOK);
        return;
    }
    if (!TessarinDataBaseWrapper::checkForEmailValidity(to)) {
        TKRunAlertPanel(tr("Error: Email"), tr("Please enter valid email."), kMailExportOK);
        return;
    }
    MailRelay* relay = LaterCommands::mailRelay().get();
    if (relay == nullptr) {
        removeSingleRecordEmailPanel();
        (void)canMailExports();
        return;
    }
    const QString path = m_mailAttachmentPath;
    const QString folder = MailExportFiles::mailFolderOf(path);
    const bool ownFolder = !folder.isEmpty();
    if (ownFolder)
        m_mailFoldersInFlight.append(folder);
    removeSingleRecordEmailPanel();
    const QPointer<CloudAccount> self(this);
    relay->sendMail(from, to, panel.subjectField()->text(), panel.messageView()->toPlainText(), path,
        [self, folder, ownFolder](bool sent) {
            if (ownFolder) {
                if (self)
                    self->m_mailFoldersInFlight.removeOne(folder);
                MailExportFiles::removeFolder(folder);
            }
            if (!sent) {
                TKRunAlertPanel(
                    kProductAlertTitle, tr("The mail could not be sent. Please try again later."), kMailExportOK);
            }
        });
}

void CloudAccount::sendSingleRecordCancelPressed()
{
    removeSingleRecordEmailPanel();
}

void CloudAccount::removeSingleRecordEmailPanel()
{
    SingleRecordEmailPanel& panel = singleRecordEmailPanel();
    if (panel.isVisible())
        ModalSession::stopModal();
    panel.hide();
}

void CloudAccount::shareRecordButtonTapped()
{
    shareRecordsFileMenuOption();
}
