#include "RequestManagerFixture.h"

#include "cloud/CloudCells.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudScripts.h"
#include "cloud/TSNCloudPasswordSyncHandler.h"
#include "cloud/TSNDeviceInfo.h"
#include "platform/SiteAddresses.h"
#include "platform/SystemDefaults.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

class CloudInterfaceTest : public RequestManagerFixture { };

// Sends the script's request synchronously (a small body for POST) and answers whether the stand-in saw it.
bool interfaceSend(StandInHttpsServer& server, CloudScripts::Script script, const CloudScripts::QueryValues& values)
{
    const int before = server.requests();
    TSNServerCommunicator op;
    op.setScriptName(CloudScripts::address(script, values));
    op.setRequestType(CloudScripts::format(script).requestType);
    if (op.requestType() == TSNServerCommunicator::kRequestPost)
        op.setAttributes({{"userName", "x"}});
    (void)op.sendSynchronousRequest();
    return server.requests() > before;
}

TEST_F(CloudInterfaceTest, EveryScriptGoesOutWithItsMethodAndQueryAndOnlySomeWhileOffline)
{
    // The scripts offline mode lets out, by name.
    const QStringList offlineScripts = {
        "login.php", "saveSyncMethod.php", "saveFavouriteRecord.php", "mailPwdHint.php", "sendRecords.php"};
    CloudScripts::QueryValues values;
    values.lastUpdatedTimestamp = 1700000000;
    values.passwordTime = 1600000000;
    values.passwordChanged = 1;
    values.appver = QStringLiteral("6.5.0");
    values.syncMethod = 2;
    const QHash<QString, QString> expectedValue = {{"lastUpdatedTimestamp", "1700000000"},
        {"passwordTime", "1600000000"}, {"passwordChanged", "1"}, {"appver", "6.5.0"}, {"syncMethod", "2"},
        {"platformid", "mac"}};
    server->setReply({200, "{}"});
    for (CloudScripts::Script script : CloudScripts::allScripts()) {
        const CloudScripts::ScriptFormat& shape = CloudScripts::format(script);
        SCOPED_TRACE(qPrintable(CloudScripts::address(script, values)));
        store->setValue(false, CloudKeys::kShouldEnableOfflineMode);
        ASSERT_TRUE(interfaceSend(*server, script, values));
        const StandInHttpsServer::Request request = server->log().last();
        EXPECT_EQ(request.script(), shape.name);
        EXPECT_EQ(request.method, shape.requestType == TSNServerCommunicator::kRequestPost ? "POST" : "GET");
        ASSERT_EQ(request.query.size(), shape.query.size());
        for (qsizetype i = 0; i < shape.query.size(); ++i) {
            const QString key = CloudScripts::queryKeyName(shape.query.at(i));
            EXPECT_EQ(request.query.at(i).first, key);
            EXPECT_EQ(request.query.at(i).second, expectedValue.value(key));
        }
        store->setValue(true, CloudKeys::kShouldEnableOfflineMode);
        EXPECT_EQ(interfaceSend(*server, script, values), offlineScripts.contains(shape.name));
    }
}

TEST_F(CloudInterfaceTest, QueryValuesComeFromTheStoredTimesAndTheChangedFlag)
{
    store->setValue(QVariantList{QVariantMap{
                        {kUser, QVariantMap{{CloudKeys::kLastUpdatedTimestamp, 55}, {CloudKeys::kPasswordTime, 66}}}}},
        TKUserDefaults::kCloudSyncUsersList);
    store->setValue(0, CloudKeys::kCloudPasswordChanged);
    const CloudScripts::QueryValues values = manager->queryValues();
    EXPECT_EQ(values.lastUpdatedTimestamp, 55);
    EXPECT_EQ(values.passwordTime, 66);
    EXPECT_EQ(values.passwordChanged, 0);
    EXPECT_EQ(values.appver, QCoreApplication::applicationVersion());
}

