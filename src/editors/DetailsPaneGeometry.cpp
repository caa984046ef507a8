#include "editors/DetailsPaneGeometry.h"

#include "editors/WebLinks.h"

namespace DetailsPaneGeometry {

QRectF headerBand(const QRectF& bounds)
{
    const QRectF inner = bounds.adjusted(kOuterInset, kOuterInset, -kOuterInset, -kOuterInset);
    return QRectF(inner.x(), inner.y(), inner.width(), kHeaderHeight);
}

QRectF body(const QRectF& bounds)
{
    const QRectF inner = bounds.adjusted(kOuterInset, kOuterInset, -kOuterInset, -kOuterInset);
    return QRectF(inner.x(), inner.y() + kHeaderHeight, inner.width(), inner.height() - kHeaderHeight);
}

QRectF titleRect(const QRectF& band)
{
    const qreal dy = band.height() / 4 + 5;
    const QRectF inset = band.adjusted(50, dy, -50, -dy);
    return QRectF(inset.x() + 40, inset.y(), inset.width() - 50, inset.height());
}

QRectF iconRect(const QRectF& band)
{
    return QRectF(band.x() + 35, band.y() + band.height() / 2 - 15, 40, 40);
}

qreal cardPanelHeight(qreal detailsCardHeight, bool hasNotes)
{
    return detailsCardHeight == 0 && !hasNotes ? kBlankCardPanelHeight : detailsCardHeight + 60 + 10;
}

QRectF cardPanelRect(const QRectF& bounds, qreal panelHeight)
{
    return QRectF(bounds.x() + 20, bounds.y() + 20, bounds.width() - 40, panelHeight);
}

QRectF notesPanelRect(const QRectF& bounds, qreal panelHeight)
{
    return QRectF(bounds.x() + 20, panelHeight + 22, bounds.width() - 40, kNotesPanelHeight);
}

QRectF screenCardFrame(const QRectF& bounds)
{
    return body(bounds).adjusted(10, 10, -10, -10);
}

qreal cardWidthForPane(qreal paneWidth)
{
    return paneWidth - kCardWidthInset;
}

int printPaneHeight(int cardTotalHeight)
{
    return int(kHeaderHeight) + 40 + (cardTotalHeight + 10);
}

bool isLinkTitle(const QString& title)
{
    return WebLinks::hasWebPrefix(title);
}

QUrl titleLinkTarget(const QString& title)
{
    if (!isLinkTitle(title))
        return {};
    return WebLinks::webAddress(title);
}

} // namespace DetailsPaneGeometry
