#include "platform/UpdateDocumentSource.h"

#include "platform/SiteAddresses.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

std::optional<QVariantMap> UpdateDocumentSource::fetch(const QUrl& address)
{
    Options options;
    options.certificateAuthorityFile = SiteAddresses::certificateAuthorityFile();
    return fetch(address, options);
}

std::optional<QVariantMap> UpdateDocumentSource::fetch(const QUrl& address, const Options& options)
{
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty())
        return std::nullopt;

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!options.certificateAuthorityFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(
            options.certificateAuthorityFile, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
        if (extra.isEmpty())
            return std::nullopt; // a named file that holds no authority is a broken installation, not "trust more"
        ssl.addCaCertificates(extra);
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setSslConfiguration(ssl);
    request.setTransferTimeout(options.timeoutMs);
    // Redirects may only stay on https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);

    QByteArray body;
    bool tooLarge = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->read(options.maxBytes + 1 - body.size());
        if (body.size() > options.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64, qint64 total) {
        if (total > options.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(options.timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (!tooLarge && reply->error() == QNetworkReply::NoError) {
        body += reply->read(options.maxBytes + 1 - body.size());
        tooLarge = body.size() > options.maxBytes;
    }
    const bool ok = !tooLarge && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    if (!ok)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}
