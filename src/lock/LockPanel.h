#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class RevealablePasswordField;
class SignInWait;
class TSNPatternView;
class TSNPatternViewController;

// The lock panel: the window through which every unlock passes. It holds the controls and shows states; the
// application's unlock flow decides what happens (it checks the password, counts failures and runs the countdown,
// asking lock/LockPanelRules for texts and waits). Run it with ModalSession::run: the sign-in ends nothing by
// itself; the Quit button (or closing the window) ends the session with the abort response. Escape does nothing,
// so that a stray key never quits the application.
//
// Children carry the outlet names: mPasswordField and its plain twin mPasswordBgTextfield (with the reveal check
// box showPasswordCheckBox), mUserPopupButton, mAttemptsLabel, mLackPanelOKButton (sign-in), mLackPanelTouchIDButton,
// mLockPanelQuitButton, mLockPanelHintButton, the switch halves _lockPnlTextSegmentButton and
// _lockPnlPatternSegmentButton, and mLockPanelTabView (tab 0 the typed password; tab 1 the pattern grid, added by
// createLockPanelTabView).
//
// Entry points of the unlock flow:
// - initializePasswordPanel(users, selected), selectedUserTitle(), setUserPopupEnabled(): the user pop-up, whose
//   choice the unlock flow follows (userChanged).
// - lockPanelPattern(method), isPatternHalfSelected(): which way of giving the password is shown.
// - password(), setPasswordText(), clearPassword(), focusPasswordField(): the pair of fields (a drawn pattern is
//   written into both).
// - showAttemptsLabel(text), hideAttemptsLabel().
// - beginWait(), showSecondsLeft(n), isWaiting(): the wait after a failure; blockSignIn() after the last one.
// - setTouchIDButtonShown(): the biometric button and the sign-in button's two frames.
// - signals signInRequested (button, Return), touchIDRequested, hintRequested, userChanged.
class LockPanel : public QDialog {
    Q_OBJECT

public:
    enum class UnlockMethod { Keyboard, Pattern };

    explicit LockPanel(QWidget* parent = nullptr);
    ~LockPanel() override;

    // Empties the user pop-up and lists the users in it, the selected one chosen (added when the list lacks it).
    void initializePasswordPanel(const QStringList& users, const QString& selected);
    // The user alone.
    void initializePasswordPanel(const QString& userName) { initializePasswordPanel(QStringList(), userName); }
    QString selectedUserTitle() const;
    // Whether another user may be chosen; during a wait after a failure no one may be.
    void setUserPopupEnabled(bool enabled);

    // Places the grid of the controller as tab 1 (once; the panel owns the grid from then on).
    void addPatternTab(TSNPatternViewController& controller);
    TSNPatternView* patternView() const;

    // Selects the half of the switch and shows its tab. The keyboard empties both fields and focuses the shown
    // one; the pattern focuses the grid.
    void lockPanelPattern(UnlockMethod method);
    bool isPatternHalfSelected() const;

    QString password() const;
    void setPasswordText(const QString& text);
    // Empties both fields, overwriting what only they held.
    void clearPassword();
    // With the keyboard half shown and input on: the shown field takes the keyboard with its text selected, so that
    // the next try replaces a refused one. Otherwise nothing.
    void focusPasswordField();
    RevealablePasswordField* passwordFields() const { return m_fields; }

    // Accepting (the right password) or quitting leaves no password in the fields.
    void done(int result) override;

    void showAttemptsLabel(const QString& text);
    void hideAttemptsLabel();

    // The wait after a failure: the sign-in and biometric buttons, both fields and the grid take no input until it
    // ends. The button keeps its title until the first second is counted.
    void beginWait();
    // One step of the countdown: above 0 the button reads "Wait n" (starting the wait if need be); 0 ends the wait,
    // the button reads "Sign in" again and the field takes the keyboard (focusPasswordField()).
    void showSecondsLeft(int secondsLeft);
    bool isWaiting() const;
    // After the last allowed failure: the sign-in button stays disabled.
    void blockSignIn();

    // Shows or hides the biometric button and moves the sign-in button to its frame for that case.
    void setTouchIDButtonShown(bool shown);

Q_SIGNALS:
    void signInRequested();
    void touchIDRequested();
    void hintRequested();
    void userChanged(const QString& userName);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildSwitch();
    QWidget* buildPasswordPage();
    QWidget* buildButtonBar();
    QWidget* buildFooter();
    void fitToShownPage();
    void setInputEnabled(bool enabled);

    QComboBox* m_userPopup;
    QPushButton* m_keyboardHalf;
    QPushButton* m_patternHalf;
    QButtonGroup* m_switch;
    QTabWidget* m_tabs;
    RevealablePasswordField* m_fields;
    QLabel* m_attemptsLabel;
    QPushButton* m_signIn;
    QToolButton* m_touchID;
    QPushButton* m_hint;
    QPushButton* m_quit;
    QPointer<TSNPatternView> m_patternView;
    std::unique_ptr<SignInWait> m_wait;
    bool m_blocked = false;
    bool m_userPopupAllowed = true;
};
