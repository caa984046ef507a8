#include "model/TKUserDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "portable/OwnTemporaries.h"

#include "support/EncodedDocuments.h"
#include "support/TempHomeFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QTimeZone>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace {

const QString kUsersList = TKUserDefaults::kCloudSyncUsersList;

QVariantMap readFile(const QString& path)
{
    return PropertyList::readFile(path).toMap();
}

// The database facade's side: adds users under its own lock, as the facade does with every operation.
class FakeFacade : public CloudSyncUserHook {
public:
    explicit FakeFacade(TKUserDefaults& store)
        : m_store(store)
    {
    }

    QString getDefaultUser() override
    {
        std::lock_guard<std::mutex> hold(lock);
        return defaultUser;
    }

    void createCloudSyncUserWithEmailId(const QString& user) override
    {
        std::lock_guard<std::mutex> hold(lock);
        created.append(user);
        m_store.addSyncUser(user, {{TKUserDefaults::kLastUpdatedTimestamp, qlonglong(0)}});
    }

    std::mutex lock;
    QString defaultUser;
    QStringList created;

private:
    TKUserDefaults& m_store;
};

class TKUserDefaultsTest : public TempHomeFixture {
protected:
    void TearDown() override
    {
        AtomicFile::setFaultInjectorForTesting({});
        TKUserDefaults::setStandardUserDefaultsForTesting(nullptr);
        TempHomeFixture::TearDown();
    }

    static TKUserDefaults::StartupProbes fixedDisk()
    {
        TKUserDefaults::StartupProbes probes;
        probes.isOnRemovableVolume = [](const QString&) { return false; };
        return probes;
    }

    TKUserDefaults::StartupProbes removableDisk(bool writable) const
    {
        TKUserDefaults::StartupProbes probes;
        probes.applicationFolder = homePath("stick/Tessarin Dadi");
        probes.isOnRemovableVolume = [](const QString&) { return true; };
        probes.isWritableFolder = [writable](const QString&) { return writable; };
        return probes;
    }

    static QString storeFile()
    {
        return QDir(Paths::preferenceStoreFolder()).filePath(QString::fromLatin1(Paths::kBundleIdentifier) + ".plist");
    }
};

TEST_F(TKUserDefaultsTest, ValuesAreReadBackAtOnceAndReachTheNextStartOnlyThroughSynchronize)
{
    TKUserDefaults store(fixedDisk());
    EXPECT_FALSE(store.isAppLuachedFromRemovableDisk());
    EXPECT_EQ(store.preferncePath(), storeFile());
    EXPECT_EQ(store.folderPathTessarin(), Paths::preferenceStoreFolder());
    EXPECT_TRUE(QFileInfo(Paths::preferenceStoreFolder()).isDir());

    store.setValue(QStringLiteral("Zoë"), "Default User");
    store.setObject(qlonglong(3), "Count");
    EXPECT_EQ(store.valueForKey("Default User"), QVariant(QStringLiteral("Zoë")));
    EXPECT_EQ(store.objectForKey("Count"), QVariant(qlonglong(3)));
    EXPECT_FALSE(TKUserDefaults(fixedDisk()).valueForKey("Default User").isValid());

    ASSERT_TRUE(store.synchronize());
    TKUserDefaults nextStart(fixedDisk());
    EXPECT_EQ(nextStart.valueForKey("Default User"), QVariant(QStringLiteral("Zoë")));
    EXPECT_EQ(nextStart.valueForKey("Count"), QVariant(qlonglong(3)));
}

// A write killed before its rename left its temporary beside the store file; the next start removes it, and
// nothing else.
TEST_F(TKUserDefaultsTest, AStartRemovesTheTemporariesAKilledWriteLeft)
{
    const QDir folder(Paths::preferenceStoreFolder());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const QString leftover = folder.filePath(
        QString::fromStdString(OwnTemporaries::replacementPrefix(storeFile().section('/', -1).toStdString()))
        + QStringLiteral("Ab12Cd"));
    const QString foreign = folder.filePath(QStringLiteral("notes.plist.Ab12Cd"));
    for (const QString& path : {leftover, foreign}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half a store");
    }
    TKUserDefaults store(fixedDisk());
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo::exists(foreign));
}

