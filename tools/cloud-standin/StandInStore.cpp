#include "cloud-standin/StandInStore.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

QAtomicInt gStandInStores;
QAtomicInteger<quint64> gStandInThreads;

// A serial per thread for the life of the process: a thread made later never takes over an ended one's connection,
// even where it reuses its address.
quint64 standInThreadSerial()
{
    thread_local const quint64 serial = gStandInThreads.fetchAndAddOrdered(1) + 1;
    return serial;
}

const char* const kStandInSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS accounts (email TEXT PRIMARY KEY, password TEXT NOT NULL, status INTEGER NOT NULL,"
    " sync_method INTEGER NOT NULL, hint TEXT NOT NULL DEFAULT '', password_time INTEGER NOT NULL DEFAULT 0,"
    " two_factor INTEGER NOT NULL DEFAULT 0, activation TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS sessions (token TEXT PRIMARY KEY, email TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS two_factor_codes (uid INTEGER PRIMARY KEY, email TEXT NOT NULL, code TEXT NOT NULL,"
    " message TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS two_factor_asking (uid INTEGER PRIMARY KEY, device TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS trusted_devices (email TEXT NOT NULL, device TEXT NOT NULL,"
    " PRIMARY KEY (email, device))",
    "CREATE TABLE IF NOT EXISTS rows (email TEXT NOT NULL, kind TEXT NOT NULL, identity TEXT NOT NULL,"
    " stamp INTEGER NOT NULL, row TEXT NOT NULL, fields TEXT NOT NULL DEFAULT '[]', PRIMARY KEY (email, kind, "
    "identity))",
    "CREATE TABLE IF NOT EXISTS archive_files (email TEXT NOT NULL, kind TEXT NOT NULL, number INTEGER NOT NULL,"
    " stamp INTEGER NOT NULL, row TEXT NOT NULL, bytes BLOB NOT NULL, PRIMARY KEY (email, kind, number))",
    "CREATE TABLE IF NOT EXISTS packages (reference INTEGER PRIMARY KEY, sender TEXT NOT NULL, recipient TEXT NOT NULL,"
    " password TEXT NOT NULL, titles TEXT NOT NULL, count INTEGER NOT NULL, received TEXT NOT NULL,"
    " time TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS backups (number INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT NOT NULL,"
    " fid TEXT NOT NULL, locked INTEGER NOT NULL, records INTEGER NOT NULL, time TEXT NOT NULL,"
    " content TEXT NOT NULL)",
};

void standInStoreError(const QString& what, const QSqlError& error)
{
    std::fprintf(stderr, "cloud stand-in: %s: %s\n", qPrintable(what), qPrintable(error.text()));
}

// Binds each value to its position, over what a run before bound; a null text is bound as the empty text, since
// the columns take no NULL.
void bindAll(QSqlQuery& query, const QVariantList& values)
{
    for (int position = 0; position < int(values.size()); ++position) {
        const QVariant& value = values[position];
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            query.bindValue(position, QStringLiteral(""));
        else
            query.bindValue(position, value);
    }
}

} // namespace

StandInStore::StandInStore(const QString& path)
    : m_path(path)
    , m_prefix(QStringLiteral("cloud-standin-%1-").arg(gStandInStores.fetchAndAddOrdered(1)))
{
    std::lock_guard locker(m_lock);
    m_open = QSqlDatabase::database(connectionName()).isOpen() && makeSchema();
}

StandInStore::~StandInStore()
{
    std::lock_guard locker(m_lock);
    for (const QString& name : std::as_const(m_connections))
        QSqlDatabase::removeDatabase(name);
}

QString StandInStore::connectionName()
{
    const quint64 thread = standInThreadSerial();
    const auto found = m_connections.constFind(thread);
    if (found != m_connections.constEnd())
        return *found;
    const QString name = m_prefix + QString::number(m_connections.size());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        standInStoreError(QStringLiteral("cannot open ") + m_path, db.lastError());
    m_connections.insert(thread, name);
    return name;
}

bool StandInStore::makeSchema()
{
    for (const char* statement : kStandInSchema) {
        if (!run(QString::fromLatin1(statement)))
            return false;
    }
    return true;
}

bool StandInStore::run(const QString& sql, const QVariantList& values)
{
    std::lock_guard locker(m_lock);
    QSqlQuery query(QSqlDatabase::database(connectionName()));
    if (!query.prepare(sql)) {
        standInStoreError(sql, query.lastError());
        return false;
    }
    bindAll(query, values);
    if (!query.exec()) {
        standInStoreError(sql, query.lastError());
        return false;
    }
    return true;
}

bool StandInStore::runEach(const QString& sql, const QList<QVariantList>& valuesOfEach)
{
    std::lock_guard locker(m_lock);
    if (valuesOfEach.isEmpty())
        return true;
    QSqlDatabase db = QSqlDatabase::database(connectionName());
    const bool inTransaction = db.transaction();
    if (!inTransaction)
        standInStoreError(QStringLiteral("BEGIN"), db.lastError());
    bool allRan = inTransaction;
    {
        QSqlQuery query(db);
        if (!query.prepare(sql)) {
            standInStoreError(sql, query.lastError());
            allRan = false;
        } else {
            for (const QVariantList& values : valuesOfEach) {
                bindAll(query, values);
                if (!query.exec()) {
                    standInStoreError(sql, query.lastError());
                    allRan = false;
                }
            }
        }
    }
    if (inTransaction && !db.commit()) {
        standInStoreError(QStringLiteral("COMMIT"), db.lastError());
        db.rollback();
        return false;
    }
    return allRan;
}

QList<QVariantList> StandInStore::select(const QString& sql, const QVariantList& values)
{
    std::lock_guard locker(m_lock);
    QSqlQuery query(QSqlDatabase::database(connectionName()));
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        standInStoreError(sql, query.lastError());
        return {};
    }
    bindAll(query, values);
    if (!query.exec()) {
        standInStoreError(sql, query.lastError());
        return {};
    }
    QList<QVariantList> rows;
    // Asked once: each record() describes every column afresh.
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row.append(query.value(column));
        rows.append(std::move(row));
    }
    return rows;
}

QVariant StandInStore::value(const QString& sql, const QVariantList& values)
{
    const QList<QVariantList> rows = select(sql, values);
    return rows.isEmpty() || rows.front().isEmpty() ? QVariant() : rows.front().front();
}

QString StandInStore::meta(const QString& key, const QString& fallback)
{
    const QVariant found = value(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {key});
    return found.isValid() ? found.toString() : fallback;
}

void StandInStore::setMeta(const QString& key, const QString& value)
{
    run(QStringLiteral(
            "INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
        {key, value});
}

qint64 StandInStore::tick(qint64 now, qint64 first)
{
    std::lock_guard locker(m_lock);
    const qint64 last = meta(QStringLiteral("clock"), QString::number(first - 1)).toLongLong();
    const qint64 next = std::max(last + 1, now);
    setMeta(QStringLiteral("clock"), QString::number(next));
    return next;
}
