#pragma once

#include "cloud-standin/StandInService.h"
#include "cloud/CloudSessionToken.h"
#include "support/StandInHttpsServer.h"

#include <QMutex>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <memory>

// The account scripts of the stand-in service (tools/cloud-standin), kept in a state file of their own for one
// test, with a test's controls: accounts put in directly, the status a sign-up gives, the signed-in account, a
// second factor with a code the test chooses (kept from one sign-in to the next) and the codes "2factor.php" was
// sent. The scripts: "login.php", "checkUser.php", "saveUser.php", "saveSyncMethod.php", "deleteAllRecords.php",
// "savePassword.php", "savePasswordOffline.php", "getPwdHint.php", "mailPwdHint.php", "resendActivationMail.php",
// "blockAccount.php", "updateUpgradeUser.php", "saveAppDetails.php", and the two-factor scripts from the first
// setTwoFactor on. A test may script one answer per script instead. Any thread.
class StandInAccounts {
public:
    // An account's password: the text a test gives, or, for an account read back, a check against the digest the
    // service keeps (it keeps no password in clear).
    struct Password {
        Password(const QString& text = {})
            : clear(text)
        {
        }
        Password(const char* text)
            : clear(QString::fromUtf8(text))
        {
        }
        Password& operator=(const QString& text)
        {
            clear = text;
            matches = nullptr;
            return *this;
        }
        bool operator==(const QString& other) const { return matches ? matches(other) : clear == other; }

        QString clear;
        std::function<bool(const QString&)> matches;
    };
    struct Account {
        Password password;
        int status = 1;
        int syncMethod = 1;
        QString hint = {};
    };

    explicit StandInAccounts(StandInHttpsServer& server)
        : m_server(server)
        , m_state(std::make_shared<State>())
    {
        StandInService::Options options;
        options.newAccountStatus = 1;
        options.keepTwoFactorCodes = true;
        m_state->service =
            std::make_unique<StandInService>(m_state->folder.filePath(QStringLiteral("accounts.sqlite")), options);
        for (const char* script :
            {"login.php", "checkUser.php", "saveUser.php", "saveSyncMethod.php", "deleteAllRecords.php",
                "savePassword.php", "savePasswordOffline.php", "getPwdHint.php", "mailPwdHint.php",
                "resendActivationMail.php", "blockAccount.php", "updateUpgradeUser.php", "saveAppDetails.php"})
            route(script);
    }

