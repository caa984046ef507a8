#pragma once

#include "StandInSignedIn.h"
#include "cloud-standin/StandInService.h"
#include "support/StandInHttpsServer.h"

#include <QMap>
#include <QMutex>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// The archive scripts of the stand-in service, kept in a state file of their own for one test, or by a service
// given (the rows' own, so that both follow one clock and the rows' deletions reach the attachments):
// "saveAttachment.php" and "saveCustomIcon.php" keep each file of the archive sent for the account in use,
// "getAttachment.php" and "getCustomIcon.php" send back one archive of the files kept since the time asked. A test
// may serve other bytes instead (hostile ones included) and script the icon upload's answer. Any thread.
class StandInArchives {
public:
    enum class Kind { Attachments, Icons };

    explicit StandInArchives(StandInHttpsServer& server, std::shared_ptr<StandInService> service = nullptr)
        : m_state(std::make_shared<State>())
    {
        m_state->service = service
            ? std::move(service)
            : std::make_shared<StandInService>(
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
    // The archive a first download of the kind gets: every file kept for the account; empty when none is.
    QByteArray kept(Kind kind) const
    {
        StandInHttpsServer::Request request;
        request.method = "GET";
        request.path = (StandInHttpsServer::kServicePath + scriptOf(kind, false)).toUtf8();
        request.query = {{QStringLiteral("lastUpdatedTimestamp"), QStringLiteral("0")}};
        return m_state->signedIn->answer(request).body;
    }
    // The bytes of the last upload of the kind, as they came.
    QByteArray lastSent(Kind kind) const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->sent.value(kind);
    }
    // Sends these bytes for the kind instead of the kept archive.
    void serve(Kind kind, const QByteArray& bytes)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->served.insert(kind, bytes);
    }
    // Answers icon uploads with this text instead of the service's answer (none: the service's own, which accepts
    // every icon it kept).
    void setIconAnswer(const std::optional<QByteArray>& json)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->iconAnswer = json;
    }

private:
    static QString scriptOf(Kind kind, bool upload)
    {
        if (kind == Kind::Icons)
            return upload ? QStringLiteral("saveCustomIcon.php") : QStringLiteral("getCustomIcon.php");
        return upload ? QStringLiteral("saveAttachment.php") : QStringLiteral("getAttachment.php");
    }
    struct State {
        StandInHttpsServer::Reply save(Kind kind, const StandInHttpsServer::Request& request)
        {
            StandInHttpsServer::Reply reply = signedIn->answer(request);
            QMutexLocker locker(&lock);
            sent.insert(kind, request.body);
            if (kind == Kind::Icons && iconAnswer)
                reply.body = *iconAnswer;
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
        std::shared_ptr<StandInService> service;
        std::unique_ptr<StandInSignedIn> signedIn;
        QMutex lock;
        QMap<Kind, QByteArray> served;
        QMap<Kind, QByteArray> sent;
        std::optional<QByteArray> iconAnswer = QByteArray(R"({"icon":[]})");
    };
    std::shared_ptr<State> m_state;
};
