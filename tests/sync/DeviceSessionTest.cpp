#include "SyncFacadeFixture.h"
#include "facade/AttachmentFiles.h"
#include "facade/UserFolderNames.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "portable/CTSNFileEncrypter.h"
#include "support/AttachedContent.h"
#include "support/CapturedLog.h"
#include "support/FakeSyncUiHooks.h"
#include "support/MobileDbBuilder.h"
#include "support/XmlDbBuilder.h"
#include "sync/MobileSql.h"
#include "sync/TSNBBDataBase.h"
#include "sync/TSNDataBase.h"
#include "sync/TessarinDataBaseSync.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace {

constexpr int kDeviceKindPhone = 0;
constexpr int kDeviceKindAndroid = 1;
constexpr int kDeviceKindHandheld = 2;

// Every entry below the folder, a file with a hash of its bytes: "Files/1.tfa=3f2a..." one a line, sorted.
QString deviceTree(const QString& folder)
{
    QStringList lines;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString line = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isFile()) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            line += QLatin1Char('=')
                + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        lines.append(line);
    }
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

// The folders below the home, for "nothing created or deleted anywhere".
QStringList deviceFolders(const QString& home)
{
    QStringList folders;
    QDirIterator it(home, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders.append(it.next());
    folders.sort();
    return folders;
}

MobileDbBuilder::Record devicePhoneRecord(qint64 duid, const char* title, double stamp)
{
    MobileDbBuilder::Record record;
    record.uid = QStringLiteral("D%1").arg(duid, 15, 16, QLatin1Char('0')).toUpper();
    record.duid = duid;
    record.values[0] = QString::fromLatin1(title);
    record.stamp = stamp;
    return record;
}

XmlDbBuilder::Record deviceHandheldRecord(const char* duid, const char* title)
{
    XmlDbBuilder::Record record;
    record.duid = QString::fromLatin1(duid);
    record.values[0] = QString::fromLatin1(title);
    record.stamp = QStringLiteral("100");
    return record;
}

class DeviceSessionTest : public SyncFacadeFixture {
protected:
    void SetUp() override
    {
        SyncFacadeFixture::SetUp();
        SyncUi::install(&m_hooks);
        TessarinDataBaseWrapper::clearSyncPassword();
        // Phones belong to a device user, the default one.
        ASSERT_EQ(wrapper().addiPhoneUser(QStringLiteral("Alice"), QStringLiteral("device")),
            TessarinDataBaseWrapper::DeviceUserResult::Added);
        ASSERT_EQ(wrapper().setCurrentUser(QStringLiteral("Alice")), FacadeResult::Success);
        add(wrapper(), QStringLiteral("Bank"));
        ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
        ASSERT_TRUE(QDir().mkpath(wrapper().dbSyncAttachmentFolderPath()));
    }
    void TearDown() override
    {
        TessarinDataBaseSync::setDeviceCopyFaultForTesting({});
        AtomicFile::setFaultInjectorForTesting({});
        SyncUi::install(nullptr);
        TessarinDataBaseWrapper::clearSyncPassword();
        SyncFacadeFixture::TearDown();
    }

    QString user() { return wrapper().getDefaultUser(); }
    QString folderOf(const QString& name)
    {
        FacadeResult code = FacadeResult::Success;
        return QFileInfo(wrapper().databaseFilePathForUser(name, &code)).path();
    }
    QString tree() { return deviceTree(QFileInfo(currentFile()).path()); }
    // A file in the desktop's attachment folder.
    void attachmentFile(const QString& name)
    {
        const QString folder = wrapper().dbSyncAttachmentFolderPath();
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("attached");
    }

    // A phone of the default user holding one record of its own.
    MobileDbBuilder phone(bool android = false)
    {
        MobileDbBuilder file;
        file.android = android;
        file.localTable = android;
        file.userId = user();
        file.userName = user();
        file.records.push_back(devicePhoneRecord(0x51, "Phone", 200));
        return file;
    }
    XmlDbBuilder handheld(const QString& mailId)
    {
        XmlDbBuilder file;
        file.userMailId = mailId;
        file.items.push_back(XmlDbBuilder::record(deviceHandheldRecord("0000000000000061", "Handheld")));
        return file;
    }
    // The titles of the phone file the session left.
    static QStringList phoneTitles()
    {
        TSNDataBase db;
        EXPECT_EQ(db.initDataBase(TSNDataBase::databasePath()), 0);
        QStringList values;
        for (const QVariant& record : db.databaseContentCopy().value(kSyncRecords).toList())
            values.append(record.toMap().value(fieldKey(0)).toString());
        values.sort();
        return values;
    }
    static QStringList handheldTitles()
    {
        TSNBBDataBase db;
        EXPECT_EQ(db.initDataBaseWithPath(TSNBBDataBase::databasePath()), 0);
        QStringList values;
        for (const QVariant& record : db.databaseContentCopy().value(kSyncRecords).toList())
            values.append(record.toMap().value(fieldKey(0)).toString());
        values.sort();
        return values;
    }
    static int run(TessarinDataBaseSync& engine, int kind, int mode, QString* name = nullptr)
    {
        if (kind == kDeviceKindHandheld) {
            engine.setMIsBlackBerrySync(true);
            return engine.syncWithBlackBerryDatabase(mode, TessarinDataBaseSync::kLatestWins, name);
        }
        if (kind == kDeviceKindAndroid)
            return engine.syncwithAndroidDatabase(mode, TessarinDataBaseSync::kLatestWins, name);
        return engine.syncwithIphoneDatabase(mode, TessarinDataBaseSync::kLatestWins, name);
    }

    FakeSyncUiHooks m_hooks;
};

// --- Modes for each kind of device ---

struct DeviceModeCase {
    const char* name;
    int kind;
    int mode;
    QStringList desktopAfter;
    QStringList deviceAfter;
    int result;
    bool resultsSheet;
};

void PrintTo(const DeviceModeCase& row, std::ostream* os)
{
    *os << row.name;
}

class DeviceModeTest : public DeviceSessionTest, public ::testing::WithParamInterface<DeviceModeCase> { };

TEST_P(DeviceModeTest, OverwritesOneSideOrMergesBoth)
{
    const DeviceModeCase& row = GetParam();
    if (row.kind == kDeviceKindHandheld) {
        ASSERT_TRUE(handheld(user()).write(TSNBBDataBase::databasePath()));
    } else {
        ASSERT_TRUE(phone(row.kind == kDeviceKindAndroid).write(TSNDataBase::databasePath()));
    }
    TessarinDataBaseSync engine;
    QString name = QStringLiteral("unchanged");
    EXPECT_EQ(run(engine, row.kind, row.mode, &name), row.result);
    EXPECT_EQ(name, user());
    EXPECT_FALSE(TessarinDataBaseWrapper::passwordForSync());
    EXPECT_EQ(titles(wrapper()), row.desktopAfter);
    EXPECT_EQ(row.kind == kDeviceKindHandheld ? handheldTitles() : phoneTitles(), row.deviceAfter);
    EXPECT_EQ(wrapper().mShouldDisplaySyncResult(), row.resultsSheet);
}

const QStringList kDeviceBank{QStringLiteral("Bank")};
const QStringList kDevicePhone{QStringLiteral("Phone")};
const QStringList kDeviceBoth{QStringLiteral("Bank"), QStringLiteral("Phone")};
const QStringList kDeviceHandheld{QStringLiteral("Handheld")};
const QStringList kDeviceBankHandheld{QStringLiteral("Bank"), QStringLiteral("Handheld")};

INSTANTIATE_TEST_SUITE_P(Modes, DeviceModeTest,
    ::testing::Values(DeviceModeCase{"iPhone mode 0", kDeviceKindPhone, 0, kDeviceBank, kDeviceBank, 0, false},
        DeviceModeCase{"iPhone mode 1", kDeviceKindPhone, 1, kDevicePhone, kDevicePhone, 0, false},
        DeviceModeCase{"iPhone mode 2", kDeviceKindPhone, 2, kDeviceBoth, kDeviceBoth, 0, true},
        DeviceModeCase{"Android mode 0", kDeviceKindAndroid, 0, kDeviceBank, kDeviceBank, 0, false},
        DeviceModeCase{"Android mode 1", kDeviceKindAndroid, 1, kDevicePhone, kDevicePhone, 0, false},
        DeviceModeCase{"Android mode 2", kDeviceKindAndroid, 2, kDeviceBoth, kDeviceBoth, 0, true},
        DeviceModeCase{"handheld mode 0", kDeviceKindHandheld, 0, kDeviceBank, kDeviceBank, 0, false},
        DeviceModeCase{"handheld mode 1: 10", kDeviceKindHandheld, 1, kDeviceHandheld, kDeviceHandheld, 10, false},
        DeviceModeCase{"handheld mode 2", kDeviceKindHandheld, 2, kDeviceBankHandheld, kDeviceBankHandheld, 0, true}));

// Every length from empty to past two blocks, attached on the desktop: the phone receives the file and its key as
// they are, so it reads what the mobile editions always read (the bytes attached and the zero fill of the last
// block); the attachment that comes back from the phone hands back exactly the bytes attached and shows their size.
class DeviceAttachmentLengthTest : public DeviceSessionTest,
                                   public ::testing::WithParamInterface<std::tuple<int, int>> { };

TEST_P(DeviceAttachmentLengthTest, ThePhoneReadsTheFillAndTheDesktopGetsTheBytesAttachedBack)
{
    const auto [kind, size] = GetParam();
    const QByteArray content = attachedContent(size);
    const QString plain = QDir(QFileInfo(currentFile()).path()).filePath(QStringLiteral("sized.bin"));
    ASSERT_TRUE(AtomicFile::writeOwnerOnly(plain, content));
    ASSERT_TRUE(wrapper().addAttachment(plain, 0));
    ASSERT_TRUE(QFile::remove(plain));
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    const std::uint32_t id = wrapper().mItems().value(0).toMap().value(kRecordUniqueID).toUInt();
    ASSERT_TRUE(phone(kind == kDeviceKindAndroid).write(TSNDataBase::databasePath()));
    TessarinDataBaseSync toPhone;
    ASSERT_EQ(run(toPhone, kind, 0), 0);

    TSNDataBase device;
    ASSERT_EQ(device.initDataBase(TSNDataBase::databasePath()), 0);
    QString key;
    for (const QVariant& record : device.databaseContentCopy().value(kSyncRecords).toList()) {
        if (record.toMap().value(kRecordUniqueID).toUInt() == id)
            key = record.toMap().value(kKeyAttachment).toMap().value(kAttachmentPasskey).toString();
    }
    ASSERT_EQ(key, wrapper().attachmentPaassKey(0));
    QFile staged(QDir(Paths::deviceStagingFolder()).filePath(AttachmentFiles::fileName(id)));
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
    std::vector<std::uint8_t> bytes;
    for (const char c : staged.readAll())
        bytes.push_back(std::uint8_t(c));
    CTSNFileEncrypter(key.toStdString()).DecryptData(bytes);
    const qsizetype filled = (size + 7) / 8 * 8;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
        content + QByteArray(filled - size, '\0'))
        << "what the phone reads";

    TessarinDataBaseSync fromPhone;
    ASSERT_EQ(run(fromPhone, kind, 1), 0);
    const std::uint32_t back = wrapper().seacrchIndexFroRecordWithDuid(id);
    ASSERT_NE(back, TessarinDataBaseWrapper::kNoRecordIndex);
    const QString out = QDir(QFileInfo(currentFile()).path()).filePath(QStringLiteral("out.bin"));
    ASSERT_TRUE(wrapper().downloadAttachmentof(back, out));
    QFile extracted(out);
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), content);
    EXPECT_EQ(wrapper().mItems().value(qsizetype(back)).toMap().value(kKeyAttachment).toMap().value(kAttachmentSize),
        attachedSizeText(size));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeviceAttachmentLengthTest,
    ::testing::Combine(::testing::Values(kDeviceKindPhone, kDeviceKindAndroid), ::testing::Range(0, 18)),
    [](const ::testing::TestParamInfo<std::tuple<int, int>>& testCase) {
        return std::string(std::get<0>(testCase.param) == kDeviceKindAndroid ? "android" : "iPhone") + "_"
            + std::to_string(std::get<1>(testCase.param));
    });

