#pragma once

#include <QString>
#include <QVariantMap>

// Keys of the record, type and category dictionaries through which the rest of the application sees the stored
// items of the open database. The texts are shared with the exchange formats, the cloud service and the devices,
// so they stay exactly as they are, misspellings included.

// --- Every kind ---
inline const QString kItemUID = QStringLiteral("UID");
inline const QString kItemTimestamp = QStringLiteral("timestamp");
inline const QString kItemIsSyncedWithCloud = QStringLiteral("isSyncedWithCloud");
inline const QString kItemReserveFlagFirst = QStringLiteral("ReserveFlagFirst");
inline const QString kItemReserveFlagSecond = QStringLiteral("ReserveFlagSecond");
inline const QString kItemReserveFlagThird = QStringLiteral("ReserveFlagThird");
// The cloud rows' word on a deleted item: "1" or "0" (the lists' own deleted mark is "ISDELETED").
inline const QString kItemCloudIsDeleted = QStringLiteral("IsDeleted");

// --- Records ---
inline const QString kRecordUniqueID = QStringLiteral("RecordUniqueID");
inline const QString kRecordPalmUID = QStringLiteral("PalmUID");
inline const QString kRecordTypeUID = QStringLiteral("TypeUID");
inline const QString kRecordType = QStringLiteral("Type");
inline const QString kRecordCategoryUID = QStringLiteral("CategoryUID");
inline const QString kRecordCategory = QStringLiteral("Category");
inline const QString kRecordNote = QStringLiteral("NoteColumn");
inline const QString kRecordFlags = QStringLiteral("FLAGS");
inline const QString kRecordFavourite = QStringLiteral("favourite");
inline const QString kRecordIsLocalOnly = QStringLiteral("isLocalOnly");
inline const QString kRecordViewedCounter = QStringLiteral("RecordViewedCounter");
inline const QString kRecordCustomFields = QStringLiteral("CustomFields");
inline const QString kItemIconID = QStringLiteral("IconID");

// --- Attachment info of a record ---
inline const QString kKeyAttachment = QStringLiteral("Attachment");
inline const QString kAttachmentName = QStringLiteral("AttacmentName");
inline const QString kAttachmentPasskey = QStringLiteral("Passkey");
inline const QString kAttachmentSize = QStringLiteral("AttachmentFileSize");
// In place of the size, in the record list only: true when the record's attachment file is not on this computer (a
// backup or a sync brought the record without it), which no size may pass off as an empty file.
inline const QString kAttachmentFileMissing = QStringLiteral("AttachmentFileMissing");
// What a record dictionary handed to the record operations may ask for under "Attachment" instead: attach the
// plain file at the path, or copy the enciphered file of the record with this "RecordUniqueID".
inline const QString kAttachmentPath = QStringLiteral("AttacmentPath");
inline const QString kDuplicateAttachment = QStringLiteral("DUPRecID");
// A downloaded attachment handed over by the cloud client: the enciphered file, and the record it belongs to by
// item index, or by "RecordUniqueID" when given (which stays right while the list changes).
inline const QString kDownLoadedAttachmentPath = QStringLiteral("downLoadedAttachmentPath");
inline const QString kRecordIndex = QStringLiteral("recordIndex");
// A synchronised record's word on its attachment: 1 when the sending side has one (input only).
inline const QString kRecordHasAttachment = QStringLiteral("hasAttachment");
// The cloud service's answer that assigns record UIDs: pairs of Base64 texts (UID, record id in decimal).
inline const QString kAssignedRecordUIDs = QStringLiteral("data");

// --- Types and categories ---
inline const QString kItemName = QStringLiteral("Name");
// Field descriptor {"Field_Name": label, "Mask": shown masked}.
inline const QString kFieldName = QStringLiteral("Field_Name");
inline const QString kFieldMask = QStringLiteral("Mask");
// The tenth field always holds the modification date and is labelled so in every type.
inline const QString kDateModLabel = QStringLiteral("Date Mod");
// A type item of an older file keeps its check value in the reserved field.
inline const QString kOldRecordCRC = QStringLiteral("OldRecCRC");
// The values an item of an older file carries over to its new item while it is imported.
inline const QString kOldRecordFields = QStringLiteral("OldRecordFields");
inline const QString kOldRecordFlags = QStringLiteral("OldRecordFlags");
inline const QString kOldPalmUID = QStringLiteral("OldPalmUID");

// --- A whole database as the merge engine and the devices exchange it ("ViewdDetails": viewed) ---
inline const QString kSyncCategories = QStringLiteral("Categories");
inline const QString kSyncTypes = QStringLiteral("Types");
inline const QString kSyncRecords = QStringLiteral("Records");
inline const QString kViewdDetails = QStringLiteral("ViewdDetails");
// An entry of "ViewdDetails": "visited_date" in seconds since 2001, "added_date" in seconds since 1970.
inline const QString kVisitedDate = QStringLiteral("visited_date");
inline const QString kAddedDate = QStringLiteral("added_date");

// The ten fields of a record and of a type.
inline constexpr int kFieldCount = 10;
// "Field 1" .. "Field 10" for index 0 .. 9.
const QString& fieldKey(int index);

// The UID text of the Unfiled type and category.
inline const QString kUnfiledUIDText = QStringLiteral("0000000000000000");

// A record's "RecordUniqueID" as the decimal text that the smart lists use as the record's key.
inline QString recordIDText(const QVariantMap& record)
{
    return QString::number(record.value(kRecordUniqueID).toUInt());
}