    void add(const QString& email, const Account& account)
    {
        StandInService& service = *m_state->service;
        QMutexLocker locker(&service.store().lock());
        if (!service.hasAccount(email) || account.password.clear.size() > 0 || !account.password.matches)
            service.putAccount(email, account.password.clear, account.status, account.syncMethod, account.hint);
        service.store().run(QStringLiteral("UPDATE accounts SET status = ?, sync_method = ?, hint = ?,"
                                           " two_factor = (SELECT count(*) FROM two_factor_codes WHERE email = ?)"
                                           " WHERE email = ?"),
            {account.status, account.syncMethod, account.hint, email, email});
    }
    // The account as the store keeps it now (a default one when there is none).
    Account account(const QString& email) const
    {
        StandInStore& store = m_state->service->store();
        QMutexLocker locker(&store.lock());
        const QList<QVariantList> rows =
            store.select(QStringLiteral("SELECT status, sync_method, hint FROM accounts WHERE email = ?"), {email});
        if (rows.isEmpty())
            return {};
        Account found{{}, rows.front()[0].toInt(), rows.front()[1].toInt(), rows.front()[2].toString()};
        const std::shared_ptr<State> state = m_state;
        found.password.matches = [state, email](const QString& password) {
            return state->service->passwordMatches(email, password);
        };
        return found;
    }
    bool has(const QString& email) const { return m_state->service->hasAccount(email); }
    // The status a sign-up gives a new account.
    void setNewAccountStatus(int status)
    {
        QMutexLocker locker(&m_state->service->store().lock());
        m_state->service->options().newAccountStatus = status;
    }
    // As a login would: a session of the account, the client holding its token and the cookie that carries it.
    void setSignedIn(const QString& email)
    {
        const QByteArray token = m_state->service->openSession(email);
        CloudSessionToken::set(token);
        QNetworkCookie cookie(StandInService::kSessionCookie, token);
        cookie.setPath(QStringLiteral("/"));
        cookie.setSecure(true);
        cookie.setHttpOnly(true);
        const std::unique_ptr<QNetworkCookieJar> jar(CloudSessionToken::newCookieJar());
        jar->setCookiesFromUrl({cookie}, m_server.url(QStringLiteral("/")));
    }
    // The account signs in with a second factor, the code the service mailed; a resent code comes with the message.
    // The two-factor scripts are the store's from the first call on.
    void setTwoFactor(const QString& email, const QString& code, const QString& resendMessage)
    {
        {
            StandInStore& store = m_state->service->store();
            QMutexLocker locker(&store.lock());
            const qint64 uid = 7000 + store.value(QStringLiteral("SELECT count(*) FROM two_factor_codes")).toLongLong();
            store.run(QStringLiteral("INSERT INTO two_factor_codes (uid, email, code, message) VALUES (?, ?, ?, ?)"),
                {uid, email, code, resendMessage});
            store.run(QStringLiteral("UPDATE accounts SET two_factor = 1 WHERE email = ?"), {email});
        }
        const std::shared_ptr<State> state = m_state;
        m_server.setHandler(QStringLiteral("2factor.php"), [state](const StandInHttpsServer::Request& request) {
            {
                QMutexLocker locker(&state->lock);
                state->twoFactorCodes.append(StandInService::plainField(request, QStringLiteral("int2FactorCode")));
            }
            return state->service->answer(request);
        });
        route("2factor_recreate.php");
    }
    // The codes "2factor.php" was sent, in order.
    QStringList twoFactorCodes() const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->twoFactorCodes;
    }
    // The stand-in's own answers to these scripts too, from the same state (sharing, backups, the dashboard).
    void answerAlso(std::initializer_list<const char*> scripts)
    {
        for (const char* script : scripts)
            route(script);
    }
    StandInService& service() const { return *m_state->service; }

    // A shared package waiting in a mailbox, as the service keeps it.
    struct WaitingPackage {
        qint64 reference = 0;
        QString sender;
        QString recipient;
        QString titles;
        int count = 0;
    };
    // Every waiting package, oldest first.
    QList<WaitingPackage> packages() const
    {
        QList<WaitingPackage> found;
        for (const QVariantList& row : m_state->service->store().select(
                 QStringLiteral("SELECT reference, sender, recipient, titles, count FROM packages ORDER BY reference")))
            found.append(
                {row[0].toLongLong(), row[1].toString(), row[2].toString(), row[3].toString(), row[4].toInt()});
        return found;
    }
    // The newest package takes this reference, as a service whose numbers have grown that far gives.
    void renumberNewestPackage(qint64 reference)
    {
        m_state->service->store().run(
            QStringLiteral("UPDATE packages SET reference = ? WHERE reference = (SELECT max(reference) FROM packages)"),
            {reference});
    }

    // A backup of the account, newer than those before it (the service lists the newest first): its file id,
    // whether it is locked, the number of records it says it holds, when it was made ("yyyy-MM-dd H:m:s", UTC) and
    // what it holds (the service's rows, see snapshot(); any text for a backup only listed or downloaded).
    void addBackup(
        const QString& email, const QString& fid, bool locked, int records, const QString& time, const QString& content)
    {
        m_state->service->store().run(
            QStringLiteral(
                "INSERT INTO backups (email, fid, locked, records, time, content) VALUES (?, ?, ?, ?, ?, ?)"),
            {email, fid, locked ? 1 : 0, records, time, content});
    }
    // The content of a backup holding one record row of that identity.
    static QString snapshot(const QString& recordIdentity)
    {
        return QStringLiteral(R"([["record","%1","[]","[]"]])").arg(recordIdentity);
    }
    // "fid:locked" of the account's backups as the service lists them, the newest first.
    QStringList backups(const QString& email) const
    {
        QStringList found;
        for (const QVariantList& row : m_state->service->store().select(
                 QStringLiteral("SELECT fid, locked FROM backups WHERE email = ? ORDER BY number DESC"), {email}))
            found.append(row[0].toString() + QLatin1Char(':') + row[1].toString());
        return found;
    }
    // "kind/identity" of every row the service keeps for the account, deleted ones too.
    QStringList rows(const QString& email) const
    {
        QStringList found;
        for (const QVariantList& row : m_state->service->store().select(
                 QStringLiteral("SELECT kind, identity FROM rows WHERE email = ? ORDER BY kind, identity"), {email}))
            found.append(row[0].toString() + QLatin1Char('/') + row[1].toString());
        return found;
    }

    // The session tokens issued so far.
    QStringList tokens() const
    {
        StandInStore& store = m_state->service->store();
        QStringList tokens;
        for (const QVariantList& row : store.select(QStringLiteral("SELECT token FROM sessions ORDER BY rowid")))
            tokens.append(row[0].toString());
        return tokens;
    }

private:
    struct State {
        QTemporaryDir folder;
        std::unique_ptr<StandInService> service;
        QMutex lock;
        QStringList twoFactorCodes;
    };
    void route(const char* script)
    {
        const std::shared_ptr<State> state = m_state;
        m_server.setHandler(QString::fromLatin1(script),
            [state](const StandInHttpsServer::Request& request) { return state->service->answer(request); });
    }

    StandInHttpsServer& m_server;
    std::shared_ptr<State> m_state;
};
