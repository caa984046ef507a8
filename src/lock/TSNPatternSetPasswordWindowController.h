#pragma once

#include "lock/PatternDelegates.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <optional>

class PatternSetPasswordDelegate;
class QLabel;
class QLineEdit;
class QPushButton;
class TKUserDefaults;
class TSNCustomPatternView;
class TSNPatternViewController;
class TessarinDataBaseWrapper;

// The set-pattern window: records an unlock pattern and makes its digit string the default user's master password,
// in up to three steps in one window (1 the old pattern or typed password, 2 the new pattern, 3 the same again).
// The Continue button's tag is the step. Help plays the help pictures instead of the grid until OK.
//
// Run it with ModalSession::run after configureUI(). Cancel stops the session (the stop response); a stored
// pattern, or a user with a cloud account but no network, aborts it (dismissModalWindow), and the application
// then closes the password panel below. Children carry the outlet names: mPatternDrawStatus, mOldPasswordLabel,
// mOldPasswordTextField, mCustomView (the grid), mContinueButton, mRetryButton, mHelpButton, mCancelButton and,
// while help plays, mCurrentHelpImageView.
class TSNPatternSetPasswordWindowController : public QDialog, public PatternRecorder {
    Q_OBJECT

public:
    static constexpr int kHelpPictureCount = 5;
    static constexpr std::int64_t kHelpIntervalMs = 400;
    static constexpr int kHelpPictureWidth = 348;
    static constexpr int kHelpPictureHeight = 353;

    TSNPatternSetPasswordWindowController(
        TessarinDataBaseWrapper& facade, TKUserDefaults& store, QWidget* parent = nullptr);
    ~TSNPatternSetPasswordWindowController() override;

    void setDelegate(PatternSetPasswordDelegate* delegate) { m_delegate = delegate; }
    void setMIsStartUp(bool startUp) { m_isStartUp = startUp; }
    bool mIsStartUp() const { return m_isStartUp; }

    // Prepares the first step for the default user; every opening starts here.
    void configureUI();

    // PatternRecorder: the grid's controller reports each drawn pattern.
    void setCurrentPatternString(const QString& pattern) override;
    void updatePatternDrawStatusLabelTo(const QString& text) override;

    // The buttons.
    void didPressContinue();
    void didPressRetry();
    void didPressCanel();
    void didPressHelp();

    // Checks the collected patterns and stores the new one.
    void setPassword();
    // Closes the window with the abort response and marks the set-up as done.
    void dismissModalWindow();

    // State, for the application and tests.
    int step() const;
    QString mCurrentPatternString() const { return m_current; }
    std::optional<QString> mOldPasswordString() const { return m_old; }
    std::optional<QString> mNewPasswordString() const { return m_new; }
    std::optional<QString> mConfirmPatternString() const { return m_confirm; }
    TSNPatternViewController* patternViewController() const { return m_grid; }
    bool isHelpPlaying() const { return m_helpTimer != 0; }
    // The picture shown while help plays ("pattern-help<n>.png"), and the number the next one takes (1 to 5,
    // kept for the whole process).
    QString currentHelpPictureName() const { return m_shownHelpPicture; }
    static int nextHelpPicture();

private:
    void setStep(int step);
    void refuseOldPassword();
    // The default user's password has been given correctly (or there is none).
    bool oldPasswordAccepted() const;
    void storePatternAndDismiss(const QString& user, const QString& pattern);
    void setPatternPassword(const QString& user);
    void alert(const QString& message);
    void showNextHelpPicture();
    void stopHelp();
    void focusGrid();

    TessarinDataBaseWrapper& m_facade;
    TKUserDefaults& m_store;
    PatternSetPasswordDelegate* m_delegate = nullptr;
    bool m_isStartUp = false;
    bool m_isPasswordSet = false;

    QString m_current;
    std::optional<QString> m_old;
    std::optional<QString> m_new;
    std::optional<QString> m_confirm;

    QLabel* m_status;
    QLabel* m_oldLabel;
    QLineEdit* m_oldField;
    QWidget* m_stage;
    TSNCustomPatternView* m_customView;
    QPointer<QLabel> m_helpImageView;
    QPushButton* m_continue;
    QPushButton* m_retry;
    QPushButton* m_help;
    QPushButton* m_cancel;
    TSNPatternViewController* m_grid;
    std::uint64_t m_helpTimer = 0;
    QString m_shownHelpPicture;
};
