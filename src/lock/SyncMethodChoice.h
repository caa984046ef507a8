#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

// What differs between the two settings screens that carry the sync-method choice: the options window and the sync
// settings pane.
struct SyncMethodScreen {
    // The titles of methods 1 (cloud), 2 (Wi-Fi) and 3 (none).
    QString cloudTitle;
    QString wifiTitle;
    QString noSyncTitle;
    // The description of the Wi-Fi method in the dialog that leaves cloud synchronisation.
    QString wifiDescriptionLeavingCloud;
    // The alert after a master password that does not verify.
    QString wrongPasswordMessage;
    // The account view's height with the Wi-Fi section (method 2) and without it (methods 1 and 3).
    int wifiHeight = 0;
    int otherHeight = 0;
    // The distance of the no-sync button's bottom edge from the account view's bottom edge, and of its description's
    // bottom edge; a negative one keeps the description right under its button.
    int noSyncButtonBottom = 0;
    int noSyncDescriptionBottom = -1;
    // The sync settings pane also carries the cloud account's offline mode: its check box and warning on the account
    // view, switched off by a change of method, and after the change the lists are refreshed.
    bool keepsOfflineMode = false;
    // The Wi-Fi section takes the height its content needs, less as well as more than the room the heights give it,
    // so that no empty band opens between it and the no-sync button.
    bool wifiSectionFitsItsContent = false;

    static SyncMethodScreen optionsWindow();
    static SyncMethodScreen syncSettingsPane();
};

// The account view of a settings screen: three buttons for the methods (the stored one on), the Wi-Fi section that
// shows only for method 2, the links to the cloud web client, the sync guide and the home page, and the dialogs that
// confirm a change of method with the master password before the cloud service is told. The method itself is the
// cloud client's (syncMethodCloud()); it changes only when the service's answer is stored, and the buttons always
// show what is stored.
class SyncMethodChoice : public QObject {
    Q_OBJECT

public:
    static constexpr int kAccountWidth = 504;
    // The narrowest the account view is made when its screen is narrower than kAccountWidth.
    static constexpr int kNarrowestAccountWidth = 320;

    // Children of every change dialog, found by their "tag" property.
    enum DialogTag {
        kCurrentTitleTag = 1,
        kNewTitleTag = 2,
        kNewDescriptionTag = 3,
        kUserPopUpTag = 4,
        kPasswordTag = 5,
    };
    // Link texts of the account view, found by their "tag" property.
    enum LinkTag {
        kBrowserLoginLinkTag = 201,
        kSyncGuideLinkTag = 202,
        kHomePageLinkTag = 203,
    };
    // selectedSyncMethod when the sender was none of the three buttons.
    static constexpr int kNoMethod = -1;

    // Builds the account view (mSyncWithCloudView) as a child of the parent, laid out for the stored method.
    SyncMethodChoice(const SyncMethodScreen& screen, QWidget* parent);
    ~SyncMethodChoice() override;

    const SyncMethodScreen& screen() const { return m_screen; }

    // The title of a method 1 to 3 on this screen; empty for others.
    QString methodTitle(int method) const;
    // The description of the new method in the dialog of a change from `current`.
    QString methodDescription(int current, int selected) const;
    // Which dialog confirms a change: 1 leaving cloud sync, 2 changing to it, 3 between Wi-Fi and no sync; 0 none
    // (no change, or a method outside 1 to 3).
    static int dialogForChange(int current, int selected);
    // The cloud web client's account overview beside its synchronisation page; empty for an empty or invalid one.
    static QString accountOverviewAddress(const QString& syncPageUrl);
    // The first descendant whose "tag" property is the tag, or none.
    static QWidget* viewWithTag(const QWidget& root, int tag);

