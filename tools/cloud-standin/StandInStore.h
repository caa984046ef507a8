#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <mutex>

// The stand-in service's state: one SQLite file (accounts, sessions, rows, archives, shared packages, backups and
// the service clock), kept between runs. Statements take bound values only. Each thread that asks gets a connection
// of its own on the same file; `lock()` serialises the service's work, so one request's statements see no other's.
class StandInStore {
public:
    // Opens (and on first use makes) the file; isOpen() says whether that worked.
    explicit StandInStore(const QString& path);
    ~StandInStore();
    StandInStore(const StandInStore&) = delete;
    StandInStore& operator=(const StandInStore&) = delete;

    bool isOpen() const { return m_open; }
    const QString& path() const { return m_path; }
    // A standard mutex, which the thread sanitizer sees (Qt's recursive mutex is not annotated for it).
    std::recursive_mutex& lock() { return m_lock; }

    // Runs a statement; false (and a line on stderr) when it fails.
    bool run(const QString& sql, const QVariantList& values = {});
    // Runs one statement once for each list of values, in order, prepared once and in one transaction: a file
    // synchronised to disk once, not once per row. Each run that fails is a line on stderr and the others still
    // count; false when any failed or the transaction did not commit.
    bool runEach(const QString& sql, const QList<QVariantList>& valuesOfEach);
    // The rows of a query, each a list of its cells; empty when it fails.
    QList<QVariantList> select(const QString& sql, const QVariantList& values = {});
    // The first cell of the first row; invalid when there is none.
    QVariant value(const QString& sql, const QVariantList& values = {});

    // Settings of the service itself (its clock, the account whose two-factor sign-in waits for its code).
    QString meta(const QString& key, const QString& fallback = {});
    void setMeta(const QString& key, const QString& value);

    // The next time stamp of the service: one more than the last, and at least `now` (seconds; 0 keeps a counter).
    qint64 tick(qint64 now, qint64 first);

private:
    QString connectionName();
    bool makeSchema();

    QString m_path;
    QString m_prefix;
    std::recursive_mutex m_lock;
    QHash<quint64, QString> m_connections; // by the serial of the thread that uses it
    bool m_open = false;
};
