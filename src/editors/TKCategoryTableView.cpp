#include "editors/TKCategoryTableView.h"

#include "platform/NotificationCenter.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaProperty>

#include <utility>

TKCategoryTableView::TKCategoryTableView(QWidget* parent)
    : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    // One line of text with a little air, as a plain list shows it.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
}

bool TKCategoryTableView::editRow(int row)
{
    if (model() == nullptr || row < 0 || row >= model()->rowCount() || !mayEdit(row))
        return false;
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    if (!QTableView::edit(index, AllEditTriggers, nullptr))
        return false;
    m_editedRow = row;
    return true;
}

int TKCategoryTableView::selectedRow() const
{
    if (selectionModel() == nullptr)
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

void TKCategoryTableView::selectRow(int row)
{
    if (model() == nullptr || selectionModel() == nullptr)
        return;
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void TKCategoryTableView::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const int row = selectedRow();
    if (isReturn && state() != EditingState && row >= 0 && editRow(row)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool TKCategoryTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The view calls this for every click and key; only an edit that would really start is put to the controller,
    // which notes the row it allows.
    const bool wouldStart = trigger == AllEditTriggers || (editTriggers() & trigger) != 0;
    if (!index.isValid() || !wouldStart)
        return QTableView::edit(index, trigger, event);
    if (state() == EditingState && index.row() == m_editedRow)
        return QTableView::edit(index, trigger, event);
    if (!mayEdit(index.row()))
        return false;
    const bool started = QTableView::edit(index, trigger, event);
    if (started && state() == EditingState)
        m_editedRow = index.row();
    return started;
}

void TKCategoryTableView::commitData(QWidget* editor)
{
    // Kept for closeEditor: the controller's alerts must not run while the editor is still closing.
    const QMetaProperty text = editor->metaObject()->userProperty();
    if (text.isValid() && m_editedRow >= 0)
        m_committed = EditedText{text.read(editor).toString(), m_editedRow};
}

void TKCategoryTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const std::optional<EditedText> committed = std::exchange(m_committed, std::nullopt);
    m_editedRow = -1;
    // An edit ends where it is: Tab and Return never move on to another row.
    const bool moves = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, moves ? QAbstractItemDelegate::NoHint : hint);
    setFocus(Qt::OtherFocusReason);
    if (committed)
        Q_EMIT editCommitted(committed->text, committed->row);
    NotificationCenter::defaultCenter().post(kCategoryTableDidEndEditing);
}
