#include "cloud/TSNServerCommunicator.h"

#include "cloud/CloudNetworkThread.h"
#include "cloud/CloudSessionToken.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"

#include <QLoggingCategory>

#include <chrono>
#include <memory>
#include <semaphore>

namespace {

Q_LOGGING_CATEGORY(lcCloudSynchronous, "tessarin.cloud.synchronous")

// Longer than any request's own limit: the network thread always ends a request first, this only guards the caller.
constexpr int kSynchronousWaitMarginMs = 5000;

// What the caller and the network thread share; the caller may stop waiting, and then the answer is dropped.
struct SynchronousWait {
    std::binary_semaphore done{0};
    QMutex lock;
    bool abandoned = false;
};

// The script without its query (which may name the account): all a log line carries.
QByteArray synchronousLoggedScript(const QString& scriptName)
{
    return scriptName.section(QLatin1Char('?'), 0, 0).toUtf8();
}

} // namespace

std::optional<QByteArray> TSNServerCommunicator::sendSynchronousRequest()
{
    const QByteArray logged = synchronousLoggedScript(m_scriptName);
    qCInfo(lcCloudSynchronous, "---------------00000--------------");
    qCInfo(lcCloudSynchronous, "Synchronous : %s", logged.constData());
    qCInfo(lcCloudSynchronous, "---------------00000--------------");

    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    if (store.valueForKey(kOfflineModeKey).toBool() && !passesOfflineGate(m_scriptName))
        return std::nullopt;
    const CloudSettings settings = CloudSettings::current();
    const std::optional<CloudRequest> request = buildRequest(settings, true);
    if (!request)
        return std::nullopt;

    auto wait = std::make_shared<SynchronousWait>();
    std::optional<QByteArray> answer;
    CloudNetworkThread::shared().send(*request, [this, wait, &answer, &store, logged](const CloudResponse& response) {
        QMutexLocker locker(&wait->lock);
        if (wait->abandoned)
            return;
        qCInfo(lcCloudSynchronous, "Sync URL : %s", logged.constData());
        if (response.answered) {
            if (!response.sessionToken.isEmpty())
                CloudSessionToken::set(response.sessionToken);
            store.setValue(response.status, kStatusCodeKey);
            store.removeObjectForKey(kSessionTokenKey);
            storeAnswer(response.body);
            answer = response.body;
        } else {
            qCInfo(lcCloudSynchronous, "problem in sendSynchronousRequest (%s)", response.error.logText().constData());
            {
                QMutexLocker answerLocker(&m_answerLock);
                m_failure = response.error;
            }
            if (CloudAnswerSink* delegate = m_delegate.load())
                delegate->communicationError(response.error);
        }
        m_finished.store(true);
        m_isSynchronousRequest.store(false);
        wait->done.release();
    });
    if (!wait->done.try_acquire_for(std::chrono::milliseconds(request->timeoutMs + kSynchronousWaitMarginMs))) {
        QMutexLocker locker(&wait->lock);
        if (!wait->done.try_acquire()) {
            wait->abandoned = true;
            return std::nullopt;
        }
    }
    return answer;
}
