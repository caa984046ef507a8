#pragma once

#include <QFont>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QWidget>

class QPagedPaintDevice;
class QTableView;

// The list view's records laid out as a text grid for printing: the visible columns from the second one on (the
// attachment column left out when it is last), each as wide as its widest text (long notes and dates wrapped to a
// fixed width), each row as high as its tallest cell. Sizes are whole points.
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
    const QList<int>& columnWidths() const { return mColumnWidths; }
    const QList<int>& rowHeights() const { return mRowHeights; }
    bool isFlipped() const { return true; }

    // Draws rows [first, end) with the first one's top at y = 0.
    void drawRows(QPainter& painter, int first, int end) const;
    // The first row of each page when a page holds `pageHeight` points of rows; a row taller than a page gets one
    // of its own.
    QList<int> pageFirstRows(int pageHeight) const;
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
};
