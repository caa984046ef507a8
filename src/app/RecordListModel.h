#pragma once

#include "app/RecordBrowser/RecordListModel.h"
#include "model/TKIndexSet.h"
#include "widgets/TSNTableRowView.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariantList>

#include <memory>

class TKController;
class TSNRecordListCellView;

// Paints each row of the record list through one record-list row used as a template, and turns clicks on a row's
// check box (in selection mode) and favourite star into the controller's row calls.
class RecordListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The colour of a selected row and of the line between rows.
    static inline const QColor kSelectionColor = QColor::fromRgbF(0, 0.478431f, 1.0f);
    static inline const QColor kSeparatorColor = QColor(249, 249, 249);

    explicit RecordListDelegate(TKController& controller, QObject* parent = nullptr);
    ~RecordListDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // Where a row's check box and favourite star answer clicks, in the row's coordinates.
    QRect checkBoxArea(const QRect& row) const;
    QRect favoriteArea(const QRect& row, const QModelIndex& index) const;

private:
    // The template filled for the row and laid out at its size.
    TSNRecordListCellView& prepare(const QRect& row, const QModelIndex& index, bool selected) const;

    TKController& m_controller;
    std::unique_ptr<TSNRecordListCellView> m_template;
    TSNTableRowView m_rowView;
};

// The list view's table: columns "0" .. "14" over the controller's list-view records.
class ListViewTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ListViewTableModel(TKController& controller, QObject* parent = nullptr);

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
    TKController& m_controller;
    TKIndexSet m_items;
    mutable int m_cachedRow = -1;
    mutable QVariantMap m_cachedRecord;
    QStringList m_fieldTitles;
};
