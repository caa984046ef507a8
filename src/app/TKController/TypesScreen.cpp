#include "app/TKController.h"

#include "editors/TSNTypesViewController.h"

void TKController::installTypesScreen()
{
    ScreenFactory::Callbacks callbacks;
    callbacks.refresh = [](QWidget& screen) { static_cast<TSNTypesViewController&>(screen).reloadData(); };
    m_screenFactory.install(
        ScreenFactory::Screen::Types,
        [this] {
            auto* screen = new TSNTypesViewController();
            connect(screen, &TSNTypesViewController::quitRequested, this, [this] { quitApp(); });
            connect(screen, &TSNTypesViewController::typesChanged, this, [this] { typesOrCategoriesEdited(); });
            return screen;
        },
        callbacks);
}

void TKController::reloadTypesScreen()
{
    if (auto* screen = qobject_cast<TSNTypesViewController*>(m_screenFactory.screen(ScreenFactory::Screen::Types)))
        screen->reloadData();
}

void TKController::typesOrCategoriesEdited()
{
    // The filter pop-ups first: with no records left the refresh cycle stops before it reaches them.
    m_browser->reloadTypes();
    reloadCategories();
    updateTables();
    validateUIControls();
}
