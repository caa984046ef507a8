// Records sent securely to other cloud accounts (the share sheet) and the packages other accounts sent (the
// records-received panel). Every request here is synchronous on the main thread, as the person waits for its answer.
#include "app/CloudAccount.h"

#include "app/CloudAccountHost.h"
#include "app/ReceivedRecordsOutline.h"
#include "app/RecordsReceivedPanel.h"
#include "app/ShareRecordsSheet.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/SharedRecords.h"
#include "cloud/TSNRequestManager.h"
#include "cloud/TSNServerCommunicator.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/CountedText.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "widgets/ModalSession.h"
#include "widgets/TSNRecordListCellView.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>

namespace {

const QString kSharingProductTitle = QStringLiteral("Tessarin Dadi");
const QString kSharingErrorTitle = QStringLiteral("Error!");
const QString kSharingOK = QStringLiteral("OK");
const QString kSharingReferenceKey = QStringLiteral("intReferenceId");

void sharingAlert(const QString& title, const QString& message)
{
    TKRunAlertPanel(title, message, kSharingOK);
}

// The reference as decimal text; a JSON number may arrive as a double, which must not turn into exponent form.
QString sharingReferenceText(const QVariant& reference)
{
    if (reference.typeId() == QMetaType::Double)
        return QString::number(reference.toDouble(), 'f', 0);
    return reference.toString();
}

// A record's title as the share sheet names it: a masked title stays hidden there too.
QString sharedRecordTitle(const QVariantMap& record)
{
    return TSNRecordListCellView::isMaskedField(record, fieldKey(0)) ? QStringLiteral("******")
                                                                     : record.value(fieldKey(0)).toString();
}

} // namespace

void CloudAccount::ownWithoutWindow(QWidget* made)
{
    if (made->parent() != nullptr)
        return;
    QPointer<QWidget> owned = made;
    connect(this, &QObject::destroyed, [owned] { delete owned.data(); });
}

// --- The share sheet ---

ShareRecordsSheet& CloudAccount::shareRecordsSheet()
{
    if (m_shareRecordsSheet == nullptr) {
        m_shareRecordsSheet = new ShareRecordsSheet(m_host.parentWindow());
        ownWithoutWindow(m_shareRecordsSheet);
        connect(m_shareRecordsSheet, &ShareRecordsSheet::okClicked, this, [this] { sharedRecordsOkPressed(); });
        connect(m_shareRecordsSheet, &ShareRecordsSheet::cancelClicked, this, [this] { sharedRecordsCancelPressed(); });
    }
    return *m_shareRecordsSheet;
}

void CloudAccount::shareRecordsFileMenuOption()
{
    m_shareMultiRecords = false;
    beginShareRecordsSheet();
}

void CloudAccount::beginShareRecordsSheet()
{
    if (!m_host.cloudServiceConfigured()) {
        TKRunAlertPanel(TSNRequestManager::kNetworkAlertTitle, TSNRequestManager::kNotConfiguredMessage,
            TSNRequestManager::kNetworkAlertButton);
        return;
    }
    // Without a record in the details view the sheet would send an empty package.
    if (!m_shareMultiRecords && m_host.recordInDetails() < 0) {
        sharingAlert(kSharingProductTitle, tr("No records selected, please select records to share."));
        return;
    }
    ShareRecordsSheet& sheet = shareRecordsSheet();
    QStringList titles;
    qsizetype withAttachments = 0;
    for (const QVariant& record : recordsToShare(&withAttachments))
        titles << sharedRecordTitle(record.toMap());
    sheet.prepare(TKUserDefaults::standardUserDefaults().objectForKey(CloudKeys::kShouldEnableOfflineMode).toBool(),
        titles, withAttachments);
    (void)ModalSession::run(sheet);
    sheet.wipePasswords(); // also when it was closed without a button
}

