#pragma once

#include <QFont>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TessarinDataBaseWrapper;
class TKUserDefaults;
class QVBoxLayout;

// The "General Settings" pane of the settings screen: start at login and the lock sound, fingerprint unlocking,
// what is cleared at quit, clearing local data when the cloud account is locked, auto-lock, browser filling, the
// password generator's defaults and the application font, and for synchronising users one maintenance button. Every
// control stores its setting as soon as it changes. Application-wide settings go to the shared preference store,
// the current user's through the shared facade, the application font to the system defaults.
//
// The pane is two columns of sections (application, Touch ID, font; security, browser filling, generator) above the
// synchronisation-icons row. The Touch ID section shows only where fingerprint unlocking exists; showing it moves the
// application section up and the font section down, the other sections stay where they are. A pane narrower than the
// two columns need puts the second column under the first, so the screen never widens the window it is shown in.
class TSNGeneralSettingsViewController : public QWidget {
    Q_OBJECT

public:
    explicit TSNGeneralSettingsViewController(QWidget* parent = nullptr);
    ~TSNGeneralSettingsViewController() override;

    // The first-run defaults (once: nothing happens while the store holds "RunOnStartUp").
    static void loadDefaultPreferences();

    // The text of the font field: the font's name and its size cut to a whole number ("<name> , <size>").
    static QString fontDescription(const QString& name, double size);
    // What the question before switching on "clear data on account lock" says.
    static QString clearDataWarning();
    // The system font at `size` pixels.
    static QFont systemFontOfSize(int size);

    void configureUI();
    // Re-reads the application, security, browser-filling, generator and font sections.
    void loadSettings();
    // Each time the pane is about to show: the synchronisation-icons row and the Touch ID section.
    void viewWillAppear();
    void loadSyncIconsSettings();
    void loadTouchIDSetting();
    void checkForTouchID();
    void hideFontPanel();

    // Adds or removes the login item on the switching thread. A switch that fails shows a toast; either way
    // "RunOnStartUp" and the box end up saying what is on disk.
    void toLoginItems(bool flag);
    // Tests: the program the login item runs (the running program unless set).
    void setExecutablePathForTesting(const QString& path) { m_executablePath = path; }

    // Actions of the controls.
    void appSettingsAction(QAbstractButton* sender);
    void enableTouchIDTapped();
    void securitySettingsAction(QObject* sender);
    void clearDataOnAccountLockAction();
    void webloginSettingsAction(QAbstractButton* sender);
    void passwordGeneratorSettingsAction(QObject* sender);
    void showFontPanel();
    void resetToSystemFont();
    // The font panel's choice.
    void changeDefaultFont(const QFont& picked);
    void syncIconTapped();
    void fontChanged();

Q_SIGNALS:
    // The current user's auto-lock was switched or its minutes changed (the application's wait follows).
    void autoLockChanged();

public:
    // Outlets.
    QWidget* applicationSettingView() const { return m_applicationSettingView; }
    QCheckBox* startupCheckButton() const { return m_startupCheckButton; }
    QCheckBox* lockUnlockCheckButton() const { return m_lockUnlockCheckButton; }
    QWidget* touchIDSettingView() const { return m_touchIDSettingView; }
    QCheckBox* checkBoxEnableTouchID() const { return m_checkBoxEnableTouchID; }
    QWidget* securitySettingView() const { return m_securitySettingView; }
    QCheckBox* clearClipboardCheckButton() const { return m_clearClipboardCheckButton; }
    QCheckBox* clearFilterCheckButton() const { return m_clearFilterCheckButton; }
    QCheckBox* clearDataOnAccountLockButton() const { return m_clearDataOnAccountLockButton; }
    QCheckBox* autolockCheckButton() const { return m_autolockCheckButton; }
    QLineEdit* autolockValueLabel() const { return m_autolockValueLabel; }
    QLabel* autolockLabel() const { return m_autolockLabel; }
    QCheckBox* autoFillCheckButton() const { return m_autoFillCheckButton; }
    QCheckBox* autoSubmitCheckButton() const { return m_autoSubmitCheckButton; }
    QCheckBox* inlcudeLowercaseCheckButton() const { return m_generatorBoxes[0]; }
    QCheckBox* inlcudeUppercaseCheckButton() const { return m_generatorBoxes[1]; }
    QCheckBox* includeNumbersCheckButton() const { return m_generatorBoxes[2]; }
    QCheckBox* includeSpecialCharsCheckButton() const { return m_generatorBoxes[3]; }
    QLineEdit* charLengthValueLabel() const { return m_charLengthValueLabel; }
    QSpinBox* charLengthValueStepper() const { return m_charLengthValueStepper; }
    QWidget* fontView() const { return m_fontView; }
    QLineEdit* selectedFontTextField() const { return m_selectedFontTextField; }
    QPushButton* btnReset() const { return m_btnReset; }
    QWidget* syncIconView() const { return m_syncIconView; }
    QLabel* lblSyncIconToCloud() const { return m_lblSyncIconToCloud; }
    QPushButton* btnSyncIcon() const { return m_btnSyncIcon; }

