#include "ScreenshotStandIn.h"

#include "support/FakeReachabilityMonitor.h"
#include "support/GuiFixture.h"
#include "tools/StandInClient.h"

#include "cloud-standin/CloudStandIn.h"
#include "cloud/CloudSession.h"
#include "cloud/CloudUpload.h"
#include "cloud/SharedRecords.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/CloudSettings.h"

#include <QDir>
#include <QJsonObject>

#include <cstdio>

namespace {

// The settings that point the application's cloud client at the stand-in.
CloudSettings screenshotCloudSettings(const CloudStandIn& standIn)
{
    CloudSettings settings;
    settings.baseAddress = standIn.baseAddress();
    settings.credentialKey = CloudStandIn::credentialKey();
    settings.certificateAuthorityFile = standIn.authorityFile();
    return settings;
}

bool screenshotSeedFailed(const char* step, const StandInClient::Answer& answer)
{
    std::fprintf(stderr, "screenshots: the cloud stand-in refused %s (%d): %s\n", step, answer.status,
        answer.body.left(200).constData());
    return false;
}

// Signs the account up ("saveUser.php") and in ("login.php"); its session token, empty when either was refused.
QByteArray screenshotSignedUp(StandInClient& client, const QString& email)
{
    QJsonObject body = StandInClient::signIn(email, ScreenshotStandIn::kPassword);
    body.insert(QStringLiteral("pwdHint"), StandInClient::credential(QStringLiteral("The harbour")));
    const StandInClient::Answer saved = client.send(QStringLiteral("saveUser.php"), body);
    if (saved.json().value(QStringLiteral("save")).toString() != QLatin1String("1")) {
        screenshotSeedFailed("a sign-up", saved);
        return {};
    }
    const StandInClient::Answer login =
        client.send(QStringLiteral("login.php"), StandInClient::signIn(email, ScreenshotStandIn::kPassword));
    if (login.json().value(QStringLiteral("auth")).toInt() != 1 || login.sessionToken.isEmpty()) {
        screenshotSeedFailed("a sign-in", login);
        return {};
    }
    return login.sessionToken;
}

// The fixture's records whose titles are given, as the facade hands them out.
QVariantList screenshotRecordsTitled(const QStringList& titles)
{
    QVariantList records;
    for (const QVariant& item : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().mItems()) {
        if (titles.contains(item.toMap().value(QStringLiteral("Field 1")).toString()))
            records.append(item);
    }
    return records;
}

} // namespace

struct ScreenshotStandIn::Connection::Account final : CloudLocalUsers, CloudSession {
    explicit Account(const QString& address)
        : email(address)
    {
    }
    QString defaultUser() override { return email; }
    void changeDefaultUser(const QString&) override { }
    QString selectedUserTitleInLoackPanel() override { return email; }
    QString cloudSyncPassword() override { return kPassword; }
    QString mPassword() override { return kPassword; }
    int visibleWindowCode() override { return 0; }

    const QString email;
    CloudLocalUsers* previousUsers = nullptr;
    CloudSession* previousSession = nullptr;
};

ScreenshotStandIn* ScreenshotStandIn::shared()
{
    static std::unique_ptr<ScreenshotStandIn> standIn = [] {
        std::unique_ptr<ScreenshotStandIn> made(new ScreenshotStandIn());
        if (!made->start() || !made->seed())
            made.reset();
        return made;
    }();
    return standIn.get();
}

