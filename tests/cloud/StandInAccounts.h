#pragma once

#include "support/StandInHttpsServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QStringList>

#include <memory>

// The account store of the stand-in service: accounts by e-mail with their password (read back with the test's
// credential key), status code and sync method. "login.php" answers 7 for an unknown account, 2 for a wrong
// password, else the account's code with a fresh "sesstkn"; "checkUser.php" answers the account's code and method.
// A test may script one answer per script instead. Any thread.
class StandInAccounts {
public:
    struct Account {
        QString password;
        int status = 1;
        int syncMethod = 1;
    };

    explicit StandInAccounts(StandInHttpsServer& server)
        : m_state(std::make_shared<State>())
    {
        const std::shared_ptr<State> state = m_state;
        server.setHandler(QStringLiteral("login.php"), [state](const StandInHttpsServer::Request& request) {
            return state->login(request);
        });
        server.setHandler(QStringLiteral("checkUser.php"), [state](const StandInHttpsServer::Request& request) {
            return state->checkUser(request);
        });
    }

    void add(const QString& email, const Account& account)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->accounts.insert(email, account);
    }
    // The session tokens issued so far.
    QStringList tokens() const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->tokens;
    }

private:
    struct State {
        QMutex lock;
        QMap<QString, Account> accounts;
        QStringList tokens;

        static StandInHttpsServer::Reply json(const QJsonObject& object, QList<StandInHttpsServer::Header> headers = {})
        {
            return {200, QJsonDocument(object).toJson(QJsonDocument::Compact), true, false, headers};
        }
        StandInHttpsServer::Reply login(const StandInHttpsServer::Request& request)
        {
            QMutexLocker locker(&lock);
            const auto found = accounts.constFind(request.credential(QStringLiteral("userName")));
            if (found == accounts.constEnd())
                return json({{"auth", 7}});
            if (found->password != request.credential(QStringLiteral("password")))
                return json({{"auth", 2}});
            const QByteArray token = "tok" + QByteArray::number(tokens.size() + 1);
            tokens.append(QString::fromLatin1(token));
            return json({{"auth", found->status}, {"syncMethod", found->syncMethod}}, {{"sesstkn", token}});
        }
        StandInHttpsServer::Reply checkUser(const StandInHttpsServer::Request& request)
        {
            QMutexLocker locker(&lock);
            const auto found = accounts.constFind(request.credential(QStringLiteral("userName")));
            if (found == accounts.constEnd())
                return json({{"auth", 7}});
            return json({{"auth", found->status}, {"syncMethod", found->syncMethod}, {"resetPassword", "0"}});
        }
    };
    std::shared_ptr<State> m_state;
};
