#include "app/RecordBrowser/ListViewTableModel.h"

#include "app/RecordBrowser.h"
#include "app/RecordBrowser/ListViewColumns.h"
#include "app/RecordBrowser/RecordRowHost.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/LocalizedNames.h"
#include "widgets/Bundle.h"
#include "widgets/TSNRecordListCellView.h"

ListViewTableModel::ListViewTableModel(RecordBrowser& browser, const RecordRowHost& host, QObject* parent)
    : QAbstractTableModel(parent)
    , m_browser(browser)
    , m_host(host)
{
}

void ListViewTableModel::reload()
{
    beginResetModel();
    m_items = m_browser.listViewItems();
    m_cachedRow = -1;
    m_cachedRecord.clear();
    fillFieldTitles();
    endResetModel();
}

void ListViewTableModel::fillFieldTitles()
{
    // The field columns take the labels of the type the list view shows.
    m_fieldTitles.clear();
    for (int column = kFirstFieldColumn; column < kFirstFieldColumn + kFieldCount; ++column)
        m_fieldTitles.append(m_host.listViewColumnTitle(column));
}

void ListViewTableModel::reloadFieldTitles()
{
    fillFieldTitles();
    Q_EMIT headerDataChanged(Qt::Horizontal, kFirstFieldColumn, kFirstFieldColumn + kFieldCount - 1);
}

int ListViewTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.count();
}

const QVariantMap& ListViewTableModel::recordAt(int row) const
{
    if (row != m_cachedRow) {
        m_cachedRecord.clear();
        // An index the facade no longer has leaves the row empty.
        (void)TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().propertiesofItem(
            m_items.indexAtIndex(row), &m_cachedRecord);
        m_cachedRow = row;
    }
    return m_cachedRecord;
}

int ListViewTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ListViewColumns::kColumnCount;
}

QVariant ListViewTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.count())
        return {};
    const QVariantMap record = recordAt(index.row());
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const int column = index.column();
    if (role == Qt::DecorationRole && column == 0 && record.contains(kItemIconID))
        return facade.getSmallImageFromIconIndex(record.value(kItemIconID).toInt());
    // The attachment column shows the paper clip for a record with a file; the header says what it means.
    if (role == Qt::DecorationRole && column == ListViewColumns::kAttachmentColumn && record.contains(kKeyAttachment))
        return Bundle::imageNamed(QStringLiteral("PaperClip"));
    if (role == Qt::ToolTipRole && column == ListViewColumns::kAttachmentColumn && record.contains(kKeyAttachment))
        return record.value(kKeyAttachment).toMap().value(kAttachmentName).toString();
    if (role != Qt::DisplayRole)
        return {};
    if (column == 1)
        return facade.typeNameWithUID(record.value(kRecordTypeUID).toString());
    if (column == 2)
        return facade.categoryNameWithUID(record.value(kRecordCategoryUID).toString());
    if (column >= 3 && column <= 12) {
        const QString& key = fieldKey(column - 3);
        const QString value = record.value(key).toString();
        if (m_host.shouldMask() && !value.isEmpty() && TSNRecordListCellView::isMaskedField(record, key))
            return QStringLiteral("******");
        return value;
    }
    if (column == 13)
        return record.value(kRecordNote).toString().section(QLatin1Char('\n'), 0, 0);
    return {};
}

QVariant ListViewTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::UserRole)
        return ListViewColumns::identifier(section);
    if (role == Qt::DecorationRole && section == 0)
        return Bundle::imageNamed(QStringLiteral("16x16_Encrypt"));
    if (role == Qt::DecorationRole && section == ListViewColumns::kAttachmentColumn)
        return Bundle::imageNamed(QStringLiteral("PaperClip"));
    if (role == Qt::TextAlignmentRole && section == 0)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role == Qt::ToolTipRole && section == ListViewColumns::kAttachmentColumn)
        return QStringLiteral("Attachment");
    if (role != Qt::DisplayRole)
        return {};
    if (section == 1)
        return QStringLiteral("Type");
    if (section == 2)
        return QStringLiteral("Category");
    if (section >= kFirstFieldColumn && section < kFirstFieldColumn + kFieldCount) {
        const int field = section - kFirstFieldColumn;
        return field < m_fieldTitles.size() ? m_fieldTitles.at(field) : LocalizedNames::fieldLabel(field + 1);
    }
    if (section == 13)
        return QStringLiteral("Notes");
    return {};
}
