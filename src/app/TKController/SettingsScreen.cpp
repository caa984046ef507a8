#include "app/TKController.h"

#include "lock/TSNSettingsViewController.h"

namespace {

TSNSettingsViewController& settingsScreen(QWidget& screen)
{
    return static_cast<TSNSettingsViewController&>(screen);
}

} // namespace

void TKController::installSettingsScreen()
{
    m_screenFactory.install(ScreenFactory::Screen::Settings, [] { return new TSNSettingsViewController(); },
        {
            .refresh = [](QWidget& screen) { settingsScreen(screen).loadSettings(); },
            .hideFontPanel = [](QWidget& screen) { settingsScreen(screen).hideFontPanel(); },
            .selectSettingsAtIndex = [](QWidget& screen,
                                         int row) { settingsScreen(screen).selectSettingsAtIndex(row); },
            .showSyncSettings = [](QWidget& screen) { settingsScreen(screen).showSyncSettings(); },
        });
}
