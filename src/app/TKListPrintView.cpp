#include "app/TKListPrintView.h"

#include "widgets/PrintFooter.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTableView>

#include <cmath>

namespace {

const QString kNotesColumn = QStringLiteral("13");
const QString kDateColumn = QStringLiteral("12");
const QString kAttachmentColumn = QStringLiteral("14");

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;

QString columnIdentifier(const QAbstractItemModel& model, int column)
{
    return model.headerData(column, Qt::Horizontal, Qt::UserRole).toString();
}

} // namespace

TKListPrintView::TKListPrintView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    setPalette(colors);
}

QString TKListPrintView::tableViewForPrinting(const QTableView& table, int column, int row)
{
    return table.model()->data(table.model()->index(row, column), Qt::DisplayRole).toString();
}

void TKListPrintView::setStringsFromTableView(const QTableView& table, const QFont& listFont)
{
    // Sized in pixels, so that the printer's scale is the only one applied to it (a size in points would be
    // converted at the printer's resolution as well).
    QFont font = listFont;
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(listFont).pixelSize());
    m_font = font;
    mStringArray.clear();
    mColumnWidths.clear();
    const QAbstractItemModel* model = table.model();
    const int rows = model == nullptr ? 0 : model->rowCount();
    mRowHeights = QList<int>(rows, 0);
    if (model == nullptr)
        return;

    // The columns as the list shows them, left to right.
    QList<int> columns;
    const QHeaderView& header = *table.horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!table.isColumnHidden(logical))
            columns.append(logical);
    }
    if (!columns.isEmpty())
        columns.removeFirst();
    if (!columns.isEmpty() && columnIdentifier(*model, columns.last()) == kAttachmentColumn)
        columns.removeLast();

    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    for (const int column : columns) {
        const QString identifier = columnIdentifier(*model, column);
        const int tableWidth = table.columnWidth(column);
        QStringList texts;
        int width = 0;
        for (int row = 0; row < rows; ++row) {
            const QString text = tableViewForPrinting(table, column, row);
            texts.append(text);
            int printWidth = 0;
            int candidate = mRowHeights[row];
            if (!text.isEmpty()) {
                const int oneLine = metrics.horizontalAdvance(text);
                if (oneLine > tableWidth) {
                    printWidth = identifier == kNotesColumn ? kNotesPrintWidth
                        : identifier == kDateColumn         ? kDatePrintWidth
                                                            : tableWidth;
                    candidate =
                        metrics.boundingRect(QRect(0, 0, printWidth, kWrapHeightLimit), kTextFlags, text).height();
                } else {
                    printWidth = kTextPadding + oneLine;
                }
            }
            width = std::max(width, printWidth);
            if (candidate == 0)
                candidate = lineHeight;
            mRowHeights[row] = std::max(mRowHeights[row], candidate);
        }
        mStringArray.append(texts);
        mColumnWidths.append(width);
    }

    int totalWidth = 0;
    for (const int width : mColumnWidths)
        totalWidth += width == 0 ? 0 : width + kColumnGap;
    int totalHeight = 0;
    for (const int height : mRowHeights)
        totalHeight += height;
    resize(std::max(totalWidth, mPaperSize.width()), std::max(totalHeight, mPaperSize.height()));
}

void TKListPrintView::drawRows(QPainter& painter, int first, int end) const
{
    painter.save();
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    int x = kLeftInset;
    for (qsizetype column = 0; column < mStringArray.size(); ++column) {
        const int width = mColumnWidths[column];
        int y = 0;
        for (int row = first; row < end && row < mRowHeights.size(); ++row) {
            if (width > 0)
                painter.drawText(QRect(x, y, width, mRowHeights[row]), kTextFlags, mStringArray[column].value(row));
            y += mRowHeights[row];
        }
        x += width == 0 ? 0 : width + kColumnGap;
    }
    painter.restore();
}

QList<int> TKListPrintView::pageFirstRows(int pageHeight) const
{
    QList<int> firsts{0};
    int used = 0;
    for (int row = 0; row < mRowHeights.size(); ++row) {
        if (used > 0 && used + mRowHeights[row] > pageHeight) {
            firsts.append(row);
            used = 0;
        }
        used += mRowHeights[row];
    }
    return firsts;
}

bool TKListPrintView::printPages(QPagedPaintDevice& device, const QString& userName) const
{
    const QSizeF content = pageContentSize(device);
    // Scaled to the printable width; a grid narrower than the paper keeps its size.
    const qreal scale = content.width() / std::max(width(), 1);
    const QList<int> firsts = pageFirstRows(int(std::floor(content.height() / scale)));
    return printPagesWithFooter(device, userName, int(firsts.size()), [&](QPainter& painter, int page, const QSizeF&) {
        const int end = page + 1 < firsts.size() ? firsts[page + 1] : int(mRowHeights.size());
        painter.scale(scale, scale);
        drawRows(painter, firsts[page], end);
    });
}

void TKListPrintView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawRows(painter, 0, int(mRowHeights.size()));
}