// The phone's database connection belongs to the thread the session runs on: it is let go there when the session
// ends, so the merge object itself may go on another thread (the device-sync driver lets it go on the main one).
TEST_F(DeviceSessionTest, APhoneSessionLetsItsConnectionGoOnItsOwnThread)
{
    for (const int kind : {kDeviceKindPhone, kDeviceKindAndroid}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(phone(kind == kDeviceKindAndroid).write(TSNDataBase::databasePath()));
        auto engine = std::make_unique<TessarinDataBaseSync>();
        CapturedLog log(QStringLiteral("*.debug=false"));
        int result = -1;
        std::thread session([&engine, &result, kind] { result = run(*engine, kind, 2); });
        session.join();
        EXPECT_EQ(result, 0);
        const QStringList open = QSqlDatabase::connectionNames().filter(QStringLiteral("TSNDataBase-"));
        EXPECT_TRUE(open.isEmpty()) << open.join(QLatin1Char(' ')).toStdString();
        engine.reset();
        EXPECT_FALSE(log.text().contains(QStringLiteral("does not belong to the calling thread")))
            << log.text().toStdString();
    }
}

// --- Refusals before anything is written ---

TEST_F(DeviceSessionTest, APhoneOfAnotherSpellingOfTheUserIsRefusedUntouched)
{
    MobileDbBuilder file = phone();
    file.userId = user().toUpper() == user() ? user().toLower() : user().toUpper();
    ASSERT_TRUE(file.write(TSNDataBase::databasePath()));
    const QString before = tree();
    TessarinDataBaseSync engine;
    QString name = QStringLiteral("unchanged");
    EXPECT_EQ(run(engine, kDeviceKindPhone, 2, &name), TessarinDataBaseSync::kSyncOtherDesktopUser);
    EXPECT_EQ(m_hooks.differentUserShown, 1);
    EXPECT_EQ(name, QStringLiteral("unchanged"));
    EXPECT_EQ(tree(), before);
    EXPECT_FALSE(engine.mISBackupDone());
    EXPECT_EQ(phoneTitles(), kDevicePhone);
}

