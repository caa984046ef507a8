#include "lock/SyncMethodChoice.h"

#include "SyncSettingsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Screen { Options, Pane };

SyncMethodScreen describe(Screen screen)
{
    return screen == Screen::Options ? SyncMethodScreen::optionsWindow() : SyncMethodScreen::syncSettingsPane();
}

const char* screenName(Screen screen)
{
    return screen == Screen::Options ? "options" : "pane";
}

// The titles each screen shows for methods 1 to 3.
QString expectedTitle(Screen screen, int method)
{
    // One name per method, on both screens.
    (void)screen;
    static const char* const names[] = {
        "Tessarin Cloud Services", "Keep Tessarin local and sync through Wi-Fi network", "I don't need Tessarin Sync"};
    return QString::fromUtf8(names[method - 1]);
}

const QString kCloudText = "Select this option if you would like to sync with Tessarin Cloud Server and keep your "
                           "Tessarin records on this computer in sync with Tessarin on all other platforms";
const QString kWifiText = "Select this option if you would like to keep Tessarin database local and sync with "
                          "Tessarin on your mobile device over Wi-Fi";
const QString kNoSyncText = "Select this option if you use Tessarin on this computer only and do not intend to sync "
                            "with Tessarin on your mobile device";

class SyncMethodChoiceFixture : public SyncSettingsFixture {
protected:
    void TearDown() override
    {
        holder.reset();
        SyncSettingsFixture::TearDown();
    }

    SyncMethodChoice& make(Screen screen)
    {
        holder = std::make_unique<QWidget>();
        choice = new SyncMethodChoice(describe(screen), holder.get());
        holder->resize(SyncMethodChoice::kAccountWidth, 700);
        holder->show();
        settle();
        return *choice;
    }

    QAbstractButton* buttonFor(int method) const
    {
        switch (method) {
        case SyncMethod::kCloud:
            return choice->mDoCloudSyncing();
        case SyncMethod::kWiFiOnly:
            return choice->mSyncOnlyWifi();
        default:
            return choice->mDoNotSyncMe();
        }
    }

    // Which buttons are on, as the methods they stand for (0 for none).
    int buttonsOn() const
    {
        int on = 0;
        for (int method = 1; method <= 3; ++method) {
            if (buttonFor(method)->isChecked())
                on = on * 10 + method;
        }
        return on;
    }

    template <typename Control> static Control* tagged(QDialog& dialog, int tag)
    {
        return qobject_cast<Control*>(SyncMethodChoice::viewWithTag(dialog, tag));
    }

    // Clicks the method's button and presses the dialog's OK with the password typed.
    void confirmChangeTo(int method, const QString& password = kPassword)
    {
        clickAndWatch(
            *buttonFor(method),
            [&](QDialog* dialog) {
                ASSERT_NE(dialog, nullptr);
                tagged<QLineEdit>(*dialog, 5)->setText(password);
                dialog->findChild<QPushButton*>("okButton")->click();
            },
            *choice);
    }

    std::unique_ptr<QWidget> holder;
    SyncMethodChoice* choice = nullptr;
};

// --- Which dialog a click opens, and what it shows ---

struct ChangeCase {
    Screen screen;
    int current;
    int clicked;
    int dialog; // 0: none opens
    QString description;
};

class SyncMethodChangeTableTest : public SyncMethodChoiceFixture, public ::testing::WithParamInterface<ChangeCase> { };

