#include "CloudAccount/FakeCloudAccountHost.h"
#include "ControllerFixture.h"

#include "app/CloudAccount.h"
#include "app/CloudPanelsState.h"
#include "cloud/CloudCredentials.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/CredentialCipher.h"
#include "lock/SyncMethodCloud.h"
#include "platform/SiteAddresses.h"
#include "platform/SystemDefaults.h"

#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

namespace {

const QString kOtherUser = QStringLiteral("other@example.org");

class CloudStateTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        user = facade().getDefaultUser();
        facade().createCloudSyncUserWithEmailId(user);
    }
    void TearDown() override
    {
        CloudCredentials::setRandomSourceForTesting({});
        m_account.reset();
        ControllerFixture::TearDown();
    }

    // The account on a host without a controller, made on first use.
    CloudAccount& account()
    {
        if (!m_account)
            m_account = std::make_unique<CloudAccount>(host, host.lock.unlockedSession());
        return *m_account;
    }
    // The controller, for what the lock panel and the settings screens attach to its account.
    TKController& controller()
    {
        if (!m_controller)
            makeController();
        return *m_controller;
    }
    static QString deciphered(const QVariant& field)
    {
        return CredentialCipher::withKey(CloudSettings::kDefaultCredentialKey)->decipher(field.toString());
    }
    static QString enciphered(const QString& text, CredentialCipher::Encoding encoding)
    {
        return CredentialCipher::withKey(CloudSettings::kDefaultCredentialKey)->encipher(text, encoding);
    }
    // The lock panel's pop-up holding the default user and the other one, the other selected.
    void chooseOtherUserInLockPanel()
    {
        lockPanelPopup.addItem(user);
        account().cloudPanels().attachPopup(CloudPanelsState::Popup::LockPanel, &lockPanelPopup);
        account().addItemsWithTitlesInmUserPopupButton({kOtherUser});
        account().selectItemWithTitleInmUserPopupButton(kOtherUser);
    }

    QString user;
    FakeCloudAccountHost host;
    QComboBox lockPanelPopup;
    std::unique_ptr<CloudAccount> m_account;
};

// The stored account status code decides who counts as signed in; nothing stored is 0.
struct AccountStatusCase {
    std::string name;
    std::optional<int> stored;
    bool signedIn;
};

class CloudAccountStatusTest : public CloudStateTest, public ::testing::WithParamInterface<AccountStatusCase> { };