TEST_F(DeviceSessionTest, AnOlderPhoneFileIsRefusedWithItsMessage)
{
    MobileDbBuilder file = phone();
    file.version = 8;
    ASSERT_TRUE(file.write(TSNDataBase::databasePath()));
    const QString before = tree();
    TessarinDataBaseSync engine;
    EXPECT_EQ(run(engine, kDeviceKindPhone, 2), TessarinDataBaseSync::kSyncCannotOpenOrWrite);
    EXPECT_EQ(m_hooks.olderVersionShown, 1);
    EXPECT_EQ(tree(), before);
}

struct DevicePasswordCase {
    const char* name;
    const char* desktopPassword;
    const char* phonePassword;
    const char* masterPassword;
};

void PrintTo(const DevicePasswordCase& row, std::ostream* os)
{
    *os << row.name;
}

class DevicePasswordTest : public DeviceSessionTest, public ::testing::WithParamInterface<DevicePasswordCase> { };

TEST_P(DevicePasswordTest, AFailedCheckGivesNineAndWritesNothing)
{
    const DevicePasswordCase& row = GetParam();
    if (*row.desktopPassword) {
        ASSERT_EQ(wrapper().storePassword(QString::fromLatin1(row.desktopPassword)), FacadeResult::Success);
    }
    m_hooks.masterPassword = QString::fromLatin1(row.masterPassword);
    MobileDbBuilder file = phone();
    file.password = QString::fromLatin1(row.phonePassword);
    ASSERT_TRUE(file.write(TSNDataBase::databasePath()));
    const QString before = tree();
    TessarinDataBaseSync engine;
    EXPECT_EQ(run(engine, kDeviceKindPhone, 2), TessarinDataBaseSync::kSyncPasswordCheckFailed);
    EXPECT_EQ(tree(), before);
    EXPECT_FALSE(engine.mISBackupDone());
    EXPECT_FALSE(TessarinDataBaseWrapper::passwordForSync());
}

