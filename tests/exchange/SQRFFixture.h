#pragma once

// A facade on a temporary home holding the records an sQRF archive must carry whole: two categories ("Home", used,
// and "Spare", unused), a type "Login" with a custom icon, and six records: a favourite, one with labels and a
// custom icon of its own, one with a 9-byte attachment, one with a 40,000-character note, one with accented text and
// one whose object has no UID. Helpers export them, read the archive's data file and build data files and archives
// by hand.

#include "../facade/FacadeFixture.h"

#include "exchange/SQRFExporter.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace sqrftest {

inline const QString kPassword = QStringLiteral("Pässword 1");
inline const QString kAccount = QStringLiteral("account-4711");
inline const QByteArray kNineBytes("nine byte");
inline constexpr int kOwnIcon = 10005;
inline constexpr int kTypeIcon = 10006;

// Titles ("Field 1") of the records, in the order they are added.
inline const QString kFavourite = QStringLiteral("Favourite");
inline const QString kCustomised = QStringLiteral("Customised");
inline const QString kWithFile = QStringLiteral("With file");
inline const QString kLongNote = QStringLiteral("Long note");
inline const QString kAccented = QStringLiteral("Crème brûlée – Ærø ✓");
inline const QString kWithoutUID = QStringLiteral("Without UID");

// One row of a data file, deciphered.
struct Row {
    QString kind;
    QJsonObject object;
    QByteArray json;
};

// A data file taken apart: the header fields and the rows in file order.
struct DataFile {
    QStringList header;
    QString randomKey;
    QList<Row> rows;
    QStringList kinds() const;
    QList<QJsonObject> rowsOf(const QString& kind) const;
};

// Takes a data file apart with the password: the random key from header field 2, every row deciphered with it.
DataFile readDataFile(const QByteArray& bytes, const QString& password);

// A data file built by hand: a header for the password and random key (made as the writer makes it) and the lines
// given, each either a row (kind and JSON, enciphered under the random key) or a raw line.
class DataFileBuilder {
public:
    DataFileBuilder(const QString& password, const QString& randomKey, const QString& account = QString());
    DataFileBuilder& row(const QString& kind, const QJsonObject& object);
    DataFileBuilder& rowText(const QString& kind, const QByteArray& json);
    DataFileBuilder& raw(const QByteArray& line);
    const QByteArray& bytes() const { return m_bytes; }

private:
    QString m_randomKey;
    QByteArray m_bytes;
};

class SQRFFixture : public FacadeFixture {
public:
    static QByteArray iconPNG(int seed);
    static QByteArray readBytes(const QString& path);

protected:
    void SetUp() override;
    void TearDown() override;

    // The records as record objects, as the export command hands them over; the last one without a UID.
    TSNRecordList allRecords();
    // The records with the titles.
    TSNRecordList recordsTitled(const QStringList& titles);
    // The stored record with the title.
    QVariantMap storedRecord(const QString& title);

    // Exports to homePath("Exports/<name>") with the fixture's facade; asserts success.
    QString exportRecords(const TSNRecordList& records, const QString& name, const QString& password = kPassword);
    // The archive unpacked into a new folder of the test.
    QString unpacked(const QString& archive);
    // Everything below the temporary folder (where the private work folders live).
    QStringList temporaryEntries() const;

    QString homeUID() const { return m_homeUID; }
    QString spareUID() const { return m_spareUID; }
    QString loginUID() const { return m_loginUID; }

private:
    QString m_homeUID;
    QString m_spareUID;
    QString m_loginUID;
    int m_unpacks = 0;
};

} // namespace sqrftest