TEST_F(CloudInterfaceTest, DeviceFieldsAreEncipheredAndTheDescriptionIsPlain)
{
    QVariantMap body = TSNRequestManager::deviceFields(false);
    body.insert(TSNRequestManager::deviceDescription());
    server->setReply({200, "{}"});
    TSNServerCommunicator op;
    op.setScriptName(QStringLiteral("login.php"));
    op.setRequestType(TSNServerCommunicator::kRequestPost);
    op.setAttributes(body);
    ASSERT_TRUE(op.sendSynchronousRequest().has_value());
    const StandInHttpsServer::Request request = server->log().last();
    const TSNDeviceInfo& device = TSNDeviceInfo::sharedInstance();
    EXPECT_EQ(request.credential("signinPlatform"), QStringLiteral("MC"));
    EXPECT_EQ(request.credential("signinVersion"), QCoreApplication::applicationVersion());
    EXPECT_EQ(request.credential("deviceName"), device.name());
    EXPECT_EQ(request.credential("deviceCode"), device.serialNumber());
    const auto plain = [&request](const char* key) {
        return QString::fromUtf8(QByteArray::fromBase64(request.json.toMap().value(key).toString().toLatin1()));
    };
    EXPECT_EQ(plain("strDeviceUid"), device.serialNumber());
    EXPECT_EQ(plain("strDeviceName"), device.name());
    EXPECT_EQ(plain("strDeviceModel"), device.model());
    EXPECT_EQ(plain("strDeviceOsVer"), device.OSVersion());
    EXPECT_EQ(plain("strDeviceOs"), QStringLiteral("MacOSX"));
    EXPECT_TRUE(TSNRequestManager::deviceFields(true).contains("signupPlatform"));
}

