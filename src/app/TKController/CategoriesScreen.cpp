#include "app/TKController.h"

#include "app/MainWindow.h"
#include "editors/TSNCategoriesViewController.h"

namespace {

TSNCategoriesViewController& categoriesScreen(QWidget& screen)
{
    return static_cast<TSNCategoriesViewController&>(screen);
}

} // namespace

void TKController::installCategoriesScreen()
{
    ScreenFactory::Callbacks callbacks;
    callbacks.refresh = [](QWidget& screen) { categoriesScreen(screen).reloadData(); };
    m_screenFactory.install(
        ScreenFactory::Screen::Categories,
        [this] {
            auto* screen = new TSNCategoriesViewController();
            connect(
                screen, &TSNCategoriesViewController::categoriesChanged, this, [this] { typesOrCategoriesEdited(); });
            return screen;
        },
        std::move(callbacks));
}

void TKController::reloadShownCategoriesScreen()
{
    QWidget* screen = m_screenFactory.screen(ScreenFactory::Screen::Categories);
    if (screen != nullptr && m_mainWindow != nullptr && m_mainWindow->isScreenShown(screen))
        categoriesScreen(*screen).reloadData();
}
