#pragma once

#include "model/TKIndexSet.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantMap>

class RecordBrowser;
class RecordRowHost;

// The list view's table: columns "0" .. "14" over the browser's list-view records; the host
// gives the field columns' labels and the mask switch.
class ListViewTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    ListViewTableModel(RecordBrowser& browser, const RecordRowHost& host, QObject* parent = nullptr);

    void reload();
    // The field columns' labels again, for a type chosen while the rows wait for the view to be shown.
    void reloadFieldTitles();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static constexpr int kFirstFieldColumn = 3;
    // The row's record dictionary, made when a cell of the row is drawn; the last one made is kept, as a row's
    // cells are drawn one after another.
    const QVariantMap& recordAt(int row) const;
    void fillFieldTitles();
    RecordBrowser& m_browser;
    const RecordRowHost& m_host;
    TKIndexSet m_items;
    mutable int m_cachedRow = -1;
    mutable QVariantMap m_cachedRecord;
    QStringList m_fieldTitles;
};
