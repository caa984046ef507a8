// The tree's rows: the types of the records the filters and search find, each type's records in title order.
#include "app/RecordBrowser.h"

#include "facade/TessarinDataBaseWrapper.h"

namespace {

// The column of "Field 1": the tree lists a type's records by title.
constexpr int kOutlineTitleColumn = 3;
constexpr int kOutlineIconSide = 16;

} // namespace

QVariantList RecordBrowser::outlineRootTypes()
{
    m_outlineRecordLists.clear();
    if (!listMayShow())
        return {};
    return facade().allTypesForCategory(m_filteredCategoryID, searchText());
}

TKIndexSet RecordBrowser::itemsForOutlineViewType(const QString& typeUID, bool recreate)
{
    if (!recreate) {
        if (const auto kept = m_outlineRecordLists.constFind(typeUID); kept != m_outlineRecordLists.cend())
            return *kept;
    }
    TKIndexSet list;
    if (listMayShow()) {
        // A failed query lists no records under the type.
        (void)facade().itemsOfCategory(m_filteredCategoryID, typeUID, searchText(), kOutlineTitleColumn, true, &list);
    }
    m_outlineRecordLists.insert(typeUID, list);
    return list;
}

int RecordBrowser::outlineBadgeCount(const QString& typeUID) const
{
    TKIndexSet items;
    (void)facade().itemsOfCategory(m_filteredCategoryID, typeUID, searchText(), &items); // none: no badge
    return items.count();
}

QVariantMap RecordBrowser::outlineRecord(std::uint32_t item) const
{
    QVariantMap record;
    (void)facade().propertiesofItem(item, &record); // an index the facade no longer has leaves the row empty
    return record;
}

QImage RecordBrowser::outlineIcon(int iconID) const
{
    const QImage image = facade().getSmallImageFromIconIndex(iconID);
    if (image.isNull())
        return image;
    // The tree's rows are one line high: its icons are drawn 16 pixels square.
    QImage small = image.scaled(kOutlineIconSide, kOutlineIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    small.setDevicePixelRatio(1);
    return small;
}
