// Arbitrary bytes as the body of a cloud answer: the parsed result and its "auth" code, as the request operation
// reads them. A parsed result written again as a request body is JSON again. The answer is then filed by the request
// manager into a preference store in a private folder, as a queued answer is: whatever it holds, the filing keeps
// the store's rules (no time stamp below 1 is stored, no folder name comes from a refused account name).

#include "FuzzSupport.h"

#include "cloud/CloudJson.h"
#include "cloud/CloudSession.h"
#include "cloud/TSNRequestManager.h"
#include "cloud/TSNServerCommunicator.h"
#include "model/TKUserDefaults.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QVariant>

#include <iterator>
#include <memory>

namespace {

const QString kFuzzUser = QStringLiteral("fuzz@example.com");

// One user, whose renames are checked rather than carried out.
class FuzzCloudUsers final : public CloudLocalUsers, public CloudSession, public CloudSyncUserHook {
public:
    QString defaultUser() override { return kFuzzUser; }
    void changeDefaultUser(const QString& newName) override
    {
        FUZZ_REQUIRE(!newName.contains(QLatin1Char('/')) && newName != QLatin1String("..") && newName != kFuzzUser);
    }
    QString selectedUserTitleInLoackPanel() override { return kFuzzUser; }
    QString cloudSyncPassword() override { return QString(); }
    QString mPassword() override { return QString(); }
    int visibleWindowCode() override { return 0; }
    QString getDefaultUser() override { return kFuzzUser; }
    void createCloudSyncUserWithEmailId(const QString& user) override
    {
        TKUserDefaults::standardUserDefaults().addSyncUser(user, {});
    }
};

struct FuzzFiling {
    FuzzCloudUsers users;
    std::unique_ptr<TKUserDefaults> store;
    std::unique_ptr<TSNRequestManager> manager;
};

FuzzFiling& fuzzFiling()
{
    static FuzzFiling filing;
    return filing;
}

// The scripts whose names change what the filing does.
const char* const kFuzzScripts[] = {"checkUser.php", "login.php", "savePassword.php", "getSyncDiff.php"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::UsePrivateHome();
    static QCoreApplication application(*argc, *argv);
    FuzzFiling& filing = fuzzFiling();
    TKUserDefaults::StartupProbes probes;
    probes.isOnRemovableVolume = [](const QString&) { return false; };
    filing.store = std::make_unique<TKUserDefaults>(probes);
    TKUserDefaults::setStandardUserDefaultsForTesting(filing.store.get());
    filing.store->setCloudSyncUserHook(&filing.users);
    filing.store->addSyncUser(
        kFuzzUser, {{TKUserDefaults::kLastUpdatedTimestamp, 5}, {QStringLiteral("passwordTime"), 5}});
    CloudSession::install(&filing.users);
    filing.manager = std::make_unique<TSNRequestManager>(&filing.users);
    TSNRequestManager::setSharedForTesting(filing.manager.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QVariant result = CloudJson::read(bytes);
    const int auth = CloudJson::authCode(result);
    FUZZ_REQUIRE(result.isValid() || auth == 0);
    if (result.isValid())
        FUZZ_REQUIRE(CloudJson::read(CloudJson::write(result)).isValid());

    FuzzFiling& filing = fuzzFiling();
    TSNServerCommunicator operation;
    operation.setScriptName(QString::fromLatin1(kFuzzScripts[size % std::size(kFuzzScripts)]));
    operation.storeAnswer(bytes);
    filing.manager->saveTheReturnValues(operation, QString());
    FUZZ_REQUIRE(filing.manager->getLastSyncTime() >= 1);
    FUZZ_REQUIRE(filing.manager->getPasswordTimeStamp() >= 1);
    return 0;
}
