#include "app/RecordListModel.h"

#include "app/RecordBrowser/ListViewColumns.h"
#include "app/TKController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/LocalizedNames.h"
#include "widgets/Bundle.h"
#include "widgets/RecordListRowLayout.h"
#include "widgets/TSNRecordListCellView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

RecordListDelegate::RecordListDelegate(TKController& controller, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_controller(controller)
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
    const bool ticked = item >= 0 && m_controller.isItemTicked(std::uint32_t(item));
    cell.setIsInSelectionMode(m_controller.isRecordsInEditState(), ticked, false);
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
    return {option.rect.width(), int(m_controller.requiredCellHeight())};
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
    const bool onCheckBox = m_controller.isRecordsInEditState() && checkBoxArea(option.rect).contains(at);
    const bool onStar = !onCheckBox && favoriteArea(option.rect, index).contains(at);
    if (!onCheckBox && !onStar)
        return false;
    // The press acts; the release and double click of the same click are taken so the row is not selected.
    if (type == QEvent::MouseButtonPress) {
        TSNRecordListCellView& cell = prepare(option.rect, index, false);
        if (onCheckBox) {
            cell.setIsRecordSelected(!cell.isRecordSelected());
            m_controller.recordListCellView(&cell, cell.isRecordSelected());
        } else {
            // As the row's own star does: the cell carries the new state when the controller is told.
            cell.setIsFavorite(!cell.isFavorite());
            m_controller.recordListCellViewDidToggleFavorite(&cell);
        }
    }
    return true;
}

ListViewTableModel::ListViewTableModel(TKController& controller, QObject* parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
{
}

void ListViewTableModel::reload()
{
    beginResetModel();
    m_items = m_controller.listViewItems();
    m_cachedRow = -1;
    m_cachedRecord.clear();
    fillFieldTitles();
    endResetModel();
}

void ListViewTableModel::fillFieldTitles()
{
    // The field columns take the labels of the type the list view shows.
    m_fieldTitles.clear();
    for (int column = kFirstFieldColumn; column < kFirstFieldColumn + kFieldCount; ++column)
        m_fieldTitles.append(m_controller.listViewColumnTitle(column));
}

void ListViewTableModel::reloadFieldTitles()
{
    fillFieldTitles();
    Q_EMIT headerDataChanged(Qt::Horizontal, kFirstFieldColumn, kFirstFieldColumn + kFieldCount - 1);
}

int ListViewTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.count();
}

const QVariantMap& ListViewTableModel::recordAt(int row) const
{
    if (row != m_cachedRow) {
        m_cachedRecord.clear();
        // An index the facade no longer has leaves the row empty.
        (void)TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().propertiesofItem(
            m_items.indexAtIndex(row), &m_cachedRecord);
        m_cachedRow = row;
    }
    return m_cachedRecord;
}

int ListViewTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ListViewColumns::kColumnCount;
}

QVariant ListViewTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.count())
        return {};
    const QVariantMap record = recordAt(index.row());
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const int column = index.column();
    if (role == Qt::DecorationRole && column == 0 && record.contains(kItemIconID))
        return facade.getSmallImageFromIconIndex(record.value(kItemIconID).toInt());
    // The attachment column shows the paper clip for a record with a file; the header says what it means.
    if (role == Qt::DecorationRole && column == ListViewColumns::kAttachmentColumn && record.contains(kKeyAttachment))
        return Bundle::imageNamed(QStringLiteral("PaperClip"));
    if (role == Qt::ToolTipRole && column == ListViewColumns::kAttachmentColumn && record.contains(kKeyAttachment))
        return record.value(kKeyAttachment).toMap().value(kAttachmentName).toString();
    if (role != Qt::DisplayRole)
        return {};
    if (column == 1)
        return facade.typeNameWithUID(record.value(kRecordTypeUID).toString());
    if (column == 2)
        return facade.categoryNameWithUID(record.value(kRecordCategoryUID).toString());
    if (column >= 3 && column <= 12) {
        const QString& key = fieldKey(column - 3);
        const QString value = record.value(key).toString();
        if (m_controller.shouldMask() && !value.isEmpty() && TSNRecordListCellView::isMaskedField(record, key))
            return QStringLiteral("******");
        return value;
    }
    if (column == 13)
        return record.value(kRecordNote).toString().section(QLatin1Char('\n'), 0, 0);
    return {};
}

QVariant ListViewTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::UserRole)
        return ListViewColumns::identifier(section);
    if (role == Qt::DecorationRole && section == 0)
        return Bundle::imageNamed(QStringLiteral("16x16_Encrypt"));
    if (role == Qt::DecorationRole && section == ListViewColumns::kAttachmentColumn)
        return Bundle::imageNamed(QStringLiteral("PaperClip"));
    if (role == Qt::TextAlignmentRole && section == 0)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role == Qt::ToolTipRole && section == ListViewColumns::kAttachmentColumn)
        return QStringLiteral("Attachment");
    if (role != Qt::DisplayRole)
        return {};
    if (section == 1)
        return QStringLiteral("Type");
    if (section == 2)
        return QStringLiteral("Category");
    if (section >= kFirstFieldColumn && section < kFirstFieldColumn + kFieldCount) {
        const int field = section - kFirstFieldColumn;
        return field < m_fieldTitles.size() ? m_fieldTitles.at(field) : LocalizedNames::fieldLabel(field + 1);
    }
    if (section == 13)
        return QStringLiteral("Notes");
    return {};
}
