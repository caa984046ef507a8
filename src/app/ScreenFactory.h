#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

// The screens of the left pane other than the records view. Each screen's subsystem installs how its screen is made
// (and, optionally, refreshed) with one call; the controller asks for a screen when its row is chosen. A screen is
// made on first use and refreshed on every later one. Until its creator is installed, a screen is an empty page
// with the row's title, and refreshing it does nothing.
//
//     ScreenFactory::Callbacks callbacks;
//     callbacks.refresh = [](QWidget& w) { static_cast<TSNSettingsViewController&>(w).loadSettings(); };
//     controller.screenFactory().install(ScreenFactory::Screen::Settings,
//         [] { return new TSNSettingsViewController(); }, callbacks);
class ScreenFactory {
public:
    enum class Screen { Dashboard, Backups, Settings, Categories, Types };
    static constexpr int kScreenCount = 5;

    using Creator = std::function<QWidget*()>;
    // What the controller may ask of a made screen; any may be left empty (then asking does nothing).
    struct Callbacks {
        // A later visit: downloadValues, refreshData, loadSettings or reloadData.
        std::function<void(QWidget&)> refresh;
        // Settings: hides the general pane's font panel (every screen change asks for it).
        std::function<void(QWidget&)> hideFontPanel;
        // Settings: selects the row of its list (selectSettingsAtIndex).
        std::function<void(QWidget&, int)> selectSettingsAtIndex;
        // Settings: shows the sync pane (showSyncSettings).
        std::function<void(QWidget&)> showSyncSettings;
    };

    // Installs the screen's creator; a stand-in page made before is dropped, so the next visit makes the screen.
    void install(Screen screen, Creator creator, Callbacks callbacks = {});
    bool isInstalled(Screen screen) const;
    // Whether the screen was made (and still exists).
    bool exists(Screen screen) const;
    QWidget* screen(Screen screen) const;

    // The screen for showing: made on first use (the stand-in page titled `title` when none is installed), else
    // refreshed. `made` tells which.
    QWidget& screenForShowing(Screen screen, const QString& title, bool* made = nullptr);

    // The settings screen's requests; nothing while it is not made or not installed.
    void hideFontPanel();
    void selectSettingsAtIndex(int index);
    void showSyncSettings();

    // The empty page of a screen not installed yet.
    static QWidget* makeStandInPage(const QString& title);

private:
    struct Entry {
        Creator creator;
        Callbacks callbacks;
        QPointer<QWidget> widget;
        bool standIn = false;
    };
    Entry& entry(Screen screen) { return m_entries.at(std::size_t(screen)); }
    const Entry& entry(Screen screen) const { return m_entries.at(std::size_t(screen)); }
    QWidget* installedScreen(Screen screen) const;

    std::array<Entry, kScreenCount> m_entries;
};
