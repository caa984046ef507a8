#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TSNPatternViewController;

// The sync lock panel: asks for the password of a protected database met by a synchronisation, typed (tab 0) or
// drawn on a grid (tab 1). It only holds the controls; the application decides what OK, Quit and the switch do
// (signals). Run it with ModalSession::run; closing it or Escape counts as Quit.
//
// Children carry the outlet names: mSyncLockPanelTabView, mSyncPasswordField, mSyncLockPanelPatternButton (its "tag"
// tells which method it switches to: 1 the pattern, 2 the keyboard), syncLockPanelOKButton, syncLockPanelQuitButton.
class SyncLockPanel : public QDialog {
    Q_OBJECT

public:
    static constexpr int kKeyboardTab = 0;
    static constexpr int kPatternTab = 1;
    static constexpr int kSwitchToPatternTag = 1;
    static constexpr int kSwitchToKeyboardTag = 2;

    explicit SyncLockPanel(QWidget* parent = nullptr);

    QTabWidget* tabView() const { return m_tabs; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* switchButton() const { return m_switch; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* quitButton() const { return m_quit; }

    // Places the grid of the controller as tab 1 (once; the panel owns the grid from then on).
    void addPatternTab(TSNPatternViewController& controller);
    bool hasPatternTab() const;
    // Shows the tab; the other one gives up its room, so the panel can take the height of the one shown.
    void showTab(int tab);

Q_SIGNALS:
    void okRequested();
    void quitRequested();
    void switchRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTabWidget* m_tabs;
    QLineEdit* m_password;
    QPushButton* m_switch;
    QPushButton* m_ok;
    QPushButton* m_quit;
};
