#pragma once

#include "widgets/TSNTableHeaderView.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QStringList>

#include <cstdint>

class QAction;
class QActionGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolBar;
class ShowColumnMatrix;
class SyncMethodChoice;
class SyncModeMatrix;

// The options window: auto-lock, clipboard clearing, start at login, the lock sound, clearing the filters at quit,
// the record list's font and row colour, automatic form submission, the list's columns, the mailed automatic backup,
// the device-sync mode and the account's sync method. It runs modally; OK checks the two numbers and stores
// everything, Cancel and the close box store nothing.
//
// A toolbar of checkable actions chooses one of five panes ("Security", "DBackup", "Format", "Show Columns",
// "Account"; "DBackup" is left out when the application runs from a removable disk). An action's tag (its data) is
// its index, which is also the index of its pane in the stack. The window is always its pane's size plus 78 above
// (the toolbar) and 51 below (the buttons), and switching keeps its top edge where it is.
class TKOptionsWindowController : public QDialog, public OptionsPanelOpener {
    Q_OBJECT

public:
    static inline const QString kSecurityToolbarItemIdentifier = QStringLiteral("Security");
    static inline const QString kUserInfoToolbarItemIdentifier = QStringLiteral("DBackup");
    static inline const QString kFormatToolbarItemIdentifier = QStringLiteral("Format");
    static inline const QString kShowColumnsToolbarItemIdentifier = QStringLiteral("Show Columns");
    static inline const QString kSyncToolbarItemIdentifier = QStringLiteral("Account");

    static constexpr int kHeightAbovePane = 78;
    static constexpr int kHeightBelowPane = 51;
    static constexpr int kMinimumLockMinutes = 1;
    static constexpr int kMaximumLockMinutes = 60;
    static constexpr int kMinimumBackupDays = 1;
    static constexpr int kMaximumBackupDays = 365;

    // Reads the removable-disk flag from the shared store; the shared instance is made on first use.
    explicit TKOptionsWindowController(QWidget* parent = nullptr);
    ~TKOptionsWindowController() override;

    static TKOptionsWindowController& sharedOptionsWindowController();
    // The shared window when it has been made; none before (nothing is made by asking).
    static TKOptionsWindowController* existingSharedOptionsWindowController();
    // The header's opener: brings the shared window to the front (making it on first use).
    static OptionsPanelOpener& tableHeaderOpener();

    // The panes' identifiers in toolbar order.
    static QStringList toolbarIdentifiers(bool launchedFromRemovableDisk);
    // "After     05 Minutes": the after-time box's title for the minutes.
    static QString afterTimeTitle(int minutes);
    // "<name> - <points> pt size".
    static QString fontDescription(const QFont& font);

    // The stored sync mode (0 while none is stored; asking stores nothing).
    static int syncMode();
    // Selects the stored mode in both matrices; an absent mode becomes two-way and is stored.
    void resetSyncSetting();

    // Fills the window from the stores and runs it modally (the "Show Columns" pane without a sender). A run
    // ended by OK or the close box adds "Edit Settings" to the event log.
    void orderFrontOptionsPanel(QObject* sender) override;
    // The font, auto-lock, auto-submit, colour and columns of the current user.
    void initUserPreferences();

    // Actions.
    void clearClipBoardMatrixAction(QObject* sender);
    void selectFont();
    void changeFont(const QFont& font);
    void selectRowColor();
    void ok();
    void saveUserPreference();
    void cancel();
    void toolBarItemClicked(QAction* item);
    void setActiveView(QWidget* view, bool animate);
    void setAutoBackupCheckMarkState();
    void didChangeAutoBackupCheckState(QCheckBox* sender);
    void toLoginItems(bool flag);

    QFont selectedFont() const { return m_selectedFont; }
    void setSelectedFont(const QFont& font) { m_selectedFont = font; }
    QColor rowColor() const { return m_rowColor; }
    // Tests and the colour chooser: what the colour well shows.
    void setRowColor(const QColor& color);
    // Tests: the program the login item runs (the running program unless set).
    void setExecutablePathForTesting(const QString& path) { m_executablePath = path; }

    // Panes in toolbar order and the stack that shows one of them.
    QToolBar* mToolBar() const { return m_toolBar; }
    QList<QAction*> toolbarItems() const;
    QStringList mIdentifiers() const { return m_identifiers; }
    QList<QWidget*> mToolBarViews() const { return m_toolBarViews; }
    QStackedWidget* mActiveContentView() const { return m_activeContentView; }
    QWidget* mSecurityView() const { return m_securityView; }
    QWidget* mUserDataView() const { return m_userDataView; }
    QWidget* mFormatView() const { return m_formatView; }
    QWidget* mShowColumnsView() const { return m_showColumnsView; }
    QWidget* mSyncWithCloudView() const;
    SyncMethodChoice& accountPane() const { return *m_account; }

