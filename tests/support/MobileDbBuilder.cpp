#include "support/MobileDbBuilder.h"

#include "portable/DatabaseCheckText.h"
#include "support/BlockCipherText.h"

#include <QFile>

#include <sqlite3.h>

#include <variant>

namespace {

using BuilderValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

bool builderRun(sqlite3* db, const QString& sql, const std::vector<BuilderValue>& values = {})
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        const BuilderValue& value = values[i];
        if (const auto* number = std::get_if<qint64>(&value))
            sqlite3_bind_int64(statement, at, *number);
        else if (const auto* real = std::get_if<double>(&value))
            sqlite3_bind_double(statement, at, *real);
        else if (const auto* string = std::get_if<QString>(&value)) {
            const QByteArray utf8 = string->toUtf8();
            sqlite3_bind_text(statement, at, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        } else if (const auto* bytes = std::get_if<QByteArray>(&value))
            sqlite3_bind_blob(statement, at, bytes->isEmpty() ? "" : bytes->constData(),
                static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(statement, at);
    }
    const int stepped = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return stepped == SQLITE_DONE;
}

QString builderTypeColumns(bool withStamp)
{
    QString columns = QStringLiteral("UID text PRIMARY KEY, NAME blob, ICONID integer, MASK interger");
    for (int i = 1; i <= 10; ++i)
        columns += QStringLiteral(", FIELD%1 blob").arg(i);
    return withStamp ? columns + QStringLiteral(", DATESTAMP long") : columns;
}

} // namespace

QByteArray MobileDbBuilder::stored(const QString& text) const
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return QByteArray("", 0);
    if (password.isEmpty())
        return utf8;
    return blockEncipheredText(password, utf8);
}

