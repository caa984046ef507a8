#include "app/TSNLeftPaneViewController.h"

#include "app/StartupPreferenceKeys.h"
#include "app/TSNLeftPaneCellView.h"
#include "model/TKUserDefaults.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The nine fixed rows; the separator row cannot be selected.
class LeftPaneModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : TSNLeftPaneCellView::kRowCount;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return TSNLeftPaneCellView::contentForRow(index.row()).title;
        if (role == Qt::SizeHintRole)
            return QSize(0, TSNLeftPaneCellView::kRowHeight);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        if (index.row() == TSNLeftPaneCellView::kSeparatorRow)
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    void redraw() { Q_EMIT dataChanged(index(0), index(TSNLeftPaneCellView::kRowCount - 1)); }
};

QLabel* accountLabel(const char* name, int pixelSize, const QColor& color)
{
    auto* label = new QLabel();
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

TSNLeftPaneViewController::TSNLeftPaneViewController(QWidget* parent)
    : QWidget(parent)
    , m_table(new QListView())
    , m_cell(new TSNLeftPaneCellView(this))
    , m_syncTypeField(accountLabel("_syncTypeField", 13, QColor(40, 40, 44)))
    , m_lastSyncField(accountLabel("_lastSyncField", 11, QColor(110, 110, 118)))
{
    setObjectName(QStringLiteral("leftPaneViewController"));
    m_table->setObjectName(QStringLiteral("_leftPaneTableView"));
    m_table->setModel(new LeftPaneModel(m_table));
    m_table->setItemDelegate(m_cell);
    m_table->setUniformItemSizes(true);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->viewport()->installEventFilter(this);
    QPalette tablePalette = m_table->palette();
    tablePalette.setColor(QPalette::Base, QColor(236, 238, 242));
    m_table->setPalette(tablePalette);

    auto* account = new QWidget();
    account->setObjectName(QStringLiteral("accountView"));
    auto* accountLayout = new QVBoxLayout(account);
    accountLayout->setContentsMargins(14, 8, 8, 12);
    accountLayout->setSpacing(2);
    accountLayout->addWidget(m_syncTypeField);
    accountLayout->addWidget(m_lastSyncField);
    m_lastSyncField->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_table, 1);
    layout->addWidget(account);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(236, 238, 242));
    setPalette(palette);
}

QSize TSNLeftPaneViewController::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    hint.setWidth(std::clamp(hint.width(), minimumWidth(), maximumWidth()));
    return hint;
}

QString TSNLeftPaneViewController::syncMethodText(const QVariant& method)
{
    switch (method.toInt()) {
    case SyncMethod::kNone:
        return tr("No Sync");
    case SyncMethod::kWiFiOnly:
        return tr("Wi-Fi Sync");
    default:
        return tr("Cloud Sync");
    }
}

void TSNLeftPaneViewController::loadAccountData()
{
    QMetaObject::invokeMethod(
        this, [this] { refreshAccountBlock(); }, Qt::QueuedConnection);
}

void TSNLeftPaneViewController::refreshAccountBlock()
{
    m_syncTypeField->setText(
        syncMethodText(TKUserDefaults::standardUserDefaults().getSyncObjectForKey(StartupKeys::kSyncMethod)));
}

void TSNLeftPaneViewController::reload()
{
    static_cast<LeftPaneModel*>(m_table->model())->redraw();
}

void TSNLeftPaneViewController::selectRow(int row)
{
    const QModelIndex index = m_table->model()->index(row, 0);
    if (!index.isValid() || !index.flags().testFlag(Qt::ItemIsSelectable))
        return;
    if (m_table->selectionModel()->isSelected(index) && m_table->currentIndex() == index)
        return;
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

int TSNLeftPaneViewController::selectedRow() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool TSNLeftPaneViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int row = m_table->indexAt(mouse->position().toPoint()).row();
            // The separator row takes no click at all: the row selected stays selected.
            if (row == TSNLeftPaneCellView::kSeparatorRow)
                return true;
            if (row == TSNLeftPaneCellView::kHelpRow) {
                if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
                    m_cell->setRow(TSNLeftPaneCellView::kHelpRow);
                    m_cell->overlayButtonAction();
                }
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
