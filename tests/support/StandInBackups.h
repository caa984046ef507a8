#pragma once

#include "support/StandInHttpsServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStringList>

#include <memory>

// The dashboard and backup store of the stand-in service for one account, named by its "userName" and checked by
// its cloud password where a script needs it. The account holds its current rows (a text standing for its cloud
// data) and a list of backups {"fid", "locked", "rows"}:
// - "dashboardRecords.php": {"intStatus": 1, "from", "to", "refresh"} (the plain fields read back);
// - "backupList.php": the list as the service sends it, {"lockedFileId": the last locked backup's "fid", "0" .. "4":
//   the first five backups {"fid", "recs", "ts"}}; "backupRecords.php" ("lock" "1"): the current rows become a new
//   locked backup, then the list; "backupLock.php": the backup's "locked" becomes "lock" (status 0 for an unknown
//   "fileId");
// - "backupDownload.php": with the right "pwd", "qrf" the Base64 of "<rows> under <pwdQrf>" and "qrfver" "2";
//   status 0 otherwise; "backupRestore.php": the backup's rows replace the account's.
// Another account is answered with status 0. Any thread.
class StandInBackups {
public:
    using Request = StandInHttpsServer::Request;
    using Reply = StandInHttpsServer::Reply;

    StandInBackups(StandInHttpsServer& server, const QString& account, const QString& password)
        : m_state(std::make_shared<State>())
    {
        m_state->account = account;
        m_state->password = password;
        const auto route = [&server, this](const char* script, Reply (State::*answer)(const Request&)) {
            server.setStateHandler(script, m_state, answer);
        };
        route("dashboardRecords.php", &State::dashboard);
        route("backupList.php", &State::list);
        route("backupRecords.php", &State::master);
        route("backupLock.php", &State::lockBackup);
        route("backupDownload.php", &State::download);
        route("backupRestore.php", &State::restore);
    }

    // `recs` and `ts` ("yyyy-MM-dd H:m:s", UTC) are what the list says of the backup.
    void addBackup(const QString& fid, const QString& rows, bool locked = false,
        const QString& recs = QStringLiteral("1"), const QString& ts = QStringLiteral("2020-01-05 8:3:9"))
    {
        QMutexLocker locker(&m_state->lock);
        m_state->backups.append({fid, locked ? "1" : "0", rows, recs, ts});
    }
    void setRows(const QString& rows)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->rows = rows;
    }
    QString rows() const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->rows;
    }
    // "fid:locked" of every backup, in order.
    QStringList backups() const
    {
        QMutexLocker locker(&m_state->lock);
        QStringList out;
        for (const Backup& backup : m_state->backups)
            out.append(backup.fid + QLatin1Char(':') + backup.locked);
        return out;
    }

private:
    struct Backup {
        QString fid;
        QString locked;
        QString rows;
        QString recs = QStringLiteral("1");
        QString ts = QStringLiteral("2020-01-05 8:3:9");
    };
    struct State {
        QMutex lock;
        QString account;
        QString password;
        QString rows;
        QList<Backup> backups;

        static Reply json(const QJsonObject& object)
        {
            return {200, QJsonDocument(object).toJson(QJsonDocument::Compact)};
        }
        static QString plain(const Request& request, const char* field)
        {
            return QString::fromUtf8(
                QByteArray::fromBase64(request.json.toMap().value(QString::fromLatin1(field)).toString().toLatin1()));
        }
        Backup* find(const Request& request)
        {
            const QString fid = plain(request, "fileId");
            for (Backup& backup : backups) {
                if (backup.fid == fid)
                    return &backup;
            }
            return nullptr;
        }
        QJsonObject listed(int status = 1) const
        {
            QJsonObject list;
            for (qsizetype i = 0; i < backups.size() && i < 5; ++i) {
                const Backup& backup = backups.at(i);
                list.insert(
                    QString::number(i), QJsonObject{{"fid", backup.fid}, {"recs", backup.recs}, {"ts", backup.ts}});
                if (backup.locked == QLatin1String("1"))
                    list.insert(QStringLiteral("lockedFileId"), backup.fid);
            }
            return {{"intStatus", status}, {"bkupList", list}};
        }
        // Every script answers another account with status 0.
        bool other(const Request& request) const { return request.credential(QStringLiteral("userName")) != account; }
        Reply dashboard(const Request& request)
        {
            if (other(request))
                return json({{"intStatus", 0}});
            return json({{"intStatus", 1}, {"from", plain(request, "dateFrom")}, {"to", plain(request, "dateTo")},
                {"refresh", plain(request, "refresh")}});
        }
        Reply list(const Request& request) { return json(other(request) ? QJsonObject{{"intStatus", 0}} : listed()); }
        Reply master(const Request& request)
        {
            if (other(request) || plain(request, "lock") != QLatin1String("1"))
                return json({{"intStatus", 0}});
            backups.append({QStringLiteral("M%1").arg(backups.size() + 1), QStringLiteral("1"), rows});
            return json(listed());
        }
        Reply lockBackup(const Request& request)
        {
            Backup* backup = find(request);
            if (backup == nullptr || other(request))
                return json({{"intStatus", 0}});
            backup->locked = plain(request, "lock");
            return json({{"intStatus", 1}});
        }
        Reply download(const Request& request)
        {
            const Backup* backup = find(request);
            if (backup == nullptr || other(request) || request.credential(QStringLiteral("pwd")) != password)
                return json({{"intStatus", 0}});
            const QString file =
                backup->rows + QStringLiteral(" under ") + request.credential(QStringLiteral("pwdQrf"));
            return json({{"intStatus", 1}, {"qrf", QString::fromLatin1(file.toUtf8().toBase64())}, {"qrfver", "2"}});
        }
        Reply restore(const Request& request)
        {
            const Backup* backup = find(request);
            if (backup == nullptr || other(request))
                return json({{"intStatus", 0}});
            rows = backup->rows;
            return json({{"intStatus", 1}});
        }
    };
    std::shared_ptr<State> m_state;
};
