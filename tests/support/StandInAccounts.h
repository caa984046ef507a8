#pragma once

#include "cloud/CloudSessionToken.h"
#include "cloud/CredentialCipher.h"
#include "support/StandInHttpsServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QStringList>

#include <memory>
#include <utility>

// The account store of the stand-in service: accounts by e-mail with their password (read back with the test's
// credential key), status code, sync method, hint and "uuid". The scripts it answers:
// - "login.php": 7 for an unknown account, 2 for a wrong password, else the account's code and method with a fresh
//   "sesstkn"; the account is then the signed-in one. "checkUser.php": the account's code and method.
// - "saveUser.php": "save" "5" with the account's code for a known account, else a new account with
//   `newAccountStatus`, "save" "1". "saveSyncMethod.php" and "deleteAllRecords.php" (credentials checked): the new
//   method stored and answered with "save" "1" or "deleted" 1.
// - "savePassword.php" (the signed-in account) and "savePasswordOffline.php" (the account named): the current
//   password checked, the new one stored, "save" "1" and the code; a wrong current password answers 2.
// - The scripts of a session ("savePassword.php", "updateUpgradeUser.php", "saveAppDetails.php") answer 401, as the
//   service does when a session has ended, to a request presenting a "sesstkn" this store never issued (queued
//   requests carry none).
// - "getPwdHint.php": the hint enciphered, none without one; "mailPwdHint.php": 0 no name, 1 sent, 2 no such account,
//   3 no hint; "resendActivationMail.php": 1 resent (code 10), 3 already active, 4 otherwise; "blockAccount.php": the
//   account's code becomes 3; "updateUpgradeUser.php": the hint sent is kept, status 1; "saveAppDetails.php":
//   "save" "1".
// - With setTwoFactor for an account: its logins also answer "int2Factor" 1, "bool2Factor" 1 and the uid of its code;
//   "2factor.php" answers "intStatus" 1 for that uid with the code, else 5; "2factor_recreate.php" answers the
//   signed-in account's message as "strErrorMsg" with the uid.
// A test may script one answer per script instead. Any thread.
class StandInAccounts {
public:
    struct Account {
        QString password;
        int status = 1;
        int syncMethod = 1;
        QString hint = {};
    };

    explicit StandInAccounts(StandInHttpsServer& server)
        : m_server(server)
        , m_state(std::make_shared<State>())
    {
        const auto route = [&server, this](const char* script, Reply (State::*answer)(const Request&)) {
            server.setStateHandler(script, m_state, answer);
        };
        route("login.php", &State::login);
        route("checkUser.php", &State::checkUser);
        route("saveUser.php", &State::saveUser);
        route("saveSyncMethod.php", &State::saveSyncMethod);
        route("deleteAllRecords.php", &State::deleteAllRecords);
        route("savePassword.php", &State::savePassword);
        route("savePasswordOffline.php", &State::savePasswordOffline);
        route("getPwdHint.php", &State::getPwdHint);
        route("mailPwdHint.php", &State::mailPwdHint);
        route("resendActivationMail.php", &State::resendActivationMail);
        route("blockAccount.php", &State::blockAccount);
        route("updateUpgradeUser.php", &State::updateUpgradeUser);
        route("saveAppDetails.php", &State::saveAppDetails);
    }

    void add(const QString& email, const Account& account)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->accounts.insert(email, account);
    }
    // The account as the store keeps it now (a default one when there is none).
    Account account(const QString& email) const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->accounts.value(email);
    }
    bool has(const QString& email) const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->accounts.contains(email);
    }
    // The status a sign-up gives a new account.
    void setNewAccountStatus(int status)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->newAccountStatus = status;
    }
    // As a login would: the account the service counts as signed in, and the client holding the token issued for it.
    void setSignedIn(const QString& email)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->signedIn = email;
        CloudSessionToken::set(m_state->issueToken());
    }
    // The account signs in with a second factor, the code the service mailed; a resent code comes with the message.
    // The two-factor scripts are the store's from the first call on.
    void setTwoFactor(const QString& email, const QString& code, const QString& resendMessage)
    {
        {
            QMutexLocker locker(&m_state->lock);
            const qint64 uid = 7000 + m_state->twoFactors.size();
            m_state->twoFactors.insert(email, {code, resendMessage, uid});
        }
        m_server.setStateHandler("2factor.php", m_state, &State::validateTwoFactor);
        m_server.setStateHandler("2factor_recreate.php", m_state, &State::recreateTwoFactor);
    }
    // The codes "2factor.php" was sent, in order.
    QStringList twoFactorCodes() const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->twoFactorCodes;
    }
    // The session tokens issued so far.
    QStringList tokens() const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->tokens;
    }

