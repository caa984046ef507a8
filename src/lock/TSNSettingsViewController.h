#pragma once

#include <QVariantList>
#include <QWidget>

class QFrame;
class QListView;
class QStandardItemModel;
class TSNAccountSettingsViewController;
class TSNGeneralSettingsViewController;

namespace SettingsScreenHooks {
class SyncSettingsPane;
}

// The settings screen: the list of the three panes ("General Settings", "Sync Settings", "Account Settings") on the
// left, each row with a title, a description and an image, and the box on the right that shows the chosen pane.
// Each pane is made on its first showing and kept; the General pane shows first. Until the sync settings subsystem
// installs its pane, the Sync row shows an empty page.
class TSNSettingsViewController : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGeneralRow = 0;
    static constexpr int kSyncRow = 1;
    static constexpr int kAccountRow = 2;

    explicit TSNSettingsViewController(QWidget* parent = nullptr);
    ~TSNSettingsViewController() override;

    // Selects the row alone, then shows the Account Settings pane.
    void selectSettingsAtIndex(int row);
    void showGeneralSettings();
    void showSyncSettings();
    void showAccountSettings();
    // The General pane's settings again (each later showing of the screen).
    void loadSettings();
    // Orders the font panel out when the General pane exists.
    void hideFontPanel();

    QListView* settingsTableView() const { return m_settingsTableView; }
    QFrame* settingsHolderBox() const { return m_settingsHolderBox; }
    // The rows: dictionaries with "TITLE", "DESCRIPTION" and "IMAGE".
    const QVariantList& settingsList() const { return m_settingsList; }
    // The pane the box shows now.
    QWidget* contentView() const { return m_contentView; }
    // The panes made so far (none before their first showing).
    TSNGeneralSettingsViewController* generalSettings() const { return m_generalSettings; }
    TSNAccountSettingsViewController* accountSettings() const { return m_accountSettings; }

Q_SIGNALS:
    // The General pane's auto-lock setting changed.
    void autoLockChanged();

private:
    void tableViewSelectionDidChange();
    void setContentView(QWidget* view);

    QVariantList m_settingsList;
    QStandardItemModel* m_rows;
    QListView* m_settingsTableView;
    QFrame* m_settingsHolderBox;
    QWidget* m_contentView = nullptr;
    TSNGeneralSettingsViewController* m_generalSettings = nullptr;
    TSNAccountSettingsViewController* m_accountSettings = nullptr;
    SettingsScreenHooks::SyncSettingsPane* m_syncSettings = nullptr;
    QWidget* m_emptySyncPage = nullptr;
};