INSTANTIATE_TEST_SUITE_P(Passwords, DevicePasswordTest,
    ::testing::Values(DevicePasswordCase{"phone protected, desktop not", "", "pw", "pw"},
        DevicePasswordCase{"desktop protected, phone not", "pw", "", "pw"},
        DevicePasswordCase{"wrong master password", "pw", "pw", "other"}));

TEST_F(DeviceSessionTest, APhoneFileReadOnlyInPartIsRefusedBeforeTheBackup)
{
    ASSERT_EQ(wrapper().storePassword(QStringLiteral("pw")), FacadeResult::Success);
    m_hooks.masterPassword = QStringLiteral("pw");
    MobileDbBuilder file = phone();
    file.password = QStringLiteral("pw");
    ASSERT_TRUE(file.write(TSNDataBase::databasePath()));
    const QString before = tree();
    TessarinDataBaseSync engine;
    engine.setDeviceHookForTesting([](DeviceDatabase& device, TessarinDataBaseSync::DeviceStep step) {
        // The check text, the categories, then the types fault.
        if (step == TessarinDataBaseSync::DeviceStep::BeforeDecrypt)
            static_cast<TSNDataBase&>(device).sql().failStatementForTesting(3, MobileSql::Failure::Fault);
    });
    EXPECT_EQ(run(engine, kDeviceKindPhone, 1), TessarinDataBaseSync::kSyncCannotOpenOrWrite);
    EXPECT_EQ(tree(), before);
    EXPECT_FALSE(engine.mISBackupDone());
}

// --- A handheld's own user ---

// A phone of the first-run user (not a device user yet) meets the user it names: its first sync runs the mode asked
// for and keeps the records the person made, and a refused one leaves that user as it was.
class FirstRunUserPhoneTest : public DeviceSessionTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        DeviceSessionTest::SetUp();
        ASSERT_EQ(wrapper().setCurrentUser(UserFolderNames::standAloneUserName()), FacadeResult::Success);
        add(wrapper(), QStringLiteral("Bank"));
        ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    }
};

TEST_P(FirstRunUserPhoneTest, IsThatUserAndKeepsItsRecords)
{
    const bool refusedFirst = GetParam();
    const QStringList users = wrapper().getUsers();
    if (refusedFirst) {
        // A phone with a password the desktop's database does not have is refused after the user is registered.
        MobileDbBuilder locked = phone();
        locked.password = QStringLiteral("not the desktop's");
        ASSERT_TRUE(locked.write(TSNDataBase::databasePath()));
        TessarinDataBaseSync refused;
        EXPECT_EQ(run(refused, kDeviceKindPhone, 2), TessarinDataBaseSync::kSyncPasswordCheckFailed);
        EXPECT_EQ(wrapper().getUsers(), users);
        EXPECT_EQ(titles(wrapper()), kDeviceBank);
    }
    ASSERT_TRUE(phone().write(TSNDataBase::databasePath()));
    TessarinDataBaseSync engine;
    EXPECT_EQ(run(engine, kDeviceKindPhone, 2), TessarinDataBaseSync::kSyncSuccess);
    EXPECT_FALSE(engine.isVirginSync());
    EXPECT_EQ(wrapper().getUsers(), users);
    EXPECT_EQ(wrapper().getCurrentUser(), UserFolderNames::standAloneUserName());
    EXPECT_EQ(titles(wrapper()), kDeviceBoth);
    EXPECT_EQ(phoneTitles(), kDeviceBoth);
}

INSTANTIATE_TEST_SUITE_P(FirstSync, FirstRunUserPhoneTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& row) { return row.param ? "AfterARefusal" : "AtOnce"; });

