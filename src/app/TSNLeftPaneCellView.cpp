#include "app/TSNLeftPaneCellView.h"

#include "platform/SiteAddresses.h"
#include "widgets/Bundle.h"
#include "widgets/TSNTableRowView.h"
#include "widgets/TSNUtility.h"
#include "widgets/Workspace.h"

#include <QPainter>
#include <QUrl>

namespace {

constexpr int kImageX = 14;
constexpr int kImageSide = 20;
constexpr int kTextX = kImageX + kImageSide + 10;
constexpr int kOverlaySide = 12;
constexpr int kOverlayRightMargin = 10;

} // namespace

TSNLeftPaneCellView::RowContent TSNLeftPaneCellView::contentForRow(int row)
{
    switch (row) {
    case kRecordsRow:
        return {QStringLiteral("Tessarin Dadi"), QStringLiteral("tessarin-safe")};
    case kDashboardRow:
        return {QStringLiteral("Dashboard"), QStringLiteral("dashboard")};
    case kBackupRow:
        return {QStringLiteral("Tessarin Backup"), QStringLiteral("backup")};
    case kSettingsRow:
        return {QStringLiteral("Settings"), QStringLiteral("newSettings")};
    case kCategoriesRow:
        return {QStringLiteral("Edit Categories"), QStringLiteral("edit-types-categories")};
    case kTypesRow:
        return {QStringLiteral("Edit Types"), QStringLiteral("edit-types-categories")};
    case kHelpRow:
        return {QStringLiteral("Help Center"), QStringLiteral("help")};
    case kLockRow:
        return {QStringLiteral("Lock Now"), QStringLiteral("newLock")};
    default:
        return {};
    }
}

TSNLeftPaneCellView::TSNLeftPaneCellView(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_textFont(TSNUtility::fontFromBundle(QStringLiteral("opensans-light-webfont"), 14).value_or(QFont()))
{
}

void TSNLeftPaneCellView::setBackgroundStyle(bool)
{
    m_overlayShown = m_row == kHelpRow;
    m_separatorShown = m_row == kSeparatorRow;
    const RowContent content = contentForRow(m_row);
    m_title = content.title;
    m_imageName = content.imageName;
    m_textColor = Qt::black;
}

QRect TSNLeftPaneCellView::imageFrame(const QRect& row)
{
    return QRect(row.x() + kImageX, row.y() + (row.height() - kImageSide) / 2, kImageSide, kImageSide);
}

QRect TSNLeftPaneCellView::titleFrame(const QRect& row)
{
    return QRect(
        row.x() + kTextX, row.y(), row.width() - kTextX - kOverlaySide - kOverlayRightMargin - 4, row.height());
}

QRect TSNLeftPaneCellView::overlayButtonFrame(const QRect& row)
{
    return QRect(row.right() - kOverlayRightMargin - kOverlaySide + 1, row.y() + (row.height() - kOverlaySide) / 2,
        kOverlaySide, kOverlaySide);
}

void TSNLeftPaneCellView::overlayButtonAction()
{
    if (m_row != kHelpRow)
        return;
    const QString address = SiteAddresses::supportAddress();
    if (!address.isEmpty())
        Workspace::sharedWorkspace().openURL(QUrl(address));
}

void TSNLeftPaneCellView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const_cast<TSNLeftPaneCellView*>(this)->drawRow(*painter, option, index.row());
}

void TSNLeftPaneCellView::drawRow(QPainter& painter, const QStyleOptionViewItem& option, int row)
{
    setRow(row);
    setBackgroundStyle(option.state.testFlag(QStyle::State_Selected));
    const QRect frame = option.rect;
    painter.save();
    // A selected row gets the table rows' light selection fill, without their edge; the title stays black on it.
    if (option.state.testFlag(QStyle::State_Selected))
        painter.fillRect(frame, TSNTableRowView::defaultSelectionColor());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_separatorShown) {
        const QImage line = Bundle::imageNamed(kSeparatorImageName);
        const QRect band(frame.x() + 10, frame.center().y() - line.height() / 2, frame.width() - 20, line.height());
        painter.drawImage(band, line);
    }
    const QImage image = Bundle::imageNamed(m_imageName);
    if (!image.isNull())
        painter.drawImage(imageFrame(frame), image);
    painter.setFont(m_textFont);
    painter.setPen(m_textColor);
    const QRect text = titleFrame(frame);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(m_textFont).elidedText(m_title, Qt::ElideRight, text.width()));
    if (m_overlayShown)
        painter.drawImage(overlayButtonFrame(frame), Bundle::imageNamed(kOverlayImageName));
    painter.restore();
}

QSize TSNLeftPaneCellView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
}
