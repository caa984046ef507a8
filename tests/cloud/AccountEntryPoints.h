#pragma once

#include "cloud/TSNRequestManager.h"

#include <QList>
#include <QPair>
#include <QVariant>

#include <climits>
#include <functional>

// Every account and session operation of the request manager, called as its callers call it, with the answer it
// gives and the reports it posts when it may not send (no configured service, no connection).
struct AccountEntryPoint {
    const char* name;
    std::function<QVariant(TSNRequestManager&, const QString& user, const QString& password)> call;
    QVariant withoutConnection; // invalid for an operation that answers nothing
    QList<QPair<int, int>> reportsWithoutConnection;
    bool asksForConnection = true; // false: sent anyway when a service is configured
};

inline QList<AccountEntryPoint> accountEntryPoints()
{
    using M = TSNRequestManager;
    const QVariant none;
    const auto login = [](const QString& user, const QString& password) { return M::loginDictionary(user, password); };
    const auto change = [](const QString& user, const QString& password) {
        return M::encipheredPasswordChange({{"userName", user}, {"syncMethod", "2"}, {"currentPassword", password},
            {"newPassword", QStringLiteral("New-5518")}});
    };
    return {
        {"canLoginWithUserName",
            [](M& m, const QString& u, const QString& p) { return QVariant(m.canLoginWithUserName(u, p)); }, false, {}},
        {"saveUserCloudSyncStatusForEmailId",
            [none](M& m, const QString& u, const QString&) {
                m.saveUserCloudSyncStatusForEmailId(u);
                return none;
            },
            none, {}},
        {"updateUserCloudSyncStatusAsynchronouslyForEmailId",
            [none](M& m, const QString& u, const QString&) {
                m.updateUserCloudSyncStatusAsynchronouslyForEmailId(u, true);
                return none;
            },
            none, {}},
        {"authenticateUserWithDetails",
            [none, login](M& m, const QString& u, const QString& p) {
                m.authenticateUserWithDetails(login(u, p));
                return none;
            },
            none, {}},
        {"authenticateUser",
            [none](M& m, const QString&, const QString&) {
                m.authenticateUser();
                return none;
            },
            none, {}},
        {"closeCurrentUserSession",
            [none](M& m, const QString&, const QString&) {
                m.closeCurrentUserSession();
                return none;
            },
            none, {}},
        {"saveUserSynchronouslyWithUsername",
            [](M& m, const QString& u, const QString& p) {
                return QVariant(m.saveUserSynchronouslyWithUsername(u, p));
            },
            false, {}},
        {"saveUser",
            [none, login](M& m, const QString& u, const QString& p) {
                m.saveUser(login(u, p));
                return none;
            },
            none, {}},
        {"updateSyncMethodOnServer",
            [](M& m, const QString& u, const QString& p) { return QVariant(m.updateSyncMethodOnServer(2, u, p)); },
            false, {}},
        {"deleteAccountWithEmailID",
            [](M& m, const QString& u, const QString& p) { return QVariant(m.deleteAccountWithEmailID(u, p, 3)); },
            false, {}},
        {"logiWithNewPassword",
            [login](M& m, const QString& u, const QString& p) { return QVariant(m.logiWithNewPassword(login(u, p))); },
            false, {{0, int(CloudOperation::AccountAnswer)}}},
        {"updatePasswordToServer",
            [change](
                M& m, const QString& u, const QString& p) { return QVariant(m.updatePasswordToServer(change(u, p))); },
            false, {{0, int(CloudOperation::PasswordChange)}}},
        {"changePasswordInWhenCloudSyncIsDisabled",
            [change](M& m, const QString& u, const QString& p) {
                return QVariant(m.changePasswordInWhenCloudSyncIsDisabled(change(u, p)));
            },
            false, {{0, int(CloudOperation::PasswordChange)}}},
        {"getPasswordHint", [](M& m, const QString&, const QString&) { return QVariant(m.getPasswordHint()); },
            QString(), {}, false},
        {"forgotPasswordMailHint",
            [](M& m, const QString&, const QString&) { return QVariant(m.forgotPasswordMailHint()); }, INT_MAX, {}},
        {"resendActivationLink",
            [](M& m, const QString&, const QString&) { return QVariant(m.resendActivationLink()); }, INT_MAX, {}},
        {"lockAccount", [](M& m, const QString&, const QString&) { return QVariant(m.lockAccount()); }, INT_MAX, {}},
        {"upgradeExistingUser", [](M& m, const QString&, const QString&) { return QVariant(m.upgradeExistingUser()); },
            -1, {}},
        {"saveAppDetail",
            [none](M& m, const QString&, const QString&) {
                m.saveAppDetail();
                return none;
            },
            none, {}},
    };
}
