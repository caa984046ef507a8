// The sign-in before an upload, on an installation the two-factor account does not trust yet, opens no session: the
// rows go only once the mailed code was taken, through the installed prompt, and a code not given sends nothing,
// reports no success and leaves every item flagged for the next upload. Against the stateful stand-in service.
#include "SyncPassFixture.h"

#include "cloud-standin/StandInService.h"
#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudUpload.h"
#include "facade/StoredItemKeys.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// What the person does at the prompt.
enum class AtThePrompt { GivesTheCode, Quits, GivesAWrongCode };

// The prompt as a person answers it: the mailed code (as the service keeps it), a wrong one, or none.
class PersonAtThePrompt final : public SecondFactorPrompt {
public:
    PersonAtThePrompt(TSNRequestManager& manager, StandInService& service, const QString& account)
        : m_manager(manager)
        , m_service(service)
        , m_account(account)
    {
    }
    void askForCode(std::function<void(bool)> answered) override
    {
        ++m_asked;
        if (m_does == AtThePrompt::Quits) {
            answered(false);
            return;
        }
        QString code = mailedCode();
        if (m_does == AtThePrompt::GivesAWrongCode)
            code = code == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
        answered(m_manager.validate2FactorCode(code) == 1);
    }
    void willDo(AtThePrompt does) { m_does = does; }
    int asked() const { return m_asked.load(); }

private:
    QString mailedCode()
    {
        StandInStore& store = m_service.store();
        QMutexLocker locker(&store.lock());
        return store.value(QStringLiteral("SELECT code FROM two_factor_codes WHERE email = ?"), {m_account}).toString();
    }

    TSNRequestManager& m_manager;
    StandInService& m_service;
    QString m_account;
    AtThePrompt m_does = AtThePrompt::GivesTheCode;
    std::atomic<int> m_asked{0};
};

struct UploadCase {
    const char* name;
    AtThePrompt does;
    bool uploaded;
};

class TwoFactorUploadTest : public SyncPassFixture, public ::testing::WithParamInterface<UploadCase> {
protected:
    void SetUp() override
    {
        SyncPassFixture::SetUp();
        ASSERT_TRUE(m_state.isValid());
        StandInService::Options options;
        options.outbox = m_state.filePath(QStringLiteral("outbox"));
        service = std::make_unique<StandInService>(m_state.filePath(QStringLiteral("standin.sqlite")), options);
        ASSERT_TRUE(service->store().isOpen());
        service->install(*server);
        ASSERT_TRUE(service->putAccount(kUser, kMasterPassword));
        ASSERT_TRUE(service->setTwoFactor(kUser, true));
        prompt = std::make_unique<PersonAtThePrompt>(*manager, *service, kUser);
        SecondFactorPrompt::install(prompt.get());
    }
    void TearDown() override
    {
        SecondFactorPrompt::install(nullptr);
        // The server answering from the service ends first.
        SyncPassFixture::TearDown();
        prompt.reset();
        service.reset();
    }

    // The flagged items go up as the application sends them after a change: a sign-in, then the rows.
    void upload()
    {
        server->clearLog();
        CloudUpload::uploadDataToTheCloud(facade(), kMasterPassword,
            [this](const CloudUpload::Body& body) { manager->uploadSyncTextToServer(body.text, body.records); });
        settle();
    }
    qsizetype flagged() { return facade().readAllNonSyncRecordsFromDB().size(); }
    int keptRecords()
    {
        StandInStore& standInStore = service->store();
        QMutexLocker locker(&standInStore.lock());
        return standInStore
            .value(QStringLiteral("SELECT count(*) FROM rows WHERE email = ? AND kind = 'record'"), {kUser})
            .toInt();
    }

    QTemporaryDir m_state;
    std::unique_ptr<StandInService> service;
    std::unique_ptr<PersonAtThePrompt> prompt;
};

TEST_P(TwoFactorUploadTest, RowsGoOnlyOnceTheMailedCodeWasTaken)
{
    const UploadCase& row = GetParam();
    const qsizetype waiting = flagged();
    ASSERT_GT(waiting, 0);
    const QPair<int, int> uploadSucceeded{1, int(CloudOperation::Upload)};
    const QPair<int, int> uploadFailed{0, int(CloudOperation::Upload)};

    prompt->willDo(row.does);
    upload();
    EXPECT_EQ(prompt->asked(), 1);
    EXPECT_EQ(scripts().count(QStringLiteral("saveSyncDiff.php")), row.uploaded ? 1 : 0)
        << scripts().join(' ').toStdString();
    EXPECT_EQ(keptRecords(), row.uploaded ? waiting : 0);
    EXPECT_EQ(flagged(), row.uploaded ? 0 : waiting);
    EXPECT_EQ(reports().count(uploadSucceeded), row.uploaded ? 1 : 0);
    EXPECT_EQ(reports().count(uploadFailed), row.uploaded ? 0 : 1);

    // The next upload, after an edit: what waited goes with it once the code is given, and an installation that
    // gave the code is not asked again.
    QVariantMap record = facade().mItems().value(0).toMap();
    record.insert(fieldKey(1), QStringLiteral("changed meanwhile"));
    ASSERT_EQ(facade().replaceItem(record, 0), FacadeResult::Success);
    prompt->willDo(AtThePrompt::GivesTheCode);
    upload();
    EXPECT_EQ(prompt->asked(), row.uploaded ? 1 : 2);
    EXPECT_EQ(scripts().count(QStringLiteral("saveSyncDiff.php")), 1) << scripts().join(' ').toStdString();
    EXPECT_EQ(keptRecords(), waiting);
    EXPECT_EQ(flagged(), 0);
}

INSTANTIATE_TEST_SUITE_P(AtThePrompt, TwoFactorUploadTest,
    ::testing::Values(UploadCase{"CodeGiven", AtThePrompt::GivesTheCode, true},
        UploadCase{"Quit", AtThePrompt::Quits, false}, UploadCase{"WrongCode", AtThePrompt::GivesAWrongCode, false}),
    [](const ::testing::TestParamInfo<UploadCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
