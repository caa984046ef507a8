#pragma once

// Checks of the values an sQRF archive brings, applied before anything of it is used: the rows' JSON, their UIDs
// and numbers, and the names of the archive's files. Everything here is outside input; a value that fails its check
// is dropped (or, for a UID, refuses its row), never repaired into something else.

#include "model/ArchiveNameChecks.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace SQRFRowChecks {

// Item UIDs: exactly 16 hexadecimal digits (either case, as other installations write them).
bool isItemUID(const QVariant& value);
// The names and numbers every archive reader checks alike.
using ArchiveNameChecks::integerValue;
using ArchiveNameChecks::isAttachmentID;
using ArchiveNameChecks::isIconName;

// The name a deciphered attachment copy is written under: `name` when it is one safe path component, else its last
// component when that is one, else "Attachment".
QString attachmentFileName(const QString& name);

// The JSON text of a deciphered row as a dictionary; none when it is not JSON or not an object.
std::optional<QVariantMap> rowObject(const QByteArray& json);

// Ranges of the rows' numbers.
inline constexpr qint64 kMaxIconNumber = 0x7FFFFFFF;
inline constexpr qint64 kMaxMask = 0xFFFF;
inline constexpr qint64 kMaxTimeStamp = qint64(1) << 40;

// The checked category row: {"cid", "name", "ts" (qint64, when valid)}; none when "cid" is no UID or "name" no
// text.
std::optional<QVariantMap> checkedCategoryRow(const QVariantMap& row);
// The checked type row: {"tid", "name", "l1".."l10" (texts, empty when missing), "iid", "m", "ts" (qint64, each only
// when valid)}; none when "tid" is no UID or "name" no text.
std::optional<QVariantMap> checkedTypeRow(const QVariantMap& row);
// The checked record row with its short keys: "rid", "cid" and "tid" must be UIDs (else none); "f1".."f10" and
// "notes" kept when texts; "fav", "isCustom", "hasAttach" as int 0 or 1 when valid; "customType" kept (checked as a
// type row's "iid", "m" and labels) only when an object; "attach" kept only when an object whose "aid" passes
// isAttachmentID, "k" is a non-empty text and "n" a text; "ts" (qint64) when valid.
std::optional<QVariantMap> checkedRecordRow(const QVariantMap& row);

} // namespace SQRFRowChecks