TEST_P(CloudAccountStatusTest, OnlyCodesOneAndTenAreSignedIn)
{
    const AccountStatusCase& status = GetParam();
    facade().createCloudSyncUserWithEmailId(kOtherUser);
    const QVariant value = status.stored ? QVariant(*status.stored) : QVariant();
    store().setSyncValue(value, CloudKeys::kUserSubscriptionStatus, user);
    store().setSyncValue(value, CloudKeys::kUserSubscriptionStatus, kOtherUser);
    store().setValue(1, CloudKeys::kResetPassword);
    CloudAccount& cloud = account();
    EXPECT_EQ(cloud.userCloudSyncSubscriptionStatus(), status.stored.value_or(0));
    EXPECT_EQ(cloud.userCloudSyncSubscriptionStatusForEmailID(kOtherUser), status.stored.value_or(0));
    EXPECT_EQ(cloud.doesUserExistOnCloudServer(), status.signedIn);
    EXPECT_EQ(cloud.doesUserExistOnCloudServerForEmailID(kOtherUser), status.signedIn);
    // The password changed elsewhere matters only to a signed-in user, and is forgotten once offered.
    EXPECT_EQ(cloud.doesPasswordChangedOnTheCloudServer(), status.signedIn);
    cloud.resetInitialChangePwdFlag();
    EXPECT_FALSE(cloud.doesPasswordChangedOnTheCloudServer());
    EXPECT_EQ(store().valueForKey(CloudKeys::kResetPassword).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, CloudAccountStatusTest,
    ::testing::Values(AccountStatusCase{"absent", std::nullopt, false}, AccountStatusCase{"nothing_stored", 0, false},
        AccountStatusCase{"valid", 1, true}, AccountStatusCase{"wrong_credentials", 2, false},
        AccountStatusCase{"no_such_account", 7, false}, AccountStatusCase{"password_changed", 8, false},
        AccountStatusCase{"activation_pending", 10, true}, AccountStatusCase{"not_yet_known", 100, false}),
    [](const ::testing::TestParamInfo<AccountStatusCase>& testCase) { return testCase.param.name; });

TEST_F(CloudStateTest, AMissingSyncMethodIsNotChosenAndHidesNothing)
{
    CloudAccount& cloud = account();
    EXPECT_EQ(cloud.userCloudSyncStatus(), 0);
    EXPECT_EQ(cloud.userCloudSyncStatusForEmailID(QStringLiteral("nobody@example.org")), 0);
    EXPECT_FALSE(cloud.shouldDisplayHideButton());
    for (const int method : {SyncMethod::kWiFiOnly, SyncMethod::kNone, SyncMethod::kCloud}) {
        store().setSyncValue(method, CloudKeys::kSyncMethod, user);
        EXPECT_EQ(cloud.userCloudSyncStatusForEmailID(user), method);
        EXPECT_EQ(cloud.shouldDisplayHideButton(), method == SyncMethod::kCloud) << method;
    }
}

// Which user is in use follows the password window on screen; the cloud password is the session's, whatever window
// is up (the sign-in panel's goes to its own request alone).
struct WindowCase {
    std::string name;
    int visibleWindow;
    bool lockPanelUser; // else the default user
};

class CloudSessionWindowTest : public CloudStateTest, public ::testing::WithParamInterface<WindowCase> { };

TEST_P(CloudSessionWindowTest, TheWindowOnScreenChoosesUserAndPassword)
{
    const WindowCase& window = GetParam();
    CloudAccount& cloud = account();
    chooseOtherUserInLockPanel();
    host.setPassword(QStringLiteral("master in memory"));
    host.window = window.visibleWindow;

    const QString expectedUser = window.lockPanelUser ? kOtherUser : user;
    const QString expectedPassword = QStringLiteral("master in memory");
    EXPECT_EQ(cloud.selectedUserTitleInLoackPanel(), expectedUser);
    EXPECT_EQ(cloud.cloudSyncPassword(), expectedPassword);
    // The cloud client asks through the session the account installed, also from its own threads.
    CloudSession& session = CloudSession::current();
    EXPECT_EQ(session.visibleWindowCode(), window.visibleWindow);
    EXPECT_EQ(session.mPassword(), QStringLiteral("master in memory"));
    QString userOnThread;
    QString passwordOnThread;
    std::thread asking([&] {
        userOnThread = session.selectedUserTitleInLoackPanel();
        passwordOnThread = session.cloudSyncPassword();
    });
    asking.join();
    EXPECT_EQ(userOnThread, expectedUser);
    EXPECT_EQ(passwordOnThread, expectedPassword);
    // The current login dictionary is made of the same two.
    const QVariantMap login = cloud.getCurrentEncryptedUserNamePasswordDictionary();
    EXPECT_EQ(deciphered(login.value(QStringLiteral("userName"))), expectedUser);
    EXPECT_EQ(deciphered(login.value(QStringLiteral("password"))), expectedPassword);
}

INSTANTIATE_TEST_SUITE_P(Windows, CloudSessionWindowTest,
    ::testing::Values(WindowCase{"none", 0, false}, WindowCase{"cloud_password_change", 1, true},
        WindowCase{"sign_in", 2, false}, WindowCase{"change_password", 3, false}, WindowCase{"pattern", 4, false},
        WindowCase{"cloud_password", 5, true}),
    [](const ::testing::TestParamInfo<WindowCase>& testCase) { return testCase.param.name; });

TEST_F(CloudStateTest, TheSessionIsTheAccountsWhileItLives)
{
    account();
    host.setPassword(QStringLiteral("secret"));
    EXPECT_EQ(CloudSession::current().mPassword(), QStringLiteral("secret"));
    m_account.reset();
    EXPECT_EQ(CloudSession::current().mPassword(), QString());
    // The controller's account answers with the master password in memory.
    makeController();
    m_controller->lockFlow().setMPassword(QStringLiteral("secret"));
    EXPECT_EQ(CloudSession::current().mPassword(), QStringLiteral("secret"));
    endController();
    EXPECT_EQ(CloudSession::current().mPassword(), QString());
}

// nil leaves the key out, an empty text gives the empty field, and a text the default C-string encoding cannot
// hold goes as UTF-8.
struct LoginCase {
    std::string name;
    QString user;
    QString password;
};

class LoginDictionaryTest : public CloudStateTest, public ::testing::WithParamInterface<LoginCase> { };

TEST_P(LoginDictionaryTest, KeysFollowTheGivenTexts)
{
    const LoginCase& login = GetParam();
    const QVariantMap dictionary = CloudAccount::getloginDictionaryWithUserName(login.user, login.password);
    const auto check = [&dictionary](const QString& key, const QString& given) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_EQ(dictionary.contains(key), !given.isNull());
        if (given.isNull())
            return;
        EXPECT_EQ(dictionary.value(key).toString().isEmpty(), given.isEmpty());
        EXPECT_EQ(deciphered(dictionary.value(key)), given);
    };
    check(QStringLiteral("userName"), login.user);
    check(QStringLiteral("password"), login.password);
    EXPECT_EQ(dictionary.size(), int(!login.user.isNull()) + int(!login.password.isNull()));
}