TEST_F(TKUserDefaultsTest, NoValueRemovesWithSetValueAndChangesNothingWithSetObject)
{
    TKUserDefaults store(fixedDisk());
    store.setValue(true, "a");
    store.setValue(true, "b");
    store.setObject(QVariant(), "a");
    EXPECT_EQ(store.valueForKey("a"), QVariant(true));
    store.setValue(QVariant(), "a");
    store.removeObjectForKey("b");
    EXPECT_FALSE(store.valueForKey("a").isValid());
    EXPECT_FALSE(store.valueForKey("b").isValid());
}

TEST_F(TKUserDefaultsTest, FirstStartTakesOverTheSystemPreferencesOfAnEarlierVersion)
{
    ASSERT_TRUE(QDir().mkpath(Paths::preferencesFolder()));
    const QVariantMap earlier{{"Tessarin First Run", false}, {"Default User", QStringLiteral("anna")}};
    ASSERT_TRUE(PropertyList::writeFile(Paths::systemPreferencesFile(), earlier));

    TKUserDefaults store(fixedDisk());
    EXPECT_EQ(store.valueForKey("Default User"), QVariant(QStringLiteral("anna")));
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(readFile(storeFile()), earlier);
}

TEST_F(TKUserDefaultsTest, AnUnreadableStoreFileGivesAnEmptyStoreAndIsKeptAside)
{
    ASSERT_TRUE(QDir().mkpath(Paths::preferenceStoreFolder()));
    ASSERT_TRUE(AtomicFile::write(storeFile(), "<plist><dict><key>Users</key>"));

    TKUserDefaults store(fixedDisk());
    EXPECT_FALSE(store.valueForKey("Users").isValid());
    store.setValue(1, "fresh");
    ASSERT_TRUE(store.synchronize());
    QFile aside(storeFile() + ".unreadable");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("<plist><dict><key>Users</key>"));
}

TEST_F(TKUserDefaultsTest, AFailedWriteAnswersNoAndLeavesThePreviousFile)
{
    TKUserDefaults store(fixedDisk());
    store.setValue(QStringLiteral("before"), "k");
    ASSERT_TRUE(store.synchronize());

    AtomicFile::setFaultInjectorForTesting([](const QString& path) { return path == storeFile(); });
    store.setValue(QStringLiteral("after"), "k");
    EXPECT_FALSE(store.synchronize());
    EXPECT_EQ(readFile(storeFile()), (QVariantMap{{"k", QStringLiteral("before")}}));
    EXPECT_EQ(store.valueForKey("k"), QVariant(QStringLiteral("after")));

    AtomicFile::setFaultInjectorForTesting({});
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(readFile(storeFile()), (QVariantMap{{"k", QStringLiteral("after")}}));
}

// Writing the store is a flushed replacement of the file: a synchronize with nothing new for the file it left there
// writes nothing, and every other one writes.
struct RepeatedSynchronize {
    const char* name;
    std::function<void(TKUserDefaults& store, const QString& file)> between;
    int writes;
};

std::ostream& operator<<(std::ostream& out, const RepeatedSynchronize& c)
{
    return out << c.name;
}

class RepeatedSynchronizeTest : public TKUserDefaultsTest,
                                public ::testing::WithParamInterface<RepeatedSynchronize> { };

