#include "AccountFixture.h"
#include "SharingEntryPoints.h"

#include "cloud/CredentialCipher.h"
#include "cloud/SharedRecords.h"
#include "facade/CloudHooks.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "support/GuiFixture.h"
#include "support/SharedPayload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

const QString kSharingPassword = QStringLiteral("Share pass 9");
const QString kRecipient = QStringLiteral("bob@example.com");
constexpr qint64 kBeyondDoubles = 9007199254740993LL; // 2^53 + 1: a double cannot hold it

QString sharingEnciphered(const QString& text)
{
    return CredentialCipher::withKey(StandInHttpsServer::kCredentialKey)->encipher(text);
}

QString plainOf(const QVariant& field)
{
    return QString::fromUtf8(QByteArray::fromBase64(field.toString().toLatin1()));
}

class SharingRequestsTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        accounts->answerAlso(
            {"sendRecords.php", "receiveRecordSummary.php", "receiveRecordDetails.php", "receiveRecordDelete.php"});
        accounts->setSignedIn(kUser);
    }

    // Shares records titled so with the recipient, as the fixture's user.
    void share(const QStringList& titles, const QString& to = kRecipient)
    {
        QVariantList records;
        for (const QString& title : titles)
            records.append(QVariantMap{{fieldKey(0), title}, {kRecordType, QStringLiteral("Boats")}});
        const std::optional<QVariantMap> payload =
            SharedRecords::getJSONDataForRecords(records, to, kSharingPassword, false);
        ASSERT_TRUE(payload);
        ASSERT_EQ(manager->shareRecordsSecurely(*payload), 1);
    }
};

// --- Two-factor ---

struct ValidateCase {
    const char* name;
    QByteArray answer; // none: the answer is cut off
    int status;
    int stored; // "2FAuthComplete" afterwards (7 before)
};

class ValidateCodeTest : public SharingRequestsTest, public ::testing::WithParamInterface<ValidateCase> { };

TEST_P(ValidateCodeTest, TheStatusIsAnsweredAndStoredOnlyWhenNotZero)
{
    store->setValue(qint64(4711), CloudKeys::kInt2FactorUid);
    store->setValue(7, CloudKeys::kTwoFactorComplete);
    if (GetParam().answer.isEmpty())
        cutOff(QStringLiteral("2factor.php"));
    else
        server->setScript(QStringLiteral("2factor.php"), {200, GetParam().answer});

    EXPECT_EQ(manager->validate2FactorCode(QStringLiteral("123456")), GetParam().status);
    EXPECT_EQ(store->valueForKey(CloudKeys::kTwoFactorComplete).toInt(), GetParam().stored);
    const QVariantMap body = lastRequest().json.toMap();
    EXPECT_EQ(body.keys(), (QStringList{"int2FactorCode", "int2FactorUid"}));
    EXPECT_EQ(plainOf(body.value("int2FactorUid")), QStringLiteral("4711"));
    EXPECT_EQ(plainOf(body.value("int2FactorCode")), QStringLiteral("123456"));
}

