#pragma once

#include <QDialog>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

// The first-run set-up window: a page that asks how the person wants to synchronise, for cloud synchronisation a
// page that asks for the account's e-mail address and whether to sign in to it or create it, and a final page for
// the chosen way whose button ends the set-up. Each page runs on its own; what a choice means is the controller's.
class StartupWizardWindow : public QDialog {
    Q_OBJECT

public:
    enum class Page { SyncMethod, CloudAccount, Final };

    // The answer to cloud synchronisation chosen where no cloud service is configured.
    static inline const QString kNoCloudServiceMessage =
        QStringLiteral("No cloud service is configured, so cloud synchronisation cannot be set up yet. Please choose "
                       "\"Keep Tessarin local and sync through Wi-Fi network\" or \"I don't need Tessarin Sync\"; you "
                       "can change this later in the settings.");

    // The question after the sync-method page was closed without a method.
    static inline const QString kNoMethodChosenMessage =
        QStringLiteral("Tessarin Dadi needs to know how you want to synchronise before it can go on. Choose a sync "
                       "method, or quit and set it up later.");

    explicit StartupWizardWindow(QWidget* parent = nullptr);

    // Called with the chosen method (SyncMethod::…, kNotChosen when none) when the person goes on from the
    // sync-method page; the page is left (stop response) only when it answers true.
    std::function<bool(int method)> acceptSyncMethod;
    // Called with the e-mail address typed and whether the account is to be created (false: signed in to) when the
    // person goes on from the cloud account page; the page is left (stop response) only when it answers true.
    std::function<bool(const QString& email, bool newAccount)> acceptCloudAccount;
    // Called when the final page's button is pressed, before the page ends with the stop response.
    std::function<void()> finish;

    // Shows the page (and, for the final page, the text of the method) without running it.
    void showPage(Page page, int method = 0);
    Page page() const { return m_page; }

    // The chosen method on the sync-method page, kNotChosen when none.
    int selectedSyncMethod() const;
    void selectSyncMethod(int method);

    // A device sync finished while the set-up runs: the page names the synced user and may be left.
    void deviceSyncCompleted(const QString& userName);
    bool mIsSyncingComplete() const { return m_isSyncingComplete; }
    QLabel* userNameLabel() const { return m_userNameLabel; }

    QPushButton* continueButton() const { return m_continue; }
    QLineEdit* emailField() const { return m_email; }
    QPushButton* signInButton() const { return m_signIn; }
    QPushButton* createAccountButton() const { return m_createAccount; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* finishButton() const { return m_finish; }

private:
    void goOn();
    void goOnWithAccount(bool newAccount);
    QWidget* makeCloudAccountPage();

    Page m_page = Page::SyncMethod;
    QWidget* m_syncPage = nullptr;
    QWidget* m_finalPage = nullptr;
    QButtonGroup* m_methods = nullptr;
    QLabel* m_finalTitle = nullptr;
    QLabel* m_finalText = nullptr;
    QPushButton* m_continue = nullptr;
    QLabel* m_userNameLabel = nullptr;
    bool m_isSyncingComplete = false;
    QPushButton* m_finish = nullptr;
    QWidget* m_accountPage = nullptr;
    QLineEdit* m_email = nullptr;
    QPushButton* m_signIn = nullptr;
    QPushButton* m_createAccount = nullptr;
    QPushButton* m_back = nullptr;
};
