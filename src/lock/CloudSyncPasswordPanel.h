#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The cloud password panel: shown at start-up when the account's password was changed elsewhere, it asks for the
// old master password and the new cloud password; with the forgot-password switch on, the old one may be unknown
// (the database is then rebuilt from the account). It only holds the controls; the application decides what OK,
// Cancel, Quit and the switch do. Closing it or Escape counts as Cancel.
//
// Children carry the outlet names: cloudPasswordChangePopUpButton (the user), mCloudSyncOldPasswordField,
// mCloudSyncNewPasswordField, forgotPwdBtn, the forgot-password element (tag 1 of the content, forgotPasswordElement),
// cloudSyncPasswordPanelOKButton, cloudSyncPasswordPanelCancelButton, cloudSyncPasswordPanelQuitButton.
class CloudSyncPasswordPanel : public QDialog {
    Q_OBJECT

public:
    static constexpr int kForgotElementTag = 1;

    explicit CloudSyncPasswordPanel(QWidget* parent = nullptr);

    QComboBox* userPopup() const { return m_users; }
    QLineEdit* oldPassword() const { return m_old; }
    QLineEdit* newPassword() const { return m_new; }
    QCheckBox* forgotSwitch() const { return m_forgot; }
    QWidget* forgotElement() const { return m_forgotElement; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* quitButton() const { return m_quit; }

    // Whether the forgot-password element is shown (it may be while the panel itself is hidden).
    bool forgotElementShown() const;

Q_SIGNALS:
    void okRequested();
    void cancelRequested();
    void quitRequested();
    void forgotToggled();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QComboBox* m_users;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QCheckBox* m_forgot;
    QWidget* m_forgotElement;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_quit;
};
