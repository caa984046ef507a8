#pragma once

#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudOperationQueue.h"
#include "cloud/CloudSessionToken.h"
#include "cloud/TSNServerCommunicator.h"
#include "model/TKUserDefaults.h"
#include "platform/CloudSettings.h"
#include "support/StandInHttpsServer.h"
#include "support/TempHomeFixture.h"

#include <QMutex>
#include <QStringList>

#include <memory>
#include <optional>

// What the cloud client told its sink, delegate and notices, in order ("sessionExpired", "saveTheReturnValues",
// "passwordChangedOnServer", "communicationError", "done", "toast"). Any thread.
class RecordingCloudSink : public CloudAnswerSink, public CloudNotices {
public:
    void sessionExpired() override { note(QStringLiteral("sessionExpired")); }
    void saveTheReturnValues(const TSNServerCommunicator&, const QString&) override
    {
        note(QStringLiteral("saveTheReturnValues"));
    }
    void passwordChangedOnServer() override { note(QStringLiteral("passwordChangedOnServer")); }
    void communicationError(const CloudError&) override { note(QStringLiteral("communicationError")); }
    void showToast(const QString& message) override { note(QStringLiteral("toast:") + message); }
    void refreshSyncSettings() override { note(QStringLiteral("refreshSyncSettings")); }
    void note(const QString& event)
    {
        QMutexLocker locker(&m_lock);
        m_events.append(event);
    }
    QStringList events() const
    {
        QMutexLocker locker(&m_lock);
        return m_events;
    }

private:
    mutable QMutex m_lock;
    QStringList m_events;
};

// A temporary home with its own preference store, a stand-in service on 127.0.0.1 and settings that reach it (a 1 MiB
// answer cap), the recording sink installed as shared sink and notices, no session token.
class CloudFixture : public TempHomeFixture {
protected:
    static void SetUpTestSuite() { s_certificates = TestCertificates::make(); }
    static void TearDownTestSuite() { s_certificates.reset(); }

    void SetUp() override
    {
        TempHomeFixture::SetUp();
        TKUserDefaults::StartupProbes probes;
        probes.isOnRemovableVolume = [](const QString&) { return false; };
        store = std::make_unique<TKUserDefaults>(probes);
        TKUserDefaults::setStandardUserDefaultsForTesting(store.get());
        ASSERT_TRUE(s_certificates->writeAuthority(authorityFile()));
        startServer(TestCertificates::Leaf::Trusted);
        CloudAnswerSink::installShared(&sink);
        CloudNotices::install(&sink);
        CloudSessionToken::set({});
    }

    void TearDown() override
    {
        queue.reset();
        server.reset();
        CloudSessionToken::set({});
        CloudNotices::install(nullptr);
        CloudAnswerSink::installShared(nullptr);
        CloudSettings::setForTesting(std::nullopt);
        TKUserDefaults::setStandardUserDefaultsForTesting(nullptr);
        store.reset();
        TempHomeFixture::TearDown();
    }

    // A stand-in with the given leaf, and settings that reach it.
    void startServer(TestCertificates::Leaf leaf)
    {
        server.reset();
        server = std::make_unique<StandInHttpsServer>(*s_certificates, leaf);
        settings = CloudSettings();
        settings.baseAddress = server->baseAddress();
        settings.credentialKey = StandInHttpsServer::kCredentialKey;
        settings.certificateAuthorityFile = authorityFile();
        settings.networkLibraryVersion = QStringLiteral("6.4.2");
        // Limits only a hung request reaches: on a busy machine an answer may take seconds. A test of a stall sets
        // short ones (stallLimits).
        settings.queuedTimeoutMs = kAnsweredLimitMs;
        settings.synchronousPostTimeoutMs = kAnsweredLimitMs;
        settings.synchronousGetTimeoutMs = kAnsweredLimitMs;
        settings.answerCap = 1024 * 1024;
        CloudSettings::setForTesting(settings);
    }

    void applySettings() { CloudSettings::setForTesting(settings); }
    // Short limits, for a test whose request the stand-in never answers.
    void stallLimits()
    {
        settings.queuedTimeoutMs = 1500;
        settings.synchronousPostTimeoutMs = 1500;
        settings.synchronousGetTimeoutMs = 1500;
        applySettings();
    }

    QString authorityFile() const { return homePath(QStringLiteral("authority.pem")); }

    // An operation for the script, with the sink as delegate and a done selector that notes "done".
    std::shared_ptr<TSNServerCommunicator> operation(
        const QString& script, int type = TSNServerCommunicator::kRequestPost)
    {
        auto made = std::make_shared<TSNServerCommunicator>();
        made->setScriptName(script);
        made->setRequestType(type);
        made->setDelegate(&sink);
        made->setDoneSelector([this](TSNServerCommunicator&) { sink.note(QStringLiteral("done")); });
        return made;
    }

    // Runs the operation on a queue and waits until it ended.
    void runQueued(const std::shared_ptr<TSNServerCommunicator>& op)
    {
        if (!queue)
            queue = std::make_unique<CloudOperationQueue>();
        queue->addOperation(op);
        ASSERT_TRUE(queue->waitUntilAllOperationsAreFinished(8000));
    }

    static constexpr int kAnsweredLimitMs = 30000;
    static inline std::optional<TestCertificates> s_certificates;
    std::unique_ptr<TKUserDefaults> store;
    std::unique_ptr<StandInHttpsServer> server;
    std::unique_ptr<CloudOperationQueue> queue;
    CloudSettings settings;
    RecordingCloudSink sink;
};
