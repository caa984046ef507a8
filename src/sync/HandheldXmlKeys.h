#pragma once

#include <QString>

// Names of the handheld sync file ("TessarinDataBase.xml"), which the BlackBerry and Windows Phone editions read and
// write as they stand, misspellings included. The dictionary keys the values go to are those of
// src/facade/StoredItemKeys.h ("Field 1", "CategoryUID", "NoteColumn", "AttacmentName", "Passkey", "timestamp", ...).
namespace HandheldXml {

inline const QString kBBDataBaseName = QStringLiteral("TessarinDataBase.xml");

// Elements. The root is written, never read.
inline const QString kRootElement = QStringLiteral("Tessarin6.3");
inline const QString kRootVersionAttribute = QStringLiteral("dbversion");
inline const QString kRootVersion = QStringLiteral("9.0");
inline const QString kDBInfoElement = QStringLiteral("DBInfo");
inline const QString kCategoryElement = QStringLiteral("Category");
inline const QString kTypeElement = QStringLiteral("Type");
inline const QString kRecordElement = QStringLiteral("Record");
inline const QString kCustomTypeElement = QStringLiteral("CustomType");

// DBInfo's attributes, and the password information's keys.
inline const QString kPasswordCrib = QStringLiteral("PasswordCrib");
inline const QString kUserName = QStringLiteral("UserName");
inline const QString kUserID = QStringLiteral("UserID");
inline const QString kUserMailID = QStringLiteral("UserMailID");
inline const QString kIsSyncPasswordValid = QStringLiteral("isSyncPasswordValid");
inline const QString kSyncPasswordPanelCancelled = QStringLiteral("syncPasswordPanelCancelled");

// Item attributes.
inline const QString BBUID = QStringLiteral("UID");
inline const QString BBName = QStringLiteral("Name");
inline const QString BBTimeStamp = QStringLiteral("TimeStamp");
inline const QString BBIconID = QStringLiteral("IconID");
inline const QString BBMask = QStringLiteral("Mask");
inline const QString BBCategoryUID = QStringLiteral("CategoryUID");
inline const QString BBTypeUID = QStringLiteral("TypeUID");
inline const QString BBNotes = QStringLiteral("Notes");
inline const QString BBPalmUID = QStringLiteral("PalmUID");
inline const QString BBRecordUniqueID = QStringLiteral("dUID");
inline const QString BBAttachmentName = QStringLiteral("AttachementName");
inline const QString BBAttachmentPassKey = QStringLiteral("AttachmentPassKey");
inline const QString BBHasCustomFields = QStringLiteral("hasCustomFields");
inline const QString BBCustomTypeUID = QStringLiteral("CustomTypeUID");
// The flags the handheld writes (never written here), read into dictionary keys of the same names.
inline const QString kIsDeleted = QStringLiteral("isDeleted");
inline const QString kIsModified = QStringLiteral("isModified");

// "field1" .. "field10" (labels of a type) and "value1" .. "value10" (values of a record) for index 0 .. 9.
inline QString BBKEYFIELD(int index)
{
    return QStringLiteral("field%1").arg(index + 1);
}
inline QString BBRecValue(int index)
{
    return QStringLiteral("value%1").arg(index + 1);
}

// The unique numbers are written with at least this many digits, zeros in front.
inline constexpr int kUniqueNumberDigits = 16;
// The icon of the Unfiled type.
inline constexpr int kUnfiledIconID = 24;

} // namespace HandheldXml
