#pragma once

#include "lock/SettingsScreenHooks.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class SyncMethodChoice;
class SyncModeMatrix;

// The "Sync Settings" pane of the settings screen: the sync method and its change (SyncMethodChoice), for Wi-Fi
// synchronisation the desktop's address and the device-sync mode, the cloud account's offline mode, and the mailed
// automatic backup with OK and Cancel. The sync mode and offline mode are stored as they change; OK stores the
// backup choice and confirms the other settings.
//
// Reads of the store and the facade happen on the calling thread (the cloud client may call refresh from its
// threads); control updates are handed to the main thread.
class TSNSyncSettingsViewController : public QWidget, public SettingsScreenHooks::SyncSettingsPane {
    Q_OBJECT

public:
    explicit TSNSyncSettingsViewController(QWidget* parent = nullptr);
    ~TSNSyncSettingsViewController() override;

    // The process's pane, made on first use and deleted with the application object (or by whoever deletes it).
    static TSNSyncSettingsViewController& sharedOptionsWindowController();
    // Makes the settings screen's Sync row show the shared pane (made when the row is first shown).
    static void installInSettingsScreen();

    // The desktop's address text ("None" without one).
    static QString currentIPAddress();
    // What OK's alert says about the days.
    static QString backupDaysMessage();
    // The note under the backup controls for the user.
    static QString backupNote(const QString& user);

    // SettingsScreenHooks::SyncSettingsPane
    QWidget* view() override { return this; }
    void refreshIPAddress() override;
    void registerReachablityStatus() override;
    void removeReachabilityNotificaion() override;

    // Re-reads everything the pane shows (also after the cloud client stored an answer).
    void refresh();
    void resetSyncSetting();
    // The device synchronisation reset a one-way mode.
    void synchCompelted();
    void syncDefaultChanged(int tag);
    void toggleOffline();
    void setAutoBackupCheckMarkState();
    // The day controls show only while the backup box is on (read on the main thread, after earlier updates).
    void didChangeAutoBackupCheckState();
    // OK: answers whether the settings were stored (days outside 1 to 365 are refused with an alert).
    bool ok();
    void cancel();
    void saveUserPreference();

    SyncMethodChoice& syncMethodChoice() const { return *m_choice; }
    SyncModeMatrix* mSyncModeMatrix() const { return m_syncModeMatrix; }
    QLabel* mipAddress() const { return m_ipAddress; }
    QCheckBox* mAutoBackupCheckmark() const { return m_autoBackupCheckmark; }
    QLineEdit* mBackupDaysField() const { return m_backupDaysField; }
    QLabel* mBackupLabelOne() const { return m_backupLabelOne; }
    QLabel* mBackupLabelTwo() const { return m_backupLabelTwo; }
    QLabel* mBackupNoteLabel() const { return m_backupNoteLabel; }
    QCheckBox* atExitCheckBox() const { return m_atExitCheckBox; }
    QCheckBox* afterTimeCheckBox() const { return m_afterTimeCheckBox; }
    QCheckBox* mClearFiltersOnExitButton() const { return m_clearFiltersOnExitButton; }
    QCheckBox* mPlaySoundOnLock() const { return m_playSoundOnLock; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();
    void fillExitChoices();

    QScrollArea* m_scrollArea;
    QWidget* m_content;
    SyncMethodChoice* m_choice;
    SyncModeMatrix* m_syncModeMatrix = nullptr;
    QLabel* m_ipAddress = nullptr;
    QCheckBox* m_autoBackupCheckmark = nullptr;
    QLineEdit* m_backupDaysField = nullptr;
    QLabel* m_backupLabelOne = nullptr;
    QLabel* m_backupLabelTwo = nullptr;
    QLabel* m_backupNoteLabel = nullptr;
    QCheckBox* m_atExitCheckBox = nullptr;
    QCheckBox* m_afterTimeCheckBox = nullptr;
    QCheckBox* m_clearFiltersOnExitButton = nullptr;
    QCheckBox* m_playSoundOnLock = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QMetaObject::Connection m_reachability;
};
