#include "editors/RecordPrint.h"

#include "editors/TKDetailsView.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "widgets/PrintFooter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace RecordPrint {

namespace {

constexpr qreal kPointsPerInch = 72;

} // namespace

QList<int> pageStarts(int totalHeight, int pageHeight, const QList<int>& lineTops)
{
    QList<int> starts{0};
    if (pageHeight <= 0)
        return starts;
    int start = 0;
    while (start + pageHeight < totalHeight) {
        const int limit = start + pageHeight;
        int next = -1;
        for (int top : lineTops)
            if (top > start && top <= limit && top > next)
                next = top;
        if (next < 0)
            next = limit;
        starts.append(next);
        start = next;
    }
    return starts;
}

PrintedRecord::PrintedRecord(const QVariantMap& record, const QSizeF& printableSize)
    : m_pane(std::make_unique<TKDetailsView>())
    , m_printable(printableSize)
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    m_pane->setHeaderTitle(record.value(fieldKey(0)).toString());
    m_pane->setDetailInfo(record);
    m_pane->setHeaderImage(facade.getImageFromIconIndex(record.value(kItemIconID).toInt()));
    m_pane->resize(int(printableSize.width()), 100);
    m_pane->setFrames();
    m_userName = facade.getDefaultUser();
    m_contentHeight = int(pageContentSize(printableSize).height());
    m_starts = pageStarts(m_pane->height(), m_contentHeight, m_pane->printLineTops());
}

PrintedRecord::~PrintedRecord() = default;

void PrintedRecord::paintPage(QPainter& painter, int page) const
{
    const int start = m_starts.value(page);
    const int end = page + 1 < m_starts.size() ? m_starts[page + 1] : m_pane->height();
    painter.save();
    painter.setClipRect(QRectF(0, 0, m_printable.width(), end - start));
    painter.translate(0, -start);
    m_pane->renderForPrint(painter);
    painter.restore();
    paintPageFooter(painter, m_printable, m_userName);
}

bool printRecord(QPrinter& printer, const QVariantMap& record)
{
    const PrintedRecord printed(record, printer.pageLayout().paintRect(QPageLayout::Point).size());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The pane is laid out in points; the printer paints in its own dots.
    const qreal scale = printer.resolution() / kPointsPerInch;
    painter.scale(scale, scale);
    for (int page = 0; page < printed.pageCount(); ++page) {
        if (page > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        printed.paintPage(painter, page);
    }
    return painter.end();
}

} // namespace RecordPrint