QVariantList CloudAccount::recordsToShare(qsizetype* withAttachments)
{
    QList<std::uint32_t> indexes;
    if (m_shareMultiRecords)
        indexes = m_host.chosenRecords();
    else if (const std::int64_t shown = m_host.recordInDetails(); shown >= 0)
        indexes.append(std::uint32_t(shown));
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    QVariantList records;
    for (const std::uint32_t index : indexes) {
        QVariantMap properties;
        if (facade.propertiesofItem(index, &properties) != FacadeResult::Success)
            continue;
        records.append(properties);
        if (withAttachments && facade.itemHasAttachment(index))
            ++*withAttachments;
    }
    return records;
}

void CloudAccount::sharedRecordsOkPressed()
{
    ShareRecordsSheet& sheet = shareRecordsSheet();
    const QString recipient = sheet.recipientField()->text().trimmed();
    if (recipient.isEmpty()) {
        sharingAlert(kSharingProductTitle, tr("Recipient email cannot be left empty"));
        return;
    }
    if (!TessarinDataBaseWrapper::checkForEmailValidity(recipient)) {
        sharingAlert(kSharingErrorTitle, tr("Please enter a valid email"));
        return;
    }
    // The account's own name exactly: the same address in other letters passes, as the service tells them apart.
    if (recipient == TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser()) {
        sharingAlert(kSharingErrorTitle, tr("You cannot share records with yourself"));
        return;
    }
    if (sheet.passwordField()->text().isEmpty() && sheet.confirmPasswordField()->text().isEmpty()) {
        sharingAlert(kSharingErrorTitle, tr("Password field cannot be left empty"));
        return;
    }
    if (sheet.passwordField()->text() != sheet.confirmPasswordField()->text()) {
        sharingAlert(kSharingErrorTitle, tr("Passwords do not match. Please try again."));
        return;
    }
    const QVariantList records = recordsToShare();
    if (sheet.isVisible())
        ModalSession::stopModal();
    sheet.hide();

    TKUserDefaults& defaults = TKUserDefaults::standardUserDefaults();
    const bool offline = defaults.objectForKey(CloudKeys::kShouldEnableOfflineMode).toBool();
    TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
    int status = 0;
    if (!records.isEmpty()) {
        const std::optional<QVariantMap> body = SharedRecords::getJSONDataForRecords(
            records, recipient, sheet.passwordField()->text(), sheet.includePasswordInEmail()->isChecked());
        if (body)
            status = manager.shareRecordsSecurely(*body);
    }
    sheet.wipePasswords();
    // 0 is no connection or a refusal, -1 no status at all; any other status counts as shared.
    if (status != 0 && status != -1)
        sharingAlert(kSharingProductTitle,
            CountedText::counted(records.size(), tr("record was shared"), tr("records were shared")));
    else
        sharingAlert(tr("Failed"), tr("Sharing of record(s) not completed"));
    if (!offline)
        return;
    // Sharing went online; the account check turns offline mode on again should the service still report the
    // password as changed.
    defaults.setValue(false, CloudKeys::kShouldEnableOfflineMode);
    if (!defaults.synchronize())
        m_host.debugLog().writeObject(QStringLiteral("Record sharing: the preferences could not be written"));
    manager.updateUserCloudSyncStatusAsynchronouslyForEmailId(
        TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser(), true);
}

void CloudAccount::sharedRecordsCancelPressed()
{
    ShareRecordsSheet& sheet = shareRecordsSheet();
    if (sheet.isVisible())
        ModalSession::stopModal();
    sheet.hide();
    sheet.wipePasswords();
}

// --- The records-received panel ---

RecordsReceivedPanel& CloudAccount::recordsReceivedPanel()
{
    if (m_recordsReceivedPanel == nullptr) {
        m_recordsReceivedPanel = new RecordsReceivedPanel(m_host.mRecordsReceivedOutlineView(), m_host.parentWindow());
        ownWithoutWindow(m_recordsReceivedPanel);
        connect(
            m_recordsReceivedPanel, &RecordsReceivedPanel::importClicked, this, [this] { receiveRecordsOkPressed(); });
        connect(m_recordsReceivedPanel, &RecordsReceivedPanel::dontImportClicked, this,
            [this] { receiveRecordsDontImportPressed(); });
        connect(m_recordsReceivedPanel, &RecordsReceivedPanel::cancelClicked, this,
            [this] { receiveRecordsCancelPressed(); });
    }
    return *m_recordsReceivedPanel;
}

