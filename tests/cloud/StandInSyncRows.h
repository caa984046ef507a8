#pragma once

#include "cloud/CloudCells.h"
#include "support/StandInHttpsServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>

#include <memory>

// The row store of the stand-in service, one per account (the account in use is the test's to set):
// - "saveSyncDiff.php" keeps each type, category and record row of the body (a record with its custom-field row) under
//   its identity (UID; record id), stamped with the store's clock, which moves on by one per request; it answers
//   [identity, status] pairs, status 1 unless the test scripted another for every row.
// - "getSyncDiff.php" answers the rows stamped after the query's "lastUpdatedTimestamp" in the download layout
//   (a category's name first), with "auth" 1 and the clock as "timeStamp".
// - "getRecordIds.php" answers {"records": {"data": [[UID, id], ...]}} (plain Base64 cells) of every record kept.
// A test may script an answer per script on the server instead. Any thread.
class StandInSyncRows {
public:
    static constexpr qint64 kFirstTime = 1700000000;

    explicit StandInSyncRows(StandInHttpsServer& server)
        : m_state(std::make_shared<State>())
    {
        const std::shared_ptr<State> state = m_state;
        server.setHandler(QStringLiteral("saveSyncDiff.php"),
            [state](const StandInHttpsServer::Request& request) { return state->save(request); });
        server.setHandler(QStringLiteral("getSyncDiff.php"),
            [state](const StandInHttpsServer::Request& request) { return state->diff(request); });
        server.setHandler(QStringLiteral("getRecordIds.php"),
            [state](const StandInHttpsServer::Request&) { return state->recordIds(); });
    }

    void setAccount(const QString& account)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->account = account;
    }
    // The status every row of the next uploads is answered with.
    void setUploadStatus(int status)
    {
        QMutexLocker locker(&m_state->lock);
        m_state->status = status;
    }
    qint64 clock() const
    {
        QMutexLocker locker(&m_state->lock);
        return m_state->clock;
    }
    // The account's kept record rows by record id.
    QMap<qint64, QJsonArray> records() const
    {
        QMutexLocker locker(&m_state->lock);
        QMap<qint64, QJsonArray> found;
        const Rows& rows = m_state->rows[m_state->account];
        for (auto it = rows.records.cbegin(); it != rows.records.cend(); ++it)
            found.insert(it.key(), it->row);
        return found;
    }

private:
    struct Kept {
        qint64 time = 0;
        QJsonArray row;
        QJsonArray fields;
    };
    struct Rows {
        QMap<QString, Kept> types;
        QMap<QString, Kept> categories;
        QMap<qint64, Kept> records;
    };

    struct State {
        static StandInHttpsServer::Reply json(const QJsonObject& object)
        {
            return {200, QJsonDocument(object).toJson(QJsonDocument::Compact)};
        }
        static QJsonArray rowsOf(const QJsonObject& body, const char* member, const char* list = "data")
        {
            return body.value(QLatin1String(member)).toObject().value(QLatin1String(list)).toArray();
        }

        StandInHttpsServer::Reply save(const StandInHttpsServer::Request& request)
        {
            QMutexLocker locker(&lock);
            ++clock;
            const QJsonObject body = QJsonObject::fromVariantMap(request.json.toMap());
            Rows& kept = rows[account];
            QJsonArray types;
            for (const QJsonValue& value : rowsOf(body, "types")) {
                const QString uid = CloudCells::readPlain(value.toArray().at(0).toString());
                kept.types.insert(uid, {clock, value.toArray(), {}});
                types.append(QJsonArray{uid, status});
            }
            QJsonArray categories;
            for (const QJsonValue& value : rowsOf(body, "categories")) {
                const QJsonArray row = value.toArray();
                const QString uid = CloudCells::readPlain(row.at(0).toString());
                // Downloads carry the name first.
                kept.categories.insert(uid, {clock, QJsonArray{row.at(1), row.at(0), row.at(2), row.at(3)}, {}});
                categories.append(QJsonArray{uid, status});
            }
            QJsonArray records;
            const QJsonArray fields = rowsOf(body, "records", "fieldArray");
            const QJsonArray recordRows = rowsOf(body, "records");
            for (qsizetype i = 0; i < recordRows.size(); ++i) {
                const QJsonArray row = recordRows.at(i).toArray();
                const qint64 id = CloudCells::readNumber(row.at(1).toString());
                kept.records.insert(id, {clock, row, fields.at(i).toArray()});
                records.append(QJsonArray{id, status});
            }
            return json({{"types", types}, {"categories", categories}, {"records", records}});
        }

        StandInHttpsServer::Reply diff(const StandInHttpsServer::Request& request)
        {
            QMutexLocker locker(&lock);
            qint64 since = 0;
            for (const auto& [key, value] : request.query) {
                if (key == QLatin1String("lastUpdatedTimestamp"))
                    since = value.toLongLong();
            }
            const Rows& kept = rows[account];
            QJsonArray types;
            for (const Kept& type : kept.types)
                if (type.time > since)
                    types.append(type.row);
            QJsonArray categories;
            for (const Kept& category : kept.categories)
                if (category.time > since)
                    categories.append(category.row);
            QJsonArray records;
            QJsonArray fields;
            for (const Kept& record : kept.records) {
                if (record.time <= since)
                    continue;
                records.append(record.row);
                fields.append(record.fields);
            }
            return json({{"auth", 1}, {"timeStamp", QString::number(clock)}, {"types", QJsonObject{{"data", types}}},
                {"categories", QJsonObject{{"data", categories}}},
                {"records", QJsonObject{{"data", records}, {"fieldArray", fields}}}});
        }

        StandInHttpsServer::Reply recordIds()
        {
            QMutexLocker locker(&lock);
            QJsonArray pairs;
            const Rows& kept = rows[account];
            for (auto it = kept.records.cbegin(); it != kept.records.cend(); ++it)
                pairs.append(QJsonArray{it->row.at(0), CloudCells::plain(QString::number(it.key()))});
            return json({{"records", QJsonObject{{"data", pairs}}}});
        }

        QMutex lock;
        QString account = QStringLiteral("ann@example.com");
        QMap<QString, Rows> rows;
        qint64 clock = kFirstTime;
        int status = 1;
    };
    std::shared_ptr<State> m_state;
};
