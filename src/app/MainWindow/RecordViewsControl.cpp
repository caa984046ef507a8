// The record views as the controller fills and drives them: their models, the rows chosen in them, the list view's
// sort, columns and colour, and what a right click or a new selection in them tells the controller.
#include "app/MainWindow.h"

#include "app/TKListPrintView.h"
#include "widgets/ImageAndTextCell.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>

void MainWindow::connectRecordViews()
{
    const std::pair<QAbstractItemView*, int> views[] = {{mColumnViewDescriptionTable, kColumnView},
        {mListViewTypesTable, kListView}, {mTreeViewOutlineView, kTreeView}};
    for (const auto& [view, tag] : views) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view = view, tag = tag](const QPoint& point) {
            Q_EMIT recordMenuRequested(tag, point, view->viewport()->mapToGlobal(point));
        });
    }
    connect(mListViewTypesTable->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
        &MainWindow::listSortClicked);
}

void MainWindow::setRecordListModel(QAbstractItemModel* model, QAbstractItemDelegate* delegate)
{
    mColumnViewDescriptionTable->setModel(model);
    mColumnViewDescriptionTable->setItemDelegate(delegate);
    connect(mColumnViewDescriptionTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &MainWindow::recordListSelectionChanged);
}

void MainWindow::setListViewModel(QAbstractItemModel* model)
{
    mListViewTypesTable->setModel(model);
}

void MainWindow::setOutlineModel(QAbstractItemModel* model)
{
    QTreeView& tree = *mTreeViewOutlineView;
    tree.setModel(model);
    tree.setItemDelegate(new ImageAndTextCell(&tree));
    tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree.setSelectionMode(QAbstractItemView::SingleSelection);
    tree.setDragEnabled(true);
    tree.setAcceptDrops(true);
    tree.setDropIndicatorShown(true);
    tree.setDragDropMode(QAbstractItemView::DragDrop);
    tree.setDefaultDropAction(Qt::MoveAction);
    connect(tree.selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainWindow::outlineSelectionChanged);
}

// --- The record list ---

void MainWindow::selectRecordListRow(int row)
{
    QListView& list = *mColumnViewDescriptionTable;
    const QModelIndex index = list.model()->index(row, 0);
    list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list.scrollTo(index);
}

void MainWindow::selectRecordListRowQuietly(int row)
{
    QItemSelectionModel& selection = *mColumnViewDescriptionTable->selectionModel();
    const QSignalBlocker quiet(selection);
    selection.setCurrentIndex(mColumnViewDescriptionTable->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void MainWindow::clearRecordListSelection()
{
    mColumnViewDescriptionTable->selectionModel()->clearSelection();
}

void MainWindow::redrawRecordList()
{
    mColumnViewDescriptionTable->viewport()->update();
}

// --- The list view ---

void MainWindow::setListSortDescriptors(const QList<SortDescriptor>& descriptors)
{
    mListViewTypesTable->setSortDescriptors(descriptors);
}

void MainWindow::showListSortIndicator(int column, bool ascending)
{
    QHeaderView* header = mListViewTypesTable->horizontalHeader();
    const QSignalBlocker quiet(header);
    header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int MainWindow::listColumnWidth(int column) const
{
    return mListViewTypesTable->columnWidth(column);
}

void MainWindow::setListColumnWidth(int column, int width)
{
    mListViewTypesTable->setColumnWidth(column, width);
}

void MainWindow::showListColumn(const QString& identifier, bool shown)
{
    TKTableView& table = *mListViewTypesTable;
    if (shown) {
        if (const std::optional<int> column = table.hiddenTableColumnWithIdentifier(identifier))
            table.showTableColumn(*column);
    } else if (const int column = table.columnWithIdentifier(identifier); column >= 0) {
        table.hideTableColumn(column);
    }
}

void MainWindow::orderListColumns(const std::function<bool(const QString&, const QString&)>& before)
{
    TKTableView& table = *mListViewTypesTable;
    const ColumnSet& set = table.columnSet();
    QList<int> hidden;
    QList<int> visible;
    for (const int column : set.order())
        (set.isHidden(column) ? hidden : visible).append(column);
    std::stable_sort(visible.begin(), visible.end(),
        [&](int a, int b) { return before(table.identifierOfColumn(a), table.identifierOfColumn(b)); });
    const QList<int> wanted = hidden + visible;
    for (int place = 0; place < wanted.size(); ++place) {
        const int from = int(table.columnSet().order().indexOf(wanted.at(place)));
        if (from != place)
            table.moveTableColumn(from, place);
    }
}

void MainWindow::setRecordTablesColor(const QColor& color)
{
    mListViewTypesTable->setRowColor(color);
    for (QAbstractItemView* table : recordTables()) {
        if (table == mListViewTypesTable)
            continue;
        QPalette palette = table->palette();
        palette.setColor(QPalette::Base, color);
        table->setPalette(palette);
    }
}

QFont MainWindow::listFont() const
{
    return mListViewTypesTable->font();
}

int MainWindow::chosenListRow() const
{
    return mListViewTypesTable->selectionModel()->hasSelection() ? mListViewTypesTable->currentIndex().row() : -1;
}

void MainWindow::selectListRow(int row)
{
    QTableView& table = *mListViewTypesTable;
    if (row < 0 || table.model() == nullptr || row >= table.model()->rowCount()) {
        table.clearSelection();
        return;
    }
    table.selectRow(row);
}

void MainWindow::restoreListRow(int row)
{
    QTableView& table = *mListViewTypesTable;
    if (row < 0 || row >= table.model()->rowCount())
        return;
    table.selectionModel()->setCurrentIndex(
        table.model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MainWindow::selectAllListRows()
{
    mListViewTypesTable->selectAll();
}

void MainWindow::printListInto(TKListPrintView& grid, const QFont& font) const
{
    grid.setStringsFromTableView(*mListViewTypesTable, font);
}

// --- The outline ---

bool MainWindow::isRecordOutline(const QAbstractItemView& view) const
{
    return &view == mTreeViewOutlineView;
}

bool MainWindow::outlineShows(const QAbstractItemModel* model) const
{
    return model != nullptr && mTreeViewOutlineView->model() == model;
}

void MainWindow::resetOutline()
{
    mTreeViewOutlineView->reset();
}

bool MainWindow::selectOutlineRecordAt(const QPoint& position)
{
    QTreeView& outline = *mTreeViewOutlineView;
    outline.setFocus(Qt::MouseFocusReason);
    const QModelIndex row = outline.indexAt(position);
    // Only a record row (under a type) is chosen.
    if (!row.isValid() || !row.parent().isValid())
        return false;
    outline.selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}