TEST_P(SyncMethodChangeTableTest, OpensTheDialogOfTheChangeFilledForTheScreen)
{
    const ChangeCase& change = GetParam();
    setSyncMethod(change.current);
    make(change.screen);
    bool opened = false;
    clickAndWatch(
        *buttonFor(change.clicked),
        [&](QDialog* dialog) {
            if (!dialog)
                return;
            opened = true;
            EXPECT_EQ(dialog, choice->syncMethodAlertDialog(change.dialog));
            EXPECT_EQ(dialog->objectName(), QStringLiteral("mSyncMethodAlertDialog%1").arg(change.dialog));
            EXPECT_TRUE(dialog->isModal());
            EXPECT_EQ(tagged<QLabel>(*dialog, 1)->text(), expectedTitle(change.screen, change.current));
            EXPECT_EQ(tagged<QLabel>(*dialog, 2)->text(), expectedTitle(change.screen, change.clicked));
            EXPECT_EQ(tagged<QLabel>(*dialog, 3)->text(), change.description);
            auto* users = tagged<QComboBox>(*dialog, 4);
            ASSERT_NE(users, nullptr);
            EXPECT_FALSE(users->isEnabled());
            ASSERT_EQ(users->count(), 1);
            EXPECT_EQ(users->currentText(), facade().getDefaultUser());
            EXPECT_TRUE(tagged<QLineEdit>(*dialog, 5)->text().isEmpty());
            EXPECT_EQ(tagged<QLineEdit>(*dialog, 5)->echoMode(), QLineEdit::Password);
            // The buttons still show the stored method while the dialog asks.
            EXPECT_EQ(buttonsOn(), change.current);
        },
        *choice);
    EXPECT_EQ(opened, change.dialog != 0);
    EXPECT_EQ(choice->selectedSyncMethod(), change.clicked);
    EXPECT_EQ(storedMethod(), change.current);
    // Closed without a change: the buttons show the stored method (none for a method not chosen).
    EXPECT_EQ(buttonsOn(), change.current);
    EXPECT_EQ(SyncMethodChoice::dialogForChange(change.current, change.clicked), change.dialog);
}

INSTANTIATE_TEST_SUITE_P(Changes, SyncMethodChangeTableTest,
    ::testing::Values(ChangeCase{Screen::Options, 1, 2, 1, kWifiText}, ChangeCase{Screen::Pane, 1, 2, 1, kWifiText},
        ChangeCase{Screen::Options, 1, 3, 1, kNoSyncText}, ChangeCase{Screen::Pane, 1, 3, 1, kNoSyncText},
        ChangeCase{Screen::Options, 2, 1, 2, kCloudText}, ChangeCase{Screen::Pane, 3, 1, 2, kCloudText},
        ChangeCase{Screen::Options, 2, 3, 3, kNoSyncText}, ChangeCase{Screen::Pane, 2, 3, 3, kNoSyncText},
        ChangeCase{Screen::Options, 3, 2, 3, kWifiText}, ChangeCase{Screen::Pane, 3, 2, 3, kWifiText},
        ChangeCase{Screen::Options, 1, 1, 0, {}}, ChangeCase{Screen::Pane, 2, 2, 0, {}},
        ChangeCase{Screen::Pane, 3, 3, 0, {}}, ChangeCase{Screen::Options, 0, 2, 0, {}},
        ChangeCase{Screen::Pane, 0, 1, 0, {}}),
    [](const ::testing::TestParamInfo<ChangeCase>& testCase) {
        return std::string(screenName(testCase.param.screen)) + "_" + std::to_string(testCase.param.current) + "_to_"
            + std::to_string(testCase.param.clicked);
    });

TEST_F(SyncMethodChoiceFixture, WithoutNetworkNoDialogOpensAndTheButtonsStayOnTheStoredMethod)
{
    setSyncMethod(SyncMethod::kWiFiOnly);
    make(Screen::Pane);
    cloud->networkAvailable = false;
    for (int clicked : {1, 2, 3}) {
        bool opened = false;
        clickAndWatch(
            *buttonFor(clicked), [&](QDialog* dialog) { opened = dialog != nullptr; }, *choice);
        EXPECT_FALSE(opened) << clicked;
        EXPECT_EQ(buttonsOn(), SyncMethod::kWiFiOnly) << clicked;
    }
    EXPECT_TRUE(cloud->calls.contains("isNetworkAvalable"));
}

// --- Confirming ---

TEST_F(SyncMethodChoiceFixture, AWrongPasswordKeepsTheDialogOpenWithTheScreensAlert)
{
    for (Screen screen : {Screen::Options, Screen::Pane}) {
        setSyncMethod(SyncMethod::kWiFiOnly);
        make(screen);
        const int alertsBefore = int(alerts->alerts().size());
        bool stayedOpen = false;
        clickAndWatch(
            *choice->mDoNotSyncMe(),
            [&](QDialog* dialog) {
                ASSERT_NE(dialog, nullptr);
                tagged<QLineEdit>(*dialog, 5)->setText("not the password");
                dialog->findChild<QPushButton*>("okButton")->click();
                stayedOpen = dialog->isVisible();
            },
            *choice);
        EXPECT_TRUE(stayedOpen) << screenName(screen);
        ASSERT_EQ(alerts->alerts().size(), alertsBefore + 1);
        EXPECT_EQ(alerts->alerts().last().title, "Tessarin Dadi");
        EXPECT_EQ(alerts->alerts().last().message,
            screen == Screen::Options ? "Please enter a valid password"
                                      : "The password you entered is incorrect. Please try again.");
        EXPECT_EQ(storedMethod(), SyncMethod::kWiFiOnly);
        EXPECT_FALSE(cloud->calls.contains("updateSyncMethodOnServer 3"));
    }
}

