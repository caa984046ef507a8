#include "app/TKListPrintView.h"

#include "widgets/PrintFooter.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTableView>
#include <QTextLayout>

#include <cmath>

namespace {

const QString kNotesColumn = QStringLiteral("13");
const QString kDateColumn = QStringLiteral("12");
const QString kAttachmentColumn = QStringLiteral("14");

// Room under the headings for the rule that ends them.
constexpr int kListPrintHeadingRuleGap = 4;

QString columnIdentifier(const QAbstractItemModel& model, int column)
{
    return model.headerData(column, Qt::Horizontal, Qt::UserRole).toString();
}

// Lays the text out in lines of the width, breaking between words where it can; line ends in the text (notes hold
// them) start new lines. Answers the height taken.
qreal layOutListPrintText(QTextLayout& layout, int width)
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QString listPrintLayoutText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

} // namespace

QStringList TKListPrintView::wrappedLines(const QFont& font, const QString& text, int width)
{
    QTextLayout layout(listPrintLayoutText(text), font);
    layOutListPrintText(layout, width);
    QStringList lines;
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        QString part = layout.text().mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        lines.append(part);
    }
    return lines;
}

int TKListPrintView::wrappedHeight(const QFont& font, const QString& text, int width)
{
    QTextLayout layout(listPrintLayoutText(text), font);
    return int(std::ceil(layOutListPrintText(layout, width)));
}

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
    m_headingFont = font;
    m_headingFont.setBold(true);
    mStringArray.clear();
    mColumnWidths.clear();
    m_headings.clear();
    m_headingHeight = 0;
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
    const QFontMetrics headingMetrics(m_headingFont);
    const int lineHeight = metrics.height();
    for (const int column : columns) {
        const QString identifier = columnIdentifier(*model, column);
        const int tableWidth = table.columnWidth(column);
        const QString heading = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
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
                    candidate = std::min(wrappedHeight(font, text, printWidth), kWrapHeightLimit);
                } else {
                    printWidth = kTextPadding + oneLine;
                }
            }
            width = std::max(width, printWidth);
            if (candidate == 0)
                candidate = lineHeight;
            mRowHeights[row] = std::max(mRowHeights[row], candidate);
        }
        // A column with nothing to print keeps no room, not even for its heading.
        if (width > 0)
            width = std::max(width, kTextPadding + headingMetrics.horizontalAdvance(heading));
        mStringArray.append(texts);
        mColumnWidths.append(width);
        m_headings.append(heading);
    }
    if (!columns.isEmpty())
        m_headingHeight = headingMetrics.height() + kListPrintHeadingRuleGap;

    int totalWidth = 0;
    for (const int width : mColumnWidths)
        totalWidth += width == 0 ? 0 : width + kColumnGap;
    int totalHeight = m_headingHeight;
    for (const int height : mRowHeights)
        totalHeight += height;
    resize(std::max(totalWidth, mPaperSize.width()), std::max(totalHeight, mPaperSize.height()));
}

void TKListPrintView::drawRows(QPainter& painter, int first, int end) const
{
    painter.save();
    painter.setPen(Qt::black);
    int x = kLeftInset;
    for (qsizetype column = 0; column < mStringArray.size(); ++column) {
        const int width = mColumnWidths[column];
        if (width > 0) {
            painter.setFont(m_headingFont);
            painter.drawText(QRect(x, 0, width, m_headingHeight - kListPrintHeadingRuleGap),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_headings.value(column));
        }
        int y = m_headingHeight;
        for (int row = first; row < end && row < mRowHeights.size(); ++row) {
            const QString text = mStringArray[column].value(row);
            if (width > 0 && !text.isEmpty()) {
                QTextLayout layout(listPrintLayoutText(text), m_font);
                layOutListPrintText(layout, width);
                painter.save();
                painter.setClipRect(QRect(x, y, width, mRowHeights[row]));
                layout.draw(&painter, QPointF(x, y));
                painter.restore();
            }
            y += mRowHeights[row];
        }
        x += width == 0 ? 0 : width + kColumnGap;
    }
    if (m_headingHeight > 0) {
        const int ruleY = m_headingHeight - kListPrintHeadingRuleGap / 2;
        painter.drawLine(kLeftInset, ruleY, std::max(kLeftInset, x - kColumnGap), ruleY);
    }
    painter.restore();
}

QList<int> TKListPrintView::pageFirstRows(int pageHeight) const
{
    QList<int> firsts{0};
    // The headings stand on every page.
    int used = m_headingHeight;
    for (int row = 0; row < mRowHeights.size(); ++row) {
        if (used > m_headingHeight && used + mRowHeights[row] > pageHeight) {
            firsts.append(row);
            used = m_headingHeight;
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
