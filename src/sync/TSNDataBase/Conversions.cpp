#include "sync/TSNDataBase.h"

#include "facade/StoredItemKeys.h"
#include "model/ObjectTexts.h"

#include <QDate>
#include <QDebug>
#include <QRegularExpression>
#include <QTime>

namespace {

const QString kConversionViewCounter = QStringLiteral("View Counter");
const QString kConversionFieldKey = QStringLiteral("Field %1");

void conversionsNoTimestamp()
{
    qWarning().noquote() << "there is an error : No timestamp found \n";
}

// Value 10 in the mobile database's date form "%Y-%m-%d %H:%M:%S %z" is written out again in that form with its
// own zone; anything else is copied.
QString conversionsDateValue(const QString& value)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2}) (\\d{1,2}):(\\d{1,2}):(\\d{1,2}) ([+-]\\d{4})$"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return value;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return value;
    return date.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss ")) + match.captured(7);
}

// The ten field descriptors of a type's labels and mask.
void conversionsAddFieldDescriptors(QVariantMap& dictionary, const TSNType& type)
{
    const qint64 mask = type.mTypeMask().value_or(0);
    for (int i = 1; i <= TSNType::kFieldCount; ++i)
        dictionary.insert(kConversionFieldKey.arg(i),
            QVariantMap{{kFieldName, type.field(i)},
                {kFieldMask, (mask & (qint64(1) << (i - 1))) != 0}});
}

void conversionsReadFieldDescriptors(const QVariantMap& dictionary, TSNType& type)
{
    qint64 mask = 0;
    for (int i = 1; i <= TSNType::kFieldCount; ++i) {
        const QVariantMap field = dictionary.value(kConversionFieldKey.arg(i)).toMap();
        type.setField(i, field.value(kFieldName).toString());
        if (field.value(kFieldMask).toBool())
            mask |= qint64(1) << (i - 1);
    }
    type.setMTypeMask(mask);
}

// A text of the dictionary; a missing one clears the value (the empty text, as a new object's).
QString conversionsText(const QVariantMap& dictionary, const QString& key)
{
    const QString text = dictionary.value(key).toString();
    return text.isNull() ? QStringLiteral("") : text;
}

void conversionsInsertNumber(QVariantMap& dictionary, const QString& key, const std::optional<qint64>& number)
{
    if (number)
        dictionary.insert(key, *number);
}

} // namespace

QVariantMap TSNDataBase::dictionaryFromCategory(const TSNCategory& category)
{
    return {{kItemUID, category.mCategoryUID()}, {kItemName, category.mCategoryName()},
        {kItemTimestamp, category.timeStamp()}};
}

QVariantMap TSNDataBase::dictionaryFromType(const TSNType& type)
{
    QVariantMap dictionary{{kItemUID, type.mTypeUID()}, {kItemName, type.mTypeName()},
        {kItemTimestamp, type.timeStamp()}};
    conversionsAddFieldDescriptors(dictionary, type);
    conversionsInsertNumber(dictionary, kItemIconID, type.mTypeIconID());
    return dictionary;
}