TEST_F(SyncMethodChoiceFixture, CancelChangesNeitherMethodButtonsNorOfflineMode)
{
    setSyncMethod(SyncMethod::kCloud);
    store().setValue(true, SettingsKeys::kOfflineModeEnabled);
    make(Screen::Pane);
    choice->refreshOfflineMode();
    settle();
    clickAndWatch(
        *choice->mSyncOnlyWifi(),
        [&](QDialog* dialog) {
            ASSERT_NE(dialog, nullptr);
            tagged<QLineEdit>(*dialog, 5)->setText(kPassword);
            dialog->findChild<QPushButton*>("cancelButton")->click();
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_TRUE(tagged<QLineEdit>(*dialog, 5)->text().isEmpty());
        },
        *choice);
    EXPECT_EQ(storedMethod(), SyncMethod::kCloud);
    EXPECT_EQ(buttonsOn(), SyncMethod::kCloud);
    EXPECT_TRUE(store().objectForKey(SettingsKeys::kOfflineModeEnabled).toBool());
    EXPECT_TRUE(choice->offlineModeButton()->isChecked());
    EXPECT_TRUE(cloud->calls.filter("deleteAccount").isEmpty());
}

struct ConfirmCase {
    Screen screen;
    int from;
    int to;
    bool wifiSectionShown;
    int height;
};

class SyncMethodConfirmTest : public SyncMethodChoiceFixture, public ::testing::WithParamInterface<ConfirmCase> { };

TEST_P(SyncMethodConfirmTest, TheRightPasswordChangesTheMethodAndTheLayout)
{
    const ConfirmCase& change = GetParam();
    setSyncMethod(change.from);
    make(change.screen);
    confirmChangeTo(change.to);
    EXPECT_FALSE(choice->modalWindow()->isVisible());
    EXPECT_TRUE(tagged<QLineEdit>(*choice->modalWindow(), 5)->text().isEmpty());
    EXPECT_EQ(storedMethod(), change.to);
    EXPECT_EQ(buttonsOn(), change.to);
    EXPECT_EQ(choice->mSyncView()->isVisible(), change.wifiSectionShown);
    EXPECT_EQ(choice->mSyncWithCloudView()->height(), change.height);
    EXPECT_EQ(choice->mSyncWithCloudView()->width(), 504);
    EXPECT_EQ(cloud->lastUser, facade().getDefaultUser());
    EXPECT_EQ(cloud->lastPassword, kPassword);
    EXPECT_TRUE(cloud->calls.contains("authenticateUser"));
    EXPECT_EQ(cloud->calls.contains("updateTables"), change.screen == Screen::Pane);
    // The progress sheet is gone again.
    EXPECT_EQ(cloud->calls.count("showProgressWindowWithWindow"), cloud->calls.count("dismissProgressWindow"));
    // The no-sync button keeps its distance from the bottom edge.
    const int bottom = change.screen == Screen::Options ? 84 : 120;
    EXPECT_EQ(change.height - choice->mDoNotSyncMe()->geometry().bottom() - 1, bottom);
}

INSTANTIATE_TEST_SUITE_P(Changes, SyncMethodConfirmTest,
    ::testing::Values(ConfirmCase{Screen::Options, 2, 3, false, 354}, ConfirmCase{Screen::Pane, 2, 3, false, 394},
        ConfirmCase{Screen::Options, 3, 2, true, 584}, ConfirmCase{Screen::Pane, 3, 2, true, 654}),
    [](const ::testing::TestParamInfo<ConfirmCase>& testCase) {
        return std::string(screenName(testCase.param.screen)) + "_" + std::to_string(testCase.param.from) + "_to_"
            + std::to_string(testCase.param.to);
    });

