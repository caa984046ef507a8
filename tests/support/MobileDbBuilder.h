#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// Writes a phone's mobile database file from a description, as the iPhone and Android editions lay it out, through
// SQLite's own interface and our Blowfish routines only (never the product's database code), so tests and fuzz
// seeds check the product against an independent writer.
struct MobileDbBuilder {
    struct Category {
        QString uid;
        QString name;
        double stamp = 0;
    };
    struct Type {
        QString uid;
        QString name;
        int icon = 0;
        int mask = 0;
        std::array<QString, 10> labels;
        double stamp = 0;
    };
    struct Record {
        QString uid;
        qint64 duid = 0;
        qint64 palm = 0;
        QString categoryUid = QStringLiteral("0000000000000000");
        QString typeUid = QStringLiteral("0000000000000000");
        std::array<QString, 10> values;
        QString notes;
        bool customised = false;
        QString customTypeUid;
        int flags = 0;
        QString attachmentName;
        QString attachmentKey;
        int viewCounter = 0;
        double stamp = 0;
    };

    // The info table's row (none without a version), and whether the table is there at all.
    std::optional<int> version = 12;
    bool infoTable = true;
    // The password whose crib goes into the info row; empty: no crib. `crib` replaces the computed one.
    QString password;
    std::optional<QByteArray> crib;
    QString userName = QStringLiteral("Phone User");
    QString userId = QStringLiteral("user-1");
    // The Android layout of the viewed-records table, and the Android edition's local-records table.
    bool android = false;
    bool localTable = false;
    // The deleted category and type tables with a DATESTAMP column, as some editions make them.
    bool deletedWithDatestamp = true;
    // The edited tables and the change log, which older phone files lack.
    bool bookkeepingTables = true;
    // Only the first n tables of the file's list are made (the info table first, then 1-8 of the item tables...).
    int tableLimit = 99;

    std::vector<Category> categories;
    std::vector<Type> types;
    std::vector<Type> customTypes;
    std::vector<Record> records;
    // Statements run last, as they are (planted triggers, views, NULL columns).
    QStringList extraSql;

    // A text as the phone stores it under `password`: zero-filled to whole blocks with at least one zero and
    // enciphered; bare UTF-8 without a password; an empty text is zero bytes.
    QByteArray stored(const QString& text) const;
    // The file at `path` (replaced); false when SQLite refused a statement.
    bool write(const QString& path) const;

    // The rows a query gives on the file, each column as text (NULL a null text); empty when it cannot run.
    static std::vector<QStringList> read(const QString& path, const QString& sql);
    // Runs one statement on the file as a phone's own connection would (triggers live); false when it fails.
    static bool execute(const QString& path, const QString& sql);
};
