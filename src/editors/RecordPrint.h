#pragma once

// Printing one record: a details pane laid out at the printer's printable width and painted straight onto the
// printer, its card in print rendering, continuing on further pages when it is taller than one. Every page carries
// the report footer. Nothing is written anywhere but to the printer (a file only when the person prints to one).

#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>

class QPainter;
class QPrinter;
class TKDetailsView;

namespace RecordPrint {

// Where each page starts in the pane, for a pane `totalHeight` high printed `pageHeight` per page: a page ends at
// the last text line that starts on it (given in `lineTops`), so no line is cut in two; a page with no such line is
// filled whole.
QList<int> pageStarts(int totalHeight, int pageHeight, const QList<int>& lineTops);

// A record laid out for pages of a printable size (in points): the pane, where its pages start, the footer.
class PrintedRecord {
public:
    PrintedRecord(const QVariantMap& record, const QSizeF& printableSize);
    ~PrintedRecord();
    PrintedRecord(const PrintedRecord&) = delete;
    PrintedRecord& operator=(const PrintedRecord&) = delete;

    int pageCount() const { return int(m_starts.size()); }
    // Paints the page with the painter's origin at the printable area's top left, in points.
    void paintPage(QPainter& painter, int page) const;

private:
    std::unique_ptr<TKDetailsView> m_pane;
    QSizeF m_printable;
    QString m_userName;
    int m_contentHeight = 0;
    QList<int> m_starts;
};

// Prints the record (with its "CustomFields", "IconID" and all) in clear; false when the printer cannot be painted
// on.
bool printRecord(QPrinter& printer, const QVariantMap& record);

} // namespace RecordPrint
