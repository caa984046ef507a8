#pragma once

#include <QDialog>

class QPushButton;
class ReceivedRecordsOutline;

// The floating window that lists the packages other cloud accounts sent: the received-records outline with the
// buttons Import, Don't Import and Cancel. It only holds the controls; CloudAccount/RecordSharing.cpp answers them.
class RecordsReceivedPanel : public QDialog {
    Q_OBJECT

public:
    // The panel takes the outline into its layout (and so owns it).
    explicit RecordsReceivedPanel(ReceivedRecordsOutline& outline, QWidget* parent = nullptr);

    ReceivedRecordsOutline& outline() const { return m_outline; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* dontImportButton() const { return m_dontImport; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void importClicked();
    void dontImportClicked();
    void cancelClicked();

private:
    ReceivedRecordsOutline& m_outline;
    QPushButton* m_import;
    QPushButton* m_dontImport;
    QPushButton* m_cancel;
};
