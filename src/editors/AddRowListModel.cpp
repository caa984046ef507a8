#include "editors/AddRowListModel.h"

AddRowListModel::AddRowListModel(const QString& addRowText, QObject* parent)
    : QAbstractListModel(parent)
    , m_addRowText(addRowText)
{
}

void AddRowListModel::setEntries(const QStringList& entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

int AddRowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size()) + 1;
}

QVariant AddRowListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() > m_entries.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return index.row() == 0 ? m_addRowText : m_entries.at(index.row() - 1);
    return {};
}
