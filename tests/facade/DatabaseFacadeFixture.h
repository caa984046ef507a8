#pragma once

#include "FacadeFixture.h"
#include "FacadeTestAccess.h"

#include "facade/StoredItemKeys.h"
#include "support/DatabaseImageBuilder.h"

#include <QStringList>
#include <QVariantMap>

#include <mutex>
#include <string>

// A facade on a temporary home whose current user is the first-run user, with the debug log's lines captured.
class DatabaseFacadeFixture : public FacadeFixture {
protected:
    using Access = TessarinDataBaseWrapperTestAccess;

    void SetUp() override;
    void TearDown() override;

    // The first-run user's database file, where start() opens it.
    QString databasePath() const;
    // Writes a database file there before start().
    void writeDatabase(const dbimage::Image& image);
    void writeDatabase(std::initializer_list<dbimage::Item> items);
    dbimage::Bytes databaseBytes() const;

    // A complete record dictionary with the fields given (the others empty).
    static QVariantMap recordDictionary(const QStringList& fields, const QString& note = QString(),
        const QString& typeUID = kUnfiledUIDText, const QString& categoryUID = kUnfiledUIDText);
    // The Field 1 values of the record list, in order.
    QStringList firstFields();

    QStringList logLines();

private:
    std::mutex m_logLock;
    QStringList m_log;
};

// UID bytes from a UID text.
dbimage::UIDBytes uidBytes(const char* text);
