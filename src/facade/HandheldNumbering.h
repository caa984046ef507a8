#pragma once

#include <QString>

#include <array>

// The built-in categories and types under their two numberings: the desktop's (shared with the phones) and the
// handhelds'. The type ranges overlap (0000000000000010 .. 0000000000000012 are desktop and handheld UIDs at once),
// so a UID is converted once, in one direction, by this table, and never looked up again in the other column.
namespace HandheldNumbering {

inline const QString iphoneCategoryUID1 = QStringLiteral("0000000000000033");
inline const QString iphoneCategoryUID2 = QStringLiteral("0000000000000034");
inline const QString BBCategoryUID1 = QStringLiteral("0000000000000051");
inline const QString BBCategoryUID2 = QStringLiteral("0000000000000052");

inline const QString iphoneTypeUIDA = QStringLiteral("000000000000000A");
inline const QString iphoneTypeUIDB = QStringLiteral("000000000000000B");
inline const QString iphoneTypeUIDC = QStringLiteral("000000000000000C");
inline const QString iphoneTypeUIDD = QStringLiteral("000000000000000D");
inline const QString iphoneTypeUIDE = QStringLiteral("000000000000000E");
inline const QString iphoneTypeUIDF = QStringLiteral("000000000000000F");
inline const QString iphoneTypeUID16 = QStringLiteral("0000000000000010");
inline const QString iphoneTypeUID17 = QStringLiteral("0000000000000011");
inline const QString iphoneTypeUID18 = QStringLiteral("0000000000000012");

inline const QString BBTypeUIDA = QStringLiteral("0000000000000010");
inline const QString BBTypeUIDB = QStringLiteral("0000000000000011");
inline const QString BBTypeUIDC = QStringLiteral("0000000000000012");
inline const QString BBTypeUIDD = QStringLiteral("0000000000000013");
inline const QString BBTypeUIDE = QStringLiteral("0000000000000014");
inline const QString BBTypeUIDF = QStringLiteral("0000000000000015");
inline const QString BBTypeUID16 = QStringLiteral("0000000000000016");
inline const QString BBTypeUID17 = QStringLiteral("0000000000000017");
inline const QString BBTypeUID18 = QStringLiteral("0000000000000018");

// The names are used as written, never translated: the handhelds know them so.
inline const QString categoryName1 = QStringLiteral("Business");
inline const QString categoryName2 = QStringLiteral("Personal");
inline const QString typeNameA = QStringLiteral("Identification");
inline const QString typeNameB = QStringLiteral("Insurance");
inline const QString typeNameC = QStringLiteral("Memberships");
inline const QString typeNameD = QStringLiteral("Phone Numbers");
inline const QString typeNameE = QStringLiteral("Prescriptions");
inline const QString typeNameF = QStringLiteral("Serial Numbers");
inline const QString typeName16 = QStringLiteral("Vehicle Info");
inline const QString typeName17 = QStringLiteral("Voice Mail");
inline const QString typeName18 = QStringLiteral("Web Logins");

struct Row {
    const QString& name;
    const QString& desktopUID;
    const QString& handheldUID;
};

// In the table's order, which the conversions follow: the first matching row wins.
inline const std::array<Row, 2> kCategories{{
    {categoryName1, iphoneCategoryUID1, BBCategoryUID1},
    {categoryName2, iphoneCategoryUID2, BBCategoryUID2},
}};
inline const std::array<Row, 9> kTypes{{
    {typeNameA, iphoneTypeUIDA, BBTypeUIDA},
    {typeNameB, iphoneTypeUIDB, BBTypeUIDB},
    {typeNameC, iphoneTypeUIDC, BBTypeUIDC},
    {typeNameD, iphoneTypeUIDD, BBTypeUIDD},
    {typeNameE, iphoneTypeUIDE, BBTypeUIDE},
    {typeNameF, iphoneTypeUIDF, BBTypeUIDF},
    {typeName16, iphoneTypeUID16, BBTypeUID16},
    {typeName17, iphoneTypeUID17, BBTypeUID17},
    {typeName18, iphoneTypeUID18, BBTypeUID18},
}};

} // namespace HandheldNumbering