TEST_F(DeviceSessionTest, AFirstSyncCreatesTheUserInModeOneWithTheDevicesPassword)
{
    XmlDbBuilder file = handheld(QStringLiteral("Bob"));
    file.password = QStringLiteral("bobpw");
    m_hooks.typedPassword = QStringLiteral("bobpw");
    ASSERT_TRUE(file.write(TSNBBDataBase::databasePath()));
    TessarinDataBaseSync engine;
    QString name;
    EXPECT_EQ(run(engine, kDeviceKindHandheld, 2, &name), TessarinDataBaseSync::kSyncSuccess);
    EXPECT_EQ(name, QStringLiteral("Bob"));
    EXPECT_TRUE(engine.isVirginSync());
    EXPECT_FALSE(wrapper().mShouldDisplaySyncResult());
    EXPECT_TRUE(wrapper().getUsers().contains(QStringLiteral("Bob")));
    FacadeResult code = FacadeResult::Success;
    const QString bobFile = wrapper().databaseFilePathForUser(QStringLiteral("Bob"), &code);
    EXPECT_TRUE(wrapper().doesPasswordMatch(bobFile, QStringLiteral("bobpw")));
    auto bob = TessarinDataBaseWrapper::initWithFilePath(bobFile);
    ASSERT_TRUE(bob->decryptWrapperWithPassword(QStringLiteral("bobpw")));
    EXPECT_EQ(titles(*bob), kDeviceHandheld);
    // The default user's database is not touched.
    EXPECT_EQ(titles(wrapper()), kDeviceBank);
}

TEST_F(DeviceSessionTest, ACancelledPanelInAFirstSyncLeavesNoUserBehind)
{
    m_hooks.panelResponse = SyncUiHooks::kPanelCancelled;
    ASSERT_TRUE(handheld(QStringLiteral("Bob")).write(TSNBBDataBase::databasePath()));
    const QStringList folders = deviceFolders(home());
    TessarinDataBaseSync engine;
    EXPECT_EQ(run(engine, kDeviceKindHandheld, 2), TessarinDataBaseSync::kSyncPasswordCheckFailed);
    EXPECT_FALSE(wrapper().getUsers().contains(QStringLiteral("Bob")));
    EXPECT_EQ(deviceFolders(home()), folders);
}

TEST_F(DeviceSessionTest, AFirstSyncThatFailsDeletesTheUserItCreated)
{
    ASSERT_TRUE(handheld(QStringLiteral("Bob")).write(TSNBBDataBase::databasePath()));
    const QStringList folders = deviceFolders(home());
    // Bob's database cannot be written.
    DBFileSetFaultHookForTesting([](DBFileStep step, const std::string& path) {
        return path.find("/Bob/") != std::string::npos && (step == DBFileStep::Write || step == DBFileStep::Create)
            ? EIO
            : 0;
    });
    TessarinDataBaseSync engine;
    QString name = QStringLiteral("unchanged");
    EXPECT_EQ(run(engine, kDeviceKindHandheld, 2, &name), TessarinDataBaseSync::kSyncCannotOpenOrWrite);
    DBFileSetFaultHookForTesting({});
    EXPECT_EQ(name, QStringLiteral("unchanged"));
    EXPECT_FALSE(wrapper().getUsers().contains(QStringLiteral("Bob")));
    EXPECT_EQ(deviceFolders(home()), folders);
}

class DeviceUserNameTest : public DeviceSessionTest, public ::testing::WithParamInterface<QString> { };

TEST_P(DeviceUserNameTest, ANameThatCannotBeAFolderIsRefusedWithoutTouchingAnyFolder)
{
    ASSERT_TRUE(handheld(GetParam()).write(TSNBBDataBase::databasePath()));
    const QStringList folders = deviceFolders(home());
    const QStringList users = wrapper().getUsers();
    TessarinDataBaseSync engine;
    EXPECT_EQ(run(engine, kDeviceKindHandheld, 2), TessarinDataBaseSync::kSyncCannotOpenOrWrite);
    EXPECT_EQ(deviceFolders(home()), folders);
    EXPECT_EQ(wrapper().getUsers(), users);
}

INSTANTIATE_TEST_SUITE_P(Names, DeviceUserNameTest,
    ::testing::Values(
        QStringLiteral("../x"), QString(), QStringLiteral("."), QStringLiteral("a/b"), QString(300, QLatin1Char('n'))));

// --- Writes that fail ---

TEST_F(DeviceSessionTest, AFailedPhoneWriteGivesEight)
{
    ASSERT_TRUE(phone().write(TSNDataBase::databasePath()));
    TessarinDataBaseSync engine;
    engine.setDeviceHookForTesting([](DeviceDatabase& device, TessarinDataBaseSync::DeviceStep step) {
        if (step == TessarinDataBaseSync::DeviceStep::BeforeWrite)
            static_cast<TSNDataBase&>(device).sql().failStatementForTesting(1);
    });
    EXPECT_EQ(run(engine, kDeviceKindPhone, 0), TessarinDataBaseSync::kSyncCannotOpenOrWrite);
}

