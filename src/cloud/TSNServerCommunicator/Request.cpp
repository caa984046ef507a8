#include "cloud/TSNServerCommunicator.h"

#include "cloud/CloudJson.h"
#include "cloud/CloudSessionToken.h"
#include "platform/CloudSettings.h"

#include <QCoreApplication>

namespace {

// The only synchronous requests offline mode lets out: one exact name and four beginnings.
const QString kOfflineExactScript = QStringLiteral("mailPwdHint.php");
const char* const kOfflineScriptPrefixes[] = {
    "sendRecords.php", "saveSyncMethod.php", "login.php", "saveFavouriteRecord.php"};

} // namespace

bool TSNServerCommunicator::passesOfflineGate(const QString& scriptName)
{
    if (scriptName == kOfflineExactScript)
        return true;
    for (const char* prefix : kOfflineScriptPrefixes) {
        if (scriptName.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

std::optional<CloudRequest> TSNServerCommunicator::buildRequest(const CloudSettings& settings, bool synchronous) const
{
    if (m_scriptName.isEmpty())
        return std::nullopt;
    CloudRequest request;
    if (m_isNonTessarUrl) {
        // An address outside the service (the update document): it only has to be https.
        request.address = QUrl(m_scriptName, QUrl::StrictMode);
        if (!request.address.isValid() || request.address.scheme() != QLatin1String("https")
            || request.address.host().isEmpty())
            return std::nullopt;
    } else {
        if (!settings.isConfigured())
            return std::nullopt;
        request.address = QUrl(settings.baseAddress + m_scriptName, QUrl::TolerantMode);
        if (!request.address.isValid() || request.address.scheme() != QLatin1String("https"))
            return std::nullopt;
    }
    request.post = m_requestType == kRequestPost;
    request.timeoutMs = !synchronous ? settings.queuedTimeoutMs
        : request.post               ? settings.synchronousPostTimeoutMs
                                     : settings.synchronousGetTimeoutMs;
    request.answerCap = settings.answerCap;
    request.certificateAuthorityFile = settings.certificateAuthorityFile;
    if (!request.post)
        return request;

    if (m_writtenBody)
        request.body = *m_writtenBody;
    else if (m_attributes)
        request.body = CloudJson::write(*m_attributes);
    request.headers.append(CloudRequest::Header("Content-Length", QByteArray::number(request.body.size())));
    request.headers.append(CloudRequest::Header("Content-Type", "application/json"));
    if (synchronous) {
        request.headers.append(CloudRequest::Header("appver", QCoreApplication::applicationVersion().toUtf8()));
        const QByteArray token = CloudSessionToken::current();
        if (!token.isEmpty())
            request.headers.append(CloudRequest::Header("sesstkn", token));
        request.headers.append(CloudRequest::Header("User-Agent", getUserAgent().toUtf8()));
    }
    return request;
}

void TSNServerCommunicator::setJsonAttributes(const QJsonObject& attributes)
{
    setWrittenBody(CloudJson::write(attributes));
}

QVariantMap TSNServerCommunicator::attributes() const
{
    return m_writtenBody ? CloudJson::read(*m_writtenBody).toMap() : m_attributes.value_or(QVariantMap());
}

QVariant TSNServerCommunicator::result() const
{
    QMutexLocker locker(&m_answerLock);
    if (!m_result)
        m_result = m_answer ? CloudJson::toValue(*m_answer) : QVariant();
    return *m_result;
}

QVariant TSNServerCommunicator::answerHead() const
{
    QMutexLocker locker(&m_answerLock);
    return m_answer ? CloudJson::toHead(*m_answer) : QVariant();
}

QJsonObject TSNServerCommunicator::answerObject() const
{
    QMutexLocker locker(&m_answerLock);
    return m_answer ? m_answer->object() : QJsonObject();
}

CloudError TSNServerCommunicator::failure() const
{
    QMutexLocker locker(&m_answerLock);
    return m_failure;
}

QByteArray TSNServerCommunicator::readData() const
{
    QMutexLocker locker(&m_answerLock);
    return m_readData;
}

void TSNServerCommunicator::storeAnswer(const QByteArray& bytes)
{
    std::optional<QJsonDocument> parsed = bytes.isEmpty() ? std::nullopt : CloudJson::parse(bytes);
    QMutexLocker locker(&m_answerLock);
    m_readData = bytes;
    m_answer = std::move(parsed);
    m_result.reset();
}
