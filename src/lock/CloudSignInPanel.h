#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class RevealablePasswordField;
class SignInWait;
class TSNPatternViewController;

// The cloud sign-in panel: the account's cloud password, typed (tab 0) or drawn on a grid (tab 1), becomes the
// master password of a database this computer has none for yet. It only holds and shows states; the application
// decides what the sign-in, the entry-kind switch and Quit do (signals). Run it with ModalSession::run; closing it
// or Escape counts as Quit.
//
// Children carry the outlet names: mInitialSetPwdPopUpButton, _initialSetPwdEmailLabel,
// mInitialSetPwdLockPanelTabView, mInitialSetPwdLockPanelPasswordField (its plain twin
// mInitialSetPwdLockPanelPasswordBgField), _initialSetPwdTypeSegment with _initialSetPwdTextSegmentButton and
// _initialSetPwdPatternSegmentButton, mInitialSetPwdLockPanelOkButton, mNumberOfAttemptsInCloudLoginWindow,
// mSampleRecordsButton and initialSetPwdLockPanelQuitButton.
class CloudSignInPanel : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTextTab = 0;
    static constexpr int kPatternTab = 1;
    // The tags the segment buttons get when chosen.
    static constexpr int kTextTag = 1;
    static constexpr int kPatternTag = 2;

    explicit CloudSignInPanel(QWidget* parent = nullptr);
    ~CloudSignInPanel() override;

    QComboBox* userPopup() const { return m_userPopup; }
    QLabel* emailLabel() const { return m_emailLabel; }
    RevealablePasswordField* passwordField() const { return m_fields; }
    QTabWidget* tabView() const { return m_tabs; }
    QPushButton* textSegmentButton() const { return m_textHalf; }
    QPushButton* patternSegmentButton() const { return m_patternHalf; }
    QPushButton* signInButton() const { return m_signIn; }
    QLabel* attemptsLabel() const { return m_attemptsLabel; }
    QCheckBox* sampleRecordsButton() const { return m_sampleRecords; }

    // Places the grid of the controller as tab 1 (once; the panel owns the grid from then on).
    void addPatternTab(TSNPatternViewController& controller);
    // Shows the tab and marks the segment button of its kind as chosen; the other tab gives up its room.
    void showEntryKind(bool pattern);
    bool isPatternShown() const;

    // Every entry control enabled, the wait and the block forgotten, the label hidden: the panel as it opens.
    void resetControls();
    void showAttemptsLabel(const QString& text);
    void hideAttemptsLabel();
    // The wait: the sign-in button and the password field are off until showSecondsLeft(0).
    void beginWait();
    void showSecondsLeft(int secondsLeft);
    bool isWaiting() const;
    // After the last failure: no control that signs in or switches stays enabled.
    void blockSignIn();

Q_SIGNALS:
    void signInRequested();
    void quitRequested();
    // A segment button was clicked; the button is the sender the application switches with.
    void entryKindRequested(QPushButton* segmentButton);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setEntryEnabled(bool enabled);

    QComboBox* m_userPopup;
    QLabel* m_emailLabel;
    QWidget* m_segment;
    QPushButton* m_textHalf;
    QPushButton* m_patternHalf;
    QButtonGroup* m_halves;
    QTabWidget* m_tabs;
    RevealablePasswordField* m_fields;
    QLabel* m_attemptsLabel;
    QCheckBox* m_sampleRecords;
    QPushButton* m_signIn;
    QPushButton* m_quit;
    std::unique_ptr<SignInWait> m_wait;
    bool m_blocked = false;
};
