#pragma once

#include "RequestManagerFixture.h"
#include "support/StandInAccounts.h"

#include "cloud/CloudPreferenceKeys.h"

#include <gtest/gtest.h>

#include <memory>

// The request manager before the stand-in's account store, holding one active cloud account for the fixture's user,
// whose password is also the session's cloud password.
class AccountFixture : public RequestManagerFixture {
protected:
    static inline const QString kAccountPassword = QStringLiteral("Password 1");

    void SetUp() override
    {
        RequestManagerFixture::SetUp();
        accounts = std::make_unique<StandInAccounts>(*server);
        accounts->add(kUser, {kAccountPassword, 1, 1, {}});
        users.setPasswords(QStringLiteral("local pass"), kAccountPassword);
    }
    void TearDown() override
    {
        accounts.reset();
        RequestManagerFixture::TearDown();
    }

    // The scripts the stand-in was asked for, in order.
    QStringList scripts() const
    {
        QStringList names;
        for (const auto& request : server->log())
            names.append(request.script());
        return names;
    }
    // The last request the stand-in received; when none came (the request timed out before it was sent), the test
    // fails here and gets an empty request, so the process goes on to the next test.
    StandInHttpsServer::Request lastRequest() const
    {
        const QList<StandInHttpsServer::Request> log = server->log();
        if (log.isEmpty()) {
            ADD_FAILURE() << "the stand-in received no request";
            return {};
        }
        return log.last();
    }
    // The stand-in closes the connection halfway through the script's answer: no answer comes.
    void cutOff(const QString& script)
    {
        server->setScript(script,
            {200, R"({"auth":1,"save":"1","status":1,"padding":"........"})", true, false, {},
                StandInHttpsServer::Fault::CloseMidBody});
    }

    std::unique_ptr<StandInAccounts> accounts;
};
