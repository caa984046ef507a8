// Printing from the main window: the list view as a text grid, and whole records as an HTML document. Both go
// straight to the printer chosen in the print panel; no copy of the records is written anywhere else.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/PrintService.h"
#include "app/TKListPrintView.h"
#include "app/TSNPrintController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/AlertPresenter.h"
#include "widgets/PrintFooter.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace {

// A document that fetches nothing: images or style sheets named in a record's text stay unloaded.
class ClosedTextDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

bool printHtml(QPagedPaintDevice& device, const QString& html, const QString& userName)
{
    ClosedTextDocument document;
    // Pixel sizes: the printer's scale is then the only one applied to the text.
    QFont font = document.defaultFont();
    font.setPixelSize(QFontInfo(font).pixelSize());
    document.setDefaultFont(font);
    document.setHtml(html);
    const QSizeF content = pageContentSize(device);
    document.setPageSize(content);
    return printPagesWithFooter(
        device, userName, document.pageCount(), [&](QPainter& painter, int page, const QSizeF&) {
            const QRectF shown(0, page * content.height(), content.width(), content.height());
            painter.translate(0, -shown.top());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = shown;
            context.palette.setColor(QPalette::Text, Qt::black);
            document.documentLayout()->draw(&painter, context);
        });
}

} // namespace

void TKController::print()
{
    noteStep(QStringLiteral("print"));
    if (m_mainWindow == nullptr)
        return;
    if (m_browser->shownViewTag() != MainWindow::kListView) {
        TKRunAlertPanel(
            kProductAlertTitle, QStringLiteral("Printing is available in \"List View\" "), QStringLiteral("OK"));
        return;
    }
    FacadeResult result = FacadeResult::Success;
    const QFont font = facade().font(&result).value_or(m_mainWindow->listFont());
    auto grid = std::make_shared<TKListPrintView>();
    const QString userName = facade().getDefaultUser();
    m_printDialogOn = true;
    PrintService::sharedService().print(
        m_mainWindow,
        [this, grid, font, userName](QPrinter& printer) {
            grid->setPaperSize(pageContentSize(printer).toSize());
            m_mainWindow->printListInto(*grid, font);
            return grid->printPages(printer, userName);
        },
        [this](bool printed) { printOperationDidRun(printed); });
}

QVariantList TKController::recordsForPrinting()
{
    QVariantList records;
    if (m_browser->isRecordsInEditState() && !m_selectedRecords.isEmpty()) {
        // Ticked records in the list's order; ticked ones the filters now hide follow in item order.
        QSet<std::uint32_t> taken;
        for (int row = 0;; ++row) {
            const std::optional<std::uint32_t> item = m_browser->itemIndexForRow(row);
            if (!item)
                break;
            if (m_selectedRecords.contains(*item) && !taken.contains(*item)) {
                taken.insert(*item);
                records.append(m_selectedRecords.value(*item));
            }
        }
        for (auto ticked = m_selectedRecords.cbegin(); ticked != m_selectedRecords.cend(); ++ticked)
            if (!taken.contains(ticked.key()))
                records.append(ticked.value());
        return records;
    }
    std::int64_t itemIndex = -1;
    if (const std::optional<QVariantMap> record = m_browser->itemPropertiesForTableViewSelectedRow(&itemIndex))
        records.append(*record);
    return records;
}

void TKController::runPageLayout()
{
    noteStep(QStringLiteral("runPageLayout"));
    if (m_mainWindow == nullptr)
        return;
    // Like the print panel, the page set-up panel holds back the print commands until it ends.
    m_printDialogOn = true;
    (void)PrintService::sharedService().runPageSetup(m_mainWindow);
    m_printDialogOn = false;
}

void TKController::printRecord()
{
    noteStep(QStringLiteral("printRecord"));
    m_printDialogOn = true;
    const QString html = TSNPrintController::sharedObject().constructHtmlStringFor(recordsForPrinting());
    if (html.isEmpty()) {
        m_printDialogOn = false;
        return;
    }
    const QString userName = facade().getDefaultUser();
    PrintService::sharedService().print(
        m_mainWindow, [html, userName](QPrinter& printer) { return printHtml(printer, html, userName); },
        [this](bool printed) { printOperationDidRun(printed); });
}

void TKController::printOperationDidRun(bool printed)
{
    Q_UNUSED(printed);
    m_printDialogOn = false;
}
