#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class RevealablePasswordField;

// The cloud password-change panel: shown while the application runs when the account's password was changed
// elsewhere, it asks for the new cloud password. It only holds the controls; the application decides what OK and Quit
// do (Quit: the way out for a person who does not know the new password). Run it with ModalSession::run; closing it
// or Escape aborts the session.
//
// Children carry the outlet names: cloudPasswordChangePopUpButton (the user), mCloudSyncChangePwdOldPwdField,
// mCloudSyncChangePwdNewPwdField and its plain twin mCloudSyncChangePwdNewBGPwdField, cloudSyncChangePwdOKButton,
// cloudSyncChangePwdQuitButton.
class CloudSyncChangePasswordPanel : public QDialog {
    Q_OBJECT

public:
    explicit CloudSyncChangePasswordPanel(QWidget* parent = nullptr);

    QComboBox* userPopup() const { return m_users; }
    QLineEdit* oldPassword() const { return m_old; }
    RevealablePasswordField* newPassword() const { return m_new; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* quitButton() const { return m_quit; }

    // Empties the three fields.
    void clearPasswords();

Q_SIGNALS:
    void okRequested();
    void quitRequested();

private:
    QComboBox* m_users;
    QLineEdit* m_old;
    RevealablePasswordField* m_new;
    QPushButton* m_ok;
    QPushButton* m_quit;
};
