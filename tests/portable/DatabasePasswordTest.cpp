#include "portable/CTessarinDatabase.h"

#include "DatabaseFolderFixture.h"
#include "portable/Blowfish.h"
#include "portable/DatabaseCheckText.h"
#include "portable/DebugLogSink.h"
#include "portable/SecretBuffer.h"
#include "portable/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

using dbimage::Bytes;

namespace {

// Records with bodies of several lengths (20 and more, multiples of 8 and not), a type and a category.
dbimage::Image passwordSampleImage()
{
    dbimage::Image image;
    dbimage::Item custom = dbimage::Record(3, {"with labels", "x"});
    custom.strings.resize(kDBEmptyBodyStringCount + 10);
    custom.strings[kDBEmptyBodyStringCount] = "Login";
    image.items = {
        dbimage::Type("Web Logins", {"User", "Password", "URL"}), dbimage::Category("Personal"),
        dbimage::Record(1, {"user", "correct horse battery staple", "https://example.org"}),
        dbimage::Record(2, {}), // the 20-byte empty body
        custom, dbimage::Record(4, {"to be deleted", "old secret"}),
        dbimage::Record(5, {"1234567"}), // a body of 28 bytes
    };
    return image;
}

// The bodies of the items in a file, in file order (host order files only).
std::vector<Bytes> fileBodies(const Bytes& file)
{
    std::vector<Bytes> bodies;
    std::size_t offset = kDBFirstItemOffset;
    while (offset + kDBItemHeaderSize <= file.size()) {
        std::uint16_t length = 0;
        std::memcpy(&length, file.data() + offset + offsetof(DBRecord, bodyLength), 2);
        const auto* body = file.data() + offset + kDBItemHeaderSize;
        bodies.emplace_back(body, body + length);
        offset += kDBItemHeaderSize + length;
    }
    EXPECT_EQ(offset, file.size());
    return bodies;
}

Bytes fileCheckValue(const Bytes& file)
{
    const auto* start = file.data() + kDBMarkerSize + offsetof(DBAppInfoRecord, checkValue);
    return Bytes(start, start + kDBCheckValueSize);
}

bool allZero(const Bytes& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Every whole block of the enciphered body differs from the plain one; the remainder is the same.
void expectEnciphered(const Bytes& enciphered, const Bytes& plain)
{
    ASSERT_EQ(enciphered.size(), plain.size());
    const std::size_t whole = plain.size() - plain.size() % kBlowfishBlockSize;
    for (std::size_t block = 0; block < whole; block += kBlowfishBlockSize)
        EXPECT_NE(Bytes(enciphered.begin() + block, enciphered.begin() + block + 8),
            Bytes(plain.begin() + block, plain.begin() + block + 8))
            << "block at " << block;
    EXPECT_EQ(Bytes(enciphered.begin() + whole, enciphered.end()), Bytes(plain.begin() + whole, plain.end()));
}

} // namespace

class DatabasePasswordTest : public DatabaseFolderFixture {
protected:
    void SetUp() override
    {
        DatabaseFolderFixture::SetUp();
        writeDatabase(passwordSampleImage());
        m_plain = fileBodies(databaseBytes());
    }

    std::unique_ptr<CTessarinDatabase> open(const std::string& file)
    {
        auto db = std::make_unique<CTessarinDatabase>(file);
        EXPECT_EQ(db->LoadDatabase(true), kDBNoErr);
        return db;
    }

    // The sample file protected with the password, record 4 deleted.
    void protect(const char* password)
    {
        auto db = open(dbPath());
        DBRecord* doomed = nullptr;
        ASSERT_TRUE(db->GetRecordByID(4, &doomed));
        ASSERT_NE(db->DeleteRecord(doomed), nullptr);
        ASSERT_TRUE(db->SetPassword(password));
        ASSERT_EQ(db->Save(), kDBNoErr);
    }

