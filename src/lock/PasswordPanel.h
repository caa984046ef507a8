#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class PasswordStrengthRow;
class RevealablePasswordField;

// The set-or-change panel: the current master password (shown only when there is one), the new one, its
// confirmation and a hint. It only holds the controls; the application decides what OK, Cancel and the set-pattern
// button do (signals). Run it with ModalSession::run; closing it or Escape counts as Cancel.
//
// Children carry the outlet names: mPasswordPanelUserLabel, mOldPAsswordLabel, the pairs mOldPasswordField /
// mOldPasswordBgTextField, mNewPasswordField / mNewPasswordBGField and mConfirmPasswordField / mConfirmPasswordBGField
// (reveal tags 8001, 8002, 8003), mHintField, mPassWordStrengthIndicator and mtPassWordStrengthLabel,
// mPasswordOfflineAlertLabel, and the buttons passwordOKButton, passwordCancelButton and passwordPatternButton. Tab
// goes from each password to the next; the Show boxes take no Tab.
class PasswordPanel : public QDialog {
    Q_OBJECT

public:
    static constexpr int kOldRevealTag = 8001;
    static constexpr int kNewRevealTag = 8002;
    static constexpr int kConfirmRevealTag = 8003;

    explicit PasswordPanel(QWidget* parent = nullptr);

    RevealablePasswordField* oldPassword() const { return m_old; }
    RevealablePasswordField* newPassword() const { return m_new; }
    RevealablePasswordField* confirmPassword() const { return m_confirm; }
    QLabel* oldPasswordLabel() const { return m_oldLabel; }
    QLineEdit* hintField() const { return m_hint; }
    PasswordStrengthRow* strength() const { return m_strength; }
    QLabel* offlineAlertLabel() const { return m_offlineAlert; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* patternButton() const { return m_pattern; }

    // The pair whose reveal control carries the tag; none for any other tag.
    RevealablePasswordField* pairForRevealTag(int tag) const;

    // Shows or hides the old password and its label, and focuses the first field shown.
    void setOldPasswordShown(bool shown);
    // Empties the three pairs (not the hint).
    void clearPasswords();
    // Names the user whose password is set or changed, in the panel and its title ("Change Master Password" when
    // the user has one, else "Set Master Password").
    void showUser(const QString& user, bool hasPassword);
    QLabel* userLabel() const { return m_user; }

Q_SIGNALS:
    void okRequested();
    void cancelRequested();
    void patternRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QLabel* m_user;
    QLabel* m_oldLabel;
    RevealablePasswordField* m_old;
    RevealablePasswordField* m_new;
    RevealablePasswordField* m_confirm;
    QLineEdit* m_hint;
    PasswordStrengthRow* m_strength;
    QLabel* m_offlineAlert;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_pattern;
};
