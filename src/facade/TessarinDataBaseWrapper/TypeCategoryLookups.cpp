#include "facade/TessarinDataBaseWrapper.h"

#include "facade/StoredItemKeys.h"
#include "facade/TypeCategoryKeys.h"
#include "model/FilterAdditions.h"
#include "model/LocalizedNames.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The display order of categories and types: < 0, 0 or > 0 as a's "Name" sorts before, with or after b's, ignoring
// letter case. A comparison function of the C kind: the context is not used.
int sortCategoryOrTypesArray(const QVariantMap& a, const QVariantMap& b, void* /*context*/ = nullptr)
{
    return QString::compare(a.value(kItemName).toString(), b.value(kItemName).toString(), Qt::CaseInsensitive);
}

void sortForDisplay(QVariantList& list)
{
    std::stable_sort(list.begin(), list.end(),
        [](const QVariant& a, const QVariant& b) { return sortCategoryOrTypesArray(a.toMap(), b.toMap()) < 0; });
}

// The name of the first entry with the UID; the last entry's when none has it; a null text for an empty list.
QString nameWithUID(const QVariantList& list, const QString& uid)
{
    if (uid == kUnfiledUIDText)
        return LocalizedNames::unfiled();
    for (const QVariant& value : list) {
        const QVariantMap entry = value.toMap();
        if (entry.contains(kItemUID) && entry.value(kItemUID).toString() == uid)
            return entry.value(kItemName).toString();
    }
    return list.isEmpty() ? QString() : list.last().toMap().value(kItemName).toString();
}

// The first entry whose "Name" is exactly the name; -1 when none is.
qsizetype lookupsPositionOfName(const QVariantList& list, const QString& name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariant value = list.at(i).toMap().value(kItemName);
        if (value.isValid() && value.toString() == name)
            return i;
    }
    return -1;
}

QVariantList matchingSearch(const QVariantList& list, const QString& searchString)
{
    QVariantList found;
    for (const QVariant& entry : list)
        if (FilterAdditions::containsString(entry.toMap(), searchString))
            found.append(entry);
    sortForDisplay(found);
    return found;
}

} // namespace

QVariantList TessarinDataBaseWrapper::categoriesForEditing(bool leaveOutUnfiled) const
{
    const Guard hold = lockFacade();
    QVariantList list = m_categories;
    // The Unfiled entry goes by its place, whatever its name sorts to.
    if (leaveOutUnfiled && !list.isEmpty())
        list.removeLast();
    sortForDisplay(list);
    return list;
}

QVariantList TessarinDataBaseWrapper::categories() const
{
    const Guard hold = lockFacade();
    return categoriesForEditing(false);
}

QVariantList TessarinDataBaseWrapper::typesForEditing(bool leaveOutUnfiled) const
{
    const Guard hold = lockFacade();
    // Counted as the record list shows the records: only the local-only ones while those are selected. One pass
    // that makes each type's UID text once, not a value per record.
    const QHash<QString, int> counts = itemCountsByType(QString());

    QVariantList summaries;
    summaries.reserve(m_types.size());
    for (const QVariant& value : m_types) {
        const QVariantMap type = value.toMap();
        QVariantMap summary{{kItemName, type.value(kItemName)}};
        if (type.contains(kItemUID)) {
            const QString uid = type.value(kItemUID).toString();
            summary.insert(kItemUID, uid);
            if (const int count = counts.value(uid); count > 0)
                summary.insert(kItemCount, count);
        }
        summaries.append(summary);
    }
    if (leaveOutUnfiled && !summaries.isEmpty())
        summaries.removeLast();
    sortForDisplay(summaries);
    return summaries;
}

QVariantList TessarinDataBaseWrapper::types() const
{
    const Guard hold = lockFacade();
    return typesForEditing(false);
}

QString TessarinDataBaseWrapper::categoryNameWithUID(const QString& uid) const
{
    const Guard hold = lockFacade();
    return nameWithUID(m_categories, uid);
}

QString TessarinDataBaseWrapper::typeNameWithUID(const QString& uid) const
{
    const Guard hold = lockFacade();
    return nameWithUID(m_types, uid);
}

std::optional<QVariantMap> TessarinDataBaseWrapper::getCategoryWithUID(const QString& uid) const
{
    const Guard hold = lockFacade();
    if (uid.isNull() || m_categories.isEmpty())
        return std::nullopt;
    for (const QVariant& value : m_categories) {
        const QVariantMap entry = value.toMap();
        if (entry.value(kItemUID).toString() == uid)
            return entry;
    }
    return m_categories.last().toMap();
}

FacadeResult TessarinDataBaseWrapper::propertiesForType(const QString& uid, QVariantMap* properties) const
{
    const Guard hold = lockFacade();
    if (properties)
        properties->clear();
    if (uid.isNull())
        return FacadeResult::BadInput;
    const qsizetype position = searchForDuplicateEntryInTypes(uid);
    if (position == -1)
        return FacadeResult::BadInput;
    if (properties)
        *properties = m_types.at(position).toMap();
    return FacadeResult::Success;
}

std::uint16_t TessarinDataBaseWrapper::getMaskValueFromDict(const QVariantMap& dictionary)
{
    std::uint32_t mask = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        const auto bit = static_cast<std::uint32_t>(dictionary.value(fieldKey(i)).toMap().value(kFieldMask).toInt());
        mask |= bit << i;
    }
    return static_cast<std::uint16_t>(mask);
}

QVariantList TessarinDataBaseWrapper::allTypesForCategory(const QString& categoryUID, const QString& searchString) const
{
    const Guard hold = lockFacade();
    QVariantList found;
    // As in the record queries, a null or empty UID takes every category.
    const RecordQuery query(categoryUID, QString(), false, false, searchString);
    m_items.notePass();
    // Each type is looked up once, at its first record: a long list has many records of few types.
    QSet<QString> seen;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (!m_items.matches(index, query))
            continue;
        const QString uid = m_items.value(index, kRecordTypeUID).toString();
        if (seen.contains(uid))
            continue;
        seen.insert(uid);
        QVariantMap type;
        if (propertiesForType(uid, &type) != FacadeResult::Success)
            continue;
        if (!found.contains(type))
            found.append(type);
    }
    sortForDisplay(found);
    return found;
}

QVariantList TessarinDataBaseWrapper::allTypesWithSearchString(const QString& searchString) const
{
    const Guard hold = lockFacade();
    return matchingSearch(m_types, searchString);
}

QVariantList TessarinDataBaseWrapper::allCategoriesWithSearchString(const QString& searchString) const
{
    const Guard hold = lockFacade();
    return matchingSearch(m_categories, searchString);
}

bool TessarinDataBaseWrapper::isWebLogin(const QVariantMap& record)
{
    return record.value(kRecordType).toString() == LocalizedNames::webLogins();
}

std::optional<QVariantMap> TessarinDataBaseWrapper::typeWithName(const QString& name) const
{
    const Guard hold = lockFacade();
    const qsizetype position = lookupsPositionOfName(m_types, name);
    return position == -1 ? std::nullopt : std::optional<QVariantMap>(m_types.at(position).toMap());
}

QString TessarinDataBaseWrapper::categoryUIDWithName(const QString& name) const
{
    const Guard hold = lockFacade();
    const qsizetype position = lookupsPositionOfName(m_categories, name);
    return position == -1 ? QString() : m_categories.at(position).toMap().value(kItemUID).toString();
}