INSTANTIATE_TEST_SUITE_P(Texts, LoginDictionaryTest,
    ::testing::Values(LoginCase{"both", QStringLiteral("ann@example.org"), QStringLiteral("pass word")},
        LoginCase{"nil_password", QStringLiteral("ann@example.org"), QString()},
        LoginCase{"nil_user", QString(), QStringLiteral("pass")},
        LoginCase{"empty_password", QStringLiteral("ann@example.org"), QLatin1String("")},
        LoginCase{"outside_mac_roman", QStringLiteral("ann@example.org"), QStringLiteral("пароль-密码")}),
    [](const ::testing::TestParamInfo<LoginCase>& testCase) { return testCase.param.name; });

TEST_F(CloudStateTest, LoginPasswordsUseTheDefaultEncodingAndAppDetailsUtf8)
{
    const QString accented = QStringLiteral("café");
    const QVariantMap login = CloudAccount::getloginDictionaryWithUserName(user, accented);
    EXPECT_EQ(login.value(QStringLiteral("password")).toString(),
        enciphered(accented, CredentialCipher::Encoding::DefaultCString));
    CloudAccount& cloud = account();
    host.setPassword(accented);
    const QVariantMap details = cloud.getAppDetail();
    EXPECT_EQ(
        details.value(QStringLiteral("password")).toString(), enciphered(accented, CredentialCipher::Encoding::Utf8));
    EXPECT_NE(details.value(QStringLiteral("password")), login.value(QStringLiteral("password")));
}

TEST_F(CloudStateTest, AppDetailsCarryVersionCheckNumberAndMethod)
{
    store().setSyncValue(SyncMethod::kCloud, CloudKeys::kSyncMethod, user);
    CloudAccount& cloud = account();
    host.setPassword(QStringLiteral("master"));
    const QVariantMap details = cloud.getAppDetail();
    EXPECT_EQ(deciphered(details.value(QStringLiteral("userName"))), user);
    EXPECT_EQ(deciphered(details.value(QStringLiteral("password"))), QStringLiteral("master"));
    EXPECT_EQ(deciphered(details.value(QStringLiteral("appInfo"))), QStringLiteral("6.2"));
    bool number = false;
    const int check = deciphered(details.value(QStringLiteral("appDetails"))).toInt(&number);
    ASSERT_TRUE(number);
    const CloudSettings::CheckNumberRule rule;
    EXPECT_GE(check, rule.low);
    EXPECT_LT(check, rule.high);
    EXPECT_EQ(check % rule.divisor, 0);
    EXPECT_EQ(details.value(QStringLiteral("syncMethod")).typeId(), QMetaType::Int);
    EXPECT_EQ(details.value(QStringLiteral("syncMethod")).toInt(), SyncMethod::kCloud);
    // The request manager sends the same details for the session's user.
    EXPECT_EQ(
        deciphered(TSNRequestManager::getAppDetail().value(QStringLiteral("password"))), QStringLiteral("master"));
}

