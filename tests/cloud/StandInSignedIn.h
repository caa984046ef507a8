#pragma once

#include "cloud-standin/StandInService.h"

#include <QMutex>

// The account in use of a stand-in fixture that answers some of the service's scripts from a state file of its own
// (rows, archives): the fixture signs the account in there and answers each request as one made in that session, so
// the tests of what those scripts keep need not sign in first. The service itself refuses a request without a
// session. Any thread.
class StandInSignedIn {
public:
    explicit StandInSignedIn(StandInService& service)
        : m_service(service)
    {
    }

    // Signs the account in (made, with the password given, when the service has none of that name).
    void signIn(const QString& account, const QString& password)
    {
        QMutexLocker storeLocker(&m_service.store().lock());
        if (!m_service.hasAccount(account))
            m_service.putAccount(account, password);
        const QByteArray token = m_service.openSession(account);
        QMutexLocker locker(&m_lock);
        m_account = account;
        m_token = token;
    }
    QString account() const
    {
        QMutexLocker locker(&m_lock);
        return m_account;
    }
    // The service's answer to the request made in the account's session.
    StandInService::Reply answer(StandInHttpsServer::Request request)
    {
        {
            QMutexLocker locker(&m_lock);
            request.headers.prepend({"sesstkn", m_token});
        }
        return m_service.answer(request);
    }

private:
    StandInService& m_service;
    mutable QMutex m_lock;
    QString m_account;
    QByteArray m_token;
};
