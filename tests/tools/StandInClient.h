#pragma once

#include "cloud-standin/CloudStandIn.h"
#include "cloud/CloudCells.h"
#include "cloud/CredentialCipher.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

#include <optional>

// A plain HTTPS client of the stand-in for its own tests: sends one request to a script (or any path below the
// host) and waits for the whole answer, trusting only the stand-in's authority.
class StandInClient {
public:
    struct Answer {
        int status = 0;
        QByteArray body;
        QByteArray sessionToken;
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    };

    explicit StandInClient(CloudStandIn& standIn)
        : m_standIn(standIn)
    {
    }

    // POST of a JSON object (GET when none) to "<base address><script>".
    Answer send(const QString& script, const std::optional<QJsonObject>& body = QJsonObject(),
        const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        return sendTo(QUrl(m_standIn.baseAddress() + script),
            body ? std::optional<QByteArray>(QJsonDocument(*body).toJson(QJsonDocument::Compact)) : std::nullopt,
            headers);
    }
    Answer sendTo(const QUrl& address, const std::optional<QByteArray>& body,
        const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        QNetworkRequest request(address);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(QSslCertificate::fromPath(m_standIn.authorityFile()));
        request.setSslConfiguration(configuration);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        QNetworkReply* reply = body ? m_manager.post(request, *body) : m_manager.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.sessionToken = reply->rawHeader("sesstkn");
        reply->deleteLater();
        return answer;
    }

    // A credential field as the client sends it.
    static QString credential(const QString& text)
    {
        return CredentialCipher::withKey(CloudStandIn::credentialKey())->encipher(text);
    }
    static QString plain(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }
    static QJsonObject signIn(const QString& email, const QString& password)
    {
        return {{"userName", credential(email)}, {"password", credential(password)}};
    }

private:
    CloudStandIn& m_standIn;
    QNetworkAccessManager m_manager;
};
