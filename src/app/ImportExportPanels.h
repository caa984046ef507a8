#pragma once

#include <QDialog>
#include <QString>
#include <QVariantMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRFEmailPanel;
class QTableWidget;

// A panel of the import and export commands: a message, the controls between, and OK and Cancel (or one Close
// button). Only controls; TKController/ImportExport.cpp answers the buttons.
class ExchangePanel : public QDialog {
    Q_OBJECT

public:
    ExchangePanel(QWidget* parent, const QString& objectName, const QString& title, const QString& message);

    // A password entry under the message.
    QLineEdit* addPasswordField(const QString& objectName, const QString& label);
    // The buttons: OK and Cancel, or with a title for OK only that one (a close button).
    void addButtons(const QString& okTitle = QString(), bool withCancel = true);

    QLabel* message() const { return m_message; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLayout* body() const { return m_body; }

Q_SIGNALS:
    void okClicked();
    void cancelClicked();

private:
    QLabel* m_message;
    QLayout* m_body;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// What the export password sheet asks a password for: it says so in its title and message.
enum class ExportPasswordUse { Export, Backup };
// What the qRF import password panel asks a password for: a protected file to import, or a backup to restore.
enum class ImportPasswordUse { Import, Restore };

// Every panel of the commands, made once with the main window as parent; the children carry the outlet names.
class ImportExportPanels {
public:
    explicit ImportExportPanels(QWidget* parent);
    ~ImportExportPanels();
    ImportExportPanels(const ImportExportPanels&) = delete;
    ImportExportPanels& operator=(const ImportExportPanels&) = delete;

    // The sQRF import password panel.
    ExchangePanel* importSQRFPasswordPanel;
    QLineEdit* txtSqrfPassword;
    QCheckBox* btnOverwrite;
    // The qRF import password panel.
    ExchangePanel* mqrfImportPasswordPanel;
    QLineEdit* mqrfImportPasswordField;
    // The export password sheet.
    ExchangePanel* mqrfExportPasswordPanel;
    QLineEdit* mqrfExportNewPasswordField;
    QLineEdit* mqrfExportConfirmPasswordField;
    // The imported-items panel: the names, and "%d items were imported".
    ExchangePanel* mImportedItemsPanel;
    QListView* mImportedItemsTable;
    QLabel* mImportedItemsLabel;
    // The sQRF summary panel: five rows, four columns; the refusals under the table.
    ExchangePanel* mImportedSQRFItemsPanel;
    QTableWidget* mImportedSQRFItemsTable;
    QLabel* mImportedSQRFRefusedLabel;
    // The save panel's accessory view and its attachments box. Without a parent; the save panel borrows it.
    QWidget* mOpenPanelAccesoryView;
    QCheckBox* mExportAttachments;
    // The qRF mail panel (src/app/MailPanels) and its attachments box, which it holds.
    QRFEmailPanel* mqRFEmailPanel;
    QCheckBox* mqRFEmailAttachment;

    // Titles the export password sheet, and says what its password protects, for the use.
    void prepareExportPasswordPanel(ExportPasswordUse use);
    // Titles the qRF import password panel, and says whose password it asks, for the use.
    void prepareImportPasswordPanel(ImportPasswordUse use);
    // Fills the imported-items panel with the names, its label counting them, and scrolls to the top.
    void fillImportedItems(const QStringList& names);
    // Fills the summary table from an sQRF import summary; the refusals' line shows only when some were refused.
    void fillSQRFSummary(const QVariantMap& summary);

private:
    bool m_ownsPanels;
};
