// Ticking records: the mode in which the rows show check boxes, and the records ticked in it.
#include "app/RecordBrowser.h"

#include "facade/TessarinDataBaseWrapper.h"

bool RecordBrowser::tickRow(int row, const QVariantMap& record, bool ticked)
{
    const std::optional<std::uint32_t> item = itemIndexForRow(row);
    if (!item)
        return false;
    if (ticked)
        m_selectedRecords.insert(*item, record);
    else
        m_selectedRecords.remove(*item);
    return true;
}

void RecordBrowser::toggleAllTicked()
{
    const std::optional<TKIndexSet> list = itemsForDiscriptionTable(true);
    const int count = list ? list->count() : 0;
    if (m_selectedRecords.size() == count) {
        m_selectedRecords.clear();
        return;
    }
    for (int i = 0; i < count; ++i) {
        QVariantMap record;
        const std::uint32_t item = list->indexAtIndex(i);
        (void)facade().propertiesofItem(item, &record); // a record gone meanwhile is ticked without details
        m_selectedRecords.insert(item, record);
    }
}

bool RecordBrowser::allRecordsTicked()
{
    const std::optional<TKIndexSet> list = itemsForDiscriptionTable(true);
    return m_selectedRecords.size() == (list ? list->count() : 0);
}