    // Outlets.
    QCheckBox* mAutoLock() const { return m_autoLock; }
    QLineEdit* mAutoLockField() const { return m_autoLockField; }
    QLabel* mAutolockLabel() const { return m_autolockLabel; }
    QCheckBox* mClearClipBoardButton() const { return m_clearClipBoardButton; }
    QGroupBox* mClearClipBoardBox() const { return m_clearClipBoardBox; }
    QCheckBox* atExitCheckBox() const { return m_atExitCheckBox; }
    QCheckBox* afterTimeCheckBox() const { return m_afterTimeCheckBox; }
    QSpinBox* mClearAfterTimeStepper() const { return m_clearAfterTimeStepper; }
    QCheckBox* mRunOnStartupButton() const { return m_runOnStartupButton; }
    QCheckBox* mClearFiltersOnExitButton() const { return m_clearFiltersOnExitButton; }
    QCheckBox* mPlaySoundOnLock() const { return m_playSoundOnLock; }
    QLabel* mFontNameField() const { return m_fontNameField; }
    QPushButton* mRowColorWell() const { return m_rowColorWell; }
    QCheckBox* mAutoSubmit() const { return m_autoSubmit; }
    ShowColumnMatrix* mShowColumnMatrix() const { return m_showColumnMatrix; }
    QCheckBox* mAutoBackupCheckmark() const { return m_autoBackupCheckmark; }
    QLineEdit* mBackupDaysField() const { return m_backupDaysField; }
    QLabel* mBackupLabelOne() const { return m_backupLabelOne; }
    QLabel* mBackupLabelTwo() const { return m_backupLabelTwo; }
    QLabel* mBackupNoteLabel() const { return m_backupNoteLabel; }
    SyncModeMatrix* mSyncModeMatrix() const { return m_syncModeMatrix; }
    SyncModeMatrix* mSyncDefaultMatrix() const { return m_syncDefaultMatrix; }
    QLabel* mipAddress() const { return m_ipAddress; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

protected:
    // The close box: the run ends as by OK, without storing.
    void closeEvent(QCloseEvent* event) override;
    // Escape cancels.
    void reject() override;

private:
    void buildUI();
    QWidget* buildSecurityView();
    QWidget* buildUserDataView();
    QWidget* buildFormatView();
    QWidget* buildShowColumnsView();
    void buildToolbar();
    void buildAccountPane();
    void followShownPane(QWidget& view);
    void awakeFromNib();
    void showAccountAgainIfSelected();
    void fillApplicationSettings();
    bool checkRange(const QLineEdit& field, int minimum, int maximum, const QString& message);
    void storeApplicationSettings();
    void storeColumns();

    bool m_launchedFromRemovableDisk = false;
    QStringList m_identifiers;
    QList<QWidget*> m_toolBarViews;
    QToolBar* m_toolBar = nullptr;
    QActionGroup* m_toolbarGroup = nullptr;
    QStackedWidget* m_activeContentView = nullptr;
    QWidget* m_buttonBar = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    QWidget* m_securityView = nullptr;
    QWidget* m_userDataView = nullptr;
    QWidget* m_formatView = nullptr;
    QWidget* m_showColumnsView = nullptr;
    SyncMethodChoice* m_account = nullptr;

    QCheckBox* m_autoLock = nullptr;
    QLineEdit* m_autoLockField = nullptr;
    QLabel* m_autolockLabel = nullptr;
    QCheckBox* m_clearClipBoardButton = nullptr;
    QGroupBox* m_clearClipBoardBox = nullptr;
    QCheckBox* m_atExitCheckBox = nullptr;
    QCheckBox* m_afterTimeCheckBox = nullptr;
    QSpinBox* m_clearAfterTimeStepper = nullptr;
    QCheckBox* m_runOnStartupButton = nullptr;
    QCheckBox* m_clearFiltersOnExitButton = nullptr;
    QCheckBox* m_playSoundOnLock = nullptr;
    QLabel* m_fontNameField = nullptr;
    QPushButton* m_rowColorWell = nullptr;
    QCheckBox* m_autoSubmit = nullptr;
    ShowColumnMatrix* m_showColumnMatrix = nullptr;
    QCheckBox* m_autoBackupCheckmark = nullptr;
    QLineEdit* m_backupDaysField = nullptr;
    QLabel* m_backupLabelOne = nullptr;
    QLabel* m_backupLabelTwo = nullptr;
    QLabel* m_backupNoteLabel = nullptr;
    SyncModeMatrix* m_syncModeMatrix = nullptr;
    SyncModeMatrix* m_syncDefaultMatrix = nullptr;
    QLabel* m_ipAddress = nullptr;

    QFont m_selectedFont;
    QColor m_rowColor;
    QString m_executablePath;
    // Whether the window runs modally now (only then do its buttons end a run), and whether that run ends by the close
    // box.
    bool m_running = false;
    bool m_closing = false;
};