    std::vector<Bytes> m_plain;
};

TEST_F(DatabasePasswordTest, NewDatabaseIsUnprotected)
{
    auto db = open(path("new.tdb"));
    EXPECT_FALSE(db->IsDBEncrypted());
    EXPECT_FALSE(db->CheckPassword("anything", true));
    EXPECT_EQ(db->GetBlowfishCntx(), nullptr);
}

TEST_F(DatabasePasswordTest, SetSaveAndReloadEnciphersEveryWholeBlock)
{
    protect("sesame");
    const Bytes file = databaseBytes();
    EXPECT_FALSE(allZero(fileCheckValue(file)));
    const std::vector<Bytes> bodies = fileBodies(file);
    ASSERT_EQ(bodies.size(), m_plain.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        expectEnciphered(bodies[i], m_plain[i]);
    }

    auto db = open(dbPath());
    EXPECT_TRUE(db->IsDBEncrypted());
    EXPECT_TRUE(db->CheckPassword("sesame", true));
    ASSERT_NE(db->GetBlowfishCntx(), nullptr);
    DBRecord* record = nullptr;
    ASSERT_TRUE(db->GetRecordByID(1, &record));
    {
        const LockedRecord plain(*db, record);
        EXPECT_STREQ(plain.body(), "user");
        EXPECT_EQ(BodyString(record, 1), "correct horse battery staple");
    }
    EXPECT_FALSE(db->NeedsSaving());
    EXPECT_TRUE(db->GetTypeByName("Web Logins", &record));
}

TEST_F(DatabasePasswordTest, ALockedRecordIsEncipheredAgainOnEveryPathOut)
{
    protect("sesame");
    auto db = open(dbPath());
    ASSERT_TRUE(db->CheckPassword("sesame", true));
    DBRecord* record = nullptr;
    ASSERT_TRUE(db->GetRecordByID(1, &record));
    const Bytes stored(DBRecordBody(record), DBRecordBody(record) + record->bodyLength);
    for (const bool throws : {false, true}) {
        const auto read = [&] {
            const LockedRecord plain(*db, record);
            EXPECT_STREQ(plain.body(), "user");
            if (throws)
                throw std::runtime_error("failure while the body is in clear");
        };
        if (throws)
            EXPECT_THROW(read(), std::runtime_error);
        else
            read();
        EXPECT_EQ(Bytes(DBRecordBody(record), DBRecordBody(record) + record->bodyLength), stored) << throws;
    }
}

TEST_F(DatabasePasswordTest, AReadableBodyIsADecipheredCopyWipedWhenItEnds)
{
    protect("sesame");
    auto db = open(dbPath());
    ASSERT_TRUE(db->CheckPassword("sesame", true));
    DBRecord* record = nullptr;
    ASSERT_TRUE(db->GetRecordByID(1, &record));
    const Bytes stored(reinterpret_cast<const std::uint8_t*>(record),
        reinterpret_cast<const std::uint8_t*>(record) + DBRecordSize(record));
    SecretBuffer room;
    {
        const ReadableBody readable(*db, record, room);
        EXPECT_NE(readable.item(), record);
        StringWalker strings = readable.strings();
        std::string_view string;
        ASSERT_TRUE(strings.next(&string));
        EXPECT_EQ(string, "user");
        ASSERT_TRUE(strings.next(&string));
        EXPECT_EQ(string, "correct horse battery staple");
        EXPECT_EQ(room.size(), DBRecordSize(record));
    }
    // The stored item stays enciphered and the copy is gone.
    EXPECT_EQ(Bytes(reinterpret_cast<const std::uint8_t*>(record),
                  reinterpret_cast<const std::uint8_t*>(record) + DBRecordSize(record)),
        stored);
    EXPECT_EQ(room.size(), 0u);
    EXPECT_TRUE(std::all_of(room.data(), room.data() + room.capacity(), [](std::uint8_t b) { return b == 0; }));
}

// What is done with a password change after it was made.
enum class ChangeEnd { Commit, Rollback, ScopeEnd };

struct PasswordChangeCase {
    const char* name;
    const char* before; // null: unprotected
    const char* after; // "": the password is removed
    ChangeEnd end;
};

class PasswordChangeTest : public DatabasePasswordTest, public ::testing::WithParamInterface<PasswordChangeCase> { };

TEST_P(PasswordChangeTest, KeepsTheChangeOnlyWhenCommitted)
{
    const PasswordChangeCase& c = GetParam();
    if (c.before)
        protect(c.before);
    auto db = open(dbPath());
    if (c.before) {
        ASSERT_TRUE(db->CheckPassword(c.before, true));
    }
    DBRecord* record = nullptr;
    ASSERT_TRUE(db->GetRecordByID(1, &record));
    const Bytes body(DBRecordBody(record), DBRecordBody(record) + record->bodyLength);
    const Bytes checkValue(db->GetAppInfo()->checkValue, db->GetAppInfo()->checkValue + kDBCheckValueSize);
    {
        PasswordChange change(*db, c.after);
        ASSERT_TRUE(change.changed());
        if (c.end == ChangeEnd::Commit)
            change.commit();
        else if (c.end == ChangeEnd::Rollback)
            change.rollback();
    }
    ASSERT_TRUE(db->GetRecordByID(1, &record));
    const bool kept = c.end == ChangeEnd::Commit;
    const Bytes bodyNow(DBRecordBody(record), DBRecordBody(record) + record->bodyLength);
    const Bytes checkValueNow(db->GetAppInfo()->checkValue, db->GetAppInfo()->checkValue + kDBCheckValueSize);
    EXPECT_EQ(bodyNow == body, !kept);
    EXPECT_EQ(checkValueNow == checkValue, !kept);
    // Either way the body reads in clear with the key the file now holds, and that key is the one saved.
    EXPECT_STREQ(LockedRecord(*db, record).body(), "user");
    ASSERT_EQ(db->Save(), kDBNoErr);
    const char* expected = kept ? c.after : c.before;
    EXPECT_EQ(CTessarinDatabase::DoesPasswordMatch(dbPath(), expected), true) << (expected ? expected : "(none)");
}

INSTANTIATE_TEST_SUITE_P(Ends, PasswordChangeTest,
    ::testing::Values(PasswordChangeCase{"SetCommitted", nullptr, "sesame", ChangeEnd::Commit},
        PasswordChangeCase{"SetRolledBack", nullptr, "sesame", ChangeEnd::Rollback},
        PasswordChangeCase{"ChangedCommitted", "first", "second", ChangeEnd::Commit},
        PasswordChangeCase{"ChangedLeftUncommitted", "first", "second", ChangeEnd::ScopeEnd},
        PasswordChangeCase{"RemovedRolledBack", "first", "", ChangeEnd::Rollback},
        PasswordChangeCase{"RemovedLeftUncommitted", "first", "", ChangeEnd::ScopeEnd}),
    [](const ::testing::TestParamInfo<PasswordChangeCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DatabasePasswordTest, APasswordChangeWithoutTheKeyChangesNothingAndTakesNothingBack)
{
    protect("sesame");
    const Bytes before = databaseBytes();
    {
        auto db = open(dbPath());
        PasswordChange change(*db, "other");
        EXPECT_FALSE(change.changed());
        change.rollback();
        EXPECT_FALSE(db->NeedsSaving());
    }
    EXPECT_EQ(databaseBytes(), before);
}

TEST_F(DatabasePasswordTest, WrongPasswordDoesNotOpenAndChangesNothing)
{
    protect("sesame");
    const Bytes before = databaseBytes();
    {
        auto db = open(dbPath());
        for (const char* wrong : {"Sesame", "sesame ", "sesam", "", static_cast<const char*>(nullptr)}) {
            EXPECT_FALSE(db->CheckPassword(wrong, true));
            EXPECT_FALSE(db->CheckPassword(wrong, false));
        }
        // No key was taken: a body read now is still ciphertext.
        DBRecord* record = nullptr;
        ASSERT_TRUE(db->GetRecordByID(1, &record));
        EXPECT_STRNE(LockedRecord(*db, record).body(), "user");
        EXPECT_FALSE(db->NeedsSaving());
        // The right one without keep checks but keeps no key either.
        EXPECT_TRUE(db->CheckPassword("sesame", false));
        EXPECT_STRNE(LockedRecord(*db, record).body(), "user");
    }
    EXPECT_EQ(databaseBytes(), before);
}

TEST_F(DatabasePasswordTest, CheckValueIsTheCheckTextUnderThePasswordsKey)
{
    protect("sesame");
    Bytes check = fileCheckValue(databaseBytes());
    BLOWFISH_CTX key{};
    Blowfish_Init(&key, reinterpret_cast<const std::uint8_t*>("sesame"), 6);
    Blowfish(&key, check.data(), kDBCheckValueSize, 0);
    Blowfish_Clear(&key);
    EXPECT_EQ(std::memcmp(check.data(), kDatabaseCheckText, kDBCheckValueSize), 0);
}

TEST_F(DatabasePasswordTest, EqualPasswordsGiveEqualCheckValues)
{
    const std::string other = path("other.tdb");
    const std::string third = path("third.tdb");
    protect("sesame");
    for (const auto& [file, password] :
        std::vector<std::pair<std::string, const char*>>{{other, "sesame"}, {third, "sesame!"}}) {
        auto db = open(file);
        ASSERT_TRUE(db->SetPassword(password));
        ASSERT_EQ(db->Save(), kDBNoErr);
    }
    const Bytes check = fileCheckValue(databaseBytes());
    EXPECT_EQ(fileCheckValue(dbimage::ReadFileBytes(other)), check);
    EXPECT_NE(fileCheckValue(dbimage::ReadFileBytes(third)), check);

    auto db = open(other);
    EXPECT_TRUE(db->DoesCribMatch(check.data()));
    std::uint8_t crib[kDBCheckValueSize];
    ASSERT_EQ(CTessarinDatabase::ReadCrib(third, crib), kDBNoErr);
    EXPECT_FALSE(db->DoesCribMatch(crib));
}

TEST_F(DatabasePasswordTest, RemovingThePasswordLeavesEveryBodyInClear)
{
    protect("sesame");
    {
        auto db = open(dbPath());
        ASSERT_TRUE(db->CheckPassword("sesame", true));
        ASSERT_TRUE(db->SetPassword(""));
        EXPECT_FALSE(db->IsDBEncrypted());
        EXPECT_EQ(db->GetBlowfishCntx(), nullptr);
        ASSERT_EQ(db->Save(), kDBNoErr);
    }
    const Bytes file = databaseBytes();
    EXPECT_TRUE(allZero(fileCheckValue(file)));
    // The deleted record's body included.
    EXPECT_EQ(fileBodies(file), m_plain);
}

TEST_F(DatabasePasswordTest, ChangingThePasswordReEnciphersDeletedItemsToo)
{
    protect("first");
    {
        auto db = open(dbPath());
        ASSERT_TRUE(db->CheckPassword("first", true));
        ASSERT_TRUE(db->SetPassword("second"));
        ASSERT_EQ(db->Save(), kDBNoErr);
    }
    BLOWFISH_CTX key{};
    Blowfish_Init(&key, reinterpret_cast<const std::uint8_t*>("second"), 6);
    std::vector<Bytes> bodies = fileBodies(databaseBytes());
    for (Bytes& body : bodies)
        Blowfish(&key, body.data(), static_cast<std::uint16_t>(body.size()), 0);
    Blowfish_Clear(&key);
    EXPECT_EQ(bodies, m_plain);

    auto db = open(dbPath());
    EXPECT_FALSE(db->CheckPassword("first", false));
    EXPECT_TRUE(db->CheckPassword("second", false));
}

// The save of a new password zeroes the replaced contents before it removes them, so no block of the file under the
// old password lingers; a save that changes no password leaves that work out.
TEST_F(DatabasePasswordTest, TheContentsUnderAReplacedPasswordAreZeroedBeforeRemoval)
{
    protect("first");
    for (const bool changePassword : {true, false}) {
        SCOPED_TRACE(changePassword);
        const std::string witness = path("witness");
        ::unlink(witness.c_str());
        // Just before the save removes its temporary (then the old contents), a second name keeps its bytes in view.
        DBFileSetFaultHookForTesting([&witness](DBFileStep step, const std::string& file) {
            if (step == DBFileStep::Remove) {
                EXPECT_EQ(::link(file.c_str(), witness.c_str()), 0);
            }
            return 0;
        });
        auto db = open(dbPath());
        ASSERT_TRUE(db->CheckPassword(changePassword ? "first" : "second", true));
        if (changePassword) {
            ASSERT_TRUE(db->SetPassword("second"));
        } else {
            db->SetAppInfoModified();
        }
        ASSERT_EQ(db->Save(), kDBNoErr);
        DBFileSetFaultHookForTesting({});
        const Bytes left = dbimage::ReadFileBytes(witness);
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(std::count(left.begin(), left.end(), 0) == std::ptrdiff_t(left.size()), changePassword);
    }
}

TEST_F(DatabasePasswordTest, SetPasswordWithoutTheCurrentKeyChangesNothing)
{
    protect("sesame");
    const Bytes before = databaseBytes();
    std::vector<std::string> lines;
    std::mutex lock;
    SetDebugLogSink([&](std::string_view line) {
        std::lock_guard guard(lock);
        lines.emplace_back(line);
    });
    {
        auto db = open(dbPath());
        EXPECT_FALSE(db->CheckPassword("wrong", true));
        EXPECT_FALSE(db->SetPassword("new"));
        EXPECT_FALSE(db->SetPassword(""));
        EXPECT_FALSE(db->NeedsSaving());
        EXPECT_TRUE(db->IsDBEncrypted());
    }
    SetDebugLogSink({});
    EXPECT_EQ(databaseBytes(), before);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("new"), std::string::npos);
        EXPECT_EQ(line.find("sesame"), std::string::npos);
    }
}