TEST_P(RepeatedSynchronizeTest, WritesOnlyWhatTheFileDoesNotHold)
{
    TKUserDefaults store(fixedDisk());
    store.setValue(qlonglong(1), "k");
    store.setValue(QStringLiteral("text"), "t");
    ASSERT_TRUE(store.synchronize());
    GetParam().between(store, storeFile());

    int writes = 0;
    AtomicFile::setFaultInjectorForTesting([&writes](const QString&) {
        ++writes;
        return false;
    });
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(writes, GetParam().writes);
    const QVariantMap expected{{"k", store.valueForKey("k")}, {"t", store.valueForKey("t")}};
    EXPECT_EQ(PropertyList::readFile(store.preferncePath()), QVariant(expected));
    EXPECT_EQ(
        PropertyList::readFile(store.preferncePath()).toMap().value("k").typeId(), store.valueForKey("k").typeId());
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatedSynchronizeTest,
    ::testing::Values(RepeatedSynchronize{"NothingChanged", [](TKUserDefaults&, const QString&) {}, 0},
        RepeatedSynchronize{"ValuesSetAgainToWhatTheyWere",
            [](TKUserDefaults& store, const QString&) {
                store.setValue(qlonglong(1), "k");
                store.setValue(QStringLiteral("text"), "t");
            },
            0},
        RepeatedSynchronize{
            "AValueChanged", [](TKUserDefaults& store, const QString&) { store.setValue(qlonglong(2), "k"); }, 1},
        // Equal as numbers, but the file keeps the type.
        RepeatedSynchronize{
            "ANumberOfAnotherType", [](TKUserDefaults& store, const QString&) { store.setValue(1.0, "k"); }, 1},
        RepeatedSynchronize{"TheFileRemoved", [](TKUserDefaults&, const QString& file) { QFile::remove(file); }, 1},
        RepeatedSynchronize{"TheFileReplacedByAnother",
            [](TKUserDefaults&, const QString& file) {
                ASSERT_TRUE(
                    PropertyList::writeFile(file, QVariantMap{{"k", qlonglong(7)}, {"t", QStringLiteral("x")}}));
            },
            1},
        RepeatedSynchronize{"TheFileWrittenOverInPlace",
            [](TKUserDefaults&, const QString& file) {
                QFile in(file);
                ASSERT_TRUE(in.open(QIODevice::ReadWrite));
                QByteArray bytes = in.readAll();
                bytes.replace("text", "tEXT");
                ASSERT_TRUE(in.seek(0));
                ASSERT_EQ(in.write(bytes), bytes.size());
            },
            1},
        RepeatedSynchronize{"ThePathChanged",
            [](TKUserDefaults& store, const QString& file) { store.setMPreferencePath(file + ".other"); }, 1}),
    [](const ::testing::TestParamInfo<RepeatedSynchronize>& testCase) { return std::string(testCase.param.name); });

TEST_F(TKUserDefaultsTest, AValueWithoutAFileFormAnswersNoAndLeavesThePreviousFile)
{
    TKUserDefaults store(fixedDisk());
    store.setValue(QStringLiteral("before"), "k");
    ASSERT_TRUE(store.synchronize());
    store.setValue(QVariant::fromValue(QFont()), "not a property-list value");
    EXPECT_FALSE(store.synchronize());
    EXPECT_EQ(readFile(storeFile()), (QVariantMap{{"k", QStringLiteral("before")}}));
}

// A store file holding a value its own writer could not write back.
struct OddStoreFile {
    const char* name;
    QByteArray bytes;
    QVariantMap loaded; // what the store holds after loading it
};

void PrintTo(const OddStoreFile& file, std::ostream* os)
{
    *os << file.name;
}

QByteArray storeDocument(const QByteArray& entries)
{
    return "<plist><dict><key>Default User</key><string>anna</string>" + entries + "</dict></plist>";
}

const OddStoreFile kOddStoreFiles[] = {
    {"DatePastTheYear9999InUniversalTime", storeDocument("<key>Opened</key><date>9999-12-31T23:59:59-01:00</date>"),
        {}},
    {"KeyWithALoneSurrogateInUtf16",
        encoded::utf16Document(QStringLiteral("<plist><dict><key>") + QChar(0xdbff)
            + QStringLiteral("</key><true/><key>Default User</key><string>anna</string></dict></plist>")),
        {}},
    {"TextWithALoneSurrogateInUtf7", encoded::utf7Document(storeDocument("<key>Name</key><string>+2AA-</string>")), {}},
    {"DateWithMilliseconds", storeDocument("<key>Opened</key><date>2010-01-02T03:04:05.678Z</date>"),
        {{"Default User", QStringLiteral("anna")},
            {"Opened", QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5), QTimeZone::utc())}}},
};

class OddStoreFileTest : public TKUserDefaultsTest, public testing::WithParamInterface<OddStoreFile> { };

