#include "editors/AddRowListModel.h"

AddRowListModel::AddRowListModel(Row addRow, QObject* parent)
    : QAbstractListModel(parent)
    , m_addRow(std::move(addRow))
{
}

void AddRowListModel::setEntries(QList<Row> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void AddRowListModel::setFont(const QFont& font)
{
    m_font = font;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::FontRole});
}

int AddRowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size()) + 1;
}

const AddRowListModel::Row* AddRowListModel::rowAt(int row) const
{
    if (row == 0)
        return &m_addRow;
    if (row < 1 || row > m_entries.size())
        return nullptr;
    return &m_entries.at(row - 1);
}

QVariant AddRowListModel::data(const QModelIndex& index, int role) const
{
    const Row* row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (row == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return row->text;
    case Qt::DecorationRole:
        return row->icon;
    case Qt::FontRole:
        return m_font ? QVariant(*m_font) : QVariant();
    default:
        return {};
    }
}