// The check number is drawn in [100, 200) and moved up to a multiple of 7, wrapping past the end.
struct CheckNumberCase {
    std::string name;
    quint32 draw;
    int expected;
};

class CheckNumberTest : public CloudStateTest, public ::testing::WithParamInterface<CheckNumberCase> { };

TEST_P(CheckNumberTest, LandsInsideTheRangeOnAMultiple)
{
    CloudSettings settings = CloudSettings::current();
    settings.checkNumberRule = CloudSettings::CheckNumberRule{100, 200, 7};
    CloudSettings::setForTesting(settings);
    const quint32 draw = GetParam().draw;
    CloudCredentials::setRandomSourceForTesting([draw] { return draw; });
    EXPECT_EQ(CloudAccount::randomInteger(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Draws, CheckNumberTest,
    ::testing::Values(CheckNumberCase{"range_start", 0, 105}, CheckNumberCase{"a_multiple", 5, 105},
        CheckNumberCase{"last_multiple", 96, 196}, CheckNumberCase{"just_below_the_end", 99, 105},
        CheckNumberCase{"past_the_last_multiple", 97, 105}, CheckNumberCase{"large_draw", 0xFFFFFFFFu, 196}),
    [](const ::testing::TestParamInfo<CheckNumberCase>& testCase) { return testCase.param.name; });

TEST_F(CloudStateTest, RandomIntegerStaysInItsRange)
{
    CloudCredentials::setRandomSourceForTesting([] { return 0xFFFFFFFFu; });
    EXPECT_EQ(CloudAccount::randomIntegerBetween(10, 20), 15); // 4294967295 % 10 == 5
    EXPECT_EQ(CloudAccount::randomIntegerBetween(-5, 5), 0);
    // An empty range has nothing to draw from.
    EXPECT_EQ(CloudAccount::randomIntegerBetween(7, 7), 7);
    EXPECT_EQ(CloudAccount::randomIntegerBetween(9, 3), 9);
    // A rule whose range holds no multiple is not taken from the settings.
    EXPECT_FALSE((CloudSettings::CheckNumberRule{101, 104, 5}.isAcceptable()));
    EXPECT_TRUE((CloudSettings::CheckNumberRule{101, 106, 5}.isAcceptable()));
    EXPECT_FALSE((CloudSettings::CheckNumberRule{10, 10, 1}.isAcceptable()));
    EXPECT_FALSE((CloudSettings::CheckNumberRule{10, 20, 0}.isAcceptable()));
}

TEST_F(CloudStateTest, UserPopupsTakeNamesOnceAndShowTheSelection)
{
    TKController& controlling = controller();
    controlling.lockFlow().initializePasswordPanel();
    CloudAccount& cloud = controlling.cloudAccount();
    QComboBox signIn;
    QComboBox passwordChange;
    QLabel lockEmail;
    QLabel signInEmail;
    signIn.addItem(user);
    cloud.cloudPanels().attachPopup(CloudPanelsState::Popup::SignIn, &signIn);
    cloud.cloudPanels().attachPopup(CloudPanelsState::Popup::CloudPasswordChange, &passwordChange);
    cloud.cloudPanels().attachEmailLabel(CloudPanelsState::EmailLabel::LockPanel, &lockEmail);
    cloud.cloudPanels().attachEmailLabel(CloudPanelsState::EmailLabel::SignIn, &signInEmail);

    const QString tricky = QStringLiteral("a<b>@example.org");
    cloud.addItemsWithTitlesInmUserPopupButton({user, tricky});
    cloud.addItemsWithTitlesInmUserPopupButton({tricky});
    auto* lockPopup = controlling.lockFlow().lockPanel().findChild<QComboBox*>(QStringLiteral("mUserPopupButton"));
    ASSERT_NE(lockPopup, nullptr);
    for (QComboBox* popup : {lockPopup, &signIn, &passwordChange}) {
        ASSERT_EQ(popup->count(), 2);
        EXPECT_EQ(popup->itemText(0), user);
        EXPECT_EQ(popup->itemText(1), tricky);
    }
    cloud.selectItemWithTitleInmUserPopupButton(tricky);
    for (QComboBox* popup : {lockPopup, &signIn, &passwordChange})
        EXPECT_EQ(popup->currentText(), tricky);
    for (QLabel* label : {&lockEmail, &signInEmail}) {
        EXPECT_TRUE(label->text().contains(QStringLiteral(">Email: </span>a&lt;b&gt;@example.org")))
            << label->text().toStdString();
        EXPECT_EQ(label->alignment(), Qt::AlignCenter);
        EXPECT_EQ(label->textFormat(), Qt::RichText);
    }
    EXPECT_EQ(CloudPanelsState::emailLabelText(QStringLiteral("x@y"), QStringLiteral("Open Sans")),
        QStringLiteral("<span style=\"font-weight:bold; font-size:13px; font-family:'Open Sans';\">Email: </span>x@y"));
    cloud.cloudPanels().attachPopup(CloudPanelsState::Popup::SignIn, nullptr);
    cloud.cloudPanels().attachPopup(CloudPanelsState::Popup::CloudPasswordChange, nullptr);
}

TEST_F(CloudStateTest, TheBrowserSignInAddressCarriesNoCredentials)
{
    TKController& controlling = controller();
    controlling.lockFlow().setMPassword(QStringLiteral("master"));
    CloudAccount& cloud = controlling.cloudAccount();
    EXPECT_EQ(cloud.browserLoginUrl(), QString());
    SystemDefaults::setValue(QLatin1String(SiteAddresses::kCloudWebSiteKey), QStringLiteral("https://web.example/"));
    EXPECT_EQ(cloud.browserLoginUrl(), QStringLiteral("https://web.example/personal/webclient/sync/authenticate.php"));
    // The settings screens' web-account link asks the controller's account.
    EXPECT_EQ(syncMethodCloud().browserLoginUrl(), cloud.browserLoginUrl());
    SystemDefaults::setValue(QLatin1String(SiteAddresses::kCloudWebSiteKey), QStringLiteral("http://web.example"));
    EXPECT_EQ(cloud.browserLoginUrl(), QString());
}

struct EscapeCase {
    std::string name;
    QString text;
    QString escaped;
};

class PercentEscapeTest : public ::testing::TestWithParam<EscapeCase> { };

TEST_P(PercentEscapeTest, EscapesEverythingButLettersAndDigits)
{
    EXPECT_EQ(CloudAccount::stringWithPercentEscape(GetParam().text), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(Texts, PercentEscapeTest,
    ::testing::Values(EscapeCase{"plain", QStringLiteral("Abc123"), QStringLiteral("Abc123")},
        EscapeCase{"base64", QStringLiteral("a+b/c=="), QStringLiteral("a%2Bb%2Fc%3D%3D")},
        EscapeCase{"listed_marks", QStringLiteral("-/:;()&@\".,?!'"),
            QStringLiteral("%2D%2F%3A%3B%28%29%26%40%22%2E%2C%3F%21%27")},
        EscapeCase{"brackets", QStringLiteral("[]{}#%^*+=~<>$_|"),
            QStringLiteral("%5B%5D%7B%7D%23%25%5E%2A%2B%3D%7E%3C%3E%24%5F%7C")},
        EscapeCase{"currency_and_bullet", QStringLiteral("¥£¢•"), QStringLiteral("%C2%A5%C2%A3%C2%A2%E2%80%A2")},
        EscapeCase{"space", QStringLiteral("a b"), QStringLiteral("a%20b")}),
    [](const ::testing::TestParamInfo<EscapeCase>& testCase) { return testCase.param.name; });

} // namespace
