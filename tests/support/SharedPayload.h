#pragma once

#include "model/BlowfishWrapper.h"
#include "support/SharedPackages.h"
#include "support/StandInHttpsServer.h"

#include <QVariantList>
#include <QVariantMap>

// A shared-records payload as the client sends it to "sendRecords.php", read back with the credential key and the
// share password it carries: what the sharing tests check of what the client sent.
struct SharedPayload {
    QString recipient; // "strReceiverEmail"
    QString password; // "strTmpPwd"
    QString mail; // "strMail", deciphered
    QString titles; // "strRecordsTitle", deciphered
    QVariant numRecords; // as sent
    QVariantList records; // {"type": number, "v1".."v10", "notes"} deciphered with the share password
    QVariantMap types; // "k" -> {"f1".."f10", "mask", "icon", "name"} deciphered
    QVariantMap received; // {"arrEncTypes", "arrEncRecords"} as the service hands the package out

    static SharedPayload read(const StandInHttpsServer::Request& request)
    {
        SharedPayload payload;
        payload.recipient = request.credential(QStringLiteral("strReceiverEmail"));
        payload.password = request.credential(QStringLiteral("strTmpPwd"));
        payload.mail = request.credential(QStringLiteral("strMail"));
        payload.titles = request.credential(QStringLiteral("strRecordsTitle"));
        const QVariantMap body = request.json.toMap();
        payload.numRecords = body.value(QStringLiteral("intNumRecords"));
        const BlowfishWrapper key(payload.password);
        const QVariantMap details = body.value(QStringLiteral("arrRecordDetails")).toMap();
        for (const QVariant& value : details.value(QStringLiteral("arrRecords")).toList()) {
            QVariantMap entry = value.toMap();
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                if (it.key() != QLatin1String("type"))
                    it.value() = key.decryptString(QByteArray::fromBase64(it.value().toString().toLatin1()));
            }
            payload.records.append(entry);
        }
        const QVariantMap types = details.value(QStringLiteral("arrTypes")).toMap();
        for (auto type = types.cbegin(); type != types.cend(); ++type) {
            QVariantMap entry = type.value().toMap();
            for (auto it = entry.begin(); it != entry.end(); ++it)
                it.value() = key.decryptString(QByteArray::fromBase64(it.value().toString().toLatin1()));
            payload.types.insert(type.key(), entry);
        }
        payload.received = SharedPackages::received(body);
        return payload;
    }
};
