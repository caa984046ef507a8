#include "model/TSNType.h"

#include "model/LocalizedNames.h"
#include "model/MobileDatabaseClock.h"
#include "model/ObjectTexts.h"
#include "model/TSNUID.h"

#include <QDebug>

using namespace ObjectTexts;

namespace {

QStringList typeSelectorNames(const char* format)
{
    QStringList names;
    for (int i = 1; i <= TSNType::kFieldCount; ++i)
        names.append(QString::asprintf(format, i));
    return names;
}

bool equalTexts(const QString& a, const QString& b)
{
    return !a.isNull() && !b.isNull() && a == b;
}

bool equalNumbers(const std::optional<qint64>& a, const std::optional<qint64>& b)
{
    return a && b && *a == *b;
}

} // namespace

TSNType::TSNType()
{
    m_timeStamp = systemTimestamp();
    for (int i = 0; i < kFieldCount; ++i)
        m_fields[i] = QStringLiteral("Field %1").arg(i + 1);
}

std::shared_ptr<TSNType> TSNType::createType()
{
    auto type = std::make_shared<TSNType>();
    type->m_uid = TSNUID::giveMeNewUID();
    type->m_name = QStringLiteral("");
    type->m_iconID = 0;
    type->m_mask = 0;
    type->m_timeStamp = currentTimestamp();
    return type;
}

std::shared_ptr<TSNType> TSNType::createTypeFromDefaultDictionary(const QVariantMap& dictionary)
{
    auto type = createType();
    if (dictionary.contains(QStringLiteral("UID")))
        type->m_uid = textOrNull(dictionary, QStringLiteral("UID"));
    if (dictionary.contains(QStringLiteral("Name")))
        type->m_name = trimmedOfSpacesAndTabs(textOrNull(dictionary, QStringLiteral("Name")));
    type->m_isFromServer = true;
    qint64 mask = 0;
    for (int i = 1; i <= kFieldCount; ++i) {
        const QVariantMap field = dictionary.value(QStringLiteral("Field %1").arg(i)).toMap();
        type->m_fields[i - 1] = trimmedOfSpacesAndTabs(textOrNull(field, QStringLiteral("Field_Name")));
        if (field.value(QStringLiteral("Mask")).toBool())
            mask |= qint64(1) << (i - 1);
    }
    type->m_mask = mask;
    type->m_iconID = numberOrNone(dictionary, QStringLiteral("IconID"));
    if (dictionary.contains(QStringLiteral("timestamp")))
        type->m_timeStamp = dictionary.value(QStringLiteral("timestamp")).toDouble();
    else
        qWarning().noquote() << "there is an error : No timestamp found \n";
    return type;
}

std::shared_ptr<TSNType> TSNType::UnfiledType()
{
    static const std::shared_ptr<TSNType> unfiled = [] {
        auto type = std::make_shared<TSNType>();
        type->m_uid = TSNUID::giveMeUnfilledUID();
        type->m_name = LocalizedNames::unfiled();
        type->m_iconID = 24;
        type->m_mask = 0;
        type->m_timeStamp = currentTimestamp();
        return type;
    }();
    return unfiled;
}

std::shared_ptr<TSNType> TSNType::dummyType()
{
    static const std::shared_ptr<TSNType> dummy = [] {
        auto type = createType();
        type->m_uid = QStringLiteral("000000000");
        for (QString& label : type->m_fields)
            label = QStringLiteral("");
        return type;
    }();
    return dummy;
}

bool TSNType::isEqualToType(const TSNType& other) const
{
    if (!equalTexts(m_name, other.m_name))
        return false;
    for (int i = 0; i < kFieldCount; ++i)
        if (!equalTexts(m_fields[i], other.m_fields[i]))
            return false;
    return equalNumbers(m_iconID, other.m_iconID) && equalNumbers(m_mask, other.m_mask)
        && m_timeStamp == other.m_timeStamp;
}

QString TSNType::field(int position) const
{
    if (position < 1 || position > kFieldCount)
        return QString();
    return m_fields[position - 1];
}

void TSNType::setField(int position, const QString& label)
{
    if (position >= 1 && position <= kFieldCount)
        m_fields[position - 1] = label;
}

const QStringList& TSNType::setFunctionsArray()
{
    static const QStringList names = typeSelectorNames("setMField%d:");
    return names;
}

const QStringList& TSNType::getFunctionsArray()
{
    static const QStringList names = typeSelectorNames("mField%d");
    return names;
}