// What the service is asked for each change, as it answers.
struct ServiceCase {
    std::string name;
    int from;
    int to;
    bool accepts;
    QStringList expected;
};

class SyncMethodServiceTest : public SyncMethodChoiceFixture, public ::testing::WithParamInterface<ServiceCase> { };

TEST_P(SyncMethodServiceTest, AsksTheServiceForTheChange)
{
    const ServiceCase& change = GetParam();
    setSyncMethod(change.from);
    cloud->serviceAccepts = change.accepts;
    make(Screen::Options);
    cloud->calls.clear();
    confirmChangeTo(change.to);
    QStringList asked;
    for (const QString& call : cloud->calls) {
        if (call.startsWith("update") || call.startsWith("delete") || call.startsWith("syncAll")
            || call.startsWith("authenticate"))
            asked << call;
    }
    EXPECT_EQ(asked, change.expected);
    EXPECT_EQ(storedMethod(), change.accepts ? change.to : change.from);
    EXPECT_EQ(buttonsOn(), storedMethod());
}

INSTANTIATE_TEST_SUITE_P(Changes, SyncMethodServiceTest,
    ::testing::Values(ServiceCase{"leave_cloud", 1, 2, true,
                          {"deleteAccountWithEmailID 2", "updateWifiSyncStatus", "authenticateUser"}},
        ServiceCase{"to_cloud", 3, 1, true,
            {"updateSyncMethodOnServer 1", "syncAllrecordsWithCloud", "updateWifiSyncStatus", "authenticateUser"}},
        ServiceCase{"to_cloud_refused", 3, 1, false,
            {"updateSyncMethodOnServer 1", "updateWifiSyncStatus", "authenticateUser"}},
        ServiceCase{
            "wifi_to_none", 2, 3, true, {"updateSyncMethodOnServer 3", "updateWifiSyncStatus", "authenticateUser"}},
        ServiceCase{"none_to_wifi_refused", 3, 2, false,
            {"updateSyncMethodOnServer 2", "updateWifiSyncStatus", "authenticateUser"}}),
    [](const ::testing::TestParamInfo<ServiceCase>& testCase) { return testCase.param.name; });

TEST_F(SyncMethodChoiceFixture, LeavingCloudSyncSwitchesOfflineOffAlsoWhenTheServiceRefuses)
{
    for (const bool accepts : {true, false}) {
        setSyncMethod(SyncMethod::kCloud);
        store().removeObjectForKey(SettingsKeys::kOfflineModeEnabled);
        cloud->serviceAccepts = accepts;
        make(Screen::Pane);
        confirmChangeTo(SyncMethod::kNone);
        settle();
        EXPECT_FALSE(choice->offlineModeButton()->isChecked()) << accepts;
        EXPECT_FALSE(choice->mOfflineAlertLabel()->isVisible()) << accepts;
        // Still on cloud sync after a refusal, where the box is disabled; enabled for the local method.
        EXPECT_EQ(choice->offlineModeButton()->isEnabled(), accepts);
        if (accepts) {
            EXPECT_EQ(store().objectForKey(SettingsKeys::kOfflineModeEnabled), QVariant(false));
        } else {
            // A choice never made stays unmade.
            EXPECT_FALSE(store().objectForKey(SettingsKeys::kOfflineModeEnabled).isValid());
            EXPECT_EQ(storedMethod(), SyncMethod::kCloud);
        }
    }
}

TEST_F(SyncMethodChoiceFixture, OfflineModeOnIsSwitchedOffAndTheAccountToldBeforeTheChange)
{
    const struct {
        int from;
        int to;
        QString signIn;
        QString afterwards;
    } cases[] = {{1, 2, "userCloudStatus YES", "authenticateUser"}, {2, 1, "userCloudStatus NO", "authenticateUser"},
        {2, 3, "userCloudStatus YES", "updateUserCloudSyncStatusAsynchronously YES"}};
    for (const auto& change : cases) {
        setSyncMethod(change.from);
        store().setValue(true, SettingsKeys::kOfflineModeEnabled);
        make(Screen::Pane);
        cloud->calls.clear();
        confirmChangeTo(change.to);
        EXPECT_TRUE(cloud->calls.contains(change.signIn)) << change.from << change.to;
        EXPECT_LT(cloud->calls.indexOf(change.signIn), cloud->calls.indexOf("showProgressWindowWithWindow"));
        EXPECT_TRUE(cloud->calls.contains(change.afterwards)) << change.from << change.to;
        EXPECT_EQ(store().objectForKey(SettingsKeys::kOfflineModeEnabled), QVariant(false));
        settle();
        EXPECT_FALSE(choice->offlineModeButton()->isChecked());
    }
}

