#include "ControllerFixture.h"

#include "platform/SiteAddresses.h"
#include "platform/SystemDefaults.h"
#include "support/FakeWorkspace.h"
#include "support/StandInHttpsServer.h"

#include <optional>

namespace {

struct CompareCase {
    const char* name;
    const char* a;
    const char* b;
    int expected;
};

class CompareVersionsTest : public ::testing::TestWithParam<CompareCase> { };

TEST_P(CompareVersionsTest, ComponentsCompareAsNumbersWithMissingOnesZero)
{
    EXPECT_EQ(TKController::compareLatestVersion(QString::fromLatin1(GetParam().a), QString::fromLatin1(GetParam().b)),
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, CompareVersionsTest,
    ::testing::Values(CompareCase{"TenIsAfterFive", "6.5", "6.10", 1}, CompareCase{"OlderLatest", "6.5.1", "6.5", -1},
        CompareCase{"TrailingZero", "6.5", "6.5.0", 0}, CompareCase{"LetterAfterDigits", "6.5b", "6.5", 0},
        CompareCase{"LettersOnly", "6.b", "6.0", 0}, CompareCase{"Major", "6.9.9", "7", 1},
        CompareCase{"Empty", "", "0.0", 0}),
    [](const ::testing::TestParamInfo<CompareCase>& testCase) { return std::string(testCase.param.name); });

const QString kDownloadPage = QStringLiteral("https://downloads.example.org/tessarin-dadi");

class UpdateCheckTest : public ControllerFixture {
protected:
    static void SetUpTestSuite() { s_certificates = TestCertificates::make(); }
    static void TearDownTestSuite() { s_certificates.reset(); }

    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        server = std::make_unique<StandInHttpsServer>(*s_certificates);
        const QString authority = homePath(QStringLiteral("ca.pem"));
        ASSERT_TRUE(s_certificates->writeAuthority(authority));
        ASSERT_TRUE(
            SystemDefaults::setValue(QLatin1String(SiteAddresses::kUpdateDocumentKey), server->url().toString()));
        ASSERT_TRUE(SystemDefaults::setValue(QLatin1String(SiteAddresses::kCertificateAuthorityFileKey), authority));
        ASSERT_TRUE(SystemDefaults::setValue(QLatin1String(SiteAddresses::kDownloadPageKey), kDownloadPage));
    }

    void answer(const QByteArray& body)
    {
        StandInHttpsServer::Reply reply;
        reply.body = body;
        server->setReply(reply);
    }

    RecordingController& controllerAt(const QString& version)
    {
        RecordingController& controller = makeController();
        controller.setOwnVersion(version);
        return controller;
    }

    // Made once the application object exists: a certificate made during static start-up warns from the TLS backend.
    static inline std::optional<TestCertificates> s_certificates;
    std::unique_ptr<StandInHttpsServer> server;
    FakeWorkspace workspace;
};

TEST_F(UpdateCheckTest, ANewerVersionIsOfferedAndUpdateNowOpensTheDownloadPageAndQuits)
{
    answer(R"({"version": "6.10"})");
    RecordingController& controller = controllerAt(QStringLiteral("6.5"));

    alerts.answerNext(kAlertAlternateReturn);
    controller.checkForUpdateWithForceAlert(false);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(alerts.alerts().at(0).message, QStringLiteral("There is an update available (v6.10)"));
    EXPECT_EQ(alerts.alerts().at(0).defaultButton, QStringLiteral("Update Now"));
    EXPECT_EQ(alerts.alerts().at(0).alternateButton, QStringLiteral("Not Now"));
    EXPECT_EQ(store().objectForKey(QStringLiteral("LATEST_VERSION_ALERT")), QVariant(QStringLiteral("6.10")));
    EXPECT_TRUE(workspace.opened.isEmpty());
    EXPECT_EQ(leaves, 0);

    controller.checkForUpdate();
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl(kDownloadPage)});
    EXPECT_EQ(leaves, 1);
}

TEST_F(UpdateCheckTest, TheCurrentVersionIsReportedOnlyWhenAskedFor)
{
    answer(R"({"version": "6.5"})");
    RecordingController& controller = controllerAt(QStringLiteral("6.5.1"));
    EXPECT_TRUE(TKController::hasUpdateDocumentAddress());

    controller.checkForUpdateWithForceAlert(false);
    EXPECT_TRUE(alerts.alerts().isEmpty());

    controller.checkForUpdate();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).message, QStringLiteral("You are using the latest version of Tessarin (v6.5.1)"));
    EXPECT_EQ(alerts.alerts().at(0).defaultButton, QStringLiteral("Close"));
    EXPECT_FALSE(store().objectForKey(QStringLiteral("LATEST_VERSION_ALERT")).isValid());
}

struct SilentCase {
    const char* name;
    QByteArray body;
    bool trustAuthority;
    bool plainHttp;
};

class SilentUpdateCheckTest : public UpdateCheckTest, public ::testing::WithParamInterface<SilentCase> { };

TEST_P(SilentUpdateCheckTest, AnAnswerWithoutAVersionTextEndsTheCheckSilentlyEvenWhenAskedFor)
{
    const SilentCase& row = GetParam();
    answer(row.body);
    if (!row.trustAuthority) {
        ASSERT_TRUE(SystemDefaults::setValue(QLatin1String(SiteAddresses::kCertificateAuthorityFileKey), QVariant()));
    }
    if (row.plainHttp) {
        QUrl plain = server->url();
        plain.setScheme(QStringLiteral("http"));
        ASSERT_TRUE(SystemDefaults::setValue(QLatin1String(SiteAddresses::kUpdateDocumentKey), plain.toString()));
    }
    controllerAt(QStringLiteral("1.0")).checkForUpdate();
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_FALSE(store().objectForKey(QStringLiteral("LATEST_VERSION_ALERT")).isValid());
}

INSTANTIATE_TEST_SUITE_P(Answers, SilentUpdateCheckTest,
    ::testing::Values(SilentCase{"NoVersion", R"({"latest": "9.0"})", true, false},
        SilentCase{"EmptyVersion", R"({"version": ""})", true, false},
        SilentCase{"NumberVersion", R"({"version": 9.0})", true, false}, SilentCase{"NotJson", "9.0", true, false},
        SilentCase{"OneMebibyte", QByteArray(1024 * 1024, ' ') + R"({"version": "9.0"})", true, false},
        SilentCase{"AuthorityNotConfigured", R"({"version": "9.0"})", false, false},
        SilentCase{"PlainHttp", R"({"version": "9.0"})", true, true}),
    [](const ::testing::TestParamInfo<SilentCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ControllerFixture, WithoutAVersionDocumentNothingIsFetched)
{
    useFixtureData();
    FakeWorkspace workspace;
    EXPECT_FALSE(TKController::hasUpdateDocumentAddress());
    makeController().checkForUpdate();
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

} // namespace
