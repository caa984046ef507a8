#pragma once

#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudTransfer.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <optional>

struct CloudSettings;
class QNetworkAccessManager;
class QNetworkReply;

// One request to the cloud service and its JSON answer. An operation carries exactly one request and is not reused:
// either it is queued (CloudOperationQueue runs it on its worker thread and its delegate hears the outcome there), or
// its caller sends it at once with sendSynchronousRequest and reads `result` afterwards. Files:
// TSNServerCommunicator/Request.cpp (address, headers and body), Queued.cpp, Synchronous.cpp, UserAgent.cpp.
class TSNServerCommunicator {
public:
    static constexpr int kRequestGet = 0;
    static constexpr int kRequestPost = 1;
    // The message shown when a request got no answer (CloudError::messageForPerson tells a refused certificate).
    static inline const QString kFailureMessage = QStringLiteral("Failed to process the request please try again.");
    // The preference store's keys the operation reads and writes.
    static inline const QString& kOfflineModeKey = CloudKeys::kShouldEnableOfflineMode;
    static inline const QString& kStatusCodeKey = CloudKeys::kStatusCode;
    static inline const QString& kSessionTokenKey = CloudKeys::kSessionToken;

    // Called with the operation when a queued answer is in (unless "auth" 6 or 8, or the answer was empty).
    using DoneSelector = std::function<void(TSNServerCommunicator&)>;
    // Carried for the done selector; the operation never calls it.
    using Completion = std::function<void(const QVariant&)>;

    TSNServerCommunicator() = default;
    virtual ~TSNServerCommunicator() = default;
    TSNServerCommunicator(const TSNServerCommunicator&) = delete;
    TSNServerCommunicator& operator=(const TSNServerCommunicator&) = delete;

    // --- Configuration, before sending ---
    void setScriptName(const QString& name) { m_scriptName = name; }
    QString scriptName() const { return m_scriptName; }
    void setRequestType(int type) { m_requestType = type; }
    int requestType() const { return m_requestType; }
    // The body before JSON encoding (POST); a POST without attributes has an empty body.
    void setAttributes(const QVariantMap& attributes)
    {
        m_attributes = attributes;
        m_writtenBody.reset();
    }
    // A body built as JSON, written out as it is (a large upload is not converted to a variant map first).
    void setJsonAttributes(const QJsonObject& attributes);
    // A body already written as CloudJson writes it, sent as it is.
    void setWrittenBody(const QByteArray& text)
    {
        m_writtenBody = text;
        m_attributes.reset();
    }
    QVariantMap attributes() const;
    void setDelegate(CloudAnswerSink* delegate) { m_delegate.store(delegate); }
    CloudAnswerSink* delegate() const { return m_delegate.load(); }
    void setDoneSelector(DoneSelector selector) { m_doneSelector = std::move(selector); }
    void setUserInfo(const QVariantMap& info) { m_userInfo = info; }
    const QVariantMap& userInfo() const { return m_userInfo; }
    void setIsNonTessarUrl(bool value) { m_isNonTessarUrl = value; }
    bool isNonTessarUrl() const { return m_isNonTessarUrl; }
    void setOnCompletion(Completion completion) { m_onCompletion = std::move(completion); }
    const Completion& onCompletion() const { return m_onCompletion; }
    void setIsSynchronousRequest(bool value) { m_isSynchronousRequest.store(value); }
    bool isSynchronousRequest() const { return m_isSynchronousRequest.load(); }
    // A time-out callers may set; 0 becomes 60 when the operation starts. The sending paths use their own limits.
    void setWaitingTime(double seconds) { m_waitingTime = seconds; }
    double waitingTime() const { return m_waitingTime; }

    // --- The answer ---
    // The parsed JSON answer; invalid until one is parsed, and when the answer is not JSON.
    QVariant result() const;
    // The same with the answer's nested objects and arrays left empty: for its codes and times, without converting
    // its rows.
    QVariant answerHead() const;
    // The answer as a JSON object, as it was parsed; empty when it is no object.
    QJsonObject answerObject() const;
    // The raw bytes of the answer.
    QByteArray readData() const;
    bool isFinishedOperation() const { return m_finished.load(); }
    // Why a synchronous request got no answer; empty when it got one or was never sent.
    CloudError failure() const;
    // Keeps the bytes as the answer and parses them, as the network side does with a body (also for answers that
    // came another way, such as a recorded one).
    void storeAnswer(const QByteArray& bytes);
    bool isCancelled() const { return m_cancelled.load(); }

    // --- Synchronous sending, on the caller's thread ---
    // Sends at once and waits (bounded by the request's time limit) for the answer's bytes; none when nothing was
    // sent (offline, not configured, no script) or the request failed. The delegate's communicationError comes on
    // the network thread before this returns. Never routes by "auth" and never files the answer.
    std::optional<QByteArray> sendSynchronousRequest();

    // --- The request as it goes out (Request.cpp) ---
    // The request this operation sends under the settings; none when it may not go out (not configured, no script,
    // not https).
    std::optional<CloudRequest> buildRequest(const CloudSettings& settings, bool synchronous) const;
    // Whether offline mode lets this synchronous request out.
    static bool passesOfflineGate(const QString& scriptName);

    // --- User-Agent (UserAgent.cpp) ---
    static QString getUserAgent();
    static QString machineModel();
    static QString getCFNetworkVersion();
    static QString getDarwinVersion();

protected:
    // The request the queue sends: buildRequest's by default.
    virtual std::optional<CloudRequest> queuedRequest(const CloudSettings& settings) const
    {
        return buildRequest(settings, false);
    }
    // How a queued request ended (answered or not, never cancelled). Worker thread.
    virtual void handleQueuedAnswer(const CloudResponse& response);
    // Where a filed answer goes when "auth" is neither 6 nor 8: the done selector (with a delegate). Worker thread.
    virtual void routeAnswer();
    // A queued request got no answer: the delegate hears it and the short failure message is shown. Worker thread.
    virtual void reportFailure(const CloudError& error);

private:
    friend class CloudOperationQueue;

    // The queue's side (Queued.cpp), on the worker thread: main starts the request on the manager, or ends at once;
    // `finished` runs once when the operation is done. cancel may come from any thread.
    void main(QNetworkAccessManager& manager, std::function<void()> finished);
    void cancel();
    void abortOnWorker();

    QString m_scriptName;
    int m_requestType = kRequestGet;
    std::optional<QVariantMap> m_attributes;
    std::optional<QByteArray> m_writtenBody;
    std::atomic<CloudAnswerSink*> m_delegate{nullptr};
    DoneSelector m_doneSelector;
    QVariantMap m_userInfo;
    bool m_isNonTessarUrl = false;
    Completion m_onCompletion;
    std::atomic<bool> m_isSynchronousRequest{false};
    double m_waitingTime = 0;

    mutable QMutex m_answerLock; // result and readData: written by the network side, read by others
    std::optional<QJsonDocument> m_answer; // none until a JSON answer is stored
    mutable std::optional<QVariant> m_result; // result, converted on first use
    QByteArray m_readData;
    CloudError m_failure;
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_cancelled{false};
    QNetworkReply* m_reply = nullptr; // worker thread only
};
