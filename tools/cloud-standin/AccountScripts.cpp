#include "cloud-standin/StandInScripts.h"

#include "cloud/CredentialCipher.h"

#include <QJsonObject>
#include <QRandomGenerator>

// Accounts: a sign-up waits for its activation link (mailed to the outbox) unless the service makes new accounts
// active; a sign-in opens a session whose token comes back in the "sesstkn" header (and a cookie); an account with
// two-factor on gets no session from a sign-in on an installation it has not trusted yet: it is mailed a six-digit
// code, and "2factor.php", given that code, trusts the installation (by its "deviceCode") and opens the session.
// Later sign-ins there need no code and mail none.
namespace StandInScripts {

namespace {

constexpr int kStatusActive = 1;
constexpr int kStatusBlocked = 3;
constexpr int kStatusAwaitingActivation = 10;

struct AccountRow {
    QString email;
    int status = 0;
    int syncMethod = 0;
    QString hint;
    bool twoFactor = false;
    QString activation;
};

std::optional<AccountRow> accountRow(Service& service, const QString& email)
{
    const QList<QVariantList> rows = service.store().select(
        QStringLiteral("SELECT status, sync_method, hint, two_factor, activation FROM accounts WHERE email = ?"),
        {email});
    if (rows.isEmpty() || email.isEmpty())
        return std::nullopt;
    const QVariantList& row = rows.front();
    return AccountRow{email, row[0].toInt(), row[1].toInt(), row[2].toString(), row[3].toInt() != 0, row[4].toString()};
}

// The account the request names with its credentials, or none (`refusal` says why: 7 or 2).
std::optional<AccountRow> checked(Service& service, const Request& request, int* refusal)
{
    const std::optional<AccountRow> account = accountRow(service, credential(request, "userName"));
    if (!account) {
        *refusal = int(CloudAuth::NoSuchUser);
        return std::nullopt;
    }
    if (!service.passwordMatches(account->email, credential(request, "password"))) {
        *refusal = int(CloudAuth::WrongCredentials);
        return std::nullopt;
    }
    return account;
}

QString randomDigits(int count)
{
    QString digits;
    for (int i = 0; i < count; ++i)
        digits.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
    return digits;
}

QString activationLink(Service& service, const QString& code)
{
    return service.options().siteAddress + QStringLiteral("/personal/webclient/activate.php?code=") + code;
}

void mailActivation(Service& service, const QString& email)
{
    QString code =
        service.store().value(QStringLiteral("SELECT activation FROM accounts WHERE email = ?"), {email}).toString();
    if (code.isEmpty()) {
        code = randomDigits(20);
        service.store().run(QStringLiteral("UPDATE accounts SET activation = ? WHERE email = ?"), {code, email});
    }
    service.writeMail(email, QStringLiteral("Activate your cloud account"),
        QStringLiteral("Open this link to activate the account %1:\n\n%2\n").arg(email, activationLink(service, code)));
}

// The account's two-factor entry {uid, code}: made on first use, a new code mailed unless the owner set it.
QPair<qint64, QString> twoFactorCode(Service& service, const QString& email, bool renew)
{
    const QList<QVariantList> rows =
        service.store().select(QStringLiteral("SELECT uid, code FROM two_factor_codes WHERE email = ?"), {email});
    if (!rows.isEmpty() && (!renew || service.options().keepTwoFactorCodes))
        return {rows.front()[0].toLongLong(), rows.front()[1].toString()};
    const QString code = randomDigits(6);
    qint64 uid = 0;
    if (rows.isEmpty()) {
        uid = 7000 + service.store().value(QStringLiteral("SELECT count(*) FROM two_factor_codes")).toLongLong();
        service.store().run(
            QStringLiteral("INSERT INTO two_factor_codes (uid, email, code) VALUES (?, ?, ?)"), {uid, email, code});
    } else {
        uid = rows.front()[0].toLongLong();
        service.store().run(QStringLiteral("UPDATE two_factor_codes SET code = ? WHERE uid = ?"), {code, uid});
    }
    service.writeMail(email, QStringLiteral("Your sign-in code"),
        QStringLiteral("The code to finish signing in to %1 is %2\n").arg(email, code));
    return {uid, code};
}

// The installation that signs in, as its "deviceCode" names it.
QString deviceOf(const Request& request)
{
    return credential(request, "deviceCode");
}

bool trusted(Service& service, const QString& email, const QString& device)
{
    return service.store()
               .value(QStringLiteral("SELECT count(*) FROM trusted_devices WHERE email = ? AND device = ?"),
                   {email, device})
               .toInt()
        > 0;
}

// The code the installation waits for: the one already mailed to it while it waits, else a new one mailed now. The
// service decides: a client's own "int2Factor" claim changes nothing.
qint64 codeAskedBy(Service& service, const QString& email, const QString& device)
{
    const QVariant waiting = service.store().value(
        QStringLiteral("SELECT a.uid FROM two_factor_asking a JOIN two_factor_codes c ON c.uid = a.uid"
                       " WHERE c.email = ? AND a.device = ?"),
        {email, device});
    if (waiting.isValid())
        return waiting.toLongLong();
    const qint64 uid = twoFactorCode(service, email, true).first;
    service.store().run(
        QStringLiteral("INSERT OR REPLACE INTO two_factor_asking (uid, device) VALUES (?, ?)"), {uid, device});
    return uid;
}

QList<StandInHttpsServer::Header> sessionHeaders(const QByteArray& token)
{
    return {{"sesstkn", token}, {"Set-Cookie", Service::kSessionCookie + '=' + token + "; Path=/; Secure; HttpOnly"}};
}

Reply sessionEnded()
{
    return {401, QByteArray()};
}

// A session script's request presents no token or one a sign-in issued.
bool inSession(Service& service, const Request& request)
{
    if (!request.hasHeader("sesstkn"))
        return true;
    return service.store()
               .value(QStringLiteral("SELECT count(*) FROM sessions WHERE token = ?"),
                   {QString::fromLatin1(request.header("sesstkn"))})
               .toInt()
        > 0;
}

Reply changePassword(Service& service, const std::optional<AccountRow>& account, const Request& request)
{
    if (!account)
        return Service::json({{"auth", int(CloudAuth::NoSuchUser)}, {"save", "0"}});
    if (!service.passwordMatches(account->email, credential(request, "currentPassword")))
        return Service::json({{"auth", int(CloudAuth::WrongCredentials)}, {"save", "0"}});
    const QString newPassword = credential(request, "newPassword");
    if (newPassword.isEmpty())
        return Service::json({{"auth", account->status}, {"save", "0"}});
    service.setPassword(account->email, newPassword);
    if (request.json.toMap().contains(QStringLiteral("pwdHint")))
        service.store().run(QStringLiteral("UPDATE accounts SET hint = ? WHERE email = ?"),
            {credential(request, "pwdHint"), account->email});
    const QString time =
        service.store()
            .value(QStringLiteral("SELECT password_time FROM accounts WHERE email = ?"), {account->email})
            .toString();
    return Service::json({{"auth", account->status}, {"save", "1"}, {"passwordTime", time}});
}

} // namespace

Reply login(Service& service, const Request& request)
{
    int refusal = 0;
    const std::optional<AccountRow> account = checked(service, request, &refusal);
    if (!account)
        return Service::json({{"auth", refusal}});
    QJsonObject answer{{"auth", account->status}, {"syncMethod", account->syncMethod}};
    if (account->twoFactor) {
        answer.insert(QStringLiteral("int2Factor"), 1);
        const QString device = deviceOf(request);
        if (!trusted(service, account->email, device)) {
            // No session before the code.
            answer.insert(QStringLiteral("bool2Factor"), 1);
            answer.insert(QStringLiteral("int2FactorUid"), codeAskedBy(service, account->email, device));
            service.store().setMeta(QStringLiteral("twoFactorAsking"), account->email);
            return Service::json(answer);
        }
        answer.insert(QStringLiteral("bool2Factor"), 0);
    }
    return Service::json(answer, sessionHeaders(service.openSession(account->email)));
}

Reply checkUser(Service& service, const Request& request)
{
    const std::optional<AccountRow> account = accountRow(service, credential(request, "userName"));
    if (!account)
        return Service::json({{"auth", int(CloudAuth::NoSuchUser)}});
    return Service::json({{"auth", account->status}, {"syncMethod", account->syncMethod}, {"resetPassword", "0"}});
}

Reply saveUser(Service& service, const Request& request)
{
    const QString email = credential(request, "userName");
    const QString password = credential(request, "password");
    if (email.isEmpty() || password.isEmpty())
        return Service::json({{"save", "0"}, {"auth", int(CloudAuth::NoSuchUser)}});
    if (const std::optional<AccountRow> found = accountRow(service, email))
        return Service::json({{"save", "5"}, {"auth", found->status}});
    const int status = service.options().newAccountStatus;
    service.putAccount(email, password, status, 1, credential(request, "pwdHint"));
    if (status == kStatusAwaitingActivation)
        mailActivation(service, email);
    return Service::json({{"save", "1"}, {"auth", status}});
}

Reply saveSyncMethod(Service& service, const Request& request)
{
    int refusal = 0;
    const std::optional<AccountRow> account = checked(service, request, &refusal);
    if (!account)
        return Service::json({{"save", "0"}, {"auth", refusal}});
    bool valid = false;
    const int method = Service::queryValue(request, QStringLiteral("syncMethod")).toInt(&valid);
    if (!valid || method < 0 || method > 3)
        return Service::json({{"save", "0"}, {"auth", account->status}});
    service.store().run(
        QStringLiteral("UPDATE accounts SET sync_method = ? WHERE email = ?"), {method, account->email});
    const QString time =
        service.store()
            .value(QStringLiteral("SELECT password_time FROM accounts WHERE email = ?"), {account->email})
            .toString();
    return Service::json({{"save", "1"}, {"syncMethod", method}, {"passwordTime", time}});
}

Reply deleteAllRecords(Service& service, const Request& request)
{
    int refusal = 0;
    const std::optional<AccountRow> account = checked(service, request, &refusal);
    if (!account)
        return Service::json({{"deleted", 0}, {"auth", refusal}});
    const int method = credential(request, "syncMethod").toInt();
    service.store().run(
        QStringLiteral("UPDATE accounts SET sync_method = ? WHERE email = ?"), {method, account->email});
    service.store().run(QStringLiteral("DELETE FROM rows WHERE email = ?"), {account->email});
    service.store().run(QStringLiteral("DELETE FROM archive_files WHERE email = ?"), {account->email});
    return Service::json({{"deleted", 1}, {"syncMethod", method}});
}

Reply closeSession(Service& service, const Request& request)
{
    // The session the request names, by its token or (queued requests carry none) its cookie, if any, ends.
    for (const QByteArray& token : {request.header("sesstkn"), Service::sessionCookie(request)}) {
        if (!token.isEmpty())
            service.store().run(QStringLiteral("DELETE FROM sessions WHERE token = ?"), {QString::fromLatin1(token)});
    }
    return Service::json({{"auth", kStatusActive}});
}

Reply savePassword(Service& service, const Request& request)
{
    if (!inSession(service, request))
        return sessionEnded();
    return changePassword(service, accountRow(service, service.accountOf(request)), request);
}

Reply savePasswordOffline(Service& service, const Request& request)
{
    return changePassword(service, accountRow(service, credential(request, "userName")), request);
}

Reply saveAppDetails(Service& service, const Request& request)
{
    return inSession(service, request) ? Service::json({{"save", "1"}}) : sessionEnded();
}

Reply getPwdHint(Service& service, const Request& request)
{
    const std::optional<AccountRow> account = accountRow(service, credential(request, "userName"));
    if (!account || account->hint.isEmpty())
        return Service::json({{"auth", account ? account->status : int(CloudAuth::NoSuchUser)}});
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(StandInHttpsServer::kCredentialKey);
    return Service::json({{"strPwdHint", cipher->encipher(account->hint)}});
}

Reply mailPwdHint(Service& service, const Request& request)
{
    const QString email = credential(request, "userName");
    if (email.isEmpty())
        return Service::json({{"status", 0}});
    const std::optional<AccountRow> account = accountRow(service, email);
    if (!account)
        return Service::json({{"status", 2}});
    if (account->hint.isEmpty())
        return Service::json({{"status", 3}});
    service.writeMail(email, QStringLiteral("Your password hint"),
        QStringLiteral("The hint for the account %1 is: %2\n").arg(email, account->hint));
    return Service::json({{"status", 1}});
}

Reply resendActivationMail(Service& service, const Request& request)
{
    const std::optional<AccountRow> account = accountRow(service, credential(request, "userName"));
    if (!account)
        return Service::json({{"status", 4}});
    if (account->status == kStatusActive)
        return Service::json({{"status", 3}});
    if (account->status != kStatusAwaitingActivation)
        return Service::json({{"status", 4}});
    mailActivation(service, account->email);
    return Service::json({{"status", 1}});
}

Reply blockAccount(Service& service, const Request& request)
{
    const std::optional<AccountRow> account = accountRow(service, credential(request, "userName"));
    if (!account)
        return Service::json({{"status", 0}});
    service.store().run(
        QStringLiteral("UPDATE accounts SET status = ? WHERE email = ?"), {kStatusBlocked, account->email});
    return Service::json({{"status", 1}});
}

Reply updateUpgradeUser(Service& service, const Request& request)
{
    if (!inSession(service, request))
        return sessionEnded();
    const std::optional<AccountRow> account = accountRow(service, service.accountOf(request));
    if (account && request.json.toMap().contains(QStringLiteral("strPwdHint")))
        service.store().run(QStringLiteral("UPDATE accounts SET hint = ? WHERE email = ?"),
            {credential(request, "strPwdHint"), account->email});
    return Service::json({{"status", 1}});
}

Reply twoFactor(Service& service, const Request& request)
{
    const QString code = Service::plainField(request, QStringLiteral("int2FactorCode"));
    bool valid = false;
    const qint64 uid = Service::plainField(request, QStringLiteral("int2FactorUid")).toLongLong(&valid);
    if (!valid || code.isEmpty())
        return Service::json({{"intStatus", 5}});
    const QList<QVariantList> rows =
        service.store().select(QStringLiteral("SELECT c.email, c.code, a.device FROM two_factor_codes c"
                                              " LEFT JOIN two_factor_asking a ON a.uid = c.uid WHERE c.uid = ?"),
            {uid});
    if (rows.isEmpty() || rows.front()[1].toString() != code)
        return Service::json({{"intStatus", 5}});
    const QString email = rows.front()[0].toString();
    if (!rows.front()[2].isNull()) {
        service.store().run(QStringLiteral("INSERT OR IGNORE INTO trusted_devices (email, device) VALUES (?, ?)"),
            {email, rows.front()[2].toString()});
        service.store().run(QStringLiteral("DELETE FROM two_factor_asking WHERE uid = ?"), {uid});
    }
    if (service.store().meta(QStringLiteral("twoFactorAsking")) == email)
        service.store().setMeta(QStringLiteral("twoFactorAsking"), QString());
    return Service::json({{"intStatus", 1}}, sessionHeaders(service.openSession(email)));
}

Reply twoFactorRecreate(Service& service, const Request& request)
{
    // A sign-in waiting for its code has no session yet: the account it named asks.
    QString email = service.store().meta(QStringLiteral("twoFactorAsking"));
    if (email.isEmpty())
        email = service.accountOf(request);
    const std::optional<AccountRow> account = accountRow(service, email);
    if (!account || !account->twoFactor)
        return Service::json({{"intStatus", 0}});
    const QPair<qint64, QString> second = twoFactorCode(service, email, true);
    QString message = service.store()
                          .value(QStringLiteral("SELECT message FROM two_factor_codes WHERE uid = ?"), {second.first})
                          .toString();
    if (message.isEmpty())
        message = QStringLiteral("A new code has been sent to %1.").arg(email);
    return Service::json({{"strErrorMsg", message}, {"int2FactorUid", second.first}});
}

} // namespace StandInScripts
