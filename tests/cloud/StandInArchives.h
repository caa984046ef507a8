#pragma once

#include "StandInSignedIn.h"
#include "cloud-standin/StandInService.h"
#include "support/StandInHttpsServer.h"

#include <QMap>
#include <QMutex>
#include <QTemporaryDir>

#include <memory>

// The archive scripts of the stand-in service, kept in a state file of their own for one test:
// "saveAttachment.php" and "saveCustomIcon.php" keep the archive sent for the account in use, "getAttachment.php"
// and "getCustomIcon.php" send the account's kept archive back. A test may serve other bytes instead (hostile ones
// included) and script the icon upload's answer. Any thread.
class StandInArchives {
public:
    enum class Kind { Attachments, Icons };

    explicit StandInArchives(StandInHttpsServer& server)
        : m_state(std::make_shared<State>())
    {
        m_state->service = std::make_unique<StandInService>(
            m_state->folder.filePath(QStringLiteral("archives.sqlite")), StandInService::Options{});
        m_state->signedIn = std::make_unique<StandInSignedIn>(*m_state->service);
        setAccount(QStringLiteral("ann@example.com"));
        const std::shared_ptr<State> state = m_state;
        server.setHandler(QStringLiteral("saveAttachment.php"),
            [state](const StandInHttpsServer::Request& request) { return state->save(Kind::Attachments, request); });
        server.setHandler(QStringLiteral("saveCustomIcon.php"),
            [state](const StandInHttpsServer::Request& request) { return state->save(Kind::Icons, request); });
        server.setHandler(QStringLiteral("getAttachment.php"),
            [state](const StandInHttpsServer::Request& request) { return state->get(Kind::Attachments, request); });
        server.setHandler(QStringLiteral("getCustomIcon.php"),
            [state](const StandInHttpsServer::Request& request) { return state->get(Kind::Icons, request); });
    }

    void setAccount(const QString& account) { m_state->signedIn->signIn(account, QStringLiteral("archives")); }
    // The account's kept archive of the kind.
    QByteArray kept(Kind kind) const
    {
        StandInStore& store = m_state->service->store();
        QMutexLocker locker(&store.lock());
        return store
            .value(QStringLiteral("SELECT bytes FROM archives WHERE email = ? AND kind = ?"),
                {m_state->signedIn->account(), kindName(kind)})
            .toByteArray();
    }
    // Sends these bytes for the kind instead of the kept archive.
    void serve(Kind kind, const QByteArray& bytes)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->served.insert(kind, bytes);
    }
    void setIconAnswer(const QByteArray& json)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->iconAnswer = json;
    }

private:
    static QString kindName(Kind kind)
    {
        return kind == Kind::Icons ? QStringLiteral("icons") : QStringLiteral("attachments");
    }
    struct State {
        StandInHttpsServer::Reply save(Kind kind, const StandInHttpsServer::Request& request)
        {
            StandInHttpsServer::Reply reply = signedIn->answer(request);
            QMutexLocker locker(&lock);
            if (kind == Kind::Icons)
                reply.body = iconAnswer;
            return reply;
        }
        StandInHttpsServer::Reply get(Kind kind, const StandInHttpsServer::Request& request)
        {
            {
                QMutexLocker locker(&lock);
                if (served.contains(kind))
                    return {200, served.value(kind)};
            }
            return signedIn->answer(request);
        }

        QTemporaryDir folder;
        std::unique_ptr<StandInService> service;
        std::unique_ptr<StandInSignedIn> signedIn;
        QMutex lock;
        QMap<Kind, QByteArray> served;
        QByteArray iconAnswer = R"({"icon":[]})";
    };
    std::shared_ptr<State> m_state;
};
