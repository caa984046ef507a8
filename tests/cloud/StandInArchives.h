#pragma once

#include "support/StandInHttpsServer.h"

#include <QMap>
#include <QMutex>

#include <memory>

// The archive scripts of the stand-in service: "saveAttachment.php" and "saveCustomIcon.php" keep the archive sent
// for the account in use, "getAttachment.php" and "getCustomIcon.php" send the account's kept archive back (or bytes
// a test serves instead, hostile ones included); "saveCustomIcon.php" answers the scripted icon answer. Any thread.
class StandInArchives {
public:
    enum class Kind { Attachments, Icons };

    explicit StandInArchives(StandInHttpsServer& server)
        : m_state(std::make_shared<State>())
    {
        const std::shared_ptr<State> state = m_state;
        server.setHandler(QStringLiteral("saveAttachment.php"),
            [state](const StandInHttpsServer::Request& request) { return state->save(Kind::Attachments, request); });
        server.setHandler(QStringLiteral("saveCustomIcon.php"),
            [state](const StandInHttpsServer::Request& request) { return state->save(Kind::Icons, request); });
        server.setHandler(QStringLiteral("getAttachment.php"),
            [state](const StandInHttpsServer::Request&) { return state->get(Kind::Attachments); });
        server.setHandler(QStringLiteral("getCustomIcon.php"),
            [state](const StandInHttpsServer::Request&) { return state->get(Kind::Icons); });
    }

    void setAccount(const QString& account)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->account = account;
    }
    // The account's kept archive of the kind.
    QByteArray kept(Kind kind) const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->archives.value({m_state->account, kind});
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
    struct State {
        StandInHttpsServer::Reply save(Kind kind, const StandInHttpsServer::Request& request)
        {
            QMutexLocker locker(&lock);
            archives.insert({account, kind}, request.body);
            return {200, kind == Kind::Icons ? iconAnswer : QByteArray(R"({"status":"saved"})")};
        }
        StandInHttpsServer::Reply get(Kind kind)
        {
            QMutexLocker locker(&lock);
            return {200, served.contains(kind) ? served.value(kind) : archives.value({account, kind})};
        }

        QMutex lock;
        QString account = QStringLiteral("ann@example.com");
        QMap<QPair<QString, Kind>, QByteArray> archives;
        QMap<Kind, QByteArray> served;
        QByteArray iconAnswer = R"({"icon":[]})";
    };
    std::shared_ptr<State> m_state;
};
