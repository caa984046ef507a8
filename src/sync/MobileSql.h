#pragma once

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// A fault while a statement runs (a damaged file, a full disk). Readers of the mobile database catch it and answer
// a failure; the sync session catches what the item operations let through. It never leaves src/sync.
class SqlFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The mobile database's SQL layer: one connection of its own on QtSql's SQLite driver, used on one thread.
// Statements are fixed texts with "?" binds; every outside value travels as a bound value. A file received from a
// phone is outside input, so its triggers and views never run inside our statements, its schema is not trusted and
// no extension can be loaded.
class MobileSql {
public:
    // How a statement the test seam picks fails: as one that cannot be prepared (false), or by a fault while it
    // runs (SqlFault).
    enum class Failure { Refused, Fault };

    // The rows of one query, read forward; columns by name whatever their case.
    class Rows {
    public:
        // The next row; false after the last one. A fault while stepping throws SqlFault.
        bool next();
        // The named column of the current row; invalid when the row has no such column.
        QVariant value(const QString& column) const;
        bool hasColumn(const QString& column) const;
        // The index of the named column (-1 none), for readers of many rows: looking a name up costs a pass over
        // the columns.
        int columnIndex(const QString& column) const { return m_columns.indexOf(column); }
        // The column at the index of the current row; invalid when the row has no such column.
        QVariant value(int column) const;

    private:
        friend class MobileSql;
        explicit Rows(QSqlQuery query, bool faultAtFirstStep);
        QSqlQuery m_query;
        // The columns, taken once: the driver builds a new record description on every request.
        QSqlRecord m_columns;
        bool m_fault = false;
        bool m_active = false;
    };

    MobileSql();
    ~MobileSql();
    MobileSql(const MobileSql&) = delete;
    MobileSql& operator=(const MobileSql&) = delete;

    // Opens (or creates) the file and locks the connection down before any other statement. False, closed, when
    // either fails.
    bool open(const QString& path);
    void close();
    bool isOpen() const;

    // Runs a statement that returns no rows. False when it cannot be prepared or its binds do not match it (too few,
    // too many or an invalid value); a fault while it runs throws SqlFault.
    bool update(const QString& sql, const QVariantList& binds = {});
    // Runs a query; none when it cannot be prepared or bound. Stepping faults surface from Rows::next.
    std::optional<Rows> query(const QString& sql, const QVariantList& binds = {});
    // The number of tables in the file; -1 when they cannot be counted.
    int tableCount();

    // An exclusive transaction. Transactions nest: only the outermost begin and commit reach the file, so an
    // operation that runs in a transaction of its own can run inside another.
    bool beginTransaction();
    bool commit();
    bool inTransaction() const { return m_depth > 0; }

    // A transaction committed when the scope ends, also when a fault leaves it: what ran before stays, and no
    // transaction is left open.
    class Transaction {
    public:
        explicit Transaction(MobileSql& sql)
            : m_sql(sql)
        {
            m_sql.beginTransaction();
        }
        ~Transaction() { m_sql.commit(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        MobileSql& m_sql;
    };

    // The code (0 none) and text of the error of the last statement.
    int lastErrorCode() const { return m_lastErrorCode; }
    const QString& lastErrorMessage() const { return m_lastErrorMessage; }

    // Statements run (updates and queries, not the transaction statements) since the connection was made.
    int statementCount() const { return m_statementCount; }
    // Tests: the n-th statement from now on (1 the next) fails as said; 0 turns the seam off.
    void failStatementForTesting(int n, Failure failure = Failure::Refused);

private:
    // Counts the statement and answers whether the seam fails it (and how).
    std::optional<Failure> countStatement();
    // Whether the binds fill the statement's parameters with valid values; notes the error when not.
    bool bindsMatch(const QString& sql, const QVariantList& binds);
    bool prepare(QSqlQuery& query, const QString& sql, const QVariantList& binds);
    // The prepared statement of an update's text with the binds bound, made on first use and kept while the
    // connection is open: a rewrite runs the same inserts for thousands of rows, and preparing (or binding through
    // QSqlQuery) costs more than running them. None when it cannot be prepared or bound.
    sqlite3_stmt* preparedUpdate(const QString& sql, const QVariantList& binds);
    void noteConnectionError(int code);
    void finalizeUpdates();
    void noteError(const QSqlError& error);
    bool harden();

    QString m_name;
    // The open connection's handle (the driver's), and the kept update statements on it.
    sqlite3* m_connection = nullptr;
    QHash<QString, sqlite3_stmt*> m_preparedUpdates;
    int m_depth = 0;
    int m_lastErrorCode = 0;
    QString m_lastErrorMessage;
    int m_statementCount = 0;
    int m_failAt = 0;
    Failure m_failure = Failure::Refused;
};