ScreenshotStandIn::~ScreenshotStandIn()
{
    m_standIn.reset();
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

bool ScreenshotStandIn::start()
{
    // Beside the throwaway home the program runs in, and removed with the stand-in.
    m_folder = QDir::home().filePath(QStringLiteral("cloud-standin"));
    QDir(m_folder).removeRecursively();
    CloudStandIn::Settings settings;
    settings.newAccountStatus = 1; // active at once: nobody follows the activation link here
    m_standIn = std::make_unique<CloudStandIn>(m_folder, settings);
    if (!m_standIn->isRunning()) {
        std::fprintf(stderr, "screenshots: the cloud stand-in did not start: %s\n", qPrintable(m_standIn->error()));
        return false;
    }
    return true;
}

bool ScreenshotStandIn::seed()
{
    // The share payloads are addressed under the credential key the client is configured with.
    CloudSettings::setForTesting(screenshotCloudSettings(*m_standIn));
    StandInClient client(*m_standIn);
    const QByteArray session = screenshotSignedUp(client, kAccount);
    if (session.isEmpty() || screenshotSignedUp(client, kFreshAccount).isEmpty())
        return false;

    // The fixture's records as the client uploads them; the second upload of the day keeps the first one's rows as
    // the day's backup.
    const std::optional<CloudUpload::Body> body =
        CloudUpload::buildBody(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper(), QString());
    if (!body) {
        std::fprintf(stderr, "screenshots: the fixture has no records to upload\n");
        return false;
    }
    for (int upload = 0; upload < 2; ++upload) {
        const StandInClient::Answer saved =
            client.send(QStringLiteral("saveSyncDiff.php"), body->json(), {{"sesstkn", session}});
        if (!saved.json().contains(QStringLiteral("records")))
            return screenshotSeedFailed("an upload", saved);
    }
    QJsonObject master{{QStringLiteral("userName"), StandInClient::credential(kAccount)},
        {QStringLiteral("lock"), StandInClient::plain(QStringLiteral("1"))}};
    const StandInClient::Answer made = client.send(QStringLiteral("backupRecords.php"), master);
    if (made.json().value(QStringLiteral("intStatus")).toInt() != 1)
        return screenshotSeedFailed("the master backup", made);

    // Two more accounts each share records with the account.
    const struct {
        const char* sender;
        QStringList titles;
    } shares[] = {{"family@example.net", GuiFixture::recordTitles().mid(0, 2)},
        {"office@example.com", GuiFixture::recordTitles().mid(2, 1)}};
    for (const auto& share : shares) {
        const QByteArray senderSession = screenshotSignedUp(client, QString::fromLatin1(share.sender));
        const std::optional<QVariantMap> payload = SharedRecords::getJSONDataForRecords(
            screenshotRecordsTitled(share.titles), kAccount, QStringLiteral("shared-1"), false);
        if (senderSession.isEmpty() || !payload)
            return false;
        const StandInClient::Answer sent = client.send(
            QStringLiteral("sendRecords.php"), QJsonObject::fromVariantMap(*payload), {{"sesstkn", senderSession}});
        if (sent.json().value(QStringLiteral("intStatus")).toInt() != 1)
            return screenshotSeedFailed("a share", sent);
    }
    CloudSettings::setForTesting(std::nullopt);
    return true;
}

ScreenshotStandIn::Connection::Connection(const QString& account)
    : m_account(std::make_unique<Account>(account))
    , m_reachability(std::make_unique<FakeReachabilityMonitor>())
{
    ScreenshotStandIn* shared = ScreenshotStandIn::shared();
    if (shared != nullptr)
        CloudSettings::setForTesting(screenshotCloudSettings(shared->standIn()));
    ReachabilityMonitor::setSharedForTesting(m_reachability.get());
    m_account->previousUsers = CloudLocalUsers::install(m_account.get());
    m_account->previousSession = CloudSession::install(m_account.get());
    m_manager = std::make_unique<TSNRequestManager>(m_account.get());
    TSNRequestManager::setSharedForTesting(m_manager.get());
}

ScreenshotStandIn::Connection::~Connection()
{
    (void)m_manager->waitUntilAllOperationsAreFinished(10000);
    TSNRequestManager::setSharedForTesting(nullptr);
    m_manager.reset();
    CloudSession::install(m_account->previousSession);
    CloudLocalUsers::install(m_account->previousUsers);
    ReachabilityMonitor::setSharedForTesting(nullptr);
    CloudSettings::setForTesting(std::nullopt);
}

bool ScreenshotStandIn::Connection::signIn()
{
    return m_manager->canLoginWithUserName(m_account->email, kPassword);
}

void ScreenshotStandIn::Connection::actForAccount()
{
    CloudLocalUsers::install(m_account.get());
    CloudSession::install(m_account.get());
}