// Such a value once kept every later synchronize from saving: the file is now either unreadable (and set aside) or
// read as it will be written.
TEST_P(OddStoreFileTest, StoreStillSavesAfterLoadingIt)
{
    ASSERT_TRUE(QDir().mkpath(Paths::preferenceStoreFolder()));
    ASSERT_TRUE(AtomicFile::write(storeFile(), GetParam().bytes));

    TKUserDefaults store(fixedDisk());
    for (auto it = GetParam().loaded.cbegin(); it != GetParam().loaded.cend(); ++it)
        EXPECT_EQ(store.valueForKey(it.key()), it.value()) << it.key().toStdString();
    store.setValue(QStringLiteral("saved"), "After Load");
    ASSERT_TRUE(store.synchronize());

    QVariantMap expected = GetParam().loaded;
    expected.insert("After Load", QStringLiteral("saved"));
    EXPECT_EQ(readFile(storeFile()), expected);
    EXPECT_TRUE(TKUserDefaults(fixedDisk()).synchronize());
}

INSTANTIATE_TEST_SUITE_P(Table, OddStoreFileTest, testing::ValuesIn(kOddStoreFiles),
    [](const testing::TestParamInfo<OddStoreFile>& testCase) { return std::string(testCase.param.name); });

TEST_F(TKUserDefaultsTest, DeletingTheFileKeepsTheDictionaryForTheNextSynchronize)
{
    TKUserDefaults store(fixedDisk());
    TKUserDefaults::setStandardUserDefaultsForTesting(&store);
    EXPECT_EQ(&TKUserDefaults::standardUserDefaults(), &store);
    store.setValue(7, "k");
    EXPECT_FALSE(TKUserDefaults::deletePreferenceFile());
    ASSERT_TRUE(store.synchronize());
    EXPECT_TRUE(TKUserDefaults::deletePreferenceFile());
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
    EXPECT_EQ(store.valueForKey("k"), QVariant(7));
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(readFile(storeFile()).value("k"), QVariant(qlonglong(7)));
}

TEST_F(TKUserDefaultsTest, OnAWritableRemovableDiskTheStoreLivesBesideTheApplication)
{
    const TKUserDefaults::StartupProbes probes = removableDisk(true);
    TKUserDefaults store(probes);
    EXPECT_TRUE(store.isAppLuachedFromRemovableDisk());
    EXPECT_EQ(store.folderPathTessarin(), probes.applicationFolder + "/Tessarin");
    EXPECT_TRUE(QFileInfo(store.folderPathTessarin()).isDir());
    store.setValue(1, "k");
    ASSERT_TRUE(store.synchronize());
    EXPECT_TRUE(QFileInfo::exists(
        probes.applicationFolder + "/Tessarin/" + QString::fromLatin1(Paths::kBundleIdentifier) + ".plist"));
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
}

TEST_F(TKUserDefaultsTest, AnUnwritableRemovableDiskEndsTheProcessWithAFailureAfterTheAlert)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TKUserDefaults::StartupProbes probes = removableDisk(false);
    EXPECT_EXIT(TKUserDefaults{probes}, ::testing::ExitedWithCode(TKUserDefaults::kExitUnwritableRemovableDisk),
        "Tessarin Desktop: Installed Disk doesn't have write permission");
}

TEST_F(TKUserDefaultsTest, ANewCloudUserIsAddedByTheFacadeAndTheSecondCallStoresTheValue)
{
    TKUserDefaults store(fixedDisk());
    FakeFacade facade(store);
    store.setCloudSyncUserHook(&facade);

    store.setSyncValue(qlonglong(42), "kCloudPasswordChanged", "anna@example.com");
    EXPECT_EQ(facade.created, QStringList{"anna@example.com"});
    EXPECT_FALSE(store.getSyncObjectForKey("kCloudPasswordChanged", "anna@example.com").isValid());
    EXPECT_EQ(
        store.getSyncObjectForKey(TKUserDefaults::kLastUpdatedTimestamp, "anna@example.com"), QVariant(qlonglong(0)));

    store.setSyncValue(qlonglong(42), "kCloudPasswordChanged", "anna@example.com");
    EXPECT_EQ(facade.created.size(), 1);
    EXPECT_EQ(store.getSyncObjectForKey("kCloudPasswordChanged", "anna@example.com"), QVariant(qlonglong(42)));
    const QVariantList inFile = readFile(storeFile()).value(kUsersList).toList();
    ASSERT_EQ(inFile.size(), 1);
    EXPECT_EQ(
        inFile.at(0).toMap().value("anna@example.com").toMap().value("kCloudPasswordChanged"), QVariant(qlonglong(42)));

    store.setSyncValue(QVariant(), "kCloudPasswordChanged", "anna@example.com");
    EXPECT_FALSE(store.getSyncObjectForKey("kCloudPasswordChanged", "anna@example.com").isValid());
}