TEST_F(DeviceSessionTest, AFailedHandheldWriteGivesEightAndLeavesTheDesktopUnwritten)
{
    ASSERT_TRUE(handheld(user()).write(TSNBBDataBase::databasePath()));
    const QString before = tree();
    const QString target = SafePath::resolvedPath(TSNBBDataBase::databasePath());
    AtomicFile::setFaultInjectorForTesting(
        [target](const QString& path) { return SafePath::resolvedPath(path) == target; });
    TessarinDataBaseSync engine;
    EXPECT_EQ(run(engine, kDeviceKindHandheld, 2), TessarinDataBaseSync::kSyncCannotOpenOrWrite);
    EXPECT_EQ(titles(wrapper()), kDeviceBank);
    // Only the backup's save may have touched the folder; the merge was not written.
    EXPECT_TRUE(engine.reStoreDatabase());
    EXPECT_EQ(tree(), before);
}

struct DeviceCurrentWriteCase {
    const char* name;
    int kind;
    int mode;
};

class DeviceCurrentWriteTest : public DeviceSessionTest,
                               public ::testing::WithParamInterface<DeviceCurrentWriteCase> { };

TEST_P(DeviceCurrentWriteTest, AFailedDesktopWriteGivesEight)
{
    const DeviceCurrentWriteCase& row = GetParam();
    if (row.kind == kDeviceKindHandheld) {
        ASSERT_TRUE(handheld(user()).write(TSNBBDataBase::databasePath()));
    } else {
        ASSERT_TRUE(phone(row.kind == kDeviceKindAndroid).write(TSNDataBase::databasePath()));
    }
    // The desktop's file fails to be written once the backup has been copied.
    auto armed = std::make_shared<std::atomic<bool>>(false);
    TessarinDataBaseSync::setDeviceCopyFaultForTesting([armed](const QString&) {
        armed->store(true);
        return false;
    });
    // Only the desktop's folder: the device's own file is written as usual.
    const std::string desktopFolder = SafePath::resolvedPath(QFileInfo(currentFile()).path()).toStdString() + "/";
    DBFileSetFaultHookForTesting([armed, desktopFolder](DBFileStep step, const std::string& path) {
        const bool desktop =
            SafePath::resolvedPath(QString::fromStdString(path)).toStdString().rfind(desktopFolder, 0) == 0;
        return armed->load() && desktop && (step == DBFileStep::Write || step == DBFileStep::Create) ? EIO : 0;
    });
    TessarinDataBaseSync engine;
    EXPECT_EQ(run(engine, row.kind, row.mode), TessarinDataBaseSync::kSyncCannotOpenOrWrite);
    DBFileSetFaultHookForTesting({});
    EXPECT_TRUE(engine.mISBackupDone());
    // The device side was written before the desktop failed.
    if (row.kind == kDeviceKindHandheld && row.mode != 1) {
        EXPECT_TRUE(handheldTitles().contains(QStringLiteral("Bank")));
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, DeviceCurrentWriteTest,
    ::testing::Values(DeviceCurrentWriteCase{"iPhone mode 1", kDeviceKindPhone, 1},
        DeviceCurrentWriteCase{"iPhone mode 2", kDeviceKindPhone, 2},
        DeviceCurrentWriteCase{"Android mode 1", kDeviceKindAndroid, 1},
        DeviceCurrentWriteCase{"Android mode 2", kDeviceKindAndroid, 2},
        DeviceCurrentWriteCase{"handheld mode 0", kDeviceKindHandheld, 0},
        DeviceCurrentWriteCase{"handheld mode 1", kDeviceKindHandheld, 1},
        DeviceCurrentWriteCase{"handheld mode 2", kDeviceKindHandheld, 2}));

// --- Backup and restore ---

TEST_F(DeviceSessionTest, ARestoreAfterAMergeBringsTheDatabaseBackAsItWas)
{
    attachmentFile(QStringLiteral("ff.tfa"));
    ASSERT_TRUE(phone().write(TSNDataBase::databasePath()));
    const QString before = tree();
    TessarinDataBaseSync engine;
    ASSERT_EQ(run(engine, kDeviceKindPhone, 2), 0);
    ASSERT_EQ(titles(wrapper()), kDeviceBoth);
    EXPECT_TRUE(engine.reStoreDatabase());
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(titles(wrapper()), kDeviceBank);
}

TEST_F(DeviceSessionTest, ARestoreOfAnotherHandheldUserPutsItsOwnFilesBack)
{
    ASSERT_TRUE(handheld(QStringLiteral("Bob")).write(TSNBBDataBase::databasePath()));
    {
        TessarinDataBaseSync first;
        ASSERT_EQ(run(first, kDeviceKindHandheld, 2), 0);
    }
    const QString bobFolder = folderOf(QStringLiteral("Bob"));
    ASSERT_TRUE(QDir().mkpath(QDir(bobFolder).filePath(QStringLiteral("Files"))));
    const QString bobBefore = deviceTree(bobFolder);
    const QString defaultBefore = tree();
    XmlDbBuilder second = handheld(QStringLiteral("Bob"));
    second.items.push_back(XmlDbBuilder::record(deviceHandheldRecord("0000000000000062", "More")));
    ASSERT_TRUE(second.write(TSNBBDataBase::databasePath()));
    TessarinDataBaseSync engine;
    ASSERT_EQ(run(engine, kDeviceKindHandheld, 2), 0);
    ASSERT_NE(deviceTree(bobFolder), bobBefore);
    EXPECT_TRUE(engine.reStoreDatabase());
    EXPECT_EQ(deviceTree(bobFolder), bobBefore);
    EXPECT_EQ(tree(), defaultBefore);
}

TEST_F(DeviceSessionTest, ACopyFailureDuringTheRestoreLeavesThePresentFileAndKeepsTheBackup)
{
    ASSERT_TRUE(phone().write(TSNDataBase::databasePath()));
    {
        TessarinDataBaseSync engine;
        ASSERT_EQ(run(engine, kDeviceKindPhone, 2), 0);
        const QString merged = tree();
        TessarinDataBaseSync::setDeviceCopyFaultForTesting(
            [](const QString& target) { return target.endsWith(QStringLiteral(".restore")); });
        EXPECT_FALSE(engine.reStoreDatabase());
        EXPECT_EQ(tree(), merged);
        EXPECT_EQ(titles(wrapper()), kDeviceBoth);
    }
    EXPECT_TRUE(QFileInfo::exists(TessarinDataBaseSync::syncBackUpFilePath()));
}

TEST_F(DeviceSessionTest, TwoSessionsInARowEachBackUpAfresh)
{
    ASSERT_TRUE(phone().write(TSNDataBase::databasePath()));
    TessarinDataBaseSync first;
    ASSERT_EQ(run(first, kDeviceKindPhone, 2), 0);
    const QString afterFirst = tree();
    MobileDbBuilder file = phone();
    file.records.push_back(devicePhoneRecord(0x52, "Second", 300));
    ASSERT_TRUE(file.write(TSNDataBase::databasePath()));
    TessarinDataBaseSync second;
    ASSERT_EQ(run(second, kDeviceKindPhone, 2), 0);
    EXPECT_TRUE(second.reStoreDatabase());
    EXPECT_EQ(tree(), afterFirst);
    EXPECT_EQ(titles(wrapper()), kDeviceBoth);
}

class DeviceBackUpFailureTest : public DeviceSessionTest, public ::testing::WithParamInterface<int> { };

TEST_P(DeviceBackUpFailureTest, ABackupThatFailsEndsTheSessionBeforeAnythingIsWritten)
{
    const int kind = GetParam();
    if (kind == kDeviceKindHandheld) {
        ASSERT_TRUE(handheld(user()).write(TSNBBDataBase::databasePath()));
    } else {
        ASSERT_TRUE(phone(kind == kDeviceKindAndroid).write(TSNDataBase::databasePath()));
    }
    const QString before = tree();
    TessarinDataBaseSync::setDeviceCopyFaultForTesting(
        [](const QString& target) { return target.endsWith(QStringLiteral("TessarinBackupFile.tdb")); });
    TessarinDataBaseSync engine;
    EXPECT_EQ(run(engine, kind, 2), TessarinDataBaseSync::kSyncCannotOpenOrWrite);
    EXPECT_FALSE(engine.mISBackupDone());
    EXPECT_FALSE(engine.reStoreDatabase());
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(kind == kDeviceKindHandheld ? handheldTitles() : phoneTitles(),
        kind == kDeviceKindHandheld ? kDeviceHandheld : kDevicePhone);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DeviceBackUpFailureTest, ::testing::Values(kDeviceKindPhone, kDeviceKindAndroid, kDeviceKindHandheld));

} // namespace

