// The panels of the import and export commands: the three password panels (the qRF import's also as Restore shows
// it, the export's as Back Up shows it), the save panel with its attachments box, and the two imported-items panels
// filled; the mailed exports' two panels.
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "app/ImportExportPanels.h"
#include "app/MailPanels.h"
#include "widgets/FilePanels.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QImage panelShot(const std::function<QWidget*(ImportExportPanels&)>& arrange)
{
    ImportExportPanels panels(nullptr);
    return grabShown(*arrange(panels));
}

QImage sqrfPassword()
{
    return panelShot([](ImportExportPanels& panels) {
        panels.txtSqrfPassword->setText(QStringLiteral("secret"));
        panels.btnOverwrite->setChecked(true);
        return panels.importSQRFPasswordPanel;
    });
}

// The qRF password panel as an import, or Restore, shows it.
QImage qrfPassword(ImportPasswordUse use)
{
    return panelShot([use](ImportExportPanels& panels) {
        panels.prepareImportPasswordPanel(use);
        return panels.mqrfImportPasswordPanel;
    });
}

// The export password sheet as an export, or Back Up, shows it.
QImage exportSheet(ExportPasswordUse use)
{
    return panelShot([use](ImportExportPanels& panels) {
        panels.prepareExportPasswordPanel(use);
        panels.mqrfExportNewPasswordField->setText(QStringLiteral("secret"));
        return panels.mqrfExportPasswordPanel;
    });
}

QImage importedItems()
{
    return panelShot([](ImportExportPanels& panels) {
        panels.fillImportedItems({QStringLiteral("Bank portal"), QStringLiteral("Car insurance"),
            QStringLiteral("Home insurance"), QStringLiteral("Mail")});
        return panels.mImportedItemsPanel;
    });
}

QImage sqrfSummary()
{
    return panelShot([](ImportExportPanels& panels) {
        panels.fillSQRFSummary(
            {{QStringLiteral("RI"), QStringLiteral("12")}, {QStringLiteral("RA"), QStringLiteral("9")},
                {QStringLiteral("RU"), QStringLiteral("2")}, {QStringLiteral("RX"), QStringLiteral("1")},
                {QStringLiteral("AI"), QStringLiteral("3")}, {QStringLiteral("AA"), QStringLiteral("3")},
                {QStringLiteral("AU"), QStringLiteral("0")}, {QStringLiteral("CI"), QStringLiteral("4")},
                {QStringLiteral("CA"), QStringLiteral("1")}, {QStringLiteral("CU"), QStringLiteral("3")},
                {QStringLiteral("TI"), QStringLiteral("5")}, {QStringLiteral("TA"), QStringLiteral("0")},
                {QStringLiteral("TU"), QStringLiteral("5")}, {QStringLiteral("II"), QStringLiteral("2")},
                {QStringLiteral("IA"), QStringLiteral("2")}, {QStringLiteral("IU"), QStringLiteral("0")}});
        return panels.mImportedSQRFItemsPanel;
    });
}

// The save panel as the qRF export shows it, the box enabled and ticked.
QImage savePanel()
{
    ImportExportPanels panels(nullptr);
    panels.mExportAttachments->setEnabled(true);
    panels.mExportAttachments->setChecked(true);
    QFileDialog dialog(nullptr, QString(), QDir::homePath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("*.zip"));
    dialog.selectFile(QStringLiteral("Records.zip"));
    FileDialogAccessory::attach(dialog, panels.mOpenPanelAccesoryView);
    dialog.resize(640, 420);
    const QImage image = grabShown(dialog, 300);
    FileDialogAccessory::detach(dialog, panels.mOpenPanelAccesoryView);
    return image;
}

// The qRF mail panel as the File menu's item opens it, without and with records chosen in the list.
QImage qrfMailPanel(qsizetype chosen)
{
    return panelShot([chosen](ImportExportPanels& panels) {
        panels.mqRFEmailPanel->prepareForChosenRecords(chosen);
        panels.mqRFEmailPanel->mqRFFileNameField()->setText(QStringLiteral("Tessarin Export"));
        return panels.mqRFEmailPanel;
    });
}

// The mail panel filled for an exported file.
QImage mailPanel()
{
    SingleRecordEmailPanel panel(nullptr);
    panel.toField()->setText(QStringLiteral("friend@example.com"));
    panel.fromField()->setText(QStringLiteral("ben@example.com"));
    panel.subjectField()->setText(QStringLiteral("Tessarin Export"));
    panel.messageView()->setPlainText(QStringLiteral("The records we talked about."));
    panel.attachmentLabel()->setText(QStringLiteral("Car insurance.qrf"));
    return grabShown(panel);
}

} // namespace

void registerImportExportScreenshots(ScreenshotList& list)
{
    list.push_back({QStringLiteral("ImportExport"), QStringLiteral("sqrf-password"), sqrfPassword});
    list.push_back({QStringLiteral("ImportExport"), QStringLiteral("qrf-password"),
        [] { return qrfPassword(ImportPasswordUse::Import); }});
    list.push_back({QStringLiteral("ImportExport"), QStringLiteral("restore-password"),
        [] { return qrfPassword(ImportPasswordUse::Restore); }});
    list.push_back({QStringLiteral("ImportExport"), QStringLiteral("export-password-sheet"),
        [] { return exportSheet(ExportPasswordUse::Export); }});
    list.push_back({QStringLiteral("ImportExport"), QStringLiteral("backup-password-sheet"),
        [] { return exportSheet(ExportPasswordUse::Backup); }});
    list.push_back({QStringLiteral("ImportExport"), QStringLiteral("save-panel-accessory"), savePanel});
    list.push_back({QStringLiteral("ImportExport"), QStringLiteral("imported-items"), importedItems});
    list.push_back({QStringLiteral("ImportExport"), QStringLiteral("sqrf-summary"), sqrfSummary});
    list.push_back(
        {QStringLiteral("MailExport"), QStringLiteral("qrf-mail-panel-none-chosen"), [] { return qrfMailPanel(0); }});
    list.push_back(
        {QStringLiteral("MailExport"), QStringLiteral("qrf-mail-panel-three-chosen"), [] { return qrfMailPanel(3); }});
    list.push_back({QStringLiteral("MailExport"), QStringLiteral("mail-panel"), mailPanel});
}
