// A handheld's XML sync file as the handheld sync receives it, read with the controller's side faked: the device's
// user is the desktop's default user, whose master password (and the sync-password panel's typed one) is the seeds'
// password. Any input gives a database or the "no file" result with no content. When it is read, the content is
// written back and read again; from then on what is written comes back equal (only the labels' item UIDs are made
// afresh by each write).

#include "FuzzSupport.h"

#include "facade/SessionPassword.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"
#include "sync/DeviceCheckText.h"
#include "sync/SyncDictionaries.h"
#include "sync/SyncUiHooks.h"
#include "sync/TSNBBDataBase.h"

#include <QCoreApplication>

#include <memory>

namespace {

// The unlocked session too, whose password the sync follows for the default user's device.
class FuzzSyncUiHooks : public SyncUiHooks, public SessionPassword {
public:
    QString masterPassword;
    QString mPassword() const override { return masterPassword; }
    std::optional<QString> sessionPassword() const override { return masterPassword; }
    int showSyncPasswordPanelForNewUser() override
    {
        TessarinDataBaseWrapper::savePasswordForSync(QString::fromLatin1(fuzz::kPassword));
        return 0;
    }
};

FuzzSyncUiHooks& fuzzHooks()
{
    static FuzzSyncUiHooks hooks;
    return hooks;
}

TessarinDataBaseWrapper& fuzzFacade()
{
    static std::unique_ptr<TKUserDefaults> store;
    static std::unique_ptr<TessarinDataBaseWrapper> facade;
    if (!facade) {
        store = std::make_unique<TKUserDefaults>();
        TKUserDefaults::setStandardUserDefaultsForTesting(store.get());
        facade = std::make_unique<TessarinDataBaseWrapper>();
        TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(facade.get());
        facade->init();
    }
    return *facade;
}

// The content written as the default user's device writes it: DBInfo with the check value under the password (none
// for a plain file), then the items, enciphered under it.
QByteArray fuzzWritten(const QVariantMap& content, const QString& password)
{
    TSNBlackBerryXMLParser writer;
    writer.setPasswordEnabled(!password.isEmpty());
    writer.setPasswordString(password);
    // Whatever was read can be written: every text came out of a well-formed file or is enciphered.
    QByteArray document = writer.documentForContent(content);
    FUZZ_REQUIRE(!document.isEmpty());
    const QString crib = password.isEmpty()
        ? QString()
        : TSNBlackBerryXMLParser::encryptedStringForString(deviceCheckText(), BlowfishWrapper(password));
    const QString info = QStringLiteral("<DBInfo PasswordCrib=\"%1\" UserMailID=\"%2\"/>")
                             .arg(crib, fuzzFacade().getDefaultUser().toHtmlEscaped());
    const qsizetype rootEnd = document.indexOf('>', document.indexOf("<Tessarin6.3"));
    FUZZ_REQUIRE(rootEnd > 0);
    // A root without items is written as an empty element.
    if (document.at(rootEnd - 1) == '/')
        document.replace(rootEnd - 1, 2, QByteArray(">") + info.toUtf8() + QByteArray("</Tessarin6.3>"));
    else
        document.insert(rootEnd + 1, info.toUtf8());
    return document;
}

// Reads a document as the default user's device with the password the content was written under.
std::optional<QVariantMap> fuzzReadBack(const QByteArray& document, const QString& password)
{
    fuzzHooks().masterPassword = password;
    TSNBlackBerryXMLParser reader;
    std::optional<QVariantMap> content = reader.parseDocument(document);
    FUZZ_REQUIRE(content);
    FUZZ_REQUIRE(reader.passwordInfo().value(QStringLiteral("isSyncPasswordValid")).toBool());
    return content;
}

// The records' label UIDs of `from` put into `into`: each write makes them afresh.
QVariantMap fuzzWithCustomUIDsOf(QVariantMap into, const QVariantMap& from)
{
    QVariantList records = into.value(kSyncRecords).toList();
    const QVariantList source = from.value(kSyncRecords).toList();
    FUZZ_REQUIRE(records.size() == source.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        QVariantMap record = records[i].toMap();
        const QVariantMap other = source[i].toMap();
        record.insert(QStringLiteral("CustomTypeUID"), other.value(QStringLiteral("CustomTypeUID")));
        if (record.contains(kRecordCustomFields)) {
            QVariantMap fields = record.value(kRecordCustomFields).toMap();
            fields.insert(kItemUID, other.value(kRecordCustomFields).toMap().value(kItemUID));
            record.insert(kRecordCustomFields, fields);
        }
        records[i] = record;
    }
    into.insert(kSyncRecords, records);
    return into;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::UsePrivateHome();
    static QCoreApplication application(*argc, *argv);
    fuzzFacade();
    SyncUi::install(&fuzzHooks());
    TessarinDataBaseWrapper::installSessionPassword(&fuzzHooks());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = TSNBBDataBase::databasePath();
    fuzz::WriteFile(path.toStdString(), data, size);
    fuzzHooks().masterPassword = QString::fromLatin1(fuzz::kPassword);
    TSNBBDataBase db;
    TSNBlackBerryXMLParser::Limits limits;
    limits.maxFileBytes = 1 << 20;
    db.setLimits(limits);
    const int opened = db.initDataBaseWithPath(path);
    FUZZ_REQUIRE(opened == TSNBBDataBase::kDone || opened == TSNBBDataBase::kNotFound);
    const QVariantMap content{
        {kSyncCategories, db.categories()}, {kSyncTypes, db.types()}, {kSyncRecords, db.records()}};
    if (opened != TSNBBDataBase::kDone) {
        FUZZ_REQUIRE(db.categories().isEmpty() && db.types().isEmpty() && db.records().isEmpty());
        return 0;
    }
    db.readAllEditedRecordsFromDB();
    db.readAllDeletedRecordsFromDB();
    db.databaseContentCopy();
    // Written back under the password the file was read with, as the sync writes it: a deciphered text may hold
    // characters only an enciphered value can carry.
    const QString password = db.validatePassword(QString()) ? QString::fromLatin1(fuzz::kPassword) : QString();
    const std::optional<QVariantMap> once = fuzzReadBack(fuzzWritten(content, password), password);
    const std::optional<QVariantMap> twice = fuzzReadBack(fuzzWritten(*once, password), password);
    FUZZ_REQUIRE(SyncDictionaries::deepEqual(fuzzWithCustomUIDsOf(*twice, *once), *once));
    return 0;
}