namespace {

// --- Masks and labels on a round trip ---

// A phone record of a type of the phone's own whose third field is masked, and one customised with labels and a
// mask of its own, go to the desktop in the first direction and back to the phone in the second: each keeps its
// type, its labels and its mask on both sides (a record of the type stays a record of the type).
struct RoundTripRow {
    const char* name;
    int kind;
    int there; // the mode that takes the phone's records to the desktop
    int back; // the mode that brings the desktop's to the phone
};

void PrintTo(const RoundTripRow& row, std::ostream* os)
{
    *os << row.name;
}

class DeviceRoundTripTest : public DeviceSessionTest, public ::testing::WithParamInterface<RoundTripRow> {
protected:
    static inline const QString kTypeUID = QStringLiteral("7000000000000001");
    static inline const QString kCustomUID = QStringLiteral("7000000000000002");
    static constexpr int kTypeMask = 4;
    static constexpr int kCustomMask = 2;

    MobileDbBuilder maskedPhone(bool android)
    {
        MobileDbBuilder file = phone(android);
        file.records.clear();
        MobileDbBuilder::Type type;
        type.uid = kTypeUID;
        type.name = QStringLiteral("Locker");
        type.mask = kTypeMask;
        type.labels = {
            "Place", "Number", "Code", "Field 4", "Field 5", "Field 6", "Field 7", "Field 8", "Field 9", "Date Mod"};
        type.stamp = 100;
        file.types.push_back(type);
        MobileDbBuilder::Type custom = type;
        custom.uid = kCustomUID;
        custom.mask = kCustomMask;
        custom.labels[1] = QStringLiteral("Key");
        file.customTypes.push_back(custom);
        MobileDbBuilder::Record plain = devicePhoneRecord(0x71, "Plain locker", 200);
        plain.typeUid = kTypeUID;
        plain.values[2] = QStringLiteral("Secret-1");
        file.records.push_back(plain);
        MobileDbBuilder::Record own = devicePhoneRecord(0x72, "Own locker", 200);
        own.typeUid = kTypeUID;
        own.customised = true;
        own.customTypeUid = kCustomUID;
        file.records.push_back(own);
        return file;
    }

