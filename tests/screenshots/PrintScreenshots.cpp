// The first page of the list print and of a record print, printed to PDF and rendered with pdftoppm.
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"
#include "ShownController.h"

#include "app/MainWindow.h"
#include "app/TKController.h"
#include "support/PdfPrintService.h"
#include "support/WidgetNamed.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// Prints with the command and answers the first page at 72 pixels per inch.
QImage firstPrintedPage(const std::function<void(TKController&)>& command)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    PdfPrintService printer(pdf);
    const std::unique_ptr<TKController> controller = shownController();
    command(*controller);
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
            QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
            folder.filePath(QStringLiteral("page"))});
    render.waitForFinished(30000);
    return QImage(folder.filePath(QStringLiteral("page.png")));
}

QImage listPrint()
{
    return firstPrintedPage([](TKController& controller) {
        widgetNamed<QButtonGroup>(controller.mainWindow(), "mViewsSelectionControl")
            ->button(MainWindow::kListView)
            ->click();
        // Masked, as the list shows them: the masked fields print as asterisks.
        controller.setShouldMask(true);
        settleEvents(50);
        controller.print();
    });
}

QImage recordPrint()
{
    return firstPrintedPage([](TKController& controller) {
        QListView& list = *widgetNamed<QListView>(controller.mainWindow(), "mColumnViewDescriptionTable");
        list.setCurrentIndex(list.model()->index(1, 0));
        settleEvents(50);
        controller.printRecord();
    });
}

} // namespace

void registerPrintScreenshots(ScreenshotList& list)
{
    list.push_back({QStringLiteral("Print"), QStringLiteral("list-page"), listPrint});
    list.push_back({QStringLiteral("Print"), QStringLiteral("record-page"), recordPrint});
}