TEST_F(DatabasePasswordTest, NoItemIsStoredWithoutTheKeyAndOneIsOnceTheKeyIsHeld)
{
    protect("sesame");
    const Bytes before = databaseBytes();
    const auto newItem = [] {
        UniqueHandle block = CTessarinDatabase::NewEmptyRecord(kDBKindCategory);
        EXPECT_TRUE(STReplaceString(block.get(), kDBItemHeaderSize, 0, "stored in clear"));
        return block;
    };
    {
        auto db = open(dbPath());
        DBRecord* stored = nullptr;
        ASSERT_TRUE(db->GetRecordByID(1, &stored));
        EXPECT_EQ(db->StoreRecord(nullptr, newItem(), true), nullptr);
        EXPECT_EQ(db->StoreRecord(stored, newItem(), true), nullptr);
        EXPECT_FALSE(db->NeedsSaving());
    }
    EXPECT_EQ(databaseBytes(), before);

    auto db = open(dbPath());
    ASSERT_TRUE(db->CheckPassword("sesame", true));
    DBRecord* item = db->StoreRecord(nullptr, newItem(), true);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(LockedRecord(*db, item).body(), "stored in clear");
    ASSERT_EQ(db->Save(), kDBNoErr);
    const Bytes after = databaseBytes();
    const std::string clear = "stored in clear";
    EXPECT_EQ(std::search(after.begin(), after.end(), clear.begin(), clear.end()), after.end());
}

