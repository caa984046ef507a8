#include "lock/TSNSettingsViewController.h"

#include "SettingsPaneFixture.h"

#include "lock/SharedFontPanel.h"
#include "lock/TSNAccountSettingsViewController.h"
#include "lock/TSNGeneralSettingsViewController.h"
#include "platform/SiteAddresses.h"
#include "platform/SystemDefaults.h"
#include "widgets/TSNSettingsTableCellView.h"

#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>

namespace {

class SettingsScreenTest : public SettingsPaneFixture {
protected:
    void TearDown() override
    {
        screen.reset();
        SettingsPaneFixture::TearDown();
    }

    TSNSettingsViewController& open()
    {
        screen = std::make_unique<TSNSettingsViewController>();
        screen->resize(1200, 680);
        screen->show();
        settle();
        return *screen;
    }

    void chooseRow(int row)
    {
        screen->settingsTableView()->selectionModel()->select(
            screen->settingsTableView()->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
        settle();
    }

    int selectedRow() const
    {
        const QModelIndexList rows = screen->settingsTableView()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    std::unique_ptr<TSNSettingsViewController> screen;
};

TEST_F(SettingsScreenTest, ListsThreePanesWithTitlesDescriptionsAndImages)
{
    open();
    const struct {
        const char* title;
        const char* description;
        const char* image;
    } expected[] = {{"General Settings", "Set security and other general settings", "settings-general"},
        {"Sync Settings", "Set sync - cloud, local Wi-Fi or no sync", "settings-sync"},
        {"Account Settings", "View your Tessarin account details", "settings-account"}};
    const QAbstractItemModel* model = screen->settingsTableView()->model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(screen->settingsList().size(), 3);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = model->index(row, 0);
        EXPECT_EQ(index.data().toString(), expected[row].title);
        EXPECT_EQ(index.data(TSNSettingsTableCellView::kDescriptionRole).toString(), expected[row].description);
        const QVariantMap values = index.data(TSNSettingsTableCellView::kObjectValueRole).toMap();
        EXPECT_EQ(values.value("IMAGE").toString(), expected[row].image);
        EXPECT_EQ(screen->settingsList().at(row).toMap(), values);
        // Our own pictures, in both looks.
        EXPECT_FALSE(QImage(QStringLiteral(":/lock/%1.png").arg(expected[row].image)).isNull());
        EXPECT_FALSE(QImage(QStringLiteral(":/lock/%1-white.png").arg(expected[row].image)).isNull());
    }
    EXPECT_NE(qobject_cast<TSNSettingsTableCellView*>(screen->settingsTableView()->itemDelegate()), nullptr);
}

TEST_F(SettingsScreenTest, TheGeneralPaneShowsFirst)
{
    open();
    ASSERT_NE(screen->generalSettings(), nullptr);
    EXPECT_EQ(screen->contentView(), screen->generalSettings());
    EXPECT_TRUE(screen->generalSettings()->isVisible());
    EXPECT_EQ(screen->accountSettings(), nullptr);
}

TEST_F(SettingsScreenTest, TheAccountPaneIsMadeOnceAndReadAgainEachTime)
{
    setSyncMethod(2);
    open();
    chooseRow(TSNSettingsViewController::kAccountRow);
    TSNAccountSettingsViewController* account = screen->accountSettings();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(screen->contentView(), account);
    EXPECT_EQ(account->accSyncField()->text(), QStringLiteral("Wi-Fi Sync"));

    chooseRow(TSNSettingsViewController::kGeneralRow);
    EXPECT_EQ(screen->contentView(), screen->generalSettings());
    EXPECT_FALSE(account->isVisible());
    setSyncMethod(3);
    chooseRow(TSNSettingsViewController::kAccountRow);
    EXPECT_EQ(screen->accountSettings(), account);
    EXPECT_EQ(account->accSyncField()->text(), QStringLiteral("No Sync"));
}

// In the window at the size it opens at (1000 by 640, of which the left pane takes 258), the account pane fits the
// width it is given: it scrolls up and down if it must, never sideways, also for a long address.
TEST_F(SettingsScreenTest, TheAccountPaneNeedsNoSidewaysScrollingAtTheWindowsFirstSize)
{
    open();
    screen->resize(1000 - 258, 580);
    chooseRow(TSNSettingsViewController::kAccountRow);
    TSNAccountSettingsViewController* account = screen->accountSettings();
    ASSERT_NE(account, nullptr);
    auto* scroller = screen->findChild<QScrollArea*>(QStringLiteral("settingsScrollArea"));
    ASSERT_NE(scroller, nullptr);
    for (const char* address : {"anna.berg@example.org", "a.very.long.address.of.someone@subdomain.example.org"}) {
        account->accEmailField()->setText(QString::fromLatin1(address));
        settle();
        ASSERT_FALSE(screen->grab().isNull());
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible()) << address;
        EXPECT_LE(account->width(), scroller->viewport()->width()) << address;
        // Each button still shows its whole text.
        for (const QPushButton* button : account->findChildren<QPushButton*>())
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
    }
}

TEST_F(SettingsScreenTest, LeavingTheGeneralPaneClosesTheFontPanelForGood)
{
    open();
    screen->generalSettings()->showFontPanel();
    ASSERT_TRUE(SharedFontPanel::isVisible());
    chooseRow(TSNSettingsViewController::kAccountRow);
    EXPECT_FALSE(SharedFontPanel::isVisible());
    chooseRow(TSNSettingsViewController::kGeneralRow);
    EXPECT_FALSE(SharedFontPanel::isVisible());

    screen->generalSettings()->showFontPanel();
    chooseRow(TSNSettingsViewController::kSyncRow);
    EXPECT_FALSE(SharedFontPanel::isVisible());
}

TEST_F(SettingsScreenTest, WithoutASyncPaneTheSyncRowShowsAnEmptyPage)
{
    open();
    chooseRow(TSNSettingsViewController::kSyncRow);
    ASSERT_NE(screen->contentView(), nullptr);
    EXPECT_EQ(screen->contentView()->objectName(), QStringLiteral("emptySyncSettings"));
    EXPECT_FALSE(screen->generalSettings()->isVisible());
}

struct RecordingSyncPane : SettingsScreenHooks::SyncSettingsPane {
    RecordingSyncPane() { SettingsScreenHooks::setSyncSettingsPane(this); }
    ~RecordingSyncPane() override { SettingsScreenHooks::setSyncSettingsPane(nullptr); }
    QWidget* view() override { return &page; }
    void refreshIPAddress() override { calls << "refreshIPAddress"; }
    void registerReachablityStatus() override { calls << "registerReachablityStatus"; }
    void removeReachabilityNotificaion() override { calls << "removeReachabilityNotificaion"; }

