#include "sync/MobileSql.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlRecord>

#include <sqlite3.h>

namespace {

QAtomicInteger<quint64> gMobileSqlConnections;

QSqlDatabase mobileSqlConnection(const QString& name)
{
    return QSqlDatabase::database(name, false);
}

// Our statements are fixed texts whose only "?" are parameters.
qsizetype mobileSqlParameterCount(const QString& sql)
{
    return sql.count(QLatin1Char('?'));
}

bool mobileSqlBindable(const QVariantList& binds)
{
    for (const QVariant& value : binds)
        if (!value.isValid())
            return false;
    return true;
}

} // namespace

MobileSql::Rows::Rows(QSqlQuery query, bool faultAtFirstStep)
    : m_query(std::move(query))
    , m_columns(m_query.record())
    , m_fault(faultAtFirstStep)
{
}

bool MobileSql::Rows::next()
{
    if (m_fault)
        throw SqlFault("the statement failed while it ran");
    m_active = m_query.next();
    if (!m_active && m_query.lastError().isValid())
        throw SqlFault(m_query.lastError().text().toStdString());
    return m_active;
}

QVariant MobileSql::Rows::value(const QString& column) const
{
    if (!m_active)
        return {};
    return value(m_columns.indexOf(column));
}

QVariant MobileSql::Rows::value(int column) const
{
    if (!m_active || column < 0)
        return {};
    return m_query.value(column);
}

bool MobileSql::Rows::hasColumn(const QString& column) const
{
    return m_columns.indexOf(column) >= 0;
}

MobileSql::MobileSql()
    : m_name(QStringLiteral("TSNDataBase-%1").arg(gMobileSqlConnections.fetchAndAddOrdered(1)))
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
}

MobileSql::~MobileSql()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

bool MobileSql::open(const QString& path)
{
    close();
    QSqlDatabase db = mobileSqlConnection(m_name);
    db.setDatabaseName(path);
    if (!db.open()) {
        noteError(db.lastError());
        return false;
    }
    if (!harden()) {
        m_lastErrorCode = SQLITE_ERROR;
        m_lastErrorMessage = QStringLiteral("the connection could not be secured");
        close();
        return false;
    }
    return true;
}

