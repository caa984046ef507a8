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
    m_screenFactory.install(ScreenFactory::Screen::Settings,
        [this] {
            auto* screen = new TSNSettingsViewController();
            // A changed auto-lock time applies to the wait under way.
            connect(screen, &TSNSettingsViewController::autoLockChanged, this,
                [this] { m_lockFlow->followAutoLockSetting(); });
            return screen;
        },
        {
            .refresh = [](QWidget& screen) { settingsScreen(screen).loadSettings(); },
            .hideFontPanel = [](QWidget& screen) { settingsScreen(screen).hideFontPanel(); },
            .selectSettingsAtIndex = [](QWidget& screen,
                                         int row) { settingsScreen(screen).selectSettingsAtIndex(row); },
            .showSyncSettings = [](QWidget& screen) { settingsScreen(screen).showSyncSettings(); },
        });
}
