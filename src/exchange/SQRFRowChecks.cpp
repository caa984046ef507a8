#include "exchange/SQRFRowChecks.h"

#include "exchange/SQRFFormat.h"

#include "platform/SafePath.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace SQRFRowChecks {

namespace {

using namespace SQRFFormat;

bool isHexDigit(QChar c, bool lowerCaseOnly)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return true;
    if (u >= u'a' && u <= u'f')
        return true;
    return !lowerCaseOnly && u >= u'A' && u <= u'F';
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

// A text of hexadecimal digits whose length lies in [shortest, longest].
bool isHexText(const QVariant& value, qsizetype shortest, qsizetype longest, bool lowerCaseOnly)
{
    if (!isText(value))
        return false;
    const QString text = value.toString();
    if (text.size() < shortest || text.size() > longest)
        return false;
    for (const QChar c : text)
        if (!isHexDigit(c, lowerCaseOnly))
            return false;
    return true;
}

// The row's label texts "l1" .. "l10"; a missing or non-text label is empty.
void copyLabels(const QVariantMap& row, QVariantMap& checked)
{
    for (int position = 1; position <= 10; ++position) {
        const QVariant label = row.value(labelKey(position));
        checked.insert(labelKey(position), isText(label) ? label.toString() : QString());
    }
}

void copyInteger(const QVariantMap& row, const QString& key, qint64 minimum, qint64 maximum, QVariantMap& checked)
{
    if (const std::optional<qint64> number = integerValue(row.value(key), minimum, maximum))
        checked.insert(key, *number);
}

// A flag given as 0 or 1 (as a number or a text).
void copyFlag(const QVariantMap& row, const QString& key, QVariantMap& checked)
{
    if (const std::optional<qint64> flag = integerValue(row.value(key), 0, 1))
        checked.insert(key, int(*flag));
}

void copyText(const QVariantMap& row, const QString& key, QVariantMap& checked)
{
    const QVariant value = row.value(key);
    if (isText(value))
        checked.insert(key, value.toString());
}

std::optional<QVariantMap> checkedAttachment(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap attach = value.toMap();
    const QVariant id = attach.value(Key::kAttachmentID);
    const QVariant key = attach.value(Key::kAttachmentKey);
    const QVariant name = attach.value(Key::kAttachmentName);
    if (!isAttachmentID(id) || !isText(key) || key.toString().isEmpty() || !isText(name))
        return std::nullopt;
    return QVariantMap{{Key::kAttachmentID, id.toString()}, {Key::kAttachmentKey, key.toString()},
        {Key::kAttachmentName, name.toString()}};
}

std::optional<QVariantMap> checkedCustomType(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap custom = value.toMap();
    QVariantMap checked;
    copyLabels(custom, checked);
    copyInteger(custom, Key::kIcon, 0, kMaxIconNumber, checked);
    copyInteger(custom, Key::kMask, 0, kMaxMask, checked);
    return checked;
}

} // namespace

bool isItemUID(const QVariant& value)
{
    return isHexText(value, 16, 16, false);
}

QString attachmentFileName(const QString& name)
{
    if (SafePath::isSafeName(name))
        return name;
    const QString last = name.section(u'/', -1);
    if (SafePath::isSafeName(last))
        return last;
    return QStringLiteral("Attachment");
}

std::optional<QVariantMap> rowObject(const QByteArray& json)
{
    const auto parsed = [](const QByteArray& text) -> std::optional<QVariantMap> {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return std::nullopt;
        return document.toVariant().toMap();
    };
    // Qt's parser drops a byte-order mark that begins a string value (it decodes each one as QString::fromUtf8
    // does), but keeps an escaped one; outside strings the mark may only begin the text, where it is no value's.
    const QByteArrayView mark("\xEF\xBB\xBF");
    const QByteArrayView text = QByteArrayView(json).startsWith(mark) ? QByteArrayView(json).sliced(mark.size()) : json;
    const qsizetype marks = text.count(mark);
    if (marks == 0)
        return parsed(json);
    const QByteArrayView escape("\\ufeff");
    QByteArray escaped;
    // Reserved whole, so no copy of the row is left behind unwiped by a reallocation.
    escaped.reserve(text.size() + marks * (escape.size() - mark.size()));
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf(mark, from);
        escaped.append(text.sliced(from, (at < 0 ? text.size() : at) - from));
        if (at < 0)
            break;
        escaped.append(escape);
        from = at + mark.size();
    }
    const std::optional<QVariantMap> row = parsed(escaped);
    escaped.fill('\0');
    return row;
}

std::optional<QVariantMap> checkedCategoryRow(const QVariantMap& row)
{
    const QVariant uid = row.value(Key::kCategoryUID);
    const QVariant name = row.value(Key::kName);
    if (!isItemUID(uid) || !isText(name))
        return std::nullopt;
    QVariantMap checked{{Key::kCategoryUID, uid.toString()}, {Key::kName, name.toString()}};
    copyInteger(row, Key::kTimeStamp, 0, kMaxTimeStamp, checked);
    return checked;
}

std::optional<QVariantMap> checkedTypeRow(const QVariantMap& row)
{
    const QVariant uid = row.value(Key::kTypeUID);
    const QVariant name = row.value(Key::kName);
    if (!isItemUID(uid) || !isText(name))
        return std::nullopt;
    QVariantMap checked{{Key::kTypeUID, uid.toString()}, {Key::kName, name.toString()}};
    copyLabels(row, checked);
    copyInteger(row, Key::kIcon, 0, kMaxIconNumber, checked);
    copyInteger(row, Key::kMask, 0, kMaxMask, checked);
    copyInteger(row, Key::kTimeStamp, 0, kMaxTimeStamp, checked);
    return checked;
}

std::optional<QVariantMap> checkedRecordRow(const QVariantMap& row)
{
    QVariantMap checked;
    for (const QString& key : {Key::kRecordUID, Key::kCategoryUID, Key::kTypeUID}) {
        const QVariant uid = row.value(key);
        if (!isItemUID(uid))
            return std::nullopt;
        checked.insert(key, uid.toString());
    }
    for (int position = 1; position <= 10; ++position)
        copyText(row, valueKey(position), checked);
    copyText(row, Key::kNotes, checked);
    copyFlag(row, Key::kFavourite, checked);
    copyFlag(row, Key::kIsCustom, checked);
    copyFlag(row, Key::kHasAttachment, checked);
    if (const std::optional<QVariantMap> custom = checkedCustomType(row.value(Key::kCustomType)))
        checked.insert(Key::kCustomType, *custom);
    if (const std::optional<QVariantMap> attach = checkedAttachment(row.value(Key::kAttachment)))
        checked.insert(Key::kAttachment, *attach);
    copyInteger(row, Key::kTimeStamp, 0, kMaxTimeStamp, checked);
    return checked;
}

} // namespace SQRFRowChecks
