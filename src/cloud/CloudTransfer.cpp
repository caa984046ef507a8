#include "cloud/CloudTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Errors the network layer gives for an answer that came whole with an error status: the answer still counts.
bool cloudTransferIsStatusError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 201 && code <= 299 && error != QNetworkReply::ContentReSendError) || code == 302
        || (code >= 401 && code <= 499);
}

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
    auto* receiver = new CloudTransferReceiver(*reply, request.answerCap, std::move(onStatus), std::move(onFinished));
    QObject::connect(reply, SIGNAL(metaDataChanged()), receiver, SLOT(metaDataChanged()));
    QObject::connect(reply, SIGNAL(readyRead()), receiver, SLOT(readyRead()));
    QObject::connect(reply, SIGNAL(finished()), receiver, SLOT(finished()));
    QObject::connect(reply, SIGNAL(sslErrors(QList<QSslError>)), receiver, SLOT(sslErrors(QList<QSslError>)));
    auto* deadline = new QTimer(receiver);
    deadline->setSingleShot(true);
    QObject::connect(deadline, SIGNAL(timeout()), receiver, SLOT(deadlinePassed()));
    deadline->start(request.timeoutMs);
    return reply;
}

CloudTransferReceiver::CloudTransferReceiver(QNetworkReply& reply, qsizetype cap,
    std::function<void(int status)> onStatus, std::function<void(const CloudResponse&)> onFinished)
    : QObject(&reply)
    , m_reply(reply)
    , m_cap(cap)
    , m_onStatus(std::move(onStatus))
    , m_onFinished(std::move(onFinished))
{
}

void CloudTransferReceiver::deadlinePassed()
{
    m_timedOut = true;
    m_reply.abort();
}

void CloudTransferReceiver::sslErrors(const QList<QSslError>& errors)
{
    for (const QSslError& error : errors)
        m_certificateProblems.append(error.errorString());
    m_certificateProblems.removeDuplicates();
}

void CloudTransferReceiver::metaDataChanged()
{
    const QVariant status = m_reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_statusSeen || !status.isValid())
        return;
    m_statusSeen = true;
    const qint64 length = m_reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (length > m_cap) {
        m_tooLarge = true;
        m_reply.abort();
        return;
    }
    // A stated length is room made once, not the answer copied into ever larger blocks as it arrives.
    if (length > m_body.size())
        m_body.reserve(qsizetype(length));
    m_onStatus(status.toInt());
}

void CloudTransferReceiver::readArrived()
{
    // What has arrived, up to one byte past the cap: a read asked for the cap's length allocates that much each time.
    const qint64 arrived = std::min<qint64>(m_reply.bytesAvailable(), m_cap + 1 - m_body.size());
    if (arrived > 0)
        m_body += m_reply.read(arrived);
}

void CloudTransferReceiver::readyRead()
{
    readArrived();
    if (m_body.size() > m_cap) {
        m_tooLarge = true;
        m_reply.abort();
    }
}

void CloudTransferReceiver::finished()
{
    if (m_done)
        return;
    m_done = true;
    CloudResponse response;
    const QNetworkReply::NetworkError error = m_reply.error();
    if (!m_tooLarge && (error == QNetworkReply::NoError || cloudTransferIsStatusError(error))) {
        readArrived();
        m_tooLarge = m_body.size() > m_cap;
    }
    if (m_tooLarge) {
        response.error = {int(QNetworkReply::UnknownContentError), QStringLiteral("The answer is too long.")};
    } else if (m_timedOut) {
        response.error = {int(QNetworkReply::TimeoutError), QStringLiteral("The request timed out.")};
    } else if (error == QNetworkReply::NoError || cloudTransferIsStatusError(error)) {
        response.answered = true;
        response.status = m_reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.body = m_body;
        response.sessionToken = m_reply.rawHeader("sesstkn");
    } else {
        response.error = {int(error), m_reply.errorString()};
        if (error == QNetworkReply::SslHandshakeFailedError)
            response.error.certificateProblems = m_certificateProblems;
    }
    m_body.clear();
    m_reply.deleteLater();
    m_onFinished(response);
}