TEST_F(DatabasePasswordTest, EmptyPasswordOnAnUnprotectedFileChangesNoBody)
{
    {
        auto db = open(dbPath());
        EXPECT_TRUE(db->SetPassword(nullptr));
        EXPECT_TRUE(db->SetPassword(""));
        EXPECT_FALSE(db->IsDBEncrypted());
        ASSERT_EQ(db->Save(), kDBNoErr);
    }
    const Bytes file = databaseBytes();
    EXPECT_TRUE(allZero(fileCheckValue(file)));
    EXPECT_EQ(fileBodies(file), m_plain);
}

TEST_F(DatabasePasswordTest, AnotherObjectReadsWithASharedKey)
{
    protect("sesame");
    auto owner = open(dbPath());
    ASSERT_TRUE(owner->CheckPassword("sesame", true));

    const std::string copy = path("copy.tdb");
    ASSERT_TRUE(dbimage::WriteFileBytes(copy, databaseBytes()));
    auto other = open(copy);
    other->SetAnotherContext(owner->GetBlowfishCntx());
    DBRecord* record = nullptr;
    ASSERT_TRUE(other->GetRecordByID(1, &record));
    EXPECT_STREQ(LockedRecord(*other, record).body(), "user");
}

TEST_F(DatabasePasswordTest, StaticCheckValueOperations)
{
    const std::string plainFile = path("plain.tdb");
    ASSERT_TRUE(dbimage::WriteFileBytes(plainFile, databaseBytes()));
    protect("sesame");

    std::uint8_t crib[kDBCheckValueSize];
    ASSERT_EQ(CTessarinDatabase::ReadCrib(dbPath(), crib), kDBNoErr);
    EXPECT_EQ(Bytes(crib, crib + kDBCheckValueSize), fileCheckValue(databaseBytes()));
    EXPECT_TRUE(CTessarinDatabase::HasPassword(crib));
    EXPECT_TRUE(CTessarinDatabase::HasPasswordDB(dbPath()));
    EXPECT_FALSE(CTessarinDatabase::HasPasswordDB(plainFile));

    EXPECT_TRUE(CTessarinDatabase::DoesPasswordMatch(dbPath(), "sesame"));
    EXPECT_FALSE(CTessarinDatabase::DoesPasswordMatch(dbPath(), "other"));
    // No password matches only a file that has none.
    EXPECT_FALSE(CTessarinDatabase::DoesPasswordMatch(dbPath(), nullptr));
    EXPECT_FALSE(CTessarinDatabase::DoesPasswordMatch(dbPath(), ""));
    EXPECT_TRUE(CTessarinDatabase::DoesPasswordMatch(plainFile, nullptr));
    EXPECT_FALSE(CTessarinDatabase::DoesPasswordMatch(plainFile, "sesame"));

    // A check value written into a new file makes it answer to that password.
    const std::string fresh = path("fresh.tdb");
    ASSERT_EQ(CTessarinDatabase::SetCrib(fresh, crib), kDBNoErr);
    EXPECT_TRUE(CTessarinDatabase::DoesPasswordMatch(fresh, "sesame"));
    EXPECT_EQ(dbimage::ReadFileBytes(fresh).size(), kDBFirstItemOffset);
}

