#include "sync/TSNDataBase.h"

#include "facade/StoredItemKeys.h"
#include "model/ObjectTexts.h"

#include <QDate>
#include <QDebug>
#include <QTime>

#include <array>
#include <optional>
#include <utility>

namespace {

const QString kConversionViewCounter = QStringLiteral("View Counter");

// "Field 1" to "Field 10", made once: a snapshot names ten fields for every record.
const QString& conversionsFieldKey(int number)
{
    static const std::array<QString, 10> keys = [] {
        std::array<QString, 10> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = QStringLiteral("Field %1").arg(i + 1);
        return made;
    }();
    return keys[std::size_t(number - 1)];
}

void conversionsNoTimestamp()
{
    qWarning().noquote() << "there is an error : No timestamp found \n";
}

// The digits of `text` from `at` on, `count` of them (ASCII only): the number, or -1.
int conversionsDigits(const QString& text, qsizetype at, qsizetype count)
{
    int number = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// A field of one or two digits at `at` ending at `separator` (none: the text's end): the number and the place after
// the separator; none when the text has no such field. Read by hand: this runs for every record of a snapshot.
std::optional<std::pair<int, qsizetype>> conversionsField(const QString& text, qsizetype at, char16_t separator)
{
    for (qsizetype length = 1; length <= 2; ++length) {
        const qsizetype end = at + length;
        if (end > text.size() || conversionsDigits(text, end - 1, 1) < 0)
            return std::nullopt;
        if (end < text.size() && text.at(end).unicode() == separator)
            return std::make_pair(conversionsDigits(text, at, length), end + 1);
    }
    return std::nullopt;
}

QString conversionsTwoDigits(int number)
{
    return QString::number(number).rightJustified(2, QLatin1Char('0'));
}

// Value 10 in the mobile database's date form "%Y-%m-%d %H:%M:%S %z" (one or two digits a field, four for the year
// and the zone's) is written out again in that form with its own zone; anything else is copied.
QString conversionsDateValue(const QString& value)
{
    if (value.size() < 19 || conversionsDigits(value, 0, 4) < 0 || value.at(4) != QLatin1Char('-'))
        return value;
    std::array<int, 5> fields{};
    qsizetype at = 5;
    const char16_t separators[] = {u'-', u' ', u':', u':', u' '};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto field = conversionsField(value, at, separators[i]);
        if (!field)
            return value;
        fields[i] = field->first;
        at = field->second;
    }
    const QChar sign = at < value.size() ? value.at(at) : QChar();
    if (value.size() != at + 5 || (sign != QLatin1Char('+') && sign != QLatin1Char('-'))
        || conversionsDigits(value, at + 1, 4) < 0)
        return value;
    const QDate date(conversionsDigits(value, 0, 4), fields[0], fields[1]);
    const QTime time(fields[2], fields[3], fields[4]);
    if (!date.isValid() || !time.isValid())
        return value;
    return value.left(4) + QLatin1Char('-') + conversionsTwoDigits(fields[0]) + QLatin1Char('-')
        + conversionsTwoDigits(fields[1]) + QLatin1Char(' ') + conversionsTwoDigits(fields[2]) + QLatin1Char(':')
        + conversionsTwoDigits(fields[3]) + QLatin1Char(':') + conversionsTwoDigits(fields[4]) + QLatin1Char(' ')
        + value.mid(at);
}

// The ten field descriptors of a type's labels and mask.
void conversionsAddFieldDescriptors(QVariantMap& dictionary, const TSNType& type)
{
    const qint64 mask = type.mTypeMask().value_or(0);
    for (int i = 1; i <= TSNType::kFieldCount; ++i)
        dictionary.insert(conversionsFieldKey(i),
            QVariantMap{{kFieldName, type.field(i)}, {kFieldMask, (mask & (qint64(1) << (i - 1))) != 0}});
}

void conversionsReadFieldDescriptors(const QVariantMap& dictionary, TSNType& type)
{
    qint64 mask = 0;
    for (int i = 1; i <= TSNType::kFieldCount; ++i) {
        const QVariantMap field = dictionary.value(conversionsFieldKey(i)).toMap();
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
    QVariantMap dictionary{
        {kItemUID, type.mTypeUID()}, {kItemName, type.mTypeName()}, {kItemTimestamp, type.timeStamp()}};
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
        dictionary.insert(conversionsFieldKey(i), record.value(i));
    dictionary.insert(
        conversionsFieldKey(TSNRecord::kValueCount), conversionsDateValue(record.value(TSNRecord::kValueCount)));
    dictionary.insert(kRecordNote, record.mNotes());
    if (!record.mAttachmentName().isEmpty() || !record.mAttachmentPassKey().isEmpty())
        dictionary.insert(kKeyAttachment,
            QVariantMap{
                {kAttachmentName, record.mAttachmentName()}, {kAttachmentPasskey, record.mAttachmentPassKey()}});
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
        record->setValue(i, conversionsText(dictionary, conversionsFieldKey(i)));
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
