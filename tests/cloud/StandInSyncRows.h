#pragma once

#include "StandInSignedIn.h"
#include "cloud-standin/StandInService.h"
#include "support/StandInHttpsServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

// The row scripts of the stand-in service ("saveSyncDiff.php", "getSyncDiff.php", "getRecordIds.php"), kept in a
// state file of their own for one test, with a test's controls: the account in use is the test's to set, the
// clock is a counter from kFirstTime moving on by one per download and upload, and every uploaded row may be answered
// with a scripted status. A test may script an answer per script on the server instead. Any thread.
class StandInSyncRows {
public:
    static constexpr qint64 kFirstTime = 1700000000;

    explicit StandInSyncRows(StandInHttpsServer& server)
        : m_state(std::make_shared<State>())
    {
        StandInService::Options options;
        options.realClock = false;
        options.firstStamp = kFirstTime;
        m_state->service =
            std::make_unique<StandInService>(m_state->folder.filePath(QStringLiteral("rows.sqlite")), options);
        m_state->signedIn = std::make_unique<StandInSignedIn>(*m_state->service);
        setAccount(QStringLiteral("ann@example.com"));
        const std::shared_ptr<State> state = m_state;
        for (const char* script : {"saveSyncDiff.php", "getSyncDiff.php", "getRecordIds.php"}) {
            server.setHandler(QString::fromLatin1(script),
                [state](const StandInHttpsServer::Request& request) { return state->signedIn->answer(request); });
        }
    }

    void setAccount(const QString& account) { m_state->signedIn->signIn(account, QStringLiteral("rows")); }
    // The status every row of the next uploads is answered with.
    void setUploadStatus(int status)
    {
        QMutexLocker locker(&m_state->service->store().lock());
        m_state->service->options().uploadStatus = status;
    }
    qint64 clock() const { return m_state->service->clock(); }
    // The service the rows are kept by, which keeps this state (its file's folder) alive.
    std::shared_ptr<StandInService> service() const { return {m_state, m_state->service.get()}; }
    // The account's kept record rows by record id.
    QMap<qint64, QJsonArray> records() const
    {
        StandInStore& store = m_state->service->store();
        QMutexLocker locker(&store.lock());
        QMap<qint64, QJsonArray> found;
        const QList<QVariantList> rows =
            store.select(QStringLiteral("SELECT identity, row FROM rows WHERE email = ? AND kind = 'record'"),
                {m_state->signedIn->account()});
        for (const QVariantList& row : rows)
            found.insert(row[0].toLongLong(), QJsonDocument::fromJson(row[1].toString().toUtf8()).array());
        return found;
    }

private:
    struct State {
        QTemporaryDir folder;
        std::unique_ptr<StandInService> service;
        std::unique_ptr<StandInSignedIn> signedIn;
    };
    std::shared_ptr<State> m_state;
};