TEST_F(TKUserDefaultsTest, ReadingCloudSettingsWithoutAListMakesAnEmptyOneInMemoryOnly)
{
    TKUserDefaults store(fixedDisk());
    EXPECT_FALSE(store.getSyncObjectForKey("k", "anna@example.com").isValid());
    EXPECT_EQ(store.valueForKey(kUsersList), QVariant(QVariantList()));
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
}

TEST_F(TKUserDefaultsTest, TheFirstEntryWithSettingsAnswers)
{
    TKUserDefaults store(fixedDisk());
    store.setValue(QVariantList{QVariantMap{{"bob", QVariantMap{{"k", 1}}}}, QVariantMap{{"anna", QVariantMap()}},
                       QVariantMap{{"anna", QVariantMap{{"other", 2}}}}, QVariantMap{{"anna", QVariantMap{{"k", 3}}}}},
        kUsersList);
    EXPECT_FALSE(store.getSyncObjectForKey("k", "anna").isValid());
    EXPECT_EQ(store.getSyncObjectForKey("other", "anna"), QVariant(2));
    EXPECT_EQ(store.getSyncObjectForKey("k", "bob"), QVariant(1));
}

TEST_F(TKUserDefaultsTest, UserLessFormsAddressTheFacadesDefaultUser)
{
    TKUserDefaults store(fixedDisk());
    store.setSyncValue(1, "k"); // no facade yet: nothing happens
    EXPECT_FALSE(store.valueForKey(kUsersList).isValid());

    FakeFacade facade(store);
    facade.defaultUser = "anna";
    store.setCloudSyncUserHook(&facade);
    store.setSyncValue(1, "k");
    store.setSyncValue(1, "k");
    EXPECT_EQ(store.getSyncObjectForKey("k"), QVariant(1));
    EXPECT_EQ(store.getSyncObjectForKey("k", "anna"), QVariant(1));
}

TEST_F(TKUserDefaultsTest, DeletingAllSyncDataLeavesOnlyATimestampOfZero)
{
    TKUserDefaults store(fixedDisk());
    store.setValue(QVariantList{QVariantMap{{"anna", QVariantMap{{"k", 1}, {"Last Updated Timestamp", 99}}}},
                       QVariantMap{{"bob", QVariantMap{{"k", 2}}}}},
        kUsersList);
    store.deleteAllSyncDataforUser("anna");
    const QVariantMap expected{{"Last Updated Timestamp", qlonglong(0)}};
    EXPECT_EQ(store.getSyncObjectForKey("Last Updated Timestamp", "anna"), QVariant(qlonglong(0)));
    EXPECT_FALSE(store.getSyncObjectForKey("k", "anna").isValid());
    EXPECT_EQ(store.getSyncObjectForKey("k", "bob"), QVariant(2));
    EXPECT_EQ(readFile(storeFile()).value(kUsersList).toList().value(0).toMap().value("anna"), QVariant(expected));
}