void CloudAccount::recordsRecievedFileMenuOption()
{
    if (!m_host.cloudServiceConfigured()) {
        TKRunAlertPanel(TSNRequestManager::kNetworkAlertTitle, TSNRequestManager::kNotConfiguredMessage,
            TSNRequestManager::kNetworkAlertButton);
        return;
    }
    const std::optional<QVariantList> summaries = TSNRequestManager::sharedRequestManager().receivedRecordsSummary();
    m_host.setMReceivedRecordSummaryArray(summaries.value_or(QVariantList()));
    if (summaries.value_or(QVariantList()).isEmpty()) {
        sharingAlert(kSharingProductTitle, tr("Currently, you do not have any shared records"));
        return;
    }
    RecordsReceivedPanel& panel = recordsReceivedPanel();
    panel.show();
    panel.raise();
    panel.activateWindow();
}

std::optional<QVariant> CloudAccount::takeSelectedReceivedReference(const QString& withoutSelection)
{
    const ReceivedRecordsOutline& outline = m_host.mRecordsReceivedOutlineView();
    const QModelIndexList selected = outline.selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        sharingAlert(kSharingProductTitle, withoutSelection);
        return std::nullopt;
    }
    endRecordsReceivedPanel();
    // A title row stands for its package; the package is found by its own row, whatever is expanded above it.
    QModelIndex row = selected.first();
    while (row.parent().isValid())
        row = row.parent();
    const QVariantList summaries = outline.receivedModel().summaries();
    if (row.row() >= summaries.size())
        return std::nullopt;
    const QVariant reference = summaries.at(row.row()).toMap().value(kSharingReferenceKey);
    if (!reference.isValid() || reference.isNull())
        return std::nullopt;
    return reference;
}

void CloudAccount::endRecordsReceivedPanel()
{
    if (m_recordsReceivedPanel != nullptr)
        m_recordsReceivedPanel->hide();
}

void CloudAccount::receiveRecordsOkPressed()
{
    const std::optional<QVariant> reference =
        takeSelectedReceivedReference(tr("Please select some records to be imported"));
    if (!reference)
        return;
    switch (m_host.getDetailsoFRecordsReferenceID(sharingReferenceText(*reference))) {
    case CloudAccountHost::kReferenceImported:
        m_host.updateTables();
        // A failed deletion still leaves the records imported; the package is listed again next time.
        (void)TSNRequestManager::sharedRequestManager().receiveRecordDelete(*reference);
        sharingAlert(kSharingProductTitle,
            CountedText::counted(TSNRequestManager::sharedRequestManager().sharedRecordsImported(),
                tr("shared record was received"), tr("shared records were received")));
        break;
    case CloudAccountHost::kReferenceEmptyPassword:
        sharingAlert(kSharingErrorTitle, tr("Password cannot be empty. Please try again."));
        break;
    case CloudAccountHost::kReferenceShortPassword:
        sharingAlert(kSharingErrorTitle, tr("Password must be at least 3 characters"));
        break;
    case CloudAccountHost::kReferenceRefused:
        sharingAlert(kSharingErrorTitle, tr("Password is not correct. Please try again."));
        break;
    case CloudAccountHost::kReferenceNoAnswer:
        sharingAlert(kSharingProductTitle, TSNServerCommunicator::kFailureMessage);
        break;
    default: // the prompt was cancelled
        break;
    }
}

void CloudAccount::receiveRecordsDontImportPressed()
{
    const std::optional<QVariant> reference =
        takeSelectedReceivedReference(tr("Please select some records which are to be discarded"));
    if (!reference)
        return;
    if (TSNRequestManager::sharedRequestManager().receiveRecordDelete(*reference) == 1)
        sharingAlert(kSharingProductTitle, tr("Record(s) have been deleted"));
    else
        sharingAlert(kSharingProductTitle, tr("Record(s) were not imported but could not be deleted"));
}

void CloudAccount::receiveRecordsCancelPressed()
{
    endRecordsReceivedPanel();
}
