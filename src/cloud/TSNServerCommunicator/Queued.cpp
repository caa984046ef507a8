#include "cloud/TSNServerCommunicator.h"

#include "cloud/CloudCodes.h"
#include "cloud/CloudJson.h"
#include "platform/CloudSettings.h"

#include <QLoggingCategory>
#include <QNetworkReply>

namespace {

Q_LOGGING_CATEGORY(lcCloudQueued, "tessarin.cloud.queued")

// Answer codes that route a queued answer.
constexpr int kQueuedHttpUnauthorized = 401;

} // namespace

void TSNServerCommunicator::main(QNetworkAccessManager& manager, std::function<void()> finished)
{
    if (m_waitingTime == 0)
        m_waitingTime = 60;
    // A synchronous request in flight sends nothing of its own here.
    if (m_cancelled.load() || m_isSynchronousRequest.load()) {
        m_finished.store(true);
        finished();
        return;
    }
    const CloudSettings settings = CloudSettings::current();
    const std::optional<CloudRequest> request = queuedRequest(settings);
    if (!request) {
        // No script: nothing to send. Not configured: nothing may leave the machine, and the delegate hears so.
        if (!m_scriptName.isEmpty()) {
            if (CloudAnswerSink* delegate = m_delegate.load())
                delegate->communicationError({0, QStringLiteral("No cloud service is configured.")});
        }
        m_finished.store(true);
        finished();
        return;
    }
    m_reply = CloudTransfer::start(
        manager, *request,
        [this](int status) {
            if (status == kQueuedHttpUnauthorized && !m_cancelled.load()) {
                if (CloudAnswerSink* sink = CloudAnswerSink::shared())
                    sink->sessionExpired();
            }
        },
        [this, finished](const CloudResponse& response) {
            m_reply = nullptr;
            if (!m_cancelled.load())
                handleQueuedAnswer(response);
            m_finished.store(true);
            finished();
        });
}

void TSNServerCommunicator::handleQueuedAnswer(const CloudResponse& response)
{
    if (!response.answered) {
        qCInfo(lcCloudQueued, "queued request failed (%s)", response.error.logText().constData());
        reportFailure(response.error);
        return;
    }
    if (response.body.isEmpty())
        return;
    storeAnswer(response.body);
    if (CloudAnswerSink* sink = CloudAnswerSink::shared())
        sink->saveTheReturnValues(*this, QString());
    switch (CloudJson::authCode(answerHead())) {
    case int(CloudAuth::SessionExpired):
        if (CloudAnswerSink* sink = CloudAnswerSink::shared())
            sink->sessionExpired();
        return;
    case int(CloudAuth::PasswordChangedElsewhere):
        if (CloudAnswerSink* delegate = m_delegate.load())
            delegate->passwordChangedOnServer();
        return;
    default:
        routeAnswer();
    }
}

void TSNServerCommunicator::routeAnswer()
{
    if (m_doneSelector && m_delegate.load() != nullptr)
        m_doneSelector(*this);
}

void TSNServerCommunicator::reportFailure(const CloudError& error)
{
    if (CloudAnswerSink* delegate = m_delegate.load())
        delegate->communicationError(error);
    if (CloudNotices* notices = CloudNotices::installed())
        notices->showToast(error.messageForPerson());
}

void TSNServerCommunicator::cancel()
{
    m_cancelled.store(true);
}

void TSNServerCommunicator::abortOnWorker()
{
    if (m_reply != nullptr)
        m_reply->abort();
}
