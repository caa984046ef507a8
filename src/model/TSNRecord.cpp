#include "model/TSNRecord.h"

#include "model/AttachmentPathHook.h"
#include "model/MobileDatabaseClock.h"
#include "model/ObjectTexts.h"
#include "model/TSNUID.h"

#include <QFile>

#include <cmath>
#include <mutex>

using namespace ObjectTexts;

namespace {

constexpr qint64 kFavouriteFlag = 0x20;
constexpr qint64 kAttachmentRemovedFlag = 0x08;
// Seconds from 1970-01-01 to 2001-01-01 UTC.
constexpr double kSecondsTo2001 = 978307200.0;

QStringList recordSelectorNames(const char* format)
{
    QStringList names;
    for (int i = 1; i <= TSNRecord::kValueCount; ++i)
        names.append(QString::asprintf(format, i));
    return names;
}

const QStringList& fieldKeys()
{
    static const QStringList keys = recordSelectorNames("Field %d");
    return keys;
}

// The record id for a record made at the moment: the whole seconds since 2001, or, when this process has already
// handed out that number or a later one, the next number after the last it gave. The id is the record's sync key
// and attachment file name, so two records made within one second must not share it.
std::uint32_t nextRecordId(double now)
{
    static std::mutex lock;
    static std::optional<std::uint32_t> last;
    const auto second = static_cast<std::uint32_t>(std::floor(std::max(0.0, now - kSecondsTo2001)));
    const std::lock_guard hold(lock);
    const std::uint32_t id = (last && second <= *last) ? *last + 1 : second;
    last = id;
    return id;
}

bool sameCustomType(const std::shared_ptr<TSNType>& a, const std::shared_ptr<TSNType>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->isEqualToType(*b);
}

QString uidOf(const std::shared_ptr<TSNType>& type)
{
    return type ? type->mTypeUID() : QString();
}

QString uidOf(const std::shared_ptr<TSNCategory>& category)
{
    return category ? category->mCategoryUID() : QString();
}

} // namespace

TSNRecord::TSNRecord()
{
    for (QString& value : m_values)
        value = QStringLiteral("");
    m_value10ForDisplay = QStringLiteral("");
    m_attachmentName = QStringLiteral("");
    m_attachmentPassKey = QStringLiteral("");
    m_notes = QStringLiteral("");
    m_timeStamp = systemTimestamp();
    m_creationTimeStamp = m_timeStamp;
}

std::shared_ptr<TSNRecord> TSNRecord::createRecord()
{
    auto record = std::make_shared<TSNRecord>();
    const double now = currentTimestamp();
    record->m_uid = TSNUID::giveMeNewUID();
    record->m_duid = nextRecordId(now);
    record->m_palmUID = 0;
    record->m_category = TSNCategory::UnfiledCategory();
    record->m_type = TSNType::UnfiledType();
    record->m_flags = 0;
    record->m_viewCounter = 0;
    record->m_favorite = 0;
    record->m_timeStamp = now;
    record->m_creationTimeStamp = now;
    return record;
}

std::shared_ptr<TSNRecord> TSNRecord::recordFromInfo(const QVariantMap& info)
{
    return recordFromValues([&info](const QString& key) {
        const auto found = info.constFind(key);
        return found == info.constEnd() ? std::nullopt : std::optional<QVariant>(*found);
    });
}

std::shared_ptr<TSNRecord> TSNRecord::recordFromValues(const ValueLookup& valueOf)
{
    auto record = std::make_shared<TSNRecord>();
    if (const auto timestamp = valueOf(QStringLiteral("timestamp")))
        record->m_timeStamp = timestamp->toDouble();
    if (const auto counter = valueOf(QStringLiteral("View Counter")))
        record->m_viewCounter = numberOrNone(counter);
    if (const auto duid = valueOf(QStringLiteral("RecordUniqueID")))
        record->m_duid = duid->toUInt();
    if (const auto uid = valueOf(QStringLiteral("UID")))
        record->m_uid = textOrNull(uid);
    if (const auto palmUID = valueOf(QStringLiteral("PalmUID")))
        record->m_palmUID = numberOrNone(palmUID);
    for (int i = 1; i <= kValueCount; ++i)
        record->setValue(i, textOrNull(valueOf(fieldKeys().at(i - 1))));
    record->m_values[9] = isoDateFromLongDate(record->m_values[9]);
    if (const auto attachmentValue = valueOf(QStringLiteral("Attachment"))) {
        const QVariantMap attachment = attachmentValue->toMap();
        record->m_attachmentName = attachmentNameIn(attachment);
        record->m_attachmentPassKey = textOrNull(attachment, QStringLiteral("Passkey"));
    }
    record->m_notes = textOrNull(valueOf(QStringLiteral("NoteColumn")));
    if (const auto customValue = valueOf(QStringLiteral("CustomFields"))) {
        record->setIsCustomised(true);
        const QVariantMap custom = customValue->toMap();
        qint64 mask = 0;
        for (int i = 1; i <= kValueCount; ++i) {
            const QVariantMap field = custom.value(fieldKeys().at(i - 1)).toMap();
            record->m_customType->setField(i, textOrNull(field, QStringLiteral("Field_Name")));
            if (field.value(QStringLiteral("Mask")).toBool())
                mask |= qint64(1) << (i - 1);
        }
        record->m_customType->setMTypeMask(mask);
        record->m_customType->setMTypeIconID(numberOrNone(valueOf(QStringLiteral("IconID"))));
    }
    if (const auto flags = valueOf(QStringLiteral("FLAGS")))
        record->m_flags = numberOrNone(flags);
    record->m_favorite = (record->m_flags && (*record->m_flags & kFavouriteFlag)) ? 1 : 0;
    return record;
}

