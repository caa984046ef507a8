#include "widgets/TKTableView.h"

#include "widgets/TypeSelect.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

// Draws a cell's picture at a size that fits its row.
class TKTableViewFittedIconDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Sizes are asked for with no row yet; the row's height is known when it is painted.
        if ((option->features & QStyleOptionViewItem::HasDecoration) && option->rect.height() > 0)
            option->decorationSize = TKTableView::fittedDecorationSize(option->decorationSize, option->rect.height());
    }
};

} // namespace

TKTableView::TKTableView(QWidget* parent)
    : QTableView(parent)
{
    // Tab moves the focus on rather than from cell to cell.
    setTabKeyNavigation(false);
    m_typeSelect = new TypeSelect(
        *this, [this] { return searchColumn(); },
        [this] {
            const QHeaderView* header = horizontalHeader();
            return header->count() > 0 && identifierOfColumn(header->logicalIndex(0)) == kDescriptionIdentifier;
        });
    watchHeader();
    setItemDelegate(new TKTableViewFittedIconDelegate(this));
}

QSize TKTableView::fittedDecorationSize(const QSize& decoration, int rowHeight)
{
    const int room = rowHeight - 2;
    if (room <= 0 || decoration.height() <= room)
        return decoration;
    // Only the height is bounded: a wide picture keeps its proportions at the row's height.
    return QSize(std::max(1, int(std::lround(double(decoration.width()) * room / decoration.height()))), room);
}

void TKTableView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    mirrorColumns();
}

void TKTableView::setTableHeaderView(QHeaderView* header)
{
    setHorizontalHeader(header);
    watchHeader();
    mirrorColumns();
}

void TKTableView::watchHeader()
{
    QHeaderView* header = horizontalHeader();
    // A header rebuilds its sections when the model's columns change; the set is laid on it again.
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { mirrorColumns(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (!m_mirroring)
            m_columns.readOrderFrom(*horizontalHeader());
    });
}

void TKTableView::mirrorColumns()
{
    QHeaderView& header = *horizontalHeader();
    m_mirroring = true;
    m_columns.resize(header.count());
    m_columns.mirrorOnto(header);
    m_mirroring = false;
}

void TKTableView::hideTableColumn(int column)
{
    if (m_columns.hide(column))
        mirrorColumns();
}

void TKTableView::showTableColumn(int column)
{
    if (m_columns.show(column))
        mirrorColumns();
}

void TKTableView::moveTableColumn(int from, int to)
{
    if (m_columns.move(from, to))
        mirrorColumns();
}

std::optional<int> TKTableView::hiddenTableColumnWithIdentifier(const QString& identifier) const
{
    for (const int column : m_columns.hidden()) {
        if (identifierOfColumn(column) == identifier)
            return column;
    }
    return std::nullopt;
}

QString TKTableView::identifierOfColumn(int column) const
{
    return model() ? model()->headerData(column, Qt::Horizontal, kColumnIdentifierRole).toString() : QString();
}

int TKTableView::columnWithIdentifier(const QString& identifier) const
{
    for (const int column : m_columns.order()) {
        if (!m_columns.isHidden(column) && identifierOfColumn(column) == identifier)
            return column;
    }
    return -1;
}

int TKTableView::searchColumn() const
{
    return columnWithIdentifier(m_sortDescriptors.isEmpty() ? kDescriptionIdentifier : m_sortDescriptors.first().key);
}
