#pragma once

#include "ControllerFixture.h"

#include "app/CloudInstallation.h"
#include "app/LaterCommands.h"
#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudSession.h"
#include "facade/CloudHooks.h"
#include "support/StandInAccounts.h"
#include "support/StandInHttpsServer.h"

#include <memory>
#include <optional>

// The controller fixture with the stand-in cloud service on 127.0.0.1 as the installation's service. TearDown waits for
// the queued requests and removes what installCloud installed.
class StandInServiceFixture : public ControllerFixture {
protected:
    static void SetUpTestSuite() { s_certificates = TestCertificates::make(); }
    static void TearDownTestSuite() { s_certificates.reset(); }

    // Starts the service with the one account, showing the certificate of the leaf.
    void startService(const QString& email, const StandInAccounts::Account& account,
        TestCertificates::Leaf leaf = TestCertificates::Leaf::Trusted)
    {
        server = std::make_unique<StandInHttpsServer>(*s_certificates, leaf);
        accounts = std::make_unique<StandInAccounts>(*server);
        accounts->add(email, account);
        const QString authority = homePath(QStringLiteral("ca.pem"));
        ASSERT_TRUE(s_certificates->writeAuthority(authority));
        settings.baseAddress = server->baseAddress();
        settings.credentialKey = StandInHttpsServer::kCredentialKey;
        settings.certificateAuthorityFile = authority;
        // Limits only a hung request reaches: on a busy machine an answer may take seconds. A test of a stall sets
        // a short limit of its own.
        settings.queuedTimeoutMs = kAnsweredLimitMs;
        settings.synchronousPostTimeoutMs = kAnsweredLimitMs;
        settings.synchronousGetTimeoutMs = kAnsweredLimitMs;
        CloudSettings::setForTesting(settings);
    }

    void TearDown() override
    {
        EXPECT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
        CloudHooks::setCloudServiceHooks(nullptr);
        CloudAnswerSink::installShared(nullptr);
        CloudLocalUsers::install(nullptr);
        LaterCommands::sharedRecordsCommands().install(nullptr);
        accounts.reset();
        server.reset();
        ControllerFixture::TearDown();
    }

    // The scripts the service was sent, in order.
    QStringList scripts() const
    {
        QStringList names;
        for (const auto& request : server->log())
            names.append(request.script());
        return names;
    }

    static constexpr int kAnsweredLimitMs = 30000;
    static inline std::optional<TestCertificates> s_certificates;
    std::unique_ptr<StandInHttpsServer> server;
    std::unique_ptr<StandInAccounts> accounts;
    CloudSettings settings;
};