bool MobileDbBuilder::write(const QString& path) const
{
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const QString deletedColumns = deletedWithDatestamp ? QStringLiteral("UID text PRIMARY KEY, DATESTAMP double")
                                                        : QStringLiteral("UID text PRIMARY KEY");
    QString recordColumns = QStringLiteral("UID text PRIMARY KEY, DUID long UNIQUE, PALMUID long, CATEGORYUID text, "
                                           "TYPEUID text");
    for (int i = 1; i <= 10; ++i)
        recordColumns += QStringLiteral(", VALUE%1 blob").arg(i);
    recordColumns +=
        QStringLiteral(", NOTES blob, HASCUSTOMFIELD bool, CUSTOMTYPEUID text, FLAGS integer, "
                       "ATTACHMENTNAME blob, ATTACHMENTNPASSKEY blob, VIEWCOUNTER integer, DATESTAMP long");
    QStringList tables;
    if (infoTable)
        tables << QStringLiteral("DATABASEINFOTABLE (DATABASENAME text PRIMARY KEY, VERSION integer, PASSWORDCRIB "
                                 "blob, PASSWORD blob, DATECREATED double, USERNAME text, USERID text)");
    tables << QStringLiteral("CATAGORIESTABLE (UID text PRIMARY KEY, NAME blob, DATESTAMP long)")
           << QStringLiteral("TYPESTABLE (%1)").arg(builderTypeColumns(true))
           << QStringLiteral("RECORDSTABLE (%1)").arg(recordColumns)
           << QStringLiteral("CUSTOMTYPESTABLE (%1)").arg(builderTypeColumns(false))
           << QStringLiteral("DELETEDCATAGORIESTABLE (%1)").arg(deletedColumns)
           << QStringLiteral("DELETEDTYPESTABLE (%1)").arg(deletedColumns)
           << QStringLiteral("DELETEDRECORDSTABLE (UID text PRIMARY KEY, DUID integer UNIQUE)")
           << (android ? QStringLiteral("VIEWEDRECTABLE (duid LONG UNIQUE, visited_date LONG, added_date LONG)")
                       : QStringLiteral("VIEWEDRECTABLE (UID LONG UNIQUE, VISITEDDATE LONG, ADDEDDATE LONG)"));
    if (bookkeepingTables)
        tables << QStringLiteral("EDITEDCATAGORIESTABLE (UID text PRIMARY KEY)")
               << QStringLiteral("EDITEDTYPESTABLE (UID text PRIMARY KEY)")
               << QStringLiteral("EDITEDRECORDSTABLE (UID text PRIMARY KEY, DUID integer UNIQUE)")
               << QStringLiteral("DATABASEBACKUPTABLE (UID text PRIMARY KEY, TABLETYPE integer, OPTYPE integer, "
                                 "DATESTAMP long)");
    if (localTable)
        tables << QStringLiteral("LOCALRECTABLE (DUID integer UNIQUE, isLocal integer)");
    // One transaction: a file of thousands of records (the benchmarks') would otherwise wait for the disk per row.
    bool ok = builderRun(db, QStringLiteral("BEGIN"));
    for (qsizetype i = 0; i < tables.size() && i < tableLimit; ++i)
        ok = builderRun(db, QStringLiteral("CREATE TABLE ") + tables.at(i)) && ok;

    if (infoTable && version) {
        QByteArray cribBytes;
        if (crib)
            cribBytes = *crib;
        else if (!password.isEmpty()) {
            const DatabaseCheckTextBytes check = DatabaseCheckText();
            cribBytes = stored(QString::fromLatin1(reinterpret_cast<const char*>(check.data())));
        }
        ok = builderRun(db,
                 QStringLiteral("INSERT INTO DATABASEINFOTABLE (DATABASENAME, VERSION, PASSWORDCRIB, DATECREATED, "
                                "USERNAME, USERID) VALUES (?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("TessarinDataBase.db"), qint64(*version), cribBytes, 0.0, userName, userId})
            && ok;
    }
    for (const Category& category : categories)
        ok = builderRun(db, QStringLiteral("INSERT INTO CATAGORIESTABLE VALUES (?, ?, ?)"),
                 {category.uid, stored(category.name), category.stamp})
            && ok;
    const auto writeType = [&](const Type& type, const QString& table, bool withStamp) {
        std::vector<BuilderValue> values{type.uid, stored(type.name), qint64(type.icon), qint64(type.mask)};
        QString marks = QStringLiteral("?, ?, ?, ?");
        for (const QString& label : type.labels) {
            values.emplace_back(stored(label));
            marks += QStringLiteral(", ?");
        }
        if (withStamp) {
            values.emplace_back(type.stamp);
            marks += QStringLiteral(", ?");
        }
        return builderRun(db, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks), values);
    };
    for (const Type& type : types)
        ok = writeType(type, QStringLiteral("TYPESTABLE"), true) && ok;
    for (const Type& type : customTypes)
        ok = writeType(type, QStringLiteral("CUSTOMTYPESTABLE"), false) && ok;
    for (const Record& record : records) {
        std::vector<BuilderValue> values{record.uid, record.duid, record.palm, record.categoryUid, record.typeUid};
        for (const QString& value : record.values)
            values.emplace_back(stored(value));
        values.insert(values.end(),
            {stored(record.notes), qint64(record.customised ? 1 : 0), record.customTypeUid, qint64(record.flags),
                stored(record.attachmentName), stored(record.attachmentKey), qint64(record.viewCounter), record.stamp});
        QString marks = QStringLiteral("?");
        for (std::size_t i = 1; i < values.size(); ++i)
            marks += QStringLiteral(", ?");
        ok = builderRun(db, QStringLiteral("INSERT INTO RECORDSTABLE VALUES (%1)").arg(marks), values) && ok;
    }
    for (const QString& statement : extraSql)
        ok = builderRun(db, statement) && ok;
    ok = builderRun(db, QStringLiteral("COMMIT")) && ok;
    sqlite3_close(db);
    return ok;
}

std::vector<QStringList> MobileDbBuilder::read(const QString& path, const QString& sql)
{
    std::vector<QStringList> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                row.append(value ? QString::fromUtf8(value, sqlite3_column_bytes(statement, i)) : QString());
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

bool MobileDbBuilder::execute(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    const bool opened =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    const bool ran = opened && builderRun(db, sql);
    sqlite3_close(db);
    return ran;
}
