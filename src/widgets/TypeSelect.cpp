#include "widgets/TypeSelect.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>

TypeSelect::TypeSelect(
    QAbstractItemView& view, std::function<int()> searchColumn, std::function<bool()> leftMovesFocusBack)
    : QObject(&view)
    , m_view(view)
    , m_searchColumn(std::move(searchColumn))
    , m_leftMovesFocusBack(std::move(leftMovesFocusBack))
{
    view.installEventFilter(this);
}

bool TypeSelect::isStandardKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        break;
    }
    const QString text = event.text();
    const bool typesCharacter = !text.isEmpty() && text.at(0).isPrint();
    const bool withCommandModifier = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return !typesCharacter || withCommandModifier;
}

bool TypeSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_view || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    // Tab and Backtab go on to the focus chain.
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        return false;
    if (key.key() == Qt::Key_Left && key.modifiers() == Qt::NoModifier && m_leftMovesFocusBack
        && m_leftMovesFocusBack()) {
        focusPreviousWidget();
        return true;
    }
    if (isStandardKey(key))
        return false;
    type(key);
    return true;
}

void TypeSelect::type(const QKeyEvent& event)
{
    if (event.timestamp() > m_timeStamp + kPauseMs)
        m_typedString.clear();
    m_timeStamp = event.timestamp();
    m_typedString += event.text();

    QItemSelectionModel* selection = m_view.selectionModel();
    if (m_view.model() == nullptr || selection == nullptr)
        return;
    int target = matchingRow(m_searchColumn ? m_searchColumn() : -1);
    if (target < 0) {
        const QModelIndex current = selection->currentIndex();
        const QModelIndexList selected = selection->selectedRows();
        if (current.isValid() && selection->isRowSelected(current.row(), current.parent()))
            target = current.row();
        else if (!selected.isEmpty())
            target = selected.first().row();
    }
    if (target < 0)
        return;
    const QModelIndex row = m_view.model()->index(target, 0, m_view.rootIndex());
    selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view.scrollTo(row);
}

int TypeSelect::matchingRow(int column) const
{
    const QAbstractItemModel& model = *m_view.model();
    const QModelIndex root = m_view.rootIndex();
    if (column < 0 || column >= model.columnCount(root))
        return -1;
    const QString prefix = m_typedString.toLower();
    for (int row = 0; row < model.rowCount(root); ++row) {
        const QString value = model.index(row, column, root).data(Qt::DisplayRole).toString();
        if (value.toLower().startsWith(prefix))
            return row;
    }
    return -1;
}

void TypeSelect::focusPreviousWidget()
{
    for (QWidget* widget = m_view.previousInFocusChain(); widget != nullptr && widget != &m_view;
         widget = widget->previousInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()) {
            widget->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
}
