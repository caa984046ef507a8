#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The "Account Settings" pane: the cloud account's e-mail address (the current user's name, when it is one) and the
// synchronisation method, and three buttons: change the e-mail address on the cloud service's web site (the
// application then quits; offered only with an address), change the master password, and change the
// synchronisation method on the Sync pane. A local user (Wi-Fi or no sync, named "Stand alone" or as a person named
// it here) has no cloud address: the e-mail row says it is not signed in to a cloud account.
class TSNAccountSettingsViewController : public QWidget {
    Q_OBJECT

public:
    explicit TSNAccountSettingsViewController(QWidget* parent = nullptr);

    // The method's title: "No Sync" (3), "WiFi Sync" (2), "Cloud Sync" for any other value.
    static QString syncMethodTitle(int syncMethod);
    // What the e-mail row says for a user who is no cloud account.
    static QString notSignedInText();
    // What the change-e-mail alert says.
    static QString changeEmailMessage();

    void configureUI();
    // Fills the e-mail and synchronisation fields from the current user.
    void loadSettings();

    void changeEmail();
    void changePassword();
    // Shows the Sync pane half a second later.
    void changeSyncMethod();

    QLabel* accTitle() const { return m_accTitle; }
    QLabel* accEmailField() const { return m_accEmailField; }
    QLabel* accPasswordField() const { return m_accPasswordField; }
    QLabel* accSyncField() const { return m_accSyncField; }
    QPushButton* accChangeEmailButton() const { return m_accChangeEmailButton; }
    QPushButton* accChangePasswordButton() const { return m_accChangePasswordButton; }
    QPushButton* accChangeSyncButton() const { return m_accChangeSyncButton; }

private:
    // The current user's name when it is a cloud account's e-mail address (without the stand-alone prefix); empty
    // for a local user.
    static QString accountAddress();

    QLabel* m_accTitle;
    QLabel* m_accEmailLabel;
    QLabel* m_accPasswordLabel;
    QLabel* m_accSyncLabel;
    QLabel* m_accEmailField;
    QLabel* m_accPasswordField;
    QLabel* m_accSyncField;
    QPushButton* m_accChangeEmailButton;
    QPushButton* m_accChangePasswordButton;
    QPushButton* m_accChangeSyncButton;
};