private:
    using Reply = StandInHttpsServer::Reply;
    using Request = StandInHttpsServer::Request;

    struct TwoFactor {
        QString code;
        QString resendMessage;
        qint64 uid = 0;
    };

    // Every member runs under `lock`.
    struct State {
        QMutex lock;
        QMap<QString, Account> accounts;
        QMap<QString, TwoFactor> twoFactors;
        QStringList twoFactorCodes;
        QStringList tokens;
        QString signedIn;
        int newAccountStatus = 1;

        QByteArray issueToken()
        {
            const QByteArray token = "tok" + QByteArray::number(tokens.size() + 1);
            tokens.append(QString::fromLatin1(token));
            return token;
        }
        static Reply json(const QJsonObject& object, QList<StandInHttpsServer::Header> headers = {})
        {
            return {200, QJsonDocument(object).toJson(QJsonDocument::Compact), true, false, headers};
        }
        static QString field(const Request& request, const char* name)
        {
            return request.credential(QString::fromLatin1(name));
        }
        // The account the request names with its credentials, or none (`refusal` says why: 7 or 2).
        Account* checked(const Request& request, int* refusal)
        {
            const auto found = accounts.find(field(request, "userName"));
            if (found == accounts.end()) {
                *refusal = 7;
                return nullptr;
            }
            if (found->password != field(request, "password")) {
                *refusal = 2;
                return nullptr;
            }
            return &*found;
        }
        Reply login(const Request& request)
        {
            int refusal = 0;
            const Account* account = checked(request, &refusal);
            if (account == nullptr)
                return json({{"auth", refusal}});
            const QByteArray token = issueToken();
            signedIn = field(request, "userName");
            QJsonObject answer{{"auth", account->status}, {"syncMethod", account->syncMethod}};
            const auto second = twoFactors.constFind(signedIn);
            if (second != twoFactors.constEnd()) {
                answer.insert(QStringLiteral("int2Factor"), 1);
                answer.insert(QStringLiteral("bool2Factor"), 1);
                answer.insert(QStringLiteral("int2FactorUid"), second->uid);
            }
            return json(answer, {{"sesstkn", token}});
        }
        // A plain field: Base64 of the UTF-8 text.
        static QString plainField(const Request& request, const char* name)
        {
            const QString value = request.json.toMap().value(QString::fromLatin1(name)).toString();
            return QString::fromUtf8(QByteArray::fromBase64(value.toLatin1()));
        }
        Reply validateTwoFactor(const Request& request)
        {
            const QString code = plainField(request, "int2FactorCode");
            twoFactorCodes.append(code);
            const qint64 uid = plainField(request, "int2FactorUid").toLongLong();
            for (const TwoFactor& second : std::as_const(twoFactors)) {
                if (second.uid == uid && second.code == code)
                    return json({{"intStatus", 1}});
            }
            return json({{"intStatus", 5}});
        }
        Reply recreateTwoFactor(const Request&)
        {
            const auto second = twoFactors.constFind(signedIn);
            if (second == twoFactors.constEnd())
                return json({{"intStatus", 0}});
            return json({{"strErrorMsg", second->resendMessage}, {"int2FactorUid", second->uid}});
        }
        Reply checkUser(const Request& request)
        {
            const auto found = accounts.constFind(field(request, "userName"));
            if (found == accounts.constEnd())
                return json({{"auth", 7}});
            return json({{"auth", found->status}, {"syncMethod", found->syncMethod}, {"resetPassword", "0"}});
        }
        Reply saveUser(const Request& request)
        {
            const QString email = field(request, "userName");
            const auto found = accounts.constFind(email);
            if (found != accounts.constEnd())
                return json({{"save", "5"}, {"auth", found->status}});
            accounts.insert(email, {field(request, "password"), newAccountStatus, 1, field(request, "pwdHint")});
            return json({{"save", "1"}, {"auth", newAccountStatus}});
        }
        Reply saveSyncMethod(const Request& request)
        {
            int refusal = 0;
            Account* account = checked(request, &refusal);
            if (account == nullptr)
                return json({{"save", "0"}, {"auth", refusal}});
            for (const auto& [key, value] : request.query) {
                if (key == QLatin1String("syncMethod"))
                    account->syncMethod = value.toInt();
            }
            return json({{"save", "1"}, {"syncMethod", account->syncMethod}, {"passwordTime", "1700000000"}});
        }
        Reply deleteAllRecords(const Request& request)
        {
            int refusal = 0;
            Account* account = checked(request, &refusal);
            if (account == nullptr)
                return json({{"deleted", 0}, {"auth", refusal}});
            account->syncMethod = field(request, "syncMethod").toInt();
            return json({{"deleted", 1}, {"syncMethod", account->syncMethod}});
        }
        Reply changePassword(Account* account, const Request& request)
        {
            if (account == nullptr)
                return json({{"auth", 7}, {"save", "0"}});
            if (account->password != field(request, "currentPassword"))
                return json({{"auth", 2}, {"save", "0"}});
            account->password = field(request, "newPassword");
            if (request.json.toMap().contains(QStringLiteral("pwdHint")))
                account->hint = field(request, "pwdHint");
            return json({{"auth", account->status}, {"save", "1"}, {"passwordTime", "1700000100"}});
        }
        // A session script's request presents no token or one a login issued.
        bool inSession(const Request& request) const
        {
            return !request.hasHeader("sesstkn") || tokens.contains(QString::fromLatin1(request.header("sesstkn")));
        }
        static Reply sessionEnded() { return {401, QByteArray()}; }
        Reply savePassword(const Request& request)
        {
            if (!inSession(request))
                return sessionEnded();
            const auto found = accounts.find(signedIn);
            return changePassword(found == accounts.end() ? nullptr : &*found, request);
        }
        Reply savePasswordOffline(const Request& request)
        {
            const auto found = accounts.find(field(request, "userName"));
            return changePassword(found == accounts.end() ? nullptr : &*found, request);
        }
        Reply getPwdHint(const Request& request)
        {
            const auto found = accounts.constFind(field(request, "userName"));
            if (found == accounts.constEnd() || found->hint.isEmpty())
                return json({{"auth", found == accounts.constEnd() ? 7 : found->status}});
            const std::optional<CredentialCipher> cipher =
                CredentialCipher::withKey(StandInHttpsServer::kCredentialKey);
            return json({{"strPwdHint", cipher->encipher(found->hint)}});
        }
        Reply mailPwdHint(const Request& request)
        {
            const QString email = field(request, "userName");
            if (email.isEmpty())
                return json({{"status", 0}});
            const auto found = accounts.constFind(email);
            if (found == accounts.constEnd())
                return json({{"status", 2}});
            return json({{"status", found->hint.isEmpty() ? 3 : 1}});
        }
        Reply resendActivationMail(const Request& request)
        {
            const auto found = accounts.constFind(field(request, "userName"));
            if (found == accounts.constEnd())
                return json({{"status", 4}});
            return json({{"status", found->status == 10 ? 1 : found->status == 1 ? 3 : 4}});
        }
        Reply blockAccount(const Request& request)
        {
            const auto found = accounts.find(field(request, "userName"));
            if (found == accounts.end())
                return json({{"status", 0}});
            found->status = 3;
            return json({{"status", 1}});
        }
        Reply updateUpgradeUser(const Request& request)
        {
            if (!inSession(request))
                return sessionEnded();
            const auto found = accounts.find(signedIn);
            if (found != accounts.end() && request.json.toMap().contains(QStringLiteral("strPwdHint")))
                found->hint = field(request, "strPwdHint");
            return json({{"status", 1}});
        }
        Reply saveAppDetails(const Request& request)
        {
            return inSession(request) ? json({{"save", "1"}}) : sessionEnded();
        }
    };
    StandInHttpsServer& m_server;
    std::shared_ptr<State> m_state;
};