    // As narrow as one column of sections: the columns are arranged to the width given.
    QSize minimumSizeHint() const override;
    bool showsOneColumn() const { return m_oneColumn; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUI();
    void arrangeColumns(int width);
    void loadApplicationSettings();
    void loadSecuritySettings();
    void loadWebLoginSettings();
    void loadPasswordGeneratorSettings();
    void loadFontSettings();
    int currentSyncMethod() const;

    QWidget* m_applicationSettingView = nullptr;
    QLabel* m_applicationTitleLabel = nullptr;
    QCheckBox* m_startupCheckButton = nullptr;
    QCheckBox* m_lockUnlockCheckButton = nullptr;
    QWidget* m_touchIDSettingView = nullptr;
    QLabel* m_lblTouchIDSetting = nullptr;
    QCheckBox* m_checkBoxEnableTouchID = nullptr;
    QWidget* m_securitySettingView = nullptr;
    QLabel* m_securityTitleLabel = nullptr;
    QCheckBox* m_clearClipboardCheckButton = nullptr;
    QCheckBox* m_clearFilterCheckButton = nullptr;
    QCheckBox* m_clearDataOnAccountLockButton = nullptr;
    QCheckBox* m_autolockCheckButton = nullptr;
    QLabel* m_autolockLabel = nullptr;
    QLineEdit* m_autolockValueLabel = nullptr;
    QLabel* m_webLoginTitleLabel = nullptr;
    QCheckBox* m_autoFillCheckButton = nullptr;
    QCheckBox* m_autoSubmitCheckButton = nullptr;
    QLabel* m_passwordGeneratorTitleLabel = nullptr;
    QCheckBox* m_generatorBoxes[4] = {};
    QLabel* m_charLengthLabel = nullptr;
    QLineEdit* m_charLengthValueLabel = nullptr;
    QSpinBox* m_charLengthValueStepper = nullptr;
    QWidget* m_fontView = nullptr;
    QLabel* m_lblFont = nullptr;
    QLineEdit* m_selectedFontTextField = nullptr;
    QPushButton* m_btnSelectFont = nullptr;
    QPushButton* m_btnReset = nullptr;
    QLabel* m_lblResetFontDescription = nullptr;
    QWidget* m_syncIconView = nullptr;
    QLabel* m_lblSyncIconToCloud = nullptr;
    QPushButton* m_btnSyncIcon = nullptr;
    QGridLayout* m_columnsGrid = nullptr;
    QVBoxLayout* m_leftColumn = nullptr;
    QVBoxLayout* m_rightColumn = nullptr;
    bool m_oneColumn = false;
    QString m_executablePath;
};
