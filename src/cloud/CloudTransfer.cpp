#include "cloud/CloudTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

namespace {

// Errors the network layer gives for an answer that came whole with an error status: the answer still counts.
bool cloudTransferIsStatusError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 201 && code <= 299 && error != QNetworkReply::ContentReSendError) || code == 302
        || (code >= 401 && code <= 499);
}

struct CloudTransferState {
    QByteArray body;
    bool statusSeen = false;
    bool tooLarge = false;
    bool timedOut = false;
    bool done = false;
};

} // namespace

QNetworkReply* CloudTransfer::start(QNetworkAccessManager& manager, const CloudRequest& request,
    std::function<void(int status)> onStatus, std::function<void(const CloudResponse&)> onFinished)
{
    QNetworkRequest networkRequest(request.address);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!request.certificateAuthorityFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(
            request.certificateAuthorityFile, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
        // A named file without an authority is a broken installation: the request fails, it does not trust more.
        if (extra.isEmpty()) {
            CloudResponse failed;
            failed.error = {int(QNetworkReply::SslHandshakeFailedError),
                QStringLiteral("The certificate authority file holds no certificate.")};
            onFinished(failed);
            return nullptr;
        }
        ssl.addCaCertificates(extra);
    }
    networkRequest.setSslConfiguration(ssl);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const CloudRequest::Header& header : request.headers)
        networkRequest.setRawHeader(header.first, header.second);

    QNetworkReply* reply = request.post ? manager.post(networkRequest, request.body) : manager.get(networkRequest);
    auto state = std::make_shared<CloudTransferState>();
    const qsizetype cap = request.answerCap;

    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    deadline->start(request.timeoutMs);

    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state, onStatus, cap] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!state->statusSeen && status.isValid()) {
            state->statusSeen = true;
            if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > cap) {
                state->tooLarge = true;
                reply->abort();
                return;
            }
            onStatus(status.toInt());
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, cap] {
        state->body += reply->read(cap + 1 - state->body.size());
        if (state->body.size() > cap) {
            state->tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, onFinished, cap] {
        if (state->done)
            return;
        state->done = true;
        CloudResponse response;
        const QNetworkReply::NetworkError error = reply->error();
        if (!state->tooLarge && (error == QNetworkReply::NoError || cloudTransferIsStatusError(error))) {
            state->body += reply->read(cap + 1 - state->body.size());
            state->tooLarge = state->body.size() > cap;
        }
        if (state->tooLarge) {
            response.error = {int(QNetworkReply::UnknownContentError), QStringLiteral("The answer is too long.")};
        } else if (state->timedOut) {
            response.error = {int(QNetworkReply::TimeoutError), QStringLiteral("The request timed out.")};
        } else if (error == QNetworkReply::NoError || cloudTransferIsStatusError(error)) {
            response.answered = true;
            response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            response.body = state->body;
            response.sessionToken = reply->rawHeader("sesstkn");
        } else {
            response.error = {int(error), reply->errorString()};
        }
        state->body.clear();
        reply->deleteLater();
        onFinished(response);
    });
    return reply;
}
