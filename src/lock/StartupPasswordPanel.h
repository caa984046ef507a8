#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class PasswordStrengthRow;
class RevealablePasswordField;

// The first-run panel: the first master password of the default user, its confirmation and hint, the box for
// setting no password now and the box for the sample records. It only holds the controls; the application decides
// what OK, Quit and the set-pattern button do (signals). Run it with ModalSession::run; closing it counts as Quit.
//
// Children carry the outlet names: the user line (tag 1) and the sync method line (tag 2), mStartupNewPasswordField /
// mStartupNewPasswordBGField and mStartupConfirmPasswordField / mStartupConfirmPasswordBGField (reveal boxes
// showNewPassword and showConfirmPassword), mStartupHintField, mStartupHintAnswer, mStartPassWordStrengthIndicator
// and mStartPassWordStrengthLabel, mStartupConfirmButton, mSampleRecordsButton, and the buttons startupOKButton,
// startupQuitButton and the set-pattern button (tag 99). Tab goes from the new password to its confirmation; the
// Show boxes take no Tab.
class StartupPasswordPanel : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPatternButtonTag = 99;

    explicit StartupPasswordPanel(QWidget* parent = nullptr);

    QLabel* userLine() const { return m_userLine; }
    QLabel* syncMethodLine() const { return m_syncMethodLine; }
    RevealablePasswordField* newPassword() const { return m_new; }
    RevealablePasswordField* confirmPassword() const { return m_confirm; }
    QLineEdit* hintField() const { return m_hint; }
    QLineEdit* hintAnswer() const { return m_hintAnswer; }
    PasswordStrengthRow* strength() const { return m_strength; }
    QCheckBox* noPasswordBox() const { return m_noPassword; }
    QCheckBox* sampleRecordsBox() const { return m_sampleRecords; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* quitButton() const { return m_quit; }
    QPushButton* patternButton() const { return m_pattern; }

    // Empties both pairs, the hint and the hint answer, and the rating.
    void clearEntries();

Q_SIGNALS:
    void okRequested();
    void quitRequested();
    void patternRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QLabel* m_userLine;
    QLabel* m_syncMethodLine;
    RevealablePasswordField* m_new;
    RevealablePasswordField* m_confirm;
    QLineEdit* m_hint;
    QLineEdit* m_hintAnswer;
    PasswordStrengthRow* m_strength;
    QCheckBox* m_noPassword;
    QCheckBox* m_sampleRecords;
    QPushButton* m_ok;
    QPushButton* m_quit;
    QPushButton* m_pattern;
};
