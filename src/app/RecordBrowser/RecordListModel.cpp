#include "app/RecordBrowser/RecordListModel.h"

#include "app/RecordBrowser.h"
#include "facade/StoredItemKeys.h"

RecordListModel::RecordListModel(RecordBrowser& browser, QObject* parent)
    : QAbstractListModel(parent)
    , m_browser(browser)
{
}

void RecordListModel::reload()
{
    beginResetModel();
    m_rows = m_browser.numberOfRowsInTableView();
    endResetModel();
}

void RecordListModel::reloadRow(int row)
{
    if (row >= 0 && row < m_rows)
        Q_EMIT dataChanged(index(row), index(row));
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case ItemIndexRole: {
        const auto item = m_browser.itemIndexForRow(index.row());
        return item ? QVariant(qint64(*item)) : QVariant(qint64(-1));
    }
    case RecordRole:
        return m_browser.recordForRow(index.row());
    case Qt::DisplayRole:
        return m_browser.recordForRow(index.row()).value(fieldKey(0));
    default:
        return {};
    }
}