TEST_F(DatabasePasswordTest, StaticOperationsOnAMissingFileCreateNothing)
{
    const std::set<std::string> before = entries();
    const std::string missing = path("missing.tdb");
    std::uint8_t crib[kDBCheckValueSize];
    std::memset(crib, 0xAA, sizeof crib);
    EXPECT_EQ(CTessarinDatabase::ReadCrib(missing, crib), kDBFileNotFoundErr);
    EXPECT_TRUE(allZero(Bytes(crib, crib + kDBCheckValueSize)));
    EXPECT_FALSE(CTessarinDatabase::HasPasswordDB(missing));
    EXPECT_FALSE(CTessarinDatabase::DoesPasswordMatch(missing, nullptr));
    EXPECT_FALSE(CTessarinDatabase::DoesPasswordMatch(missing, "sesame"));
    EXPECT_EQ(entries(), before);

    // A file too short to hold its check value is no database either.
    const std::string stub = path("stub.tdb");
    ASSERT_TRUE(dbimage::WriteFileBytes(stub, Bytes{3, 0, 10}));
    EXPECT_NE(CTessarinDatabase::ReadCrib(stub, crib), kDBNoErr);
    EXPECT_FALSE(CTessarinDatabase::DoesPasswordMatch(stub, nullptr));
}

TEST_F(DatabasePasswordTest, TheCheckTextIsAnInstallationSetting)
{
    struct RestoreDefault {
        ~RestoreDefault() { SetDatabaseCheckText(nullptr); }
    } restore;
    EXPECT_FALSE(SetDatabaseCheckText(""));
    EXPECT_FALSE(SetDatabaseCheckText("0123456789012345678901234567890123456789")); // 40 characters
    ASSERT_TRUE(SetDatabaseCheckText("another installation's check text"));
    protect("sesame");
    EXPECT_TRUE(CTessarinDatabase::DoesPasswordMatch(dbPath(), "sesame"));
    // A file written under another check text does not open with the default one.
    ASSERT_TRUE(SetDatabaseCheckText(nullptr));
    EXPECT_EQ(std::memcmp(DatabaseCheckText().data(), kDatabaseCheckText, kDatabaseCheckTextSize), 0);
    EXPECT_FALSE(CTessarinDatabase::DoesPasswordMatch(dbPath(), "sesame"));
    auto db = open(dbPath());
    EXPECT_FALSE(db->CheckPassword("sesame", true));
}
