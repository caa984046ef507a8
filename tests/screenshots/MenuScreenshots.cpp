#include "ScreenshotRegistry.h"

#include "app/DedupeSheet.h"
#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/TKController.h"
#include "support/WidgetNamed.h"
#include "widgets/MenuValidator.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <memory>

namespace {

void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 100)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A shown main window with its menus and the second record of the list selected.
std::unique_ptr<TKController> shownController()
{
    TKController::Services services;
    services.leaveProcess = [](int) {};
    auto controller = std::make_unique<TKController>(services);
    controller->awakeFromNib();
    controller->setMShouldCreateDatabase(true);
    controller->initSubviews();
    MainWindow& window = *controller->mainWindow();
    window.resize(1000, 420);
    window.show();
    controller->recordBrowser().reloadTypes();
    controller->reloadCategories();
    controller->reloadRecordTable();
    controller->createItemContextualMenu();
    controller->setIconToMenuItems();
    settle();
    // Chosen as a person chooses it, by a click on its row: the menus show what that road leaves them.
    auto* list = widgetNamed<QListView>(&window, "mColumnViewDescriptionTable");
    const QPoint row = list->visualRect(controller->recordListModel()->index(1)).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, row, list->viewport()->mapToGlobal(row), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &click);
    }
    settle();
    return controller;
}

// The menus drawn side by side, each as it shows when open, on the window's background.
QImage openMenus(const QList<QMenu*>& menus)
{
    QList<QImage> pictures;
    int width = 0;
    int height = 0;
    for (QMenu* menu : menus) {
        menu->popup(QPoint(0, 0));
        settle();
        pictures.append(menu->grab().toImage());
        menu->hide();
        width += pictures.last().width() + 8;
        height = std::max(height, pictures.last().height());
    }
    QImage image(width + 8, height + 16, QImage::Format_ARGB32);
    image.fill(QApplication::palette().window().color());
    QPainter painter(&image);
    int x = 8;
    for (const QImage& picture : pictures) {
        painter.drawImage(x, 8, picture);
        x += picture.width() + 8;
    }
    return image;
}

QMenu* submenuWithTag(QMenu& menu, int tag)
{
    for (QMenu* submenu : menu.findChildren<QMenu*>()) {
        if (MenuValidator::tag(*submenu->menuAction()) == tag)
            return submenu;
    }
    return &menu;
}

QImage contextualMenu()
{
    const std::unique_ptr<TKController> controller = shownController();
    QMenu* menu = controller->extendMenuForEvent();
    controller->menuValidator().validateMenu(*menu);
    const QImage image = openMenus({menu, submenuWithTag(*menu, MenuItemTags::kContextTypeTag),
        submenuWithTag(*menu, MenuItemTags::kContextCategoryTag)});
    controller->mainWindow()->hide();
    return image;
}

QImage mainMenu(const char* menu)
{
    const std::unique_ptr<TKController> controller = shownController();
    QMenu* shown = widgetNamed<QMenu>(controller->mainWindow(), QString::fromLatin1(menu));
    controller->menuValidator().validateMenu(*shown);
    const QImage image = openMenus({shown});
    controller->mainWindow()->hide();
    return image;
}

QImage duplicatesSheet()
{
    DedupeSheet sheet;
    sheet.setDuplicates(2, {QStringLiteral("Bank portal"), QStringLiteral("Mail account")});
    sheet.show();
    settle();
    const QImage image = sheet.grab().toImage();
    sheet.hide();
    return image;
}

} // namespace

void registerMenuScreenshots(ScreenshotList& list)
{
    list.push_back({"menus", "contextual-menu-with-ticks", [] { return contextualMenu(); }});
    list.push_back({"menus", "file-menu", [] { return mainMenu("mFileMenu"); }});
    list.push_back({"menus", "edit-menu-copy-titles", [] { return mainMenu("mEditMenu"); }});
    list.push_back({"menus", "item-menu", [] { return mainMenu("mItemMenu"); }});
    list.push_back({"menus", "duplicates-sheet", [] { return duplicatesSheet(); }});
}
