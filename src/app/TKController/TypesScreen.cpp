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
            return screen;
        },
        callbacks);
}

void TKController::reloadTypesScreen()
{
    if (auto* screen = qobject_cast<TSNTypesViewController*>(m_screenFactory.screen(ScreenFactory::Screen::Types)))
        screen->reloadData();
}
