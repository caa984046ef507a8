#pragma once

#include "CloudFixture.h"

#include "cloud/CloudSession.h"
#include "cloud/TSNRequestManager.h"
#include "platform/NotificationCenter.h"
#include "support/FakeAlertPresenter.h"
#include "support/FakeReachabilityMonitor.h"

#include <QList>
#include <QPair>

// The local users the manager renames and addresses, the session's user in use and the store's per-user hook, all
// in one: a default user whose name changes only through changeDefaultUser. Any thread.
class FakeCloudUsers : public CloudLocalUsers, public CloudSession, public CloudSyncUserHook {
public:
    QString defaultUser() override { return current(); }
    void changeDefaultUser(const QString& newName) override
    {
        QMutexLocker locker(&m_lock);
        m_renames.append(newName);
        m_user = newName;
    }
    bool validatePasswordForUser(const QString& user, const QString& password) override
    {
        QMutexLocker locker(&m_lock);
        return user == m_user && !m_localPassword.isEmpty() && password == m_localPassword;
    }
    QString selectedUserTitleInLoackPanel() override { return current(); }
    QString cloudSyncPassword() override
    {
        QMutexLocker locker(&m_lock);
        return m_cloudPassword;
    }
    QString mPassword() override
    {
        QMutexLocker locker(&m_lock);
        return m_masterPassword;
    }
    int visibleWindowCode() override { return 0; }
    QString getDefaultUser() override { return current(); }
    void createCloudSyncUserWithEmailId(const QString& user) override
    {
        TKUserDefaults::standardUserDefaults().addSyncUser(user, {});
    }

    QString current() const
    {
        QMutexLocker locker(&m_lock);
        return m_user;
    }
    // The password the local check takes, and the cloud password of the session.
    void setPasswords(const QString& local, const QString& cloud)
    {
        QMutexLocker locker(&m_lock);
        m_localPassword = local;
        m_cloudPassword = cloud;
    }
    // The master password in use (none by default).
    void setMasterPassword(const QString& password)
    {
        QMutexLocker locker(&m_lock);
        m_masterPassword = password;
    }
    QStringList renames() const
    {
        QMutexLocker locker(&m_lock);
        return m_renames;
    }

private:
    mutable QMutex m_lock;
    QString m_user = QStringLiteral("ann@example.com");
    QStringList m_renames;
    QString m_localPassword;
    QString m_cloudPassword;
    QString m_masterPassword;
};

// The cloud fixture with a request manager of its own as the shared manager and answer sink, fake users, fake
// reachability (reachable) and alerts, and a record of every "kCloudSyncStatusChanges" and "TSNCloundSyncInProgress"
// as posted (on the posting thread).
class RequestManagerFixture : public CloudFixture {
protected:
    static inline const QString kUser = QStringLiteral("ann@example.com");

    void SetUp() override
    {
        CloudFixture::SetUp();
        ReachabilityMonitor::setSharedForTesting(&reachability);
        store->setCloudSyncUserHook(&users);
        store->addSyncUser(kUser, {});
        CloudSession::install(&users);
        manager = std::make_unique<TSNRequestManager>(&users);
        TSNRequestManager::setSharedForTesting(manager.get());
        CloudAnswerSink::installShared(manager.get());
        m_recorder = QObject::connect(
            &NotificationCenter::defaultCenter(), &NotificationCenter::posted, &NotificationCenter::defaultCenter(),
            [this](const QString& name, const QVariant& object) {
                QMutexLocker locker(&m_postsLock);
                m_posts.append({name, object});
            },
            Qt::DirectConnection);
    }

    void TearDown() override
    {
        QObject::disconnect(m_recorder);
        manager.reset();
        CloudAnswerSink::installShared(nullptr);
        TSNRequestManager::setSharedForTesting(nullptr);
        CloudSession::install(nullptr);
        store->setCloudSyncUserHook(nullptr);
        ReachabilityMonitor::setSharedForTesting(nullptr);
        CloudFixture::TearDown();
    }

    // The reports posted so far as {kIsSuccessfully, kOperationType} pairs.
    QList<QPair<int, int>> reports() const
    {
        QList<QPair<int, int>> found;
        QMutexLocker locker(&m_postsLock);
        for (const auto& post : m_posts) {
            if (post.first != TSNRequestManager::kCloudSyncStatusChanges)
                continue;
            const QVariantMap info = post.second.toMap();
            found.append({info.value(TSNRequestManager::kIsSuccessfully).toInt(),
                info.value(TSNRequestManager::kOperationType).toInt()});
        }
        return found;
    }
    // The dictionaries of the "kCloudSyncStatusChanges" posts, in order.
    QVariantList postedInfo() const
    {
        QVariantList found;
        QMutexLocker locker(&m_postsLock);
        for (const auto& post : m_posts)
            if (post.first == TSNRequestManager::kCloudSyncStatusChanges)
                found.append(post.second);
        return found;
    }
    QStringList postNames() const
    {
        QStringList names;
        QMutexLocker locker(&m_postsLock);
        for (const auto& post : m_posts)
            names.append(post.first);
        return names;
    }

    // Waits until the manager's queue is empty.
    void waitForQueue() { ASSERT_TRUE(manager->waitUntilAllOperationsAreFinished(8000)); }

    // A finished operation of the script whose answer is the JSON text, as the queue hands it to the filing.
    std::shared_ptr<TSNServerCommunicator> answered(const QString& script, const QByteArray& json)
    {
        server->setReply({200, json});
        auto op = operation(script);
        op->setDelegate(nullptr);
        runQueued(op);
        return op;
    }

    QVariant userValue(const QString& key, const QString& user = kUser)
    {
        return store->getSyncObjectForKey(key, user);
    }

    FakeReachabilityMonitor reachability;
    FakeAlertPresenter alerts;
    FakeCloudUsers users;
    std::unique_ptr<TSNRequestManager> manager;

private:
    QMetaObject::Connection m_recorder;
    mutable QMutex m_postsLock;
    QList<QPair<QString, QVariant>> m_posts;
};