QVariantMap TSNDataBase::dictionaryFromRecord(const TSNRecord& record)
{
    QVariantMap dictionary;
    if (record.mDUID())
        dictionary.insert(kRecordUniqueID, qint64(*record.mDUID()));
    conversionsInsertNumber(dictionary, kRecordPalmUID, record.mPalmUID());
    if (const auto& category = record.mCategory()) {
        dictionary.insert(kRecordCategoryUID, category->mCategoryUID());
        dictionary.insert(kRecordCategory, category->mCategoryName());
    }
    if (const auto& type = record.mType()) {
        dictionary.insert(kRecordTypeUID, type->mTypeUID());
        dictionary.insert(kRecordType, type->mTypeName());
    }
    conversionsInsertNumber(dictionary, kConversionViewCounter, record.mViewCounter());
    conversionsInsertNumber(dictionary, kRecordFlags, record.mFlags());
    for (int i = 1; i < TSNRecord::kValueCount; ++i)
        dictionary.insert(kConversionFieldKey.arg(i), record.value(i));
    dictionary.insert(kConversionFieldKey.arg(TSNRecord::kValueCount),
        conversionsDateValue(record.value(TSNRecord::kValueCount)));
    dictionary.insert(kRecordNote, record.mNotes());
    if (!record.mAttachmentName().isEmpty() || !record.mAttachmentPassKey().isEmpty())
        dictionary.insert(kKeyAttachment,
            QVariantMap{{kAttachmentName, record.mAttachmentName()},
                {kAttachmentPasskey, record.mAttachmentPassKey()}});
    const auto& custom = record.mRecordCustomType();
    if (record.misCustomized() && custom) {
        conversionsInsertNumber(dictionary, kItemIconID, custom->mTypeIconID());
        QVariantMap fields{{kItemTimestamp, custom->timeStamp()}};
        conversionsAddFieldDescriptors(fields, *custom);
        dictionary.insert(kRecordCustomFields, fields);
    } else if (record.mType()) {
        conversionsInsertNumber(dictionary, kItemIconID, record.mType()->mTypeIconID());
    }
    dictionary.insert(kItemTimestamp, record.timeStamp());
    return dictionary;
}

std::shared_ptr<TSNCategory> TSNDataBase::createCategoryFromDefaultDictionary(const QVariantMap& dictionary) const
{
    auto category = TSNCategory::createCategory();
    category->setMCategoryUID(dictionary.value(kItemUID).toString());
    category->setMCategoryName(dictionary.value(kItemName).toString());
    category->setMIsFromServer(true);
    if (dictionary.contains(kItemTimestamp))
        category->setTimeStamp(dictionary.value(kItemTimestamp).toDouble());
    else
        conversionsNoTimestamp();
    return category;
}

std::shared_ptr<TSNType> TSNDataBase::createTypeFromDefaultDictionary(const QVariantMap& dictionary) const
{
    return TSNType::createTypeFromDefaultDictionary(dictionary);
}

std::shared_ptr<TSNRecord> TSNDataBase::createRecordFromDefaultDictionary(const QVariantMap& dictionary) const
{
    auto record = TSNRecord::createRecord();
    if (dictionary.contains(kItemTimestamp))
        record->setTimeStamp(dictionary.value(kItemTimestamp).toDouble());
    else
        conversionsNoTimestamp();
    if (dictionary.contains(kConversionViewCounter))
        record->setMViewCounter(dictionary.value(kConversionViewCounter).toLongLong());
    if (dictionary.contains(kRecordUniqueID))
        record->setMDUID(static_cast<std::uint32_t>(dictionary.value(kRecordUniqueID).toULongLong()));
    if (dictionary.contains(kRecordPalmUID))
        record->setMPalmUID(dictionary.value(kRecordPalmUID).toLongLong());
    if (const auto category = m_categories.value(dictionary.value(kRecordCategoryUID).toString()))
        record->setMCategory(category);
    if (const auto type = m_types.value(dictionary.value(kRecordTypeUID).toString()))
        record->setMType(type);
    for (int i = 1; i <= TSNRecord::kValueCount; ++i)
        record->setValue(i, conversionsText(dictionary, kConversionFieldKey.arg(i)));
    record->setValue(TSNRecord::kValueCount, ObjectTexts::isoDateFromLongDate(record->value(TSNRecord::kValueCount)));
    if (dictionary.contains(kKeyAttachment)) {
        const QVariantMap attachment = dictionary.value(kKeyAttachment).toMap();
        record->setMAttachmentName(conversionsText(attachment, kAttachmentName));
        record->setMAttachmentPassKey(conversionsText(attachment, kAttachmentPasskey));
    }
    record->setMNotes(conversionsText(dictionary, kRecordNote));
    if (dictionary.contains(kRecordCustomFields)) {
        record->setIsCustomised(true);
        TSNType& custom = *record->mRecordCustomType();
        conversionsReadFieldDescriptors(dictionary.value(kRecordCustomFields).toMap(), custom);
        custom.setMTypeIconID(ObjectTexts::numberOrNone(dictionary, kItemIconID));
    }
    if (dictionary.contains(kRecordFlags))
        record->setMFlags(dictionary.value(kRecordFlags).toLongLong());
    return record;
}