// Waits for a worker; a worker that never finishes is a deadlock, which would otherwise hang the whole suite.
void expectFinishes(std::future<void>& worker, const char* what)
{
    if (worker.wait_for(std::chrono::seconds(60)) == std::future_status::ready) {
        worker.get();
        return;
    }
    std::fprintf(stderr, "deadlock: %s did not finish\n", what);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

TEST_F(TKUserDefaultsTest, TheNewUserHookMayCallBackIntoTheStoreFromAnotherThread)
{
    TKUserDefaults store(fixedDisk());
    class CallingBack : public CloudSyncUserHook {
    public:
        explicit CallingBack(TKUserDefaults& store)
            : m_store(store)
        {
        }
        QString getDefaultUser() override { return {}; }
        void createCloudSyncUserWithEmailId(const QString& user) override
        {
            // Another thread must get the cloud-list lock while this call runs.
            auto other = std::async(std::launch::async, [&] {
                m_store.addSyncUser(user, {{"added", true}});
                m_store.setSyncValue(1, "k", user);
            });
            expectFinishes(other, "the store, called back from the new-user hook");
        }

    private:
        TKUserDefaults& m_store;
    } hook(store);
    store.setCloudSyncUserHook(&hook);
    store.setSyncValue(0, "ignored", "anna");
    EXPECT_EQ(store.getSyncObjectForKey("k", "anna"), QVariant(1));
}

TEST_F(TKUserDefaultsTest, ConcurrentValuesAndCloudValuesNeitherDeadlockNorGetLost)
{
    TKUserDefaults store(fixedDisk());
    FakeFacade facade(store);
    store.setCloudSyncUserHook(&facade);
    store.addSyncUser("shared", {});
    constexpr int kRounds = 40;

    // The cloud client: new users (through the facade's hook) and their values.
    auto cloud = std::async(std::launch::async, [&] {
        for (int i = 0; i < kRounds; ++i) {
            const QString user = QStringLiteral("user%1@example.com").arg(i);
            store.setSyncValue(i, "value", user);
            store.setSyncValue(i, "value", user);
            store.setValue(i, QStringLiteral("cloud%1").arg(i));
        }
    });
    // The facade: works under its own lock and writes preferences from inside it.
    auto main = std::async(std::launch::async, [&] {
        for (int i = 0; i < kRounds; ++i) {
            std::lock_guard<std::mutex> hold(facade.lock);
            store.setSyncValue(i, "value", "shared");
            store.setValue(i, QStringLiteral("main%1").arg(i));
            store.synchronize();
        }
    });
    expectFinishes(cloud, "the cloud thread");
    expectFinishes(main, "the facade thread");

    ASSERT_TRUE(store.synchronize());
    TKUserDefaults reloaded(fixedDisk());
    for (TKUserDefaults* s : {&store, &reloaded}) {
        for (int i = 0; i < kRounds; ++i) {
            const QString user = QStringLiteral("user%1@example.com").arg(i);
            EXPECT_EQ(s->getSyncObjectForKey("value", user).toInt(), i) << user.toStdString();
            EXPECT_EQ(s->valueForKey(QStringLiteral("cloud%1").arg(i)).toInt(), i);
            EXPECT_EQ(s->valueForKey(QStringLiteral("main%1").arg(i)).toInt(), i);
        }
        EXPECT_EQ(s->getSyncObjectForKey("value", "shared").toInt(), kRounds - 1);
        EXPECT_EQ(s->valueForKey(kUsersList).toList().size(), kRounds + 1);
    }
}

class TKUserDefaultsFontTest : public TKUserDefaultsTest { };

TEST_F(TKUserDefaultsFontTest, ApplicationFontComesFromTheSystemDefaults)
{
    TKUserDefaults store(fixedDisk());
    QFont font = store.fontForApp();
    EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(font.pixelSize(), 14);

    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPixelSize(13);
    store.setAppFont(chosen);
    EXPECT_EQ(store.stringForKey("Font"), QStringLiteral("DejaVu Serif"));
    font = store.fontForApp();
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.pixelSize(), 13);

    // A font without a size (or with one that makes no sense) is shown at 16.
    for (const QVariant& size : {QVariant(), QVariant(0.0), QVariant(-3.0), QVariant(1e9), QVariant("big")}) {
        QVariantMap defaults = readFile(Paths::systemPreferencesFile());
        if (size.isValid())
            defaults.insert("Font Size", size);
        else
            defaults.remove("Font Size");
        ASSERT_TRUE(PropertyList::writeFile(Paths::systemPreferencesFile(), defaults));
        EXPECT_EQ(store.fontForApp().pixelSize(), 16) << size.toString().toStdString();
    }
}

} // namespace
