#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class TessarinDataBaseWrapper;

// The reset wizard: removes the data of the current user or of all users, archiving (moving the folders aside) or
// erasing it. The caller runs it modally: the stop response means a reset was done and the application should quit
// without its quit-time work; the abort response (Cancel, closing) means nothing was done.
class TKResetDatabaseWindowController : public QDialog {
    Q_OBJECT

public:
    // Rows of the two choices.
    static constexpr int kArchiveRow = 0;
    static constexpr int kEraseRow = 1;
    static constexpr int kCurrentUserRow = 0;
    static constexpr int kAllUsersRow = 1;
    // What mUserReset holds after an all-users reset.
    static inline const QString kAllUsers = QStringLiteral("all users");
    // The old browser plug-in; when it is installed the wizard offers its uninstaller first.
    static inline const QString kOldPluginPath =
        QStringLiteral("/Library/Application Support/SIMBL/Plugins/tessarin.bundle");

    explicit TKResetDatabaseWindowController(TessarinDataBaseWrapper& facade, QWidget* parent = nullptr);

    // awakeFromNib: centres the window, enables the uninstall button when the old plug-in is there, marks the step.
    void configureUI();

    void goNext();
    void goBack();
    // Cancel ends with the abort response; once a reset is done the button reads "Finish" and ends with stop.
    void finish();
    void uninstallSafariPlugin();
    void archiveOrEraseMatrixSelectionDidChange();
    void resetUserSettingMatrixDidChange();
    void updateMatrixSelection();

    // The current step's identifier ("1", "2" or "3").
    QString currentStep() const;
    // The bold step cell's tag (1..3).
    int markedStep() const;
    // Shows the step at the index (0..2) as it stands, for a picture of each step.
    void selectStep(int index);
    void chooseArchiveOrErase(int row);
    void chooseUsers(int row);
    const QString& mUserReset() const { return m_userReset; }

    QLabel* mRestoreWarningLabel = nullptr;
    QLabel* mResetSuccessfullLabel = nullptr;
    QPushButton* mBackButton = nullptr;
    QPushButton* mNextButton = nullptr;
    QPushButton* mCancelButton = nullptr;
    QPushButton* mUninstallsafariPluginButton = nullptr;

private:
    QWidget* buildOptionsPage();
    // A step of text: the label given (if any) above the fixed text.
    QWidget* buildMessagePage(const QString& identifier, QLabel* first, const QString& text);
    // Runs the reset; on success shows the result step, on failure an alert and the wizard stays open.
    void reset(int mode, bool allUsers, const QString& sentence);
    void showResetDone(const QString& sentence);
    void updateWarning();

    TessarinDataBaseWrapper& m_facade;
    QStackedWidget* mResetWizardTab = nullptr;
    QList<QLabel*> mStepsMatrix;
    QButtonGroup* mArchiveOrEraseSetting = nullptr;
    QButtonGroup* mResetUserSetting = nullptr;
    QString m_userReset;
};
