#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The sheet on the main window that sends records securely to another cloud account: the recipient's address, a
// temporary password typed twice, whether the service mails that password too, and a notice shown while offline
// mode is on. It only holds the controls; CloudAccount/RecordSharing.cpp answers its two buttons.
class ShareRecordsSheet : public QDialog {
    Q_OBJECT

public:
    explicit ShareRecordsSheet(QWidget* parent = nullptr);

    QLineEdit* recipientField() const { return m_recipient; } // mShareRecipientEmailField
    QLineEdit* passwordField() const { return m_password; } // mShareRecordsPasswordField
    QLineEdit* confirmPasswordField() const { return m_confirm; } // mShareRecordsConfirmPasswordField
    QCheckBox* includePasswordInEmail() const { return m_includePassword; } // mShouldIncludePasswordInEmail
    QLabel* offlineNotice() const { return m_offlineNotice; } // mOfflineAlertField
    QLabel* recordsLine() const { return m_records; } // mShareRecordsWhatField
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Empties the three entries (the passwords wiped), puts the focus on the recipient, says which records go (by
    // the titles given, a masked one already hidden) and whether attachments stay behind, and shows the offline
    // notice only when asked to.
    void prepare(bool offlineMode, const QStringList& titles, qsizetype withAttachments = 0);
    // "Sends the record "A"." for one; "Sends 3 records: "A", "B", "C"." up to three; beyond, the first three and
    // how many more. Shared records carry no attachments: when `withAttachments` of them have one, a sentence
    // says that those stay behind.
    static QString recordsText(const QStringList& titles, qsizetype withAttachments = 0);
    // Wipes both passwords once they have been used or the sheet was cancelled.
    void wipePasswords();

Q_SIGNALS:
    void okClicked();
    void cancelClicked();

private:
    static QString sentRecordsText(const QStringList& titles);

    QLineEdit* m_recipient;
    QLineEdit* m_password;
    QLineEdit* m_confirm;
    QCheckBox* m_includePassword;
    QLabel* m_offlineNotice;
    QLabel* m_records;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
