#pragma once

#include "cloud/CredentialCipher.h"
#include "model/BlowfishWrapper.h"
#include "support/SharedPackages.h"
#include "support/StandInHttpsServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

// The sharing mailbox of the stand-in service. "sendRecords.php" reads the payload with the test's credential key
// and keeps a package for the recipient; the signed-in account's mailbox is what "receiveRecordSummary.php" lists,
// "receiveRecordDetails.php" hands out (after checking the share password; a wrong one answers status 0 and a
// "strErrorMsg") and "receiveRecordDelete.php" removes. A package is handed out as SharedPackages makes it. Any
// thread.
class StandInSharing {
public:
    using Request = StandInHttpsServer::Request;
    using Reply = StandInHttpsServer::Reply;

    static inline const QString kWrongPassword = QStringLiteral("The password is not correct.");

    struct Package {
        QString sender;
        QString recipient;
        QString password; // "strTmpPwd"
        QString mail; // "strMail", deciphered
        QString titles; // "strRecordsTitle", deciphered
        QVariant numRecords; // as sent
        QVariantList records; // {"type": number, "v1".."v10", "notes"} deciphered with the share password
        QVariantMap types; // "k" -> {"f1".."f10", "mask", "icon", "name"} deciphered
        QVariantMap received; // {"arrEncTypes", "arrEncRecords"} as handed out
        qint64 referenceId = 0;
    };

    // The payload of a request read with the credential key and the share password it carries.
    static Package decode(const Request& request)
    {
        Package package;
        package.recipient = request.credential(QStringLiteral("strReceiverEmail"));
        package.password = request.credential(QStringLiteral("strTmpPwd"));
        package.mail = request.credential(QStringLiteral("strMail"));
        package.titles = request.credential(QStringLiteral("strRecordsTitle"));
        const QVariantMap body = request.json.toMap();
        package.numRecords = body.value(QStringLiteral("intNumRecords"));
        const BlowfishWrapper key(package.password);
        const QVariantMap details = body.value(QStringLiteral("arrRecordDetails")).toMap();
        for (const QVariant& value : details.value(QStringLiteral("arrRecords")).toList()) {
            QVariantMap entry = value.toMap();
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                if (it.key() != QLatin1String("type"))
                    it.value() = key.decryptString(QByteArray::fromBase64(it.value().toString().toLatin1()));
            }
            package.records.append(entry);
        }
        const QVariantMap types = details.value(QStringLiteral("arrTypes")).toMap();
        for (auto type = types.cbegin(); type != types.cend(); ++type) {
            QVariantMap entry = type.value().toMap();
            for (auto it = entry.begin(); it != entry.end(); ++it)
                it.value() = key.decryptString(QByteArray::fromBase64(it.value().toString().toLatin1()));
            package.types.insert(type.key(), entry);
        }
        package.received = received(body);
        return package;
    }

    // The package as the service hands it out.
    static QVariantMap received(const QVariantMap& payload) { return SharedPackages::received(payload); }
    static QString typeUID(const QString& number) { return SharedPackages::typeUID(number); }

    explicit StandInSharing(StandInHttpsServer& server)
        : m_state(std::make_shared<State>())
    {
        const auto route = [&server, this](const char* script, Reply (State::*answer)(const Request&)) {
            server.setStateHandler(script, m_state, answer);
        };
        route("sendRecords.php", &State::sendRecords);
        route("receiveRecordSummary.php", &State::summary);
        route("receiveRecordDetails.php", &State::details);
        route("receiveRecordDelete.php", &State::remove);
    }

    // The account whose mailbox is read, and who sends.
    void setSignedIn(const QString& email)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->signedIn = email;
    }
    void setNextReferenceId(qint64 id)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->nextReferenceId = id;
    }
    QList<Package> packages() const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->packages;
    }

private:
    struct State {
        QMutex lock;
        QString signedIn;
        qint64 nextReferenceId = 1;
        QList<Package> packages;

        static Reply json(const QJsonObject& object)
        {
            return {200, QJsonDocument(object).toJson(QJsonDocument::Compact)};
        }

        Reply sendRecords(const Request& request)
        {
            Package package = decode(request);
            if (package.recipient.isEmpty() || package.password.isEmpty())
                return json({{"intStatus", 0}, {"strErrorMsg", "Missing recipient"}});
            package.sender = signedIn;
            package.referenceId = nextReferenceId++;
            packages.append(package);
            return json({{"intStatus", 1}});
        }
        Reply summary(const Request&)
        {
            QJsonArray entries;
            const std::optional<CredentialCipher> cipher =
                CredentialCipher::withKey(StandInHttpsServer::kCredentialKey);
            for (const Package& package : packages) {
                if (package.recipient != signedIn)
                    continue;
                entries.append(QJsonObject{{"intNumRecords", package.numRecords.toInt()},
                    {"intReferenceId", package.referenceId}, {"strReceivedTime", "2026-12-01 10:00:00"},
                    {"strSenderEmail", cipher->encipher(package.sender)},
                    {"strRecordsTitle", cipher->encipher(package.titles)}});
            }
            if (entries.isEmpty())
                return json({{"intStatus", 0}, {"strErrorMsg", "No records"}});
            return json({{"intStatus", 1}, {"arrReceivedRecords", entries}});
        }
        qsizetype find(const Request& request) const
        {
            const QVariant id = request.json.toMap().value(QStringLiteral("intReferenceId"));
            for (qsizetype i = 0; i < packages.size(); ++i) {
                if (packages[i].recipient == signedIn && id.typeId() == QMetaType::LongLong
                    && packages[i].referenceId == id.toLongLong())
                    return i;
            }
            return -1;
        }
        Reply details(const Request& request)
        {
            const qsizetype found = find(request);
            if (found == -1)
                return json({{"intStatus", 0}, {"strErrorMsg", "No such package"}});
            if (request.credential(QStringLiteral("strTmpPwd")) != packages[found].password)
                return json({{"intStatus", 0}, {"strErrorMsg", kWrongPassword}});
            return json(
                {{"intStatus", 1}, {"arrRecordDetails", QJsonObject::fromVariantMap(packages[found].received)}});
        }
        Reply remove(const Request& request)
        {
            const qsizetype found = find(request);
            if (found == -1)
                return json({{"intStatus", 0}});
            packages.removeAt(found);
            return json({{"intStatus", 1}});
        }
    };
    std::shared_ptr<State> m_state;
};