    // Each record's title with its type UID, then "custom" and its own labels and mask when it has them.
    static QStringList describe(const QVariantMap& content)
    {
        QStringList lines;
        for (const QVariant& value : content.value(kSyncRecords).toList()) {
            const QVariantMap record = value.toMap();
            QString line =
                record.value(fieldKey(0)).toString() + QLatin1Char(' ') + record.value(kRecordTypeUID).toString();
            if (record.contains(kRecordCustomFields)) {
                const QVariantMap custom = record.value(kRecordCustomFields).toMap();
                line += QStringLiteral(" custom");
                for (int i = 0; i < kFieldCount; ++i) {
                    const QVariantMap field = custom.value(fieldKey(i)).toMap();
                    line += QLatin1Char(' ') + field.value(kFieldName).toString()
                        + (field.value(kFieldMask).toBool() ? QStringLiteral("*") : QString());
                }
            }
            lines.append(line);
        }
        lines.sort();
        return lines;
    }

    static QString typeLine(const QVariantMap& content)
    {
        for (const QVariant& value : content.value(kSyncTypes).toList()) {
            const QVariantMap type = value.toMap();
            if (type.value(kItemUID).toString() != kTypeUID)
                continue;
            QString line = type.value(kItemName).toString();
            for (int i = 0; i < kFieldCount; ++i) {
                const QVariantMap field = type.value(fieldKey(i)).toMap();
                line += QLatin1Char(' ') + field.value(kFieldName).toString()
                    + (field.value(kFieldMask).toBool() ? QStringLiteral("*") : QString());
            }
            return line;
        }
        return QString();
    }

    static QVariantMap phoneContent()
    {
        TSNDataBase db;
        EXPECT_EQ(db.initDataBase(TSNDataBase::databasePath()), 0);
        return db.databaseContentCopy();
    }
};

TEST_P(DeviceRoundTripTest, KeepsTypesLabelsAndMasks)
{
    const RoundTripRow& row = GetParam();
    const bool android = row.kind == kDeviceKindAndroid;
    ASSERT_TRUE(maskedPhone(android).write(TSNDataBase::databasePath()));
    const QStringList expected{QStringLiteral("Own locker ") + kTypeUID
            + QStringLiteral(" custom Place Key* Code Field 4 Field 5 Field 6 Field 7 Field 8 Field 9 Date Mod"),
        QStringLiteral("Plain locker ") + kTypeUID};
    const QString expectedType =
        QStringLiteral("Locker Place Number Code* Field 4 Field 5 Field 6 Field 7 Field 8 Field 9 Date Mod");
    ASSERT_EQ(
        describe(phoneContent()).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());

    TessarinDataBaseSync there;
    ASSERT_EQ(run(there, row.kind, row.there), TessarinDataBaseSync::kSyncSuccess);
    QVariantMap desktop = wrapper().databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled);
    EXPECT_EQ(typeLine(desktop), expectedType);
    QStringList desktopRecords = describe(desktop);
    desktopRecords.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("Bank")); });
    EXPECT_EQ(desktopRecords.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());

    TessarinDataBaseSync back;
    ASSERT_EQ(run(back, row.kind, row.back), TessarinDataBaseSync::kSyncSuccess);
    const QVariantMap phoneAfter = phoneContent();
    EXPECT_EQ(typeLine(phoneAfter), expectedType);
    QStringList phoneRecords = describe(phoneAfter);
    phoneRecords.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("Bank")); });
    EXPECT_EQ(phoneRecords.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Directions, DeviceRoundTripTest,
    ::testing::Values(RoundTripRow{"IPhoneDeviceThenDesktopOverrides", kDeviceKindPhone, 1, 0},
        RoundTripRow{"IPhoneTwoWayBothWays", kDeviceKindPhone, 2, 2},
        RoundTripRow{"IPhoneDeviceOverridesThenTwoWay", kDeviceKindPhone, 1, 2},
        RoundTripRow{"AndroidDeviceThenDesktopOverrides", kDeviceKindAndroid, 1, 0},
        RoundTripRow{"AndroidTwoWayBothWays", kDeviceKindAndroid, 2, 2},
        RoundTripRow{"AndroidDeviceOverridesThenTwoWay", kDeviceKindAndroid, 1, 2}),
    [](const ::testing::TestParamInfo<RoundTripRow>& row) { return std::string(row.param.name); });

} // namespace