// --- Links and the account page ---

TEST_F(SyncMethodChoiceFixture, LinksPointAtTheirAddressesAndStayPlainWithout)
{
    cloud->loginUrl = "https://cloud.example/login";
    make(Screen::Pane);
    choice->updateStringValuesForView(choice->mSyncWithCloudView());
    settle();
    auto* login = qobject_cast<QLabel*>(
        SyncMethodChoice::viewWithTag(*choice->mSyncWithCloudView(), SyncMethodChoice::kBrowserLoginLinkTag));
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->text().contains("href=\"https://cloud.example/login\"")) << login->text().toStdString();
    // Again: the link is made from the text, not from the link it already is.
    choice->updateStringValuesForView(choice->mSyncWithCloudView());
    settle();
    EXPECT_EQ(login->text().count("href="), 1);
    auto* guide = qobject_cast<QLabel*>(
        SyncMethodChoice::viewWithTag(*choice->mSyncWithCloudView(), SyncMethodChoice::kSyncGuideLinkTag));
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->text().contains("href"));
    EXPECT_EQ(guide->textFormat(), Qt::PlainText);

    cloud->loginUrl.clear();
    choice->updateStringValuesForView(choice->mSyncWithCloudView());
    settle();
    EXPECT_FALSE(login->text().contains("href"));
}

TEST(SyncMethodAccountPageTest, AccountOverviewSitsBesideTheSyncPage)
{
    const struct {
        const char* syncPage;
        const char* overview;
    } cases[] = {{"https://h/app/sync.php", "https://h/app/accountOverview.php"},
        {"https://h/sync.php?user=1#top", "https://h/accountOverview.php"},
        {"https://h", "https://h/accountOverview.php"}, {"", ""}, {"file:///etc/sync.php", ""},
        {"javascript:alert(1)", ""}, {"not an address", ""}};
    for (const auto& each : cases)
        EXPECT_EQ(SyncMethodChoice::accountOverviewAddress(each.syncPage), each.overview) << each.syncPage;
}

TEST_F(SyncMethodChoiceFixture, OpensTheAccountOverviewInTheBrowser)
{
    make(Screen::Options);
    choice->openCloudServerAccountInBrowser();
    EXPECT_TRUE(workspace->opened.isEmpty());
    cloud->syncPageUrl = "https://h/app/sync.php";
    choice->openCloudServerAccountInBrowser();
    ASSERT_EQ(workspace->opened.size(), 1);
    EXPECT_EQ(workspace->opened.first(), QUrl("https://h/app/accountOverview.php"));
}

// The pane's account page button: off while there is no address, then a click opens the overview beside the
// service's scripts.
TEST_F(SyncMethodChoiceFixture, TheAccountPageButtonOpensTheOverviewOnlyWhereThereIsOne)
{
    for (Screen screen : {Screen::Options, Screen::Pane}) {
        SCOPED_TRACE(screenName(screen));
        cloud->syncPageUrl.clear();
        workspace->opened.clear();
        make(screen);
        QPushButton* button = choice->accountPageButton();
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled());
        cloud->syncPageUrl = "https://127.0.0.1:8443/personal/webclient/sync/";
        choice->layoutForStoredMethod();
        ASSERT_TRUE(button->isEnabled());
        button->click();
        ASSERT_EQ(workspace->opened.size(), 1);
        EXPECT_EQ(
            workspace->opened.first(), QUrl("https://127.0.0.1:8443/personal/webclient/sync/accountOverview.php"));
    }
}

TEST_F(SyncMethodChoiceFixture, AMethodNotChosenLeavesEveryButtonOffAndTheWifiSectionHidden)
{
    setSyncMethod(SyncMethod::kNotChosen);
    make(Screen::Options);
    EXPECT_EQ(buttonsOn(), 0);
    EXPECT_FALSE(choice->mSyncView()->isVisible());
    EXPECT_EQ(choice->mSyncWithCloudView()->height(), 354);
    EXPECT_EQ(choice->offlineModeButton(), nullptr);
}

} // namespace
