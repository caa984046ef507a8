#include "cloud-standin/StandInService.h"

#include "cloud-standin/StandInScripts.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

constexpr int kPasswordRounds = 1000;

QByteArray standInRandomText(int bytes)
{
    QByteArray random(bytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), bytes / 4);
    return random.toHex();
}

// "pbkdf2-sha256$<rounds>$<salt>$<digest>" (hex): the stand-in keeps no password in clear.
QString standInPasswordDigest(const QString& password, const QByteArray& salt, int rounds)
{
    const QByteArray digest =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(rounds)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest.toHex()));
}

QByteArray standInMailHeader(const QString& text)
{
    // A header value of one line: no line break of the text can start another header.
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray utf8 = line.toUtf8();
    if (utf8.size() == line.size())
        return utf8; // plain ASCII
    return "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

} // namespace

StandInService::StandInService(const QString& databasePath, const Options& options)
    : m_store(databasePath)
    , m_options(options)
{
}

const QList<StandInService::Script>& StandInService::scripts()
{
    using namespace StandInScripts;
    static const QList<Script> table = {
        {QStringLiteral("login.php"), login},
        {QStringLiteral("checkUser.php"), checkUser},
        {QStringLiteral("saveUser.php"), saveUser},
        {QStringLiteral("saveSyncMethod.php"), saveSyncMethod},
        {QStringLiteral("deleteAllRecords.php"), deleteAllRecords},
        {QStringLiteral("closeSession.php"), closeSession},
        {QStringLiteral("savePassword.php"), savePassword},
        {QStringLiteral("savePasswordOffline.php"), savePasswordOffline},
        {QStringLiteral("saveAppDetails.php"), saveAppDetails},
        {QStringLiteral("getPwdHint.php"), getPwdHint},
        {QStringLiteral("mailPwdHint.php"), mailPwdHint},
        {QStringLiteral("resendActivationMail.php"), resendActivationMail},
        {QStringLiteral("blockAccount.php"), blockAccount},
        {QStringLiteral("updateUpgradeUser.php"), updateUpgradeUser},
        {QStringLiteral("getSyncDiff.php"), getSyncDiff},
        {QStringLiteral("saveSyncDiff.php"), saveSyncDiff},
        {QStringLiteral("saveFavouriteRecord.php"), saveFavouriteRecord},
        {QStringLiteral("getRecordIds.php"), getRecordIds},
        {QStringLiteral("getAttachment.php"), getAttachment},
        {QStringLiteral("saveAttachment.php"), saveAttachment},
        {QStringLiteral("getCustomIcon.php"), getCustomIcon},
        {QStringLiteral("saveCustomIcon.php"), saveCustomIcon},
        {QStringLiteral("2factor.php"), twoFactor},
        {QStringLiteral("2factor_recreate.php"), twoFactorRecreate},
        {QStringLiteral("sendRecords.php"), sendRecords},
        {QStringLiteral("receiveRecordSummary.php"), receiveRecordSummary},
        {QStringLiteral("receiveRecordDetails.php"), receiveRecordDetails},
        {QStringLiteral("receiveRecordDelete.php"), receiveRecordDelete},
        {QStringLiteral("dashboardRecords.php"), dashboardRecords},
        {QStringLiteral("backupList.php"), backupList},
        {QStringLiteral("backupRecords.php"), backupRecords},
        {QStringLiteral("backupLock.php"), backupLock},
        {QStringLiteral("backupDownload.php"), backupDownload},
        {QStringLiteral("backupRestore.php"), backupRestore},
        {QStringLiteral("mailqrf.php"), mailqrf},
        {QStringLiteral("accountOverview.php"), accountOverview},
        {QStringLiteral("authenticate.php"), authenticate},
        {QStringLiteral("changeEmail.php"), changeEmail},
        {QStringLiteral("login"), webSignIn},
        {QStringLiteral("activate.php"), activateAccount},
    };
    return table;
}

void StandInService::install(StandInHttpsServer& server)
{
    server.setReply({404, R"({"error":"no such script"})"});
    for (const Script& script : scripts())
        server.setHandler(script.name, [this](const Request& request) { return answer(request); });
}

StandInService::Reply StandInService::answer(const Request& request)
{
    const QString name = request.script();
    for (const Script& script : scripts()) {
        if (script.name == name) {
            std::lock_guard locker(m_store.lock());
            return script.answer(*this, request);
        }
    }
    return {404, R"({"error":"no such script"})"};
}

QString StandInService::accountOf(const Request& request)
{
    std::lock_guard locker(m_store.lock());
    const auto sessionAccount = [this](const QByteArray& token) {
        if (token.isEmpty())
            return QString();
        return m_store.value(QStringLiteral("SELECT email FROM sessions WHERE token = ?"), {QString::fromLatin1(token)})
            .toString();
    };
    QString email = sessionAccount(request.header("sesstkn"));
    if (!email.isEmpty())
        return email;
    if (request.json.toMap().contains(QStringLiteral("userName"))) {
        email = request.credential(QStringLiteral("userName"));
        if (hasAccount(email))
            return email;
    }
    return sessionAccount(sessionCookie(request));
}

QByteArray StandInService::sessionCookie(const Request& request)
{
    for (const QByteArray& cookie : request.header("Cookie").split(';')) {
        const QByteArray pair = cookie.trimmed();
        if (pair.startsWith(kSessionCookie + '='))
            return pair.mid(kSessionCookie.size() + 1);
    }
    return {};
}

bool StandInService::hasAccount(const QString& email)
{
    return !email.isEmpty()
        && m_store.value(QStringLiteral("SELECT count(*) FROM accounts WHERE email = ?"), {email}).toInt() > 0;
}

