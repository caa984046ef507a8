#include "ScreenshotRegistry.h"

#include "app/MainWindow.h"
#include "app/TKController.h"
#include "support/WidgetNamed.h"
#include "widgets/Popover.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QToolButton>

namespace {

enum class Opened { CategoryPopup, TypePopup, SortPopover };

void settleFilters()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 100)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The header part of the main window with the pop-up or popover open over it: the open window is a window of its
// own, so it is drawn onto the main window's picture where it stands.
QImage openFilter(Opened opened)
{
    TKController::Services services;
    services.leaveProcess = [](int) {};
    TKController controller(services);
    controller.awakeFromNib();
    controller.setMShouldCreateDatabase(true);
    controller.initSubviews();
    MainWindow& window = *controller.mainWindow();
    window.resize(1000, 420);
    window.show();
    controller.recordBrowser().reloadTypes();
    controller.reloadCategories();
    controller.reloadRecordTable();
    settleFilters();
    QWidget* open = nullptr;
    switch (opened) {
    case Opened::CategoryPopup:
        widgetNamed<QComboBox>(&window, QStringLiteral("mCategoriesPopup"))->showPopup();
        open = widgetNamed<QComboBox>(&window, QStringLiteral("mCategoriesPopup"))->view()->window();
        break;
    case Opened::TypePopup:
        widgetNamed<QComboBox>(&window, QStringLiteral("_typesPopupButton"))->showPopup();
        open = widgetNamed<QComboBox>(&window, QStringLiteral("_typesPopupButton"))->view()->window();
        break;
    case Opened::SortPopover:
        controller.recordBrowser().sortRecords();
        open = widgetNamed<Popover>(&window, "_sortPopover");
        break;
    }
    settleFilters();
    QImage image = window.grab().toImage();
    {
        QPainter painter(&image);
        const QPoint at = open->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0));
        painter.drawPixmap(at, open->grab());
    }
    open->hide();
    window.hide();
    return image;
}

} // namespace

void registerRecordFilterScreenshots(ScreenshotList& list)
{
    list.push_back({"record-filters", "category-popup", [] { return openFilter(Opened::CategoryPopup); }});
    list.push_back({"record-filters", "type-popup", [] { return openFilter(Opened::TypePopup); }});
    list.push_back({"record-filters", "sort-popover", [] { return openFilter(Opened::SortPopover); }});
}