    QWidget page;
    QStringList calls;
};

TEST_F(SettingsScreenTest, TheInstalledSyncPaneIsAskedInTheOrderItExpects)
{
    RecordingSyncPane pane;
    open();
    chooseRow(TSNSettingsViewController::kSyncRow);
    EXPECT_EQ(screen->contentView(), &pane.page);
    EXPECT_EQ(pane.calls, QStringList{"registerReachablityStatus"});
    chooseRow(TSNSettingsViewController::kGeneralRow);
    chooseRow(TSNSettingsViewController::kSyncRow);
    EXPECT_EQ(pane.calls,
        (QStringList{"registerReachablityStatus", "removeReachabilityNotificaion", "removeReachabilityNotificaion",
            "refreshIPAddress", "registerReachablityStatus"}));
    screen.reset();
    // The shared pane outlives the screen.
    EXPECT_EQ(pane.page.parent(), nullptr);
}

TEST_F(SettingsScreenTest, SelectSettingsAtIndexTwoShowsTheAccountPane)
{
    open();
    screen->settingsTableView()->selectionModel()->select(
        screen->settingsTableView()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    screen->selectSettingsAtIndex(2);
    settle();
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(screen->settingsTableView()->selectionModel()->selectedRows().size(), 1);
    ASSERT_NE(screen->accountSettings(), nullptr);
    EXPECT_EQ(screen->contentView(), screen->accountSettings());
}

TEST_F(SettingsScreenTest, LoadSettingsReadsTheGeneralPaneAgain)
{
    open();
    ASSERT_EQ(facade().setPasswordGeneratorLength(23), FacadeResult::Success);
    screen->loadSettings();
    EXPECT_EQ(screen->generalSettings()->charLengthValueLabel()->text(), QStringLiteral("23"));
}

// --- the Account pane ---

class AccountPaneTest : public SettingsPaneFixture {
protected:
    void TearDown() override
    {
        pane.reset();
        SettingsPaneFixture::TearDown();
    }

    // Makes a user named with the address current, as a cloud account's user is named.
    void useAccountUser(const QString& name)
    {
        ASSERT_EQ(facade().addUser(name), FacadeResult::Success);
        ASSERT_EQ(facade().setCurrentUser(QStringLiteral("<Standalone>") + name), FacadeResult::Success);
    }

    TSNAccountSettingsViewController& open()
    {
        pane = std::make_unique<TSNAccountSettingsViewController>();
        return *pane;
    }

    std::unique_ptr<TSNAccountSettingsViewController> pane;
};

// The e-mail row shows the cloud account's address (the user's name without the stand-alone prefix); a local
// user's name is no address, and the row says so instead of showing the name as one.
struct EmailRowCase {
    const char* name;
    const char* user; // added and made current; nullptr: the first run's own user
    QString shown;
    bool changeOffered;
};

class AccountEmailRowTest : public AccountPaneTest, public ::testing::WithParamInterface<EmailRowCase> { };

TEST_P(AccountEmailRowTest, ShowsTheAccountsAddressOrSaysThereIsNone)
{
    SystemDefaults::setValue(QLatin1String(SiteAddresses::kCloudWebSiteKey), QStringLiteral("https://site.example/"));
    if (const char* user = GetParam().user)
        useAccountUser(QString::fromUtf8(user));
    open();
    EXPECT_EQ(pane->accEmailField()->text(), GetParam().shown);
    EXPECT_EQ(pane->accChangeEmailButton()->isVisibleTo(pane.get()), GetParam().changeOffered);
    EXPECT_EQ(pane->accChangeEmailButton()->isEnabled(), GetParam().changeOffered);

    // Without an address the change is not made even when asked for.
    alerts->answerNext(kAlertDefaultReturn);
    pane->changeEmail();
    EXPECT_EQ(workspace->opened.size(), GetParam().changeOffered ? 1 : 0);
    EXPECT_EQ(hooks->quits, GetParam().changeOffered ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Users, AccountEmailRowTest,
    ::testing::Values(EmailRowCase{"FirstRunUser", nullptr, "Not signed in to a cloud account", false},
        EmailRowCase{"LocalUser", "bob", "Not signed in to a cloud account", false},
        EmailRowCase{"CloudAccount", "bob@example.com", "bob@example.com", true}),
    [](const ::testing::TestParamInfo<EmailRowCase>& testCase) { return std::string(testCase.param.name); });

struct SyncTitleRow {
    const char* name;
    QVariant method;
    QString title;
};

class AccountSyncTitleTest : public AccountPaneTest, public ::testing::WithParamInterface<SyncTitleRow> { };

TEST_P(AccountSyncTitleTest, TheSyncFieldNamesTheMethod)
{
    setSyncMethod(GetParam().method);
    open();
    EXPECT_EQ(pane->accSyncField()->text(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Methods, AccountSyncTitleTest,
    ::testing::Values(SyncTitleRow{"NoSync", 3, "No Sync"}, SyncTitleRow{"WiFi", 2, "Wi-Fi Sync"},
        SyncTitleRow{"Cloud", 1, "Cloud Sync"}, SyncTitleRow{"NotChosen", 0, "Cloud Sync"},
        SyncTitleRow{"Absent", QVariant(), "Cloud Sync"}),
    [](const ::testing::TestParamInfo<SyncTitleRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(AccountPaneTest, WithoutTheWebSiteChangeEmailIsOff)
{
    useAccountUser(QStringLiteral("ann@example.com"));
    open();
    EXPECT_FALSE(pane->accChangeEmailButton()->isEnabled());
    pane->changeEmail();
    EXPECT_TRUE(alerts->alerts().isEmpty());
    EXPECT_TRUE(workspace->opened.isEmpty());
}

TEST_F(AccountPaneTest, ChangeEmailOpensTheSignInPageAndQuitsOnlyAfterOk)
{
    SystemDefaults::setValue(QLatin1String(SiteAddresses::kCloudWebSiteKey), QStringLiteral("https://site.example/"));
    useAccountUser(QStringLiteral("ann@example.com"));
    open();
    ASSERT_TRUE(pane->accChangeEmailButton()->isEnabled());

    alerts->answerNext(kAlertAlternateReturn);
    pane->accChangeEmailButton()->click();
    EXPECT_TRUE(workspace->opened.isEmpty());
    EXPECT_EQ(hooks->quits, 0);

    pane->accChangeEmailButton()->click();
    EXPECT_EQ(workspace->opened, QList<QUrl>{QUrl(QStringLiteral("https://site.example/login"))});
    EXPECT_EQ(hooks->quits, 1);

    ASSERT_EQ(alerts->alerts().size(), 2);
    const FakeAlertPresenter::Alert alert = alerts->alerts().first();
    EXPECT_EQ(alert.title, QStringLiteral("Change Email"));
    EXPECT_EQ(alert.message,
        QStringLiteral("On confirmation, this will open Tessarin in your browser and this application will quit.\n\n"
                       "You will need to sign in with the same account and change your email in Account -> Tessarin "
                       "account -> Email. After changing the email address, you will receive a verification email "
                       "sent to your new address. Click on the verification link in that email to complete the "
                       "process.\n\nClick on Ok to confirm."));
    EXPECT_EQ(alert.defaultButton, QStringLiteral("Ok"));
    EXPECT_EQ(alert.alternateButton, QStringLiteral("Cancel"));
}

TEST_F(AccountPaneTest, ChangePasswordOpensThePasswordPanel)
{
    open();
    pane->accChangePasswordButton()->click();
    EXPECT_EQ(hooks->passwordPanels, 1);
}

TEST_F(AccountPaneTest, ChangeSyncShowsTheSyncPaneHalfASecondLater)
{
    open();
    pane->accChangeSyncButton()->click();
    clock->advance(499);
    EXPECT_EQ(hooks->syncSettingsShown, 0);
    clock->advance(1);
    EXPECT_EQ(hooks->syncSettingsShown, 1);
}

TEST(SettingsScreenHooksTest, NothingHappensUntilInstalled)
{
    SettingsScreenHooks::setPassword();
    SettingsScreenHooks::quitApplication();
    SettingsScreenHooks::selectSyncSettings();
    SettingsScreenHooks::uploadCustomIconToServer();
    EXPECT_EQ(SettingsScreenHooks::sharedOptionsWindowController(), nullptr);
}

} // namespace
