#pragma once

#include "widgets/TSNTableRowView.h"

#include <QStyledItemDelegate>

#include <memory>

class RecordBrowser;
class RecordRowHost;
class TSNRecordListCellView;

// Paints each row of the record list through one record-list row used as a template, and turns clicks on a row's
// check box (in selection mode) and favourite star into the host's row calls. The browser says which records are
// ticked.
class RecordListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The colour of a selected row and of the line between rows.
    static inline const QColor kSelectionColor = QColor::fromRgbF(0, 0.478431f, 1.0f);
    static inline const QColor kSeparatorColor = QColor(249, 249, 249);

    RecordListDelegate(const RecordBrowser& browser, RecordRowHost& host, QObject* parent = nullptr);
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

    const RecordBrowser& m_browser;
    RecordRowHost& m_host;
    std::unique_ptr<TSNRecordListCellView> m_template;
    TSNTableRowView m_rowView;
};
