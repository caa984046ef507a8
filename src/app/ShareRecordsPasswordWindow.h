#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The window that asks for the name of the qRF file in which the ticked records are mailed, and the password
// that file is enciphered with. It only holds the entries; the controller answers its two buttons.
class ShareRecordsPasswordWindow : public QDialog {
    Q_OBJECT

public:
    explicit ShareRecordsPasswordWindow(QWidget* parent = nullptr);

    QLineEdit* filenameField() const { return m_filename; } // _shareRecordsFilenameField
    QLineEdit* passwordField() const { return m_password; } // _shareRecordsPasswordField
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Empties both entries and puts the focus on the name.
    void clearEntries();

Q_SIGNALS:
    void okClicked();
    void cancelClicked();

private:
    QLineEdit* m_filename;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
