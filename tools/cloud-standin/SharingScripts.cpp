#include "cloud-standin/StandInScripts.h"

#include "cloud-standin/SharedPackages.h"
#include "cloud/CredentialCipher.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Sharing: a package sent to an e-mail address waits in that account's mailbox (the account may sign up later)
// until it is taken or refused. Its share password is kept as a digest only.
namespace StandInScripts {

namespace {

// The package the request names in the mailbox of the account it acts for: {reference, password digest, received}.
std::optional<QVariantList> packageOf(Service& service, const Request& request)
{
    const QVariant id = request.json.toMap().value(QStringLiteral("intReferenceId"));
    if (id.typeId() != QMetaType::LongLong && id.typeId() != QMetaType::Int)
        return std::nullopt;
    const QList<QVariantList> rows = service.store().select(
        QStringLiteral("SELECT reference, password, received FROM packages WHERE reference = ? AND recipient = ?"),
        {id.toLongLong(), service.accountOf(request)});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.front();
}

} // namespace

Reply sendRecords(Service& service, const Request& request)
{
    const QString sender = service.accountOf(request);
    if (sender.isEmpty())
        return Service::json({{"auth", int(CloudAuth::SessionExpired)}});
    const QString recipient = credential(request, "strReceiverEmail");
    const QString password = credential(request, "strTmpPwd");
    const QVariantMap body = request.json.toMap();
    if (recipient.isEmpty() || !recipient.contains(QLatin1Char('@')) || password.isEmpty())
        return Service::json({{"intStatus", 0}, {"strErrorMsg", "Missing recipient"}});
    if (!body.value(QStringLiteral("arrRecordDetails")).canConvert<QVariantMap>())
        return Service::json({{"intStatus", 0}, {"strErrorMsg", "No records"}});
    const QVariantMap received = SharedPackages::received(body);
    service.store().run(
        QStringLiteral("INSERT INTO packages (sender, recipient, password, titles, count, received, time)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {sender, recipient, Service::digest(password), credential(request, "strRecordsTitle"),
            body.value(QStringLiteral("intNumRecords")).toInt(),
            QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(received)).toJson(QJsonDocument::Compact)),
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    service.writeMail(recipient, QStringLiteral("Records shared with you"),
        QStringLiteral("%1 shared records with you: %2\nSign in with this address to accept or refuse them.\n")
            .arg(sender, credential(request, "strRecordsTitle")));
    return Service::json({{"intStatus", 1}});
}

Reply receiveRecordSummary(Service& service, const Request& request)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", int(CloudAuth::SessionExpired)}});
    QJsonArray entries;
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(StandInHttpsServer::kCredentialKey);
    const QList<QVariantList> rows = service.store().select(
        QStringLiteral("SELECT count, reference, time, sender, titles FROM packages WHERE recipient = ?"
                       " ORDER BY reference"),
        {email});
    for (const QVariantList& row : rows) {
        entries.append(QJsonObject{{"intNumRecords", row[0].toInt()}, {"intReferenceId", row[1].toLongLong()},
            {"strReceivedTime", row[2].toString()}, {"strSenderEmail", cipher->encipher(row[3].toString())},
            {"strRecordsTitle", cipher->encipher(row[4].toString())}});
    }
    if (entries.isEmpty())
        return Service::json({{"intStatus", 0}, {"strErrorMsg", "No records"}});
    return Service::json({{"intStatus", 1}, {"arrReceivedRecords", entries}});
}

Reply receiveRecordDetails(Service& service, const Request& request)
{
    const std::optional<QVariantList> package = packageOf(service, request);
    if (!package)
        return Service::json({{"intStatus", 0}, {"strErrorMsg", "No such package"}});
    if (!Service::digestMatches(package->at(1).toString(), credential(request, "strTmpPwd")))
        return Service::json({{"intStatus", 0}, {"strErrorMsg", "The password is not correct."}});
    return Service::json(
        {{"intStatus", 1}, {"arrRecordDetails", QJsonDocument::fromJson(package->at(2).toString().toUtf8()).object()}});
}

Reply receiveRecordDelete(Service& service, const Request& request)
{
    const std::optional<QVariantList> package = packageOf(service, request);
    if (!package)
        return Service::json({{"intStatus", 0}});
    service.store().run(QStringLiteral("DELETE FROM packages WHERE reference = ?"), {package->at(0)});
    return Service::json({{"intStatus", 1}});
}

} // namespace StandInScripts
