#include "StandInServiceFixture.h"

#include "app/StartupPreferenceKeys.h"
#include "app/StartupWizardWindow.h"
#include "cloud/CloudPreferenceKeys.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

using namespace StartupKeys;

namespace {

const QString kAccountEmail = QStringLiteral("harbour.master@example.org");

struct AccountRow {
    const char* name;
    const char* typed;
    bool accountExists;
    bool newAccount;
    // Whether the service is asked (an address that could be one).
    bool asked;
    // The message shown; none when the page is left.
    const char* refusal;
};

// The set-up window of a first start against the stand-in service, which knows the one account.
class CloudAccountPageFixture : public StandInServiceFixture {
protected:
    // The window after cloud synchronisation was chosen on its sync-method page.
    StartupWizardWindow& accountPage(
        const QString& account, TestCertificates::Leaf leaf = TestCertificates::Leaf::Trusted)
    {
        useInstalledData();
        facade().createCloudSyncUserWithEmailId(facade().getDefaultUser());
        startService(account, {"Pass-word-1", 1, 1}, leaf);
        RecordingController& controller = makeController();
        installCloud(controller);
        StartupWizardWindow& window = controller.startupWizardWindow();
        window.showPage(StartupWizardWindow::Page::SyncMethod);
        window.show();
        window.selectSyncMethod(SyncMethod::kCloud);
        window.continueButton()->click();
        return window;
    }
};

// The cloud account page: the address typed, Sign in or Create account. The service says whether an account uses
// the address; the page is left only when that matches the choice, and only then does the user take the address as
// its name and the cloud method is stored for it.
class CloudAccountPageTest : public CloudAccountPageFixture, public ::testing::WithParamInterface<AccountRow> { };

TEST_P(CloudAccountPageTest, ThePageIsLeftOnlyWhenTheServiceAgreesWithTheChoice)
{
    const AccountRow& row = GetParam();
    StartupWizardWindow& window =
        accountPage(row.accountExists ? kAccountEmail : QStringLiteral("someone.else@example.org"));
    const QString localUser = facade().getDefaultUser();
    // Cloud synchronisation goes on to the account; nothing is stored before there is one.
    ASSERT_EQ(window.page(), StartupWizardWindow::Page::CloudAccount);
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(store().getSyncObjectForKey(kSyncMethod).isValid());

    window.emailField()->setText(QString::fromUtf8(row.typed));
    (row.newAccount ? window.createAccountButton() : window.signInButton())->click();

    const bool accepted = row.refusal == nullptr;
    EXPECT_EQ(window.isVisible(), !accepted);
    if (accepted) {
        EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
        EXPECT_EQ(facade().getDefaultUser(), kAccountEmail);
        EXPECT_EQ(store().getSyncObjectForKey(kSyncMethod), QVariant(SyncMethod::kCloud));
        EXPECT_EQ(store().objectForKey(kUserSelectedSync), QVariant(SyncMethod::kCloud));
        EXPECT_EQ(m_controller->cloudAccount().CloudAccount::doesUserExistOnCloudServer(), row.accountExists);
        // The database now lies in the folder of the new name and takes its first password there.
        EXPECT_EQ(facade().setPassword(QStringLiteral("Pass-word-1"), QString(), true), FacadeResult::Success);
        FacadeResult code = FacadeResult::Success;
        EXPECT_TRUE(facade().databaseFilePathForUser(kAccountEmail, &code).contains(kAccountEmail));
    } else {
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(row.refusal)});
        EXPECT_EQ(facade().getDefaultUser(), localUser);
        EXPECT_FALSE(store().getSyncObjectForKey(kSyncMethod).isValid());
        EXPECT_FALSE(store().objectForKey(CloudKeys::kReceivedStatus).isValid());
        EXPECT_EQ(window.page(), StartupWizardWindow::Page::CloudAccount);
    }
    // Only an address is ever sent to the service, and only to ask whether it has an account.
    EXPECT_EQ(scripts(), row.asked ? QStringList{QStringLiteral("checkUser.php")} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Choices, CloudAccountPageTest,
    ::testing::Values(AccountRow{"SignInToTheAccount", "harbour.master@example.org", true, false, true, nullptr},
        AccountRow{"SignInWithSpacesAround", "  harbour.master@example.org ", true, false, true, nullptr},
        AccountRow{"CreateANewAccount", "harbour.master@example.org", false, true, true, nullptr},
        AccountRow{"SignInWithoutAnAccount", "harbour.master@example.org", false, false, true,
            "No cloud account uses this e-mail address. Check the address, or choose Create account to make one."},
        AccountRow{"CreateWhereOneExists", "harbour.master@example.org", true, true, true,
            "A cloud account with this e-mail address exists already. Choose Sign in to use it."},
        AccountRow{"NoAddress", "", true, false, false,
            "Please enter the e-mail address of your cloud account, such as name@example.com."},
        AccountRow{"ALocalUserName", "Stand alone", true, false, false,
            "Please enter the e-mail address of your cloud account, such as name@example.com."},
        AccountRow{"NoDomain", "harbour@example", true, true, false,
            "Please enter the e-mail address of your cloud account, such as name@example.com."},
        AccountRow{"ASlash", "harbour/master@example.org", true, false, false,
            "Please enter the e-mail address of your cloud account, such as name@example.com."}),
    [](const ::testing::TestParamInfo<AccountRow>& row) { return std::string(row.param.name); });

