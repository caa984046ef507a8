#include "app/RecordBrowser/RecordListDelegate.h"

#include "app/RecordBrowser.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordBrowser/RecordRowHost.h"
#include "widgets/RecordListRowLayout.h"
#include "widgets/TSNRecordListCellView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

RecordListDelegate::RecordListDelegate(const RecordBrowser& browser, RecordRowHost& host, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_browser(browser)
    , m_host(host)
    , m_template(std::make_unique<TSNRecordListCellView>())
{
    m_rowView.setSelectionColor(kSelectionColor);
    m_rowView.setSeparatorColor(kSeparatorColor);
}

RecordListDelegate::~RecordListDelegate() = default;

TSNRecordListCellView& RecordListDelegate::prepare(const QRect& row, const QModelIndex& index, bool selected) const
{
    TSNRecordListCellView& cell = *m_template;
    if (cell.size() != row.size()) {
        const QSize old = cell.size();
        cell.resize(row.size());
        // The template is never shown, so its layout is asked for directly.
        QResizeEvent resized(row.size(), old);
        QApplication::sendEvent(&cell, &resized);
    }
    const QVariantMap record = index.data(RecordListModel::RecordRole).toMap();
    const qint64 item = index.data(RecordListModel::ItemIndexRole).toLongLong();
    if (!record.isEmpty())
        cell.setRecordDictionary(record, index.row());
    cell.setRecordIndex(index.row());
    const bool ticked = item >= 0 && m_browser.isItemTicked(std::uint32_t(item));
    cell.setIsInSelectionMode(m_browser.isRecordsInEditState(), ticked, false);
    cell.setBackgroundStyle(selected);
    return cell;
}

void RecordListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    m_rowView.drawRow(*painter, option);
    if (index.data(RecordListModel::ItemIndexRole).toLongLong() >= 0) {
        TSNRecordListCellView& cell = prepare(option.rect, index, selected);
        // Drawn into a picture of its own: the template is never shown, and only that way are its parts laid out
        // and painted where they belong.
        QPixmap picture(option.rect.size() * painter->device()->devicePixelRatio());
        picture.setDevicePixelRatio(painter->device()->devicePixelRatio());
        picture.fill(Qt::transparent);
        cell.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        painter->drawPixmap(option.rect.topLeft(), picture);
    }
    painter->restore();
}

QSize RecordListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), int(m_host.requiredCellHeight())};
}

QRect RecordListDelegate::checkBoxArea(const QRect& row) const
{
    return {row.left(), row.top(), int(RecordListRowLayout::kCheckBoxWidth), row.height()};
}

QRect RecordListDelegate::favoriteArea(const QRect& row, const QModelIndex& index) const
{
    TSNRecordListCellView& cell = prepare(row, index, false);
    const QAbstractButton* star = cell.favoriteButton();
    return {row.topLeft() + star->mapTo(&cell, QPoint(0, 0)), star->size()};
}

bool RecordListDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const qint64 item = index.data(RecordListModel::ItemIndexRole).toLongLong();
    if (mouse->button() != Qt::LeftButton || item < 0)
        return false;
    const QPoint at = mouse->position().toPoint();
    const bool onCheckBox = m_browser.isRecordsInEditState() && checkBoxArea(option.rect).contains(at);
    const bool onStar = !onCheckBox && favoriteArea(option.rect, index).contains(at);
    if (!onCheckBox && !onStar)
        return false;
    // The press acts; the release and double click of the same click are taken so the row is not selected.
    if (type == QEvent::MouseButtonPress) {
        TSNRecordListCellView& cell = prepare(option.rect, index, false);
        if (onCheckBox) {
            cell.setIsRecordSelected(!cell.isRecordSelected());
            m_host.recordListCellView(&cell, cell.isRecordSelected());
        } else {
            // As the row's own star does: the cell carries the new state when the controller is told.
            cell.setIsFavorite(!cell.isFavorite());
            m_host.recordListCellViewDidToggleFavorite(&cell);
        }
    }
    return true;
}
