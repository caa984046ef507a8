#include "widgets/TSNSettingsTableCellView.h"

#include "widgets/Bundle.h"
#include "widgets/ItemViewPainting.h"
#include "widgets/TSNUtility.h"

#include <QPainter>
#include <QWidget>

namespace {

const QString kImageKey = QStringLiteral("IMAGE");
const QString kRowFontName = QStringLiteral("opensans-light-webfont");
constexpr int kSettingsIconSide = 32;
constexpr int kSettingsIconX = 10;
constexpr int kTextX = kSettingsIconX + kSettingsIconSide + 12;
constexpr int kRightMargin = 8;

} // namespace

TSNSettingsTableCellView::TSNSettingsTableCellView(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_imageNamed(&Bundle::imageNamed)
{
    configureUI();
}

void TSNSettingsTableCellView::configureUI()
{
    m_titleFont = TSNUtility::fontFromBundle(kRowFontName, 14).value_or(QFont());
    m_descriptionFont = TSNUtility::fontFromBundle(kRowFontName, 11).value_or(QFont());
}

TSNSettingsTableCellView::Look TSNSettingsTableCellView::setBackgroundStyle(const QString& image, bool dark)
{
    if (dark)
        return Look{image + QStringLiteral("-white"), Qt::white, Qt::white};
    return Look{image, Qt::black, Qt::gray};
}

QRectF TSNSettingsTableCellView::iconFrame(const QRectF& frame)
{
    return QRectF(frame.x() + kSettingsIconX, frame.y() + (frame.height() - kSettingsIconSide) / 2, kSettingsIconSide,
        kSettingsIconSide);
}

QRectF TSNSettingsTableCellView::titleFrame(const QRectF& frame)
{
    const QRectF text = frame.adjusted(kTextX, 0, -kRightMargin, 0);
    return QRectF(text.x(), text.y() + 6, text.width(), text.height() / 2 - 4);
}

QRectF TSNSettingsTableCellView::descriptionFrame(const QRectF& frame)
{
    const QRectF title = titleFrame(frame);
    return QRectF(title.x(), title.bottom() + 2, title.width(), frame.bottom() - title.bottom() - 6);
}

void TSNSettingsTableCellView::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    const QString title = panel.text;
    drawRowPanel(*painter, panel);

    const bool dark = option.state.testFlag(QStyle::State_Selected);
    const QVariantMap objectValue = index.data(kObjectValueRole).toMap();
    const Look look = setBackgroundStyle(objectValue.value(kImageKey).toString(), dark);
    const QRectF frame(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage icon = m_imageNamed ? m_imageNamed(look.iconName) : QImage();
    if (!icon.isNull()) {
        QSizeF size = icon.size();
        size.scale(QSizeF(kSettingsIconSide, kSettingsIconSide), Qt::KeepAspectRatio);
        const QRectF box = iconFrame(frame);
        painter->drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), icon);
    }
    painter->setFont(m_titleFont);
    painter->setPen(look.titleColor);
    const QRectF titleBox = titleFrame(frame);
    painter->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(m_titleFont).elidedText(title, Qt::ElideRight, titleBox.width()));
    painter->setFont(m_descriptionFont);
    painter->setPen(look.descriptionColor);
    const QRectF descriptionBox = descriptionFrame(frame);
    painter->drawText(descriptionBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
        QFontMetricsF(m_descriptionFont)
            .elidedText(index.data(kDescriptionRole).toString(), Qt::ElideRight, descriptionBox.width()));
    painter->restore();
}

QSize TSNSettingsTableCellView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int textWidth = std::max(QFontMetrics(m_titleFont).horizontalAdvance(index.data(Qt::DisplayRole).toString()),
        QFontMetrics(m_descriptionFont).horizontalAdvance(index.data(kDescriptionRole).toString()));
    (void)option;
    return QSize(kTextX + textWidth + kRightMargin, kRowHeight);
}