    // The account view and its parts (object names are the outlet names).
    QWidget* mSyncWithCloudView() const { return m_syncWithCloudView; }
    // The Wi-Fi section: empty, filled by the screen (desktop address, device-sync mode).
    QWidget* mSyncView() const { return m_syncView; }
    QAbstractButton* mDoCloudSyncing() const { return m_doCloudSyncing; }
    QAbstractButton* mSyncOnlyWifi() const { return m_syncOnlyWifi; }
    QAbstractButton* mDoNotSyncMe() const { return m_doNotSyncMe; }
    QLabel* mDoNotSyncMeDescription() const { return m_doNotSyncMeDescription; }
    // The offline controls (none unless the screen keeps offline mode).
    QCheckBox* offlineModeButton() const { return m_offlineModeButton; }
    QLabel* mOfflineAlertLabel() const { return m_offlineAlertLabel; }
    // Beside the offline box while it cannot be used: why.
    QLabel* offlineUnavailableLabel() const { return m_offlineUnavailableLabel; }
    // Dialog 1, 2 or 3 (none for other numbers); made with the view, hidden until a change needs it.
    QDialog* syncMethodAlertDialog(int number) const;
    // The dialog of the change in progress or the last one; none before the first change.
    QDialog* modalWindow() const { return m_modalWindow; }
    int selectedSyncMethod() const { return m_selectedSyncMethod; }

    // The width the account view takes: kAccountWidth, or less where its screen is narrower (its texts then take
    // more lines and the view grows taller by as much); never below kNarrowestAccountWidth.
    void setAccountWidth(int width);
    int accountWidth() const { return m_width; }
    // Lays the view out for the stored method, on the main thread soon (also when called there).
    void upgradeSetiingForCloudServices(bool unused = true);
    // The same at once; main thread only.
    void layoutForStoredMethod();
    // Turns the texts tagged 201 to 203 in the view into links (on the main thread soon).
    void updateStringValuesForView(QWidget* view);
    // A method button was clicked: the buttons go back to the stored method and, when the network is available
    // and the method differs, the change dialog runs modally until it closes.
    void upgradeSyncSetingServices(QObject* sender);
    // The dialog's OK: verifies the master password, asks the service, lays the view out again and closes the
    // dialog; a password that does not verify leaves the dialog open after the alert.
    void okModalWindow();
    // The dialog's Cancel: closes it; nothing changes.
    void closeModalWindow();
    // Opens the account overview of the cloud web client in the browser (nothing without one); the account page
    // button's action, enabled only where there is an address.
    void openCloudServerAccountInBrowser();
    QPushButton* accountPageButton() const { return m_accountPageButton; }

    // The offline check box was toggled (sync pane): stores the choice and shows the warning while it is on.
    void toggleOffline();
    // Enables and sets the offline controls from the store and the stored method (on the main thread soon).
    void refreshOfflineMode();

Q_SIGNALS:
    // The account view took a new height (after every layout).
    void accountViewResized(int height);

private:
    void buildAccountView();
    void buildDialogs();
    void fillDialog(QDialog& dialog, int current, int selected);
    void applyLayout(int method);
    void placeForHeight(int height);
    void setButtonsToMethod(int method);
    void confirmChange(int current, int selected, const QString& user, const QString& password);
    void setOfflineControls(bool on, bool enabled);

    SyncMethodScreen m_screen;
    QPointer<QWidget> m_syncWithCloudView;
    QWidget* m_syncView = nullptr;
    QAbstractButton* m_doCloudSyncing = nullptr;
    QAbstractButton* m_syncOnlyWifi = nullptr;
    QAbstractButton* m_doNotSyncMe = nullptr;
    QLabel* m_doNotSyncMeDescription = nullptr;
    QLabel* m_cloudDescription = nullptr;
    QLabel* m_loginLink = nullptr;
    QLabel* m_wifiDescription = nullptr;
    int m_width = kAccountWidth;
    // The method's height the view was last placed for, before its texts' extra lines.
    int m_placedHeight = 0;
    QCheckBox* m_offlineModeButton = nullptr;
    QLabel* m_offlineAlertLabel = nullptr;
    QLabel* m_offlineUnavailableLabel = nullptr;
    QPushButton* m_accountPageButton = nullptr;
    QDialog* m_dialogs[3] = {nullptr, nullptr, nullptr};
    QPointer<QDialog> m_modalWindow;
    int m_selectedSyncMethod = kNoMethod;
    // The stored method when the dialog opened.
    int m_changingFrom = 0;
};