TEST_F(CloudInterfaceTest, IntegrityValuesAreKeptRawAndTheLoginValueIsTheAgreedDigest)
{
    const QVariantMap checkUser = TSNRequestManager::freshCheckUserIntegrity(1700000000);
    const QString keptRid1 = SystemDefaults::stringForKey(TSNRequestManager::kRid1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{32}$")).match(keptRid1).hasMatch());
    EXPECT_EQ(SystemDefaults::stringForKey(TSNRequestManager::kRid2), QStringLiteral("1700000000"));
    EXPECT_EQ(checkUser.value("rid1").toString(), CredentialCipher::plainField(keptRid1));
    EXPECT_EQ(checkUser.value("rid2").toString(), CredentialCipher::plainField("1700000000"));
    EXPECT_NE(TSNRequestManager::freshCheckUserIntegrity(1700000000).value("rid1"), checkUser.value("rid1"));
    const QString keptAgain = SystemDefaults::stringForKey(TSNRequestManager::kRid1);

    server->setReply({200, "{}"});
    TSNServerCommunicator op;
    op.setScriptName(QStringLiteral("login.php"));
    op.setRequestType(TSNServerCommunicator::kRequestPost);
    op.setAttributes(TSNRequestManager::loginIntegrity(QStringLiteral("Ann@Example.com"), 1700000100));
    ASSERT_TRUE(op.sendSynchronousRequest().has_value());
    const StandInHttpsServer::Request request = server->log().last();
    EXPECT_TRUE(
        request.loginIntegrityMatches(keptAgain, QStringLiteral("1700000000"), QStringLiteral("Ann@Example.com"),
            QCoreApplication::applicationVersion(), TSNDeviceInfo::sharedInstance().serialNumber()));
    EXPECT_FALSE(request.loginIntegrityMatches(keptRid1 == keptAgain ? QStringLiteral("x") : keptRid1,
        QStringLiteral("1700000000"), QStringLiteral("Ann@Example.com"), QCoreApplication::applicationVersion(),
        TSNDeviceInfo::sharedInstance().serialNumber()));
    EXPECT_EQ(QByteArray::fromBase64(request.json.toMap().value("rid2").toString().toLatin1()), "1700000100");
}

TEST(CloudReverseStringTest, CharactersComeInReverseOrderLowerCased)
{
    const QList<QPair<QString, QString>> rows = {{QStringLiteral("AbÇ"), QStringLiteral("çba")}, {"", ""},
        {QStringLiteral("a\U0001F600B"), QStringLiteral("b\U0001F600a")}, {"User@Mail.DE", "ed.liam@resu"}};
    for (const auto& row : rows)
        EXPECT_EQ(TSNRequestManager::reverseString(row.first), row.second) << qPrintable(row.first);
}

TEST(CloudCellsTest, CellsTravelAsBase64OfTheirText)
{
    EXPECT_EQ(CloudCells::plain(""), QString());
    EXPECT_EQ(
        CloudCells::plain(QStringLiteral("Zürich")), QString::fromLatin1(QStringLiteral("Zürich").toUtf8().toBase64()));
    EXPECT_EQ(CloudCells::readPlain(CloudCells::plain(QStringLiteral("Zürich ✓"))), QStringLiteral("Zürich ✓"));
    EXPECT_EQ(CloudCells::enciphered("", "master"), QString());
    EXPECT_EQ(CloudCells::enciphered(QStringLiteral("secret"), QString()), CloudCells::plain(QStringLiteral("secret")));
    const QString secret = CloudCells::enciphered(QStringLiteral("Grüße"), QStringLiteral("master"));
    EXPECT_NE(secret, CloudCells::plain(QStringLiteral("Grüße")));
    EXPECT_EQ(QByteArray::fromBase64(secret.toLatin1()).size() % 8, 0);
    EXPECT_EQ(CloudCells::readEnciphered(secret, QStringLiteral("master")), QStringLiteral("Grüße"));
    EXPECT_EQ(CloudCells::number(-42), CloudCells::plain("-42"));
    EXPECT_EQ(CloudCells::readNumber(CloudCells::number(-42)), -42);
    EXPECT_EQ(CloudCells::flag(true), CloudCells::plain("1"));
    EXPECT_EQ(CloudCells::flag(false), CloudCells::plain("0"));
    EXPECT_TRUE(CloudCells::readFlag(CloudCells::plain("1")));
    EXPECT_FALSE(CloudCells::readFlag(CloudCells::plain("true")));
    // Junk around the Base64 is skipped, not an error.
    EXPECT_EQ(CloudCells::readPlain(QStringLiteral("MT*Iz\n")), QStringLiteral("123"));
    EXPECT_EQ(CloudCells::readNumber(QStringLiteral("!!!")), 0);
}

TEST(CloudCellsTest, TimeStampsAreTruncatedTowardZero)
{
    const QList<QPair<double, QString>> rows = {{12.9, "12"}, {-3.7, "-3"}, {0.0, "0"}, {1700000000.5, "1700000000"},
        {std::nan(""), "0"}, {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"}, {1e300, "0"}};
    for (const auto& row : rows) {
        EXPECT_EQ(CloudCells::timeStamp(row.first), CloudCells::plain(row.second)) << row.first;
    }
    EXPECT_DOUBLE_EQ(CloudCells::readTimeStamp(CloudCells::plain("12.5")), 12.5);
    EXPECT_DOUBLE_EQ(CloudCells::readTimeStamp(CloudCells::plain("nan")), 0);
}

// Numbers, time stamps and flags are read from the cell's bytes where they can be: every text reads exactly as its
// trimmed UTF-8 text through Qt's conversions, including the texts that the quick reading leaves to Qt.
TEST(CloudCellsTest, NumbersReadAsTheirTrimmedTextThroughQt)
{
    const QStringList texts = {"1700000000", " 12 ", "\t-3\n", "12.5", ".5", "5.", "-0", "+7", "007", "1e3", "1E+05",
        "1e400", "1e-400", "0x10", "12abc", "", " ", "nan", "inf", "-infinity", "9223372036854775807",
        "9223372036854775808", "-9223372036854775809", "1", " 1\r", "1\u00a0", "\u00a01", "\u0661\u0662", "1 2",
        QString(QChar(0)) + "1", QStringLiteral("1") + QChar(0)};
    for (const QString& text : texts) {
        const QString cell = CloudCells::plain(text);
        bool isNumber = false;
        const long long number = text.trimmed().toLongLong(&isNumber);
        EXPECT_EQ(CloudCells::readWholeNumber(cell), isNumber ? std::optional<long long>(number) : std::nullopt)
            << qPrintable(text);
        EXPECT_EQ(CloudCells::readNumber(cell), number) << qPrintable(text);
        bool isTime = false;
        const double time = text.trimmed().toDouble(&isTime);
        EXPECT_EQ(CloudCells::readTimeStamp(cell), isTime && std::isfinite(time) ? time : 0) << qPrintable(text);
        EXPECT_EQ(CloudCells::readFlag(cell), text.trimmed() == QLatin1String("1")) << qPrintable(text);
    }
}

// Every member that sends a request, as it answers when no cloud service is configured: nothing leaves the machine
// and the member answers as without a connection. Later members add their rows.
struct UnconfiguredMemberCase {
    const char* name;
    std::function<QString(TSNRequestManager&)> run;
    QString answer;
};

class UnconfiguredServiceTest : public RequestManagerFixture,
                                public ::testing::WithParamInterface<UnconfiguredMemberCase> { };

TEST_P(UnconfiguredServiceTest, NothingIsSentAndTheAnswerIsTheNoConnectionValue)
{
    CloudSettings unconfigured = settings;
    unconfigured.baseAddress.clear();
    CloudSettings::setForTesting(unconfigured);
    SystemDefaults::setValue(QString::fromLatin1(SiteAddresses::kUpdateDocumentKey), QString());
    EXPECT_EQ(GetParam().run(*manager), GetParam().answer);
    waitForQueue();
    EXPECT_EQ(server->requests(), 0);
    EXPECT_EQ(postNames(), QStringList());
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Members, UnconfiguredServiceTest,
    ::testing::Values(UnconfiguredMemberCase{"CloseCurrentUserSession",
                          [](TSNRequestManager& manager) {
                              manager.closeCurrentUserSession();
                              return QString();
                          },
                          QString()},
        UnconfiguredMemberCase{"CancelAllOperations",
            [](TSNRequestManager& manager) {
                manager.cancelAllOperations();
                return QString();
            },
            QString()},
        UnconfiguredMemberCase{"SaveUser",
            [](TSNRequestManager&) {
                TSNCloudPasswordSyncHandler::saveUser({{"userName", "x"}});
                return QString();
            },
            QString()},
        UnconfiguredMemberCase{"CheckForUpdates",
            [](TSNRequestManager& manager) {
                return manager.checkForUpdates() ? QStringLiteral("document") : QStringLiteral("none");
            },
            QStringLiteral("none")}),
    [](const ::testing::TestParamInfo<UnconfiguredMemberCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(CloudInterfaceTest, TheUpdateDocumentIsFetchedFromItsOwnAddress)
{
    server->setScript(QStringLiteral("Tessarin.json"), {200, R"({"version":"9.0"})"});
    SystemDefaults::setValue(QString::fromLatin1(SiteAddresses::kUpdateDocumentKey),
        server->url(QStringLiteral("/Tessarin.json")).toString());
    SystemDefaults::setValue(QString::fromLatin1(SiteAddresses::kCertificateAuthorityFileKey), authorityFile());
    const std::optional<QVariantMap> document = manager->checkForUpdates();
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->value("version").toString(), QStringLiteral("9.0"));
    EXPECT_EQ(server->log().last().method, QByteArray("GET"));
    reachability.status = ReachabilityMonitor::Status::NotReachable;
    EXPECT_FALSE(manager->checkForUpdates().has_value());
    EXPECT_EQ(server->requests(), 1);
}

} // namespace