QByteArray StandInService::openSession(const QString& email)
{
    const QByteArray token = standInRandomText(16);
    m_store.run(
        QStringLiteral("INSERT INTO sessions (token, email) VALUES (?, ?)"), {QString::fromLatin1(token), email});
    return token;
}

bool StandInService::putAccount(
    const QString& email, const QString& password, int status, int syncMethod, const QString& hint)
{
    std::lock_guard locker(m_store.lock());
    return !email.isEmpty()
        && m_store.run(QStringLiteral("INSERT OR REPLACE INTO accounts (email, password, status, sync_method, hint,"
                                      " password_time) VALUES (?, ?, ?, ?, ?, ?)"),
            {email, digest(password), status, syncMethod, hint, QDateTime::currentSecsSinceEpoch()});
}

bool StandInService::passwordMatches(const QString& email, const QString& password)
{
    std::lock_guard locker(m_store.lock());
    return digestMatches(
        m_store.value(QStringLiteral("SELECT password FROM accounts WHERE email = ?"), {email}).toString(), password);
}

QString StandInService::digest(const QString& password)
{
    return standInPasswordDigest(password, standInRandomText(16), kPasswordRounds);
}

bool StandInService::digestMatches(const QString& digest, const QString& password)
{
    const QStringList parts = digest.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    const int rounds = parts[1].toInt();
    return rounds > 0 && rounds <= 1000000
        && standInPasswordDigest(password, QByteArray::fromHex(parts[2].toLatin1()), rounds) == digest;
}

bool StandInService::setPassword(const QString& email, const QString& password)
{
    std::lock_guard locker(m_store.lock());
    return m_store.run(QStringLiteral("UPDATE accounts SET password = ?, password_time = ? WHERE email = ?"),
        {digest(password), QDateTime::currentSecsSinceEpoch(), email});
}

bool StandInService::activate(const QString& email)
{
    std::lock_guard locker(m_store.lock());
    return hasAccount(email)
        && m_store.run(QStringLiteral("UPDATE accounts SET status = 1, activation = '' WHERE email = ?"), {email});
}

bool StandInService::setTwoFactor(const QString& email, bool on)
{
    std::lock_guard locker(m_store.lock());
    // Turned on anew, every installation proves itself again.
    return hasAccount(email)
        && m_store.run(QStringLiteral("UPDATE accounts SET two_factor = ? WHERE email = ?"), {on ? 1 : 0, email})
        && m_store.run(QStringLiteral("DELETE FROM trusted_devices WHERE email = ?"), {email});
}

qint64 StandInService::tick()
{
    std::lock_guard locker(m_store.lock());
    return m_store.tick(m_options.realClock ? QDateTime::currentSecsSinceEpoch() : 0, m_options.firstStamp);
}

qint64 StandInService::clock()
{
    std::lock_guard locker(m_store.lock());
    return m_store.meta(QStringLiteral("clock"), QString::number(m_options.firstStamp - 1)).toLongLong();
}

QString StandInService::writeMail(const QString& to, const QString& subject, const QString& text,
    const QString& attachmentName, const QByteArray& attachment)
{
    std::lock_guard locker(m_store.lock());
    if (m_options.outbox.isEmpty() || !QDir().mkpath(m_options.outbox))
        return {};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray boundary = "standin-" + standInRandomText(8);
    QByteArray mail = "From: Cloud stand-in <service@standin.invalid>\r\nTo: " + standInMailHeader(to)
        + "\r\nSubject: " + standInMailHeader(subject) + "\r\nDate: " + now.toString(Qt::RFC2822Date).toLatin1()
        + "\r\nMIME-Version: 1.0\r\n";
    const QByteArray body = text.toUtf8().replace("\r\n", "\n").replace('\n', "\r\n");
    if (attachmentName.isEmpty()) {
        mail += "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + body + "\r\n";
    } else {
        QString name = attachmentName;
        name.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        mail += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n--" + boundary
            + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + body + "\r\n--"
            + boundary + "\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment;"
            + " filename=\"" + standInMailHeader(name) + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        const QByteArray encoded = attachment.toBase64();
        for (qsizetype at = 0; at < encoded.size(); at += 76)
            mail += encoded.mid(at, 76) + "\r\n";
        mail += "--" + boundary + "--\r\n";
    }
    // A mail in the outbox is a file for a person on this computer: its lines end as this system's text files do,
    // so that a link copied or cut out of it (grep, sed) carries no carriage return.
    mail.replace("\r\n", "\n");
    // The file's name is the service's own, never a name from a request.
    const QString path = QDir(m_options.outbox)
                             .filePath(now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz-"))
                                 + QString::fromLatin1(standInRandomText(4)) + QStringLiteral(".eml"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(mail) != mail.size() || !file.commit())
        return {};
    return path;
}

StandInService::Reply StandInService::json(const QJsonObject& object, const QList<StandInHttpsServer::Header>& headers)
{
    return {200, QJsonDocument(object).toJson(QJsonDocument::Compact), true, false, headers};
}

StandInService::Reply StandInService::page(const QString& title, const QString& text, int status)
{
    const QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"
        + title.toHtmlEscaped().toUtf8() + "</title></head>\n<body><h1>" + title.toHtmlEscaped().toUtf8() + "</h1>\n<p>"
        + text.toHtmlEscaped().toUtf8() + "</p></body></html>\n";
    Reply reply{status, html};
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

QString StandInService::plainField(const Request& request, const QString& name)
{
    const QString value = request.json.toMap().value(name).toString();
    return QString::fromUtf8(QByteArray::fromBase64(value.toLatin1()));
}

QString StandInService::queryValue(const Request& request, const QString& name)
{
    for (const auto& [key, value] : request.query) {
        if (key == name)
            return value;
    }
    return {};
}