QString TSNRecord::attachmentNameIn(const QVariantMap& attachment)
{
    return textOrNull(attachment, QStringLiteral("AttacmentName"));
}

bool TSNRecord::valuesHaveAttachment(const ValueLookup& valueOf)
{
    const auto attachmentValue = valueOf(QStringLiteral("Attachment"));
    return attachmentValue && isAttachmentName(attachmentNameIn(attachmentValue->toMap()));
}

std::shared_ptr<TSNRecord> TSNRecord::duplicateRecord(const TSNRecord& record)
{
    auto copy = createRecord();
    copy->m_values = record.m_values;
    copy->m_values[0] = record.m_values[0] + QStringLiteral(" Copy");
    copy->m_notes = record.m_notes;
    copy->m_attachmentName = record.m_attachmentName;
    copy->m_attachmentPassKey = record.m_attachmentPassKey;
    copy->m_isCustomized = record.m_isCustomized;
    // The copy gets labels of its own, so editing them does not change the original's.
    if (record.m_customType)
        copy->m_customType = std::make_shared<TSNType>(*record.m_customType);
    copy->m_flags = record.m_flags;
    copy->m_viewCounter = record.m_viewCounter;
    copy->m_favorite = record.m_favorite;
    return copy;
}

bool TSNRecord::isEqualRecord(const TSNRecord& first, const TSNRecord& second)
{
    for (int i = 0; i < kValueCount - 1; ++i)
        if (first.m_values[i] != second.m_values[i])
            return false;
    return first.m_attachmentName == second.m_attachmentName && first.m_attachmentPassKey == second.m_attachmentPassKey
        && first.m_notes == second.m_notes && uidOf(first.m_type) == uidOf(second.m_type)
        && uidOf(first.m_category) == uidOf(second.m_category) && first.m_timeStamp == second.m_timeStamp
        && first.m_flags == second.m_flags && sameCustomType(first.m_customType, second.m_customType)
        && first.m_favorite == second.m_favorite && first.m_creationTimeStamp == second.m_creationTimeStamp;
}

std::shared_ptr<TSNRecord> TSNRecord::dummyRecord()
{
    static const std::shared_ptr<TSNRecord> dummy = [] {
        auto record = std::make_shared<TSNRecord>();
        record->m_uid = QStringLiteral("000000000");
        return record;
    }();
    return dummy;
}

void TSNRecord::copyTypeInto(TSNType& custom) const
{
    const TSNType* from = m_type.get();
    custom.setMTypeName(from ? from->mTypeName() : QString());
    custom.setMTypeIconID(from ? from->mTypeIconID() : std::nullopt);
    custom.setMTypeMask(from ? from->mTypeMask() : std::nullopt);
    for (int i = 1; i <= TSNType::kFieldCount; ++i)
        custom.setField(i, from ? from->field(i) : QString());
    custom.setTimeStamp(from ? from->timeStamp() : 0);
}

void TSNRecord::setIsCustomised(bool customised)
{
    if (customised == m_isCustomized)
        return;
    m_isCustomized = customised;
    if (customised) {
        m_customType = TSNType::createType();
        copyTypeInto(*m_customType);
    }
}

void TSNRecord::setIsCustomisedFromMAC(bool customised)
{
    if (customised == m_isCustomized)
        return;
    m_isCustomized = customised;
    if (customised) {
        if (!m_customType)
            m_customType = TSNType::createType();
        copyTypeInto(*m_customType);
    }
}

void TSNRecord::forgetAttachment()
{
    m_attachmentName = QStringLiteral("");
    m_attachmentPassKey = QStringLiteral("");
    m_flags = m_flags.value_or(0) | kAttachmentRemovedFlag;
}

void TSNRecord::deleteAttachmentAndSave()
{
    // Without a record id there is no file name, and no file of another record may be taken for it.
    if (m_duid) {
        const QString path = attachmentPathForRecordId(QString::number(*m_duid, 16));
        if (!path.isEmpty())
            QFile::remove(path);
    }
    forgetAttachment();
}

QString TSNRecord::value(int position) const
{
    if (position < 1 || position > kValueCount)
        return QString();
    return m_values[position - 1];
}

void TSNRecord::setValue(int position, const QString& value)
{
    if (position >= 1 && position <= kValueCount)
        m_values[position - 1] = value;
}

const QStringList& TSNRecord::setFunctionsArray()
{
    static const QStringList names = recordSelectorNames("setMValue%d:");
    return names;
}

const QStringList& TSNRecord::getFunctionsArray()
{
    static const QStringList names = recordSelectorNames("mValue%d");
    return names;
}
