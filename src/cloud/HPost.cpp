#include "cloud/HPost.h"

#include "cloud/RelayMailForm.h"
#include "cloud/RelayReplyScanner.h"
#include "platform/CloudSettings.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Reads the file to attach whole, within the limit; none when it cannot.
std::optional<QByteArray> hpostAttachmentBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > RelayMailForm::kMaxAttachmentBytes)
        return std::nullopt;
    QByteArray bytes = file.read(RelayMailForm::kMaxAttachmentBytes + 1);
    if (bytes.size() > RelayMailForm::kMaxAttachmentBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

HPost::HPost()
    : m_manager(std::make_unique<QNetworkAccessManager>())
{
}

HPost::~HPost()
{
    // Whatever is on its way is abandoned unreported: nobody is left to hear it.
    m_closing = true;
    m_delegate = nullptr;
    for (QNetworkReply* reply : m_manager->findChildren<QNetworkReply*>())
        reply->abort();
}

std::optional<CloudRequest> HPost::relayRequest(const RelayMailForm::Form& form)
{
    const CloudSettings settings = CloudSettings::current();
    if (!settings.isConfigured())
        return std::nullopt;
    CloudRequest request;
    request.address = QUrl(settings.baseAddress + kRelayScript, QUrl::TolerantMode);
    if (!request.address.isValid() || request.address.scheme() != QLatin1String("https"))
        return std::nullopt;
    request.post = true;
    request.timeoutMs = settings.queuedTimeoutMs;
    request.answerCap = settings.answerCap;
    request.certificateAuthorityFile = settings.certificateAuthorityFile;
    request.body = form.body;
    // "Accept-Encoding" is the network layer's: asking for it here would hand the scanner compressed bytes. "Host"
    // is the network layer's too.
    using Header = CloudRequest::Header;
    request.headers = {
        Header("keep-alive", "5000"),
        Header("Accept-Language", "en"),
        Header("User-Agent", kUserAgent),
        Header("Content-Type", form.contentType),
        Header("Accept",
            "text/xml,application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,image/png,*/*;q=0.5"),
        Header("Content-Length", QByteArray::number(form.body.size())),
        Header("Connection", "keep-alive"),
    };
    return request;
}

void HPost::sendMailFrom(
    const QString& from, const QString& to, const QString& subject, const QString& comments, const QString& attachFile)
{
    RelayMailForm::Message message{from, to, subject, comments, QString(), {}};
    bool readable = true;
    if (!attachFile.isEmpty()) {
        std::optional<QByteArray> bytes = hpostAttachmentBytes(attachFile);
        readable = bytes.has_value();
        message.fileName = attachFile;
        message.fileBytes = bytes.value_or(QByteArray());
    }
    // A mail without the file it promises is not sent, nor one whose parts no boundary can separate.
    const std::optional<RelayMailForm::Form> form = readable ? RelayMailForm::form(message) : std::nullopt;
    m_waiting.append(form ? relayRequest(*form) : std::nullopt);
    if (!m_sending)
        startNext();
}

void HPost::startNext()
{
    if (m_closing || m_waiting.isEmpty())
        return;
    m_sending = true;
    std::optional<CloudRequest> request = m_waiting.takeFirst();
    m_mailSent = false;
    m_errorCode = RelayReplyScanner::kTransportFailure;
    if (!request) {
        // Reported later, as an answer is, so the caller has returned first.
        QTimer::singleShot(0, m_manager.get(), [this] { report(false, RelayReplyScanner::kTransportFailure); });
        return;
    }
    (void)CloudTransfer::start(
        *m_manager, *request, [](int) {}, [this](const CloudResponse& response) { finished(response); });
}

void HPost::finished(const CloudResponse& response)
{
    if (m_closing)
        return;
    if (!response.answered) {
        report(false, RelayReplyScanner::kTransportFailure);
        return;
    }
    // Read as the relay's reader takes it, piece by piece.
    RelayReplyScanner scanner;
    const QByteArrayView body(response.body);
    for (qsizetype at = 0; at < body.size(); at += RelayReplyScanner::kChunkBytes) {
        if (!scanner.feed(body.sliced(at, std::min(RelayReplyScanner::kChunkBytes, body.size() - at))))
            break;
    }
    const RelayReplyScanner::Outcome outcome = scanner.outcome();
    report(outcome.sent, outcome.errorCode);
}

void HPost::report(bool sent, int errorCode)
{
    m_mailSent = sent;
    m_errorCode = sent ? RelayReplyScanner::kTransportFailure : errorCode;
    m_sending = false;
    if (m_delegate != nullptr) {
        if (sent)
            m_delegate->postMasterMailSendingSucceded();
        else
            m_delegate->postMasterMailSendingFailed(errorCode);
    }
    startNext();
}
