#include "app/RecordBrowser/TreeOutlineModel.h"

#include "app/RecordBrowser.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordBrowser/TreeOutlineHost.h"
#include "facade/StoredItemKeys.h"
#include "widgets/ImageAndTextCell.h"

#include <QMimeData>
#include <QRandomGenerator>

namespace {

// Type rows have the id 0; a record row has its type's row + 1.
constexpr quintptr kTreeOutlineTypeRowId = 0;

} // namespace

TreeOutlineModel::TreeOutlineModel(RecordBrowser& browser, TreeOutlineHost& host, QObject* parent)
    : QAbstractItemModel(parent)
    , m_browser(browser)
    , m_host(host)
{
}

void TreeOutlineModel::reload()
{
    beginResetModel();
    m_types = m_browser.outlineRootTypes();
    m_records.assign(std::size_t(m_types.size()), std::nullopt);
    endResetModel();
}

const std::vector<std::uint32_t>& TreeOutlineModel::recordsOf(int typeRow) const
{
    std::optional<std::vector<std::uint32_t>>& records = m_records.at(std::size_t(typeRow));
    if (!records) {
        const TKIndexSet list =
            m_browser.itemsForOutlineViewType(m_types.at(typeRow).toMap().value(kItemUID).toString(), true);
        records.emplace();
        for (int i = 0; i < list.count(); ++i)
            records->push_back(list.indexAtIndex(i));
    }
    return *records;
}

QVariantMap TreeOutlineModel::typeAt(const QModelIndex& index) const
{
    return isTypeRow(index) && index.row() < m_types.size() ? m_types.at(index.row()).toMap() : QVariantMap();
}

std::optional<std::uint32_t> TreeOutlineModel::itemIndexAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == kTreeOutlineTypeRowId)
        return std::nullopt;
    const std::vector<std::uint32_t>& records = recordsOf(int(index.internalId() - 1));
    if (index.row() >= int(records.size()))
        return std::nullopt;
    return records.at(std::size_t(index.row()));
}

QModelIndex TreeOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid())
        return row < m_types.size() ? createIndex(row, 0, kTreeOutlineTypeRowId) : QModelIndex();
    if (!isTypeRow(parent) || row >= int(recordsOf(parent.row()).size()))
        return {};
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex TreeOutlineModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kTreeOutlineTypeRowId)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kTreeOutlineTypeRowId);
}

int TreeOutlineModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_types.size());
    return isTypeRow(parent) ? int(recordsOf(parent.row()).size()) : 0;
}

int TreeOutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TreeOutlineModel::hasChildren(const QModelIndex& parent) const
{
    // Every type row can be opened, even one whose records the search leaves out.
    return !parent.isValid() ? !m_types.isEmpty() : isTypeRow(parent);
}

QVariant TreeOutlineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (isTypeRow(index)) {
        const QVariantMap type = typeAt(index);
        if (role == kTypeRole)
            return type;
        if (m_host.outlineHidesValues())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return type.value(kItemName);
        case Qt::DecorationRole:
            return m_browser.outlineIcon(type.value(kItemIconID).toInt());
        case ImageAndTextCell::kCountRole:
            return m_browser.outlineBadgeCount(type.value(kItemUID).toString());
        default:
            return {};
        }
    }
    const std::optional<std::uint32_t> item = itemIndexAt(index);
    if (!item)
        return {};
    if (role == RecordListModel::ItemIndexRole)
        return qlonglong(*item);
    if (m_host.outlineHidesValues())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_browser.outlineRecord(*item).value(fieldKey(0));
    case Qt::DecorationRole: {
        // A record without an icon of its own shows its type's.
        const QVariant typeIcon = typeAt(index.parent()).value(kItemIconID);
        return m_browser.outlineIcon(m_browser.outlineRecord(*item).value(kItemIconID, typeIcon).toInt());
    }
    case ImageAndTextCell::kCountRole:
        return 0;
    default:
        return {};
    }
}

Qt::ItemFlags TreeOutlineModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags common = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return common | (isTypeRow(index) ? Qt::ItemIsDropEnabled : Qt::ItemIsDragEnabled);
}

QStringList TreeOutlineModel::mimeTypes() const
{
    return {kRecordPboardType};
}

QMimeData* TreeOutlineModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty() || isTypeRow(indexes.first()))
        return nullptr;
    const std::optional<std::uint32_t> item = itemIndexAt(indexes.first());
    if (!item)
        return nullptr;
    // A new mark per drag: a payload from elsewhere, or from an earlier drag, does not carry the latest one.
    const quint64 mark[2] = {QRandomGenerator::global()->generate64(), QRandomGenerator::global()->generate64()};
    m_dragMark = QByteArray(reinterpret_cast<const char*>(mark), sizeof mark).toHex();
    auto* data = new QMimeData();
    data->setData(kRecordPboardType, QByteArray::number(*item));
    data->setData(kDragOriginType, m_dragMark);
    return data;
}

bool TreeOutlineModel::canDropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent) const
{
    return data != nullptr && action == Qt::MoveAction && row == -1 && isTypeRow(parent)
        && data->hasFormat(kRecordPboardType);
}

bool TreeOutlineModel::dropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    if (m_dragMark.isEmpty() || data->data(kDragOriginType) != m_dragMark)
        return false;
    bool isNumber = false;
    const qulonglong item = data->data(kRecordPboardType).toULongLong(&isNumber);
    if (!isNumber || item > UINT32_MAX)
        return false;
    const QVariantMap type = typeAt(parent);
    if (!m_host.outlineAcceptDrop(std::uint32_t(item), type))
        return false;
    m_dragMark.clear();
    return true;
}