INSTANTIATE_TEST_SUITE_P(Answers, ValidateCodeTest,
    ::testing::Values(ValidateCase{"Accepted", R"({"intStatus":1})", 1, 1},
        ValidateCase{"Refused", R"({"intStatus":0})", 0, 7}, ValidateCase{"StatusAsText", R"({"intStatus":"3"})", 3, 3},
        ValidateCase{"NoStatus", R"({"auth":1})", 0, 7}, ValidateCase{"NoAnswer", QByteArray(), 0, 7}),
    [](const ::testing::TestParamInfo<ValidateCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SharingRequestsTest, RecreatingACodeAnswersTheMessageAndKeepsANewUid)
{
    store->setValue(QStringLiteral("U-77"), CloudKeys::kUuid);
    store->setValue(qint64(4711), CloudKeys::kInt2FactorUid);
    server->setScript(
        QStringLiteral("2factor_recreate.php"), {200, R"({"strErrorMsg":"A new code was sent","int2FactorUid":5150})"});
    EXPECT_EQ(manager->recreate2FactorCode(), QStringLiteral("A new code was sent"));
    EXPECT_EQ(lastRequest().json.toMap(), (QVariantMap{{"strUuid", "U-77"}}));
    EXPECT_EQ(store->valueForKey(CloudKeys::kInt2FactorUid).toLongLong(), 5150);

    // A null identifier is not stored; a message that is a number is shown as its text.
    server->setScript(QStringLiteral("2factor_recreate.php"), {200, R"({"strErrorMsg":12,"int2FactorUid":null})"});
    EXPECT_EQ(manager->recreate2FactorCode(), QStringLiteral("12"));
    EXPECT_EQ(store->valueForKey(CloudKeys::kInt2FactorUid).toLongLong(), 5150);

    // Without a stored "uuid" the body is empty.
    store->removeObjectForKey(CloudKeys::kUuid);
    server->setScript(QStringLiteral("2factor_recreate.php"), {200, R"({})"});
    EXPECT_EQ(manager->recreate2FactorCode(), QString());
    EXPECT_TRUE(lastRequest().json.toMap().isEmpty());
}

// --- Sharing ---

TEST_F(SharingRequestsTest, SharedRecordsReachTheRecipientsMailbox)
{
    store->setValue(1, CloudKeys::kCloudPasswordChanged);
    share({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    const StandInHttpsServer::Request request = lastRequest();
    EXPECT_EQ(request.query.size(), 2);
    EXPECT_EQ(request.query.value(0).first, QStringLiteral("lastUpdatedTimestamp"));
    EXPECT_EQ(request.query.value(1), (QPair<QString, QString>{"passwordChanged", "1"}));
    EXPECT_EQ(SharedPayload::read(request).records.size(), 3);
    const QList<StandInAccounts::WaitingPackage> packages = accounts->packages();
    ASSERT_EQ(packages.size(), 1);
    EXPECT_EQ(packages[0].recipient, kRecipient);
    EXPECT_EQ(packages[0].sender, kUser);
    EXPECT_EQ(packages[0].titles, QStringLiteral("A:-:B:-:C"));
    EXPECT_EQ(packages[0].count, 3);
}

TEST_F(SharingRequestsTest, AShareWithoutAStatusIsMinusOne)
{
    for (const QByteArray& answer : {QByteArray("{}"), QByteArray(R"({"intStatus":null})")}) {
        server->setScript(QStringLiteral("sendRecords.php"), {200, answer});
        EXPECT_EQ(manager->shareRecordsSecurely({}), -1) << answer.constData();
    }
    server->setScript(QStringLiteral("sendRecords.php"), {200, R"({"intStatus":"0"})"});
    EXPECT_EQ(manager->shareRecordsSecurely({}), 0);
    cutOff(QStringLiteral("sendRecords.php"));
    EXPECT_EQ(manager->shareRecordsSecurely({}), -1);
    EXPECT_EQ(reports().last(), (QPair<int, int>{0, int(CloudOperation::TransportFailed)}));
}

TEST_F(SharingRequestsTest, SummariesAreDecipheredAndSplitIntoTitles)
{
    const QByteArray answer =
        QStringLiteral(R"({"intStatus":1,"arrReceivedRecords":[{"intNumRecords":2,"intReferenceId":9007199254740993,)"
                       R"("strReceivedTime":"2026-12-01","strSenderEmail":"%1","strRecordsTitle":"%2"}]})")
            .arg(sharingEnciphered("carl@example.com"), sharingEnciphered("A:-:B:-:"))
            .toUtf8();
    server->setScript(QStringLiteral("receiveRecordSummary.php"), {200, answer});
    const std::optional<QVariantList> summaries = manager->receivedRecordsSummary();
    ASSERT_TRUE(summaries);
    ASSERT_EQ(summaries->size(), 1);
    const QVariantMap entry = summaries->at(0).toMap();
    EXPECT_EQ(entry.value("strSenderEmail").toString(), QStringLiteral("carl@example.com"));
    EXPECT_EQ(entry.value("strRecordsTitle").toString(), QStringLiteral("A:-:B:-:"));
    EXPECT_EQ(entry.value("decryptedArrayOfTitles").toStringList(), (QStringList{"A", "B"}));
    EXPECT_EQ(entry.value("intNumRecords").toInt(), 2);
    EXPECT_EQ(entry.value("intReferenceId").toLongLong(), kBeyondDoubles);
    EXPECT_EQ(entry.value("strReceivedTime").toString(), QStringLiteral("2026-12-01"));
    // The summary is an empty POST.
    EXPECT_EQ(lastRequest().method, "POST");
    EXPECT_TRUE(lastRequest().body.isEmpty());
}

TEST_F(SharingRequestsTest, AZeroStatusOrNoAnswerIsAnEmptySummary)
{
    const std::optional<QVariantList> empty = manager->receivedRecordsSummary();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    cutOff(QStringLiteral("receiveRecordSummary.php"));
    const std::optional<QVariantList> cut = manager->receivedRecordsSummary();
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->isEmpty());
}

// Records the uploads the import asks for.
class SharingUploads : public CloudServiceHooks {
public:
    void uploadDataToTheCloud(TessarinDataBaseWrapper&) override { ++uploads; }
    void synchFavoriteRecord(const QVariantMap&) override { }
    void uploadCustomIconToTheCloudPathFromPath(const QString&, int) override { }
    void downloadSyncData() override { }
    std::int64_t getLastSyncTime() override { return 0; }
    std::atomic<int> uploads{0};
};

// The recipient's side, with the fixture database as the shared facade.
class SharingImportTest : public SharingRequestsTest {
protected:
    void SetUp() override
    {
        SharingRequestsTest::SetUp();
        share({QStringLiteral("Dinghy"), QStringLiteral("Yacht")});
        accounts->setSignedIn(kRecipient);
        data = std::make_unique<GuiFixture>();
        CloudHooks::setCloudServiceHooks(&uploads);
        manager->setSharedRecordsClockForTesting([] { return std::int64_t(800000000); });
    }
    void TearDown() override
    {
        manager->waitForSharedRecordsUploads();
        CloudHooks::setCloudServiceHooks(nullptr);
        data.reset();
        TKUserDefaults::setStandardUserDefaultsForTesting(store.get());
        SharingRequestsTest::TearDown();
    }
    qint64 reference() const { return accounts->packages().value(0).reference; }
    int recordsTitled(const QString& title)
    {
        int count = 0;
        for (const QVariant& record : data->wrapper().mItems())
            count += record.toMap().value(fieldKey(0)).toString() == title ? 1 : 0;
        return count;
    }

    std::unique_ptr<GuiFixture> data;
    SharingUploads uploads;
};

TEST_F(SharingImportTest, AnImportedPackageIsEmptyTextThenUploadedAndDeleted)
{
    const std::optional<QString> outcome = manager->receiveRecordDetailsForReferenceID(reference(), kSharingPassword);
    EXPECT_EQ(outcome, QString());
    EXPECT_EQ(recordsTitled(QStringLiteral("Dinghy")), 1);
    EXPECT_EQ(recordsTitled(QStringLiteral("Yacht")), 1);
    manager->waitForSharedRecordsUploads();
    EXPECT_EQ(uploads.uploads.load(), 1);
    EXPECT_EQ(lastRequest().credential("strTmpPwd"), kSharingPassword);

    EXPECT_EQ(manager->receiveRecordDelete(reference()), 1);
    EXPECT_TRUE(accounts->packages().isEmpty());
    EXPECT_EQ(manager->receiveRecordDelete(qint64(12345)), 0);
}

TEST_F(SharingImportTest, AWrongPasswordAnswersTheMessageAndImportsNothing)
{
    EXPECT_EQ(manager->receiveRecordDetailsForReferenceID(reference(), QStringLiteral("Wrong-1")),
        QStringLiteral("The password is not correct."));
    EXPECT_EQ(recordsTitled(QStringLiteral("Dinghy")), 0);
    EXPECT_EQ(uploads.uploads.load(), 0);
}

TEST_F(SharingImportTest, NoAnswerOrARefusalWithoutMessageIsNoneAndImportsNothing)
{
    cutOff(QStringLiteral("receiveRecordDetails.php"));
    EXPECT_EQ(manager->receiveRecordDetailsForReferenceID(reference(), kSharingPassword), std::nullopt);
    server->setScript(QStringLiteral("receiveRecordDetails.php"), {200, R"({"intStatus":0})"});
    EXPECT_EQ(manager->receiveRecordDetailsForReferenceID(reference(), kSharingPassword), std::nullopt);
    EXPECT_EQ(recordsTitled(QStringLiteral("Dinghy")), 0);
    EXPECT_EQ(uploads.uploads.load(), 0);
}

TEST_F(SharingImportTest, ALargeReferenceIdArrivesExactly)
{
    accounts->setSignedIn(kUser);
    share({QStringLiteral("Far")});
    accounts->renumberNewestPackage(kBeyondDoubles);
    accounts->setSignedIn(kRecipient);
    // The id as the summary hands it on, and as decimal text.
    const std::optional<QVariantList> summaries = manager->receivedRecordsSummary();
    ASSERT_TRUE(summaries);
    ASSERT_EQ(summaries->size(), 2);
    const QVariant id = summaries->at(1).toMap().value("intReferenceId");
    EXPECT_EQ(manager->receiveRecordDetailsForReferenceID(id, kSharingPassword), QString());
    EXPECT_EQ(lastRequest().json.toMap().value("intReferenceId"), QVariant(kBeyondDoubles));
    EXPECT_EQ(manager->receiveRecordDelete(QString::number(kBeyondDoubles)), 1);
    EXPECT_EQ(lastRequest().json.toMap().value("intReferenceId"), QVariant(kBeyondDoubles));
    EXPECT_EQ(recordsTitled(QStringLiteral("Far")), 1);
}

// --- Every request when it may not send ---

class SharingEntryPointTest : public AccountFixture, public ::testing::WithParamInterface<SharingEntryPoint> { };

TEST_P(SharingEntryPointTest, WithoutAServiceOrAConnectionNothingGoesOut)
{
    CloudSettings::setForTesting(CloudSettings());
    EXPECT_EQ(GetParam().call(*manager), GetParam().withoutConnection);
    applySettings();
    reachability.change(ReachabilityMonitor::Status::NotReachable);
    EXPECT_EQ(GetParam().call(*manager), GetParam().withoutConnection);
    waitForQueue();
    EXPECT_EQ(server->requests(), 0);
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_FALSE(postNames().contains(TSNRequestManager::kCloundSyncInProgress));
}

INSTANTIATE_TEST_SUITE_P(EveryRequest, SharingEntryPointTest, ::testing::ValuesIn(sharingEntryPoints()),
    [](const ::testing::TestParamInfo<SharingEntryPoint>& testCase) { return std::string(testCase.param.name); });

} // namespace
