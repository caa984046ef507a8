#pragma once

#include <QFont>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QWidget>

class QPagedPaintDevice;
class QTableView;

// The list view's records laid out as a text grid for printing: the visible columns from the second one on (the
// attachment column left out when it is last) under a row of their headings, each as wide as its widest text or
// heading (long notes and dates wrapped to a fixed width), each row as high as its tallest cell. Texts wrap between
// words; only a word wider than its column is broken inside. Sizes are whole points.
class TKListPrintView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColumnGap = 6;
    static constexpr int kLeftInset = 3;
    static constexpr int kNotesPrintWidth = 200;
    static constexpr int kDatePrintWidth = 130;
    static constexpr int kTextPadding = 5;
    static constexpr int kWrapHeightLimit = 1000;

    explicit TKListPrintView(const QRect& frame = QRect(0, 0, 100, 100), QWidget* parent = nullptr);

    // The view is never smaller than this.
    void setPaperSize(const QSize& size) { mPaperSize = size; }
    // Copies and measures the texts of the list's table (its model answers what each cell prints) in this font.
    void setStringsFromTableView(const QTableView& table, const QFont& font);

    const QList<QStringList>& stringArray() const { return mStringArray; }
    // The printed columns' headings as the list's header shows them, and the height of their row (0 without
    // printed columns). The headings stand above the rows on every page.
    const QStringList& headings() const { return m_headings; }
    int headingHeight() const { return m_headingHeight; }
    const QList<int>& columnWidths() const { return mColumnWidths; }
    const QList<int>& rowHeights() const { return mRowHeights; }
    bool isFlipped() const { return true; }

    // Draws the headings with their top at y = 0 and rows [first, end) below them.
    void drawRows(QPainter& painter, int first, int end) const;
    // The first row of each page when a page holds `pageHeight` points of headings and rows; a row taller than a
    // page gets one of its own.
    QList<int> pageFirstRows(int pageHeight) const;

    // The lines a text wraps into at the width in the font: broken between words, a word wider than the width
    // broken where it must; the height they take.
    static QStringList wrappedLines(const QFont& font, const QString& text, int width);
    static int wrappedHeight(const QFont& font, const QString& text, int width);
    // Prints the grid scaled to the page width, pages cut between rows, each with the report footer.
    bool printPages(QPagedPaintDevice& device, const QString& userName) const;

    // What a cell of the list prints: the text the list shows, "" for an empty cell.
    static QString tableViewForPrinting(const QTableView& table, int column, int row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QStringList> mStringArray;
    QList<int> mColumnWidths;
    QList<int> mRowHeights;
    QSize mPaperSize;
    QFont m_font;
    QFont m_headingFont;
    QStringList m_headings;
    int m_headingHeight = 0;
};