bool MobileSql::harden()
{
    QSqlDatabase db = mobileSqlConnection(m_name);
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        return false;
    m_connection = connection;
    struct Setting {
        int option;
        int value;
    };
    constexpr Setting settings[] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
        {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
    };
    for (const Setting& setting : settings) {
        int now = -1;
        if (sqlite3_db_config(connection, setting.option, setting.value, &now) != SQLITE_OK || now != setting.value)
            return false;
    }
    return sqlite3_exec(connection, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void MobileSql::close()
{
    finalizeUpdates();
    m_connection = nullptr;
    QSqlDatabase db = mobileSqlConnection(m_name);
    if (db.isOpen())
        db.close();
    m_depth = 0;
}

bool MobileSql::isOpen() const
{
    return mobileSqlConnection(m_name).isOpen();
}

std::optional<MobileSql::Failure> MobileSql::countStatement()
{
    ++m_statementCount;
    if (m_failAt > 0 && --m_failAt == 0)
        return m_failure;
    return std::nullopt;
}

void MobileSql::failStatementForTesting(int n, Failure failure)
{
    m_failAt = n;
    m_failure = failure;
}

void MobileSql::noteError(const QSqlError& error)
{
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    m_lastErrorCode = error.isValid() ? (known && code != 0 ? code : SQLITE_ERROR) : 0;
    m_lastErrorMessage = error.isValid() ? error.text() : QString();
}

bool MobileSql::bindsMatch(const QString& sql, const QVariantList& binds)
{
    if (mobileSqlParameterCount(sql) == binds.size() && mobileSqlBindable(binds))
        return true;
    m_lastErrorCode = SQLITE_RANGE;
    m_lastErrorMessage = QStringLiteral("the values do not match the statement's parameters");
    return false;
}

bool MobileSql::prepare(QSqlQuery& query, const QString& sql, const QVariantList& binds)
{
    query.setForwardOnly(true);
    if (!bindsMatch(sql, binds))
        return false;
    if (!query.prepare(sql)) {
        noteError(query.lastError());
        return false;
    }
    for (qsizetype i = 0; i < binds.size(); ++i)
        query.bindValue(static_cast<int>(i), binds.at(i));
    return true;
}

void MobileSql::finalizeUpdates()
{
    for (sqlite3_stmt* statement : std::as_const(m_preparedUpdates))
        sqlite3_finalize(statement);
    m_preparedUpdates.clear();
}

void MobileSql::noteConnectionError(int code)
{
    m_lastErrorCode = code != SQLITE_OK ? code : SQLITE_ERROR;
    m_lastErrorMessage = QString::fromUtf8(sqlite3_errmsg(m_connection));
}

sqlite3_stmt* MobileSql::preparedUpdate(const QString& sql, const QVariantList& binds)
{
    if (!bindsMatch(sql, binds))
        return nullptr;
    sqlite3_stmt*& statement = m_preparedUpdates[sql];
    if (!statement) {
        const void* rest = nullptr;
        const int prepared = sqlite3_prepare16_v2(m_connection, sql.utf16(), int(sql.size() * 2), &statement, &rest);
        // One statement a text, as the driver allows.
        const bool single = prepared == SQLITE_OK && statement && rest
            && sql.sliced(static_cast<const char16_t*>(rest) - reinterpret_cast<const char16_t*>(sql.utf16()))
                   .trimmed()
                   .isEmpty();
        if (!single) {
            noteConnectionError(prepared);
            sqlite3_finalize(statement);
            m_preparedUpdates.remove(sql);
            return nullptr;
        }
    }
    // The values are bound as the QtSql driver binds them, so a row stored here reads back as one stored by it.
    for (qsizetype i = 0; i < binds.size(); ++i) {
        const QVariant& value = binds.at(i);
        const int at = int(i + 1);
        int bound = SQLITE_OK;
        const int type = value.userType();
        if (value.isNull() || (type == QMetaType::QString && value.toString().isNull())
            || (type == QMetaType::QByteArray && value.toByteArray().isNull())) {
            bound = sqlite3_bind_null(statement, at);
        } else if (type == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            bound = sqlite3_bind_blob(statement, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (type == QMetaType::Int || type == QMetaType::Bool) {
            bound = sqlite3_bind_int(statement, at, value.toInt());
        } else if (type == QMetaType::Double) {
            bound = sqlite3_bind_double(statement, at, value.toDouble());
        } else if (type == QMetaType::UInt || type == QMetaType::LongLong) {
            bound = sqlite3_bind_int64(statement, at, value.toLongLong());
        } else {
            const QString text = value.toString();
            bound = sqlite3_bind_text16(statement, at, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        }
        if (bound != SQLITE_OK) {
            noteConnectionError(bound);
            sqlite3_clear_bindings(statement);
            return nullptr;
        }
    }
    return statement;
}

bool MobileSql::update(const QString& sql, const QVariantList& binds)
{
    const std::optional<Failure> injected = countStatement();
    if (injected == Failure::Refused || !m_connection || !isOpen()) {
        m_lastErrorCode = SQLITE_ERROR;
        m_lastErrorMessage = QStringLiteral("the statement was refused");
        return false;
    }
    sqlite3_stmt* statement = preparedUpdate(sql, binds);
    if (!statement)
        return false;
    if (injected == Failure::Fault) {
        sqlite3_clear_bindings(statement);
        m_lastErrorCode = SQLITE_IOERR;
        m_lastErrorMessage = QStringLiteral("the statement failed while it ran");
        throw SqlFault(m_lastErrorMessage.toStdString());
    }
    int stepped = sqlite3_step(statement);
    while (stepped == SQLITE_ROW)
        stepped = sqlite3_step(statement);
    if (stepped != SQLITE_DONE)
        noteConnectionError(stepped);
    // Reset at once, so the kept statement holds no read of the file, and no bound text, between runs.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (stepped != SQLITE_DONE)
        throw SqlFault(m_lastErrorMessage.toStdString());
    m_lastErrorCode = 0;
    m_lastErrorMessage.clear();
    return true;
}

std::optional<MobileSql::Rows> MobileSql::query(const QString& sql, const QVariantList& binds)
{
    const std::optional<Failure> injected = countStatement();
    if (injected == Failure::Refused || !isOpen()) {
        m_lastErrorCode = SQLITE_ERROR;
        m_lastErrorMessage = QStringLiteral("the statement was refused");
        return std::nullopt;
    }
    QSqlQuery query(mobileSqlConnection(m_name));
    if (!prepare(query, sql, binds))
        return std::nullopt;
    // The driver steps to the first row as it runs the statement, so a fault there shows as a failed run; it is
    // raised when the caller steps, as any later one would be.
    const bool ran = injected != Failure::Fault && query.exec();
    if (!ran)
        noteError(query.lastError());
    else {
        m_lastErrorCode = 0;
        m_lastErrorMessage.clear();
    }
    return Rows(std::move(query), !ran);
}

int MobileSql::tableCount()
{
    std::optional<Rows> rows =
        query(QStringLiteral("select count(*) as TABLES from sqlite_master where type = 'table'"));
    try {
        if (!rows || !rows->next())
            return -1;
    } catch (const SqlFault&) {
        return -1;
    }
    return rows->value(QStringLiteral("TABLES")).toInt();
}

bool MobileSql::beginTransaction()
{
    if (m_depth++ > 0)
        return true;
    QSqlQuery query(mobileSqlConnection(m_name));
    if (query.exec(QStringLiteral("begin exclusive transaction")))
        return true;
    noteError(query.lastError());
    m_depth = 0;
    return false;
}

bool MobileSql::commit()
{
    if (m_depth == 0)
        return false;
    if (--m_depth > 0)
        return true;
    QSqlQuery query(mobileSqlConnection(m_name));
    if (query.exec(QStringLiteral("commit transaction")))
        return true;
    noteError(query.lastError());
    return false;
}