struct UnansweredRow {
    const char* name;
    TestCertificates::Leaf leaf;
    // The service's answer to the check, where its certificate is taken.
    int status;
    const char* message;
};

class UnansweredAccountCheckTest : public CloudAccountPageFixture,
                                   public ::testing::WithParamInterface<UnansweredRow> { };

// A check that got no answer says nothing about the account: the person is told why (no answer, or a certificate the
// check refused, as the sign-in panel tells it) and may try again.
TEST_P(UnansweredAccountCheckTest, KeepsTheAccountPageAndSaysWhy)
{
    const UnansweredRow& row = GetParam();
    StartupWizardWindow& window = accountPage(kAccountEmail, row.leaf);
    const QString localUser = facade().getDefaultUser();
    server->setScript(QStringLiteral("checkUser.php"), {row.status, QByteArray()});
    window.emailField()->setText(kAccountEmail);
    window.signInButton()->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(row.message)});
    EXPECT_EQ(facade().getDefaultUser(), localUser);
    EXPECT_FALSE(store().getSyncObjectForKey(kSyncMethod).isValid());
    EXPECT_EQ(window.page(), StartupWizardWindow::Page::CloudAccount);
}

INSTANTIATE_TEST_SUITE_P(Failures, UnansweredAccountCheckTest,
    ::testing::Values(UnansweredRow{"NoAnswer", TestCertificates::Leaf::Trusted, 503,
                          "The cloud service did not answer. Please check your network connection and try again."},
        UnansweredRow{"UntrustedAuthority", TestCertificates::Leaf::UntrustedAuthority, 200,
            "The cloud service's certificate was refused (The root certificate of the certificate chain is "
            "self-signed, and untrusted). The connection may be intercepted, so nothing was sent. Check this "
            "computer's date and time and the network you are on, then try again."}),
    [](const ::testing::TestParamInfo<UnansweredRow>& row) { return std::string(row.param.name); });

// Back returns to the method: another one chosen there finishes without any account.
TEST_F(CloudAccountPageFixture, BackOnTheAccountPageLetsThePersonChooseAnotherMethod)
{
    StartupWizardWindow& window = accountPage(kAccountEmail);
    ASSERT_EQ(window.page(), StartupWizardWindow::Page::CloudAccount);
    window.backButton()->click();
    EXPECT_EQ(window.page(), StartupWizardWindow::Page::SyncMethod);
    window.selectSyncMethod(SyncMethod::kNone);
    window.continueButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(store().getSyncObjectForKey(kSyncMethod), QVariant(SyncMethod::kNone));
    EXPECT_TRUE(scripts().isEmpty());
}

} // namespace
