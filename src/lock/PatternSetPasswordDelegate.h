#pragma once

#include <QString>
#include <QVariantMap>

class QWidget;

// What the set-pattern window asks of the application (TKController installs itself): the password rule, the
// first-run panel, the user the password panels are for, and the cloud account of that user.
class PatternSetPasswordDelegate {
public:
    virtual ~PatternSetPasswordDelegate() = default;

    virtual bool isValidPassword(const QString& password, bool isStartUp) = 0;
    // The first-run panel: fill its new and confirm fields; run its OK, answering whether it set the password;
    // order it out.
    virtual void setStringForNEwPassword(const QString& newPassword, const QString& confirmPassword) = 0;
    virtual bool startupPasswordPanelOK() = 0;
    virtual void orderOutPasswordPanel() = 0;

    // The user shown in the password panels.
    virtual QString selectedUserTitleInLoackPanel() = 0;
    virtual void setVisibleWindow(int window) = 0;

    // The cloud account.
    virtual bool doesUserExistOnCloudServerForEmailID(const QString& user) = 0;
    virtual int userCloudSyncStatus() = 0;
    virtual bool registerUserInServerForSyncMode2and3WithSyncMethod(
        int method, const QString& user, const QString& password) = 0;
    virtual bool isNetworkAvalable() = 0;
    virtual void showProgressWindowWithWindow(QWidget* window) = 0;
    // A pattern change handed to the account: {"currentPassword", "newPassword"} for cloud synchronisation, with
    // "userName" and "syncMethod" for the other methods.
    virtual bool updatePasswordToServer(const QVariantMap& change) = 0;
    virtual bool changePasswordInWhenCloudSyncIsDisabled(const QVariantMap& change) = 0;
};
