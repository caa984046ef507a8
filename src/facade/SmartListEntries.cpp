#include "facade/SmartListEntries.h"

namespace SmartListEntries {

QStringList ids(const QVariantMap& list)
{
    return list.keys();
}

void enter(QVariantMap& list, const QString& id, const QDateTime& date, qsizetype capacity)
{
    list.remove(id);
    if (capacity > 0 && list.size() >= capacity) {
        auto earliest = list.begin();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it.value().toDateTime() < earliest.value().toDateTime())
                earliest = it;
        }
        list.erase(earliest);
    }
    list.insert(id, date);
}

std::optional<QVariantMap> fromStored(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QVariantMap list = value.toMap();
    for (auto it = list.begin(); it != list.end();) {
        if (it.value().typeId() == QMetaType::QDateTime && it.value().toDateTime().isValid())
            ++it;
        else
            it = list.erase(it);
    }
    return list;
}

void forgetItemIndex(QVariantList& mostViewed, qsizetype index)
{
    QVariantList kept;
    kept.reserve(mostViewed.size());
    for (const QVariant& entry : mostViewed) {
        const qsizetype value = entry.toLongLong();
        if (value == index)
            continue;
        kept.append(QVariant::fromValue<qsizetype>(value > index ? value - 1 : value));
    }
    mostViewed = kept;
}

} // namespace SmartListEntries
