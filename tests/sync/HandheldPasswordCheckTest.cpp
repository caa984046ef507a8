#include "sync/HandheldFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

enum class OtherFile { Protected, Plain, Absent };

struct PasswordCase {
    const char* name;
    bool deviceIsDefaultUser;
    const char* cribPassword; // "" : the file has no check value (and plain values)
    const char* masterPassword; // the signed-in user's, which also protects the open database when not empty
    int panelResponse;
    const char* typedPassword;
    OtherFile otherFile;
    bool valid;
    bool enciphered;
};

constexpr int kOK = 0;
constexpr int kCancelled = SyncUiHooks::kPanelCancelled;

const PasswordCase kPasswordCases[] = {
    {"default_user_no_crib_plain_database", true, "", "", kOK, "", OtherFile::Absent, true, false},
    {"default_user_no_crib_protected_database", true, "", "m", kOK, "", OtherFile::Absent, false, false},
    {"default_user_crib_right_master_password", true, "m", "m", kOK, "", OtherFile::Absent, true, true},
    {"default_user_crib_wrong_master_password", true, "m", "other", kOK, "", OtherFile::Absent, false, false},
    {"default_user_crib_plain_database", true, "m", "", kOK, "", OtherFile::Absent, false, false},
    {"other_user_crib_panel_right", false, "p", "m", kOK, "p", OtherFile::Protected, true, true},
    {"other_user_crib_panel_right_plain_file", false, "p", "", kOK, "p", OtherFile::Plain, true, true},
    {"other_user_crib_panel_wrong", false, "p", "m", kOK, "wrong", OtherFile::Protected, false, false},
    {"other_user_crib_panel_cancelled", false, "p", "m", kCancelled, "p", OtherFile::Protected, false, false},
    {"other_user_no_crib_plain_file", false, "", "m", kOK, "", OtherFile::Plain, true, false},
    {"other_user_no_crib_absent_file", false, "", "m", kOK, "", OtherFile::Absent, true, false},
    {"other_user_no_crib_protected_file", false, "", "", kOK, "", OtherFile::Protected, false, false},
    {"other_user_no_crib_typed_password", false, "", "", kOK, "x", OtherFile::Plain, false, false},
    {"other_user_no_crib_cancelled", false, "", "", kCancelled, "", OtherFile::Plain, false, false},
};

class HandheldPasswordCheckTest : public HandheldFixture, public ::testing::WithParamInterface<PasswordCase> {
protected:
    static inline const QString kOtherUser = QStringLiteral("Bob");

    // The desktop user of the other device, whose own database file is protected, plain or missing.
    void addOtherUser(OtherFile file)
    {
        ASSERT_EQ(facade().addiPhoneUser(kOtherUser, QStringLiteral("hh-1")),
            TessarinDataBaseWrapper::DeviceUserResult::Added);
        FacadeResult code = kNoCode;
        const QString path = facade().databaseFilePathForUser(kOtherUser, &code);
        ASSERT_EQ(code, FacadeResult::Success);
        QFile::remove(path);
        if (file == OtherFile::Absent)
            return;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        auto other = TessarinDataBaseWrapper::initWithFilePath(path);
        if (file == OtherFile::Protected) {
            ASSERT_EQ(other->storePassword(QStringLiteral("bob's")), FacadeResult::Success);
        } else {
            ASSERT_EQ(other->saveToDataBase(), FacadeResult::Success);
        }
        other.reset();
        ASSERT_TRUE(QFileInfo::exists(path));
        ASSERT_EQ(facade().hasPasswordDB(path), file == OtherFile::Protected);
    }

    static constexpr FacadeResult kNoCode{-100};
};

} // namespace

TEST_P(HandheldPasswordCheckTest, DecidesValidityAndEncipheringAsTheUsersAndFilesSay)
{
    const PasswordCase& c = GetParam();
    const QString master = QString::fromUtf8(c.masterPassword);
    if (!master.isEmpty()) {
        ASSERT_EQ(facade().storePassword(master), FacadeResult::Success);
    }
    addOtherUser(c.otherFile);
    m_hooks.masterPassword = master;
    m_hooks.panelResponse = c.panelResponse;
    m_hooks.typedPassword = QString::fromUtf8(c.typedPassword);

    XmlDbBuilder file = builderFor(c.deviceIsDefaultUser ? defaultUser() : kOtherUser);
    file.password = QString::fromUtf8(c.cribPassword);
    // One item before DBInfo (always plain) and one after it (enciphered with the file's password).
    file.itemsBeforeDbInfo = 1;
    file.items.push_back(XmlDbBuilder::category(QStringLiteral("C0"), QStringLiteral("Before")));
    file.items.push_back(XmlDbBuilder::category(QStringLiteral("C1"), QStringLiteral("After")));
    ASSERT_EQ(open(file), TSNBBDataBase::kDone);

    EXPECT_EQ(m_db->isSyncPassworValid(), c.valid);
    EXPECT_EQ(m_hooks.panelShown, c.deviceIsDefaultUser ? 0 : 1);
    EXPECT_EQ(facade().mBlackBerryUserName(), file.userMailId);
    // An accepted password keys the cipher; no copy of it stays in the password information.
    EXPECT_FALSE(m_db->passwordInfo().contains(QStringLiteral("Password")));
    if (!file.password.isEmpty()) {
        for (const QVariant& value : m_db->passwordInfo())
            EXPECT_NE(value.toString(), file.password);
    }
    const QVariantList categories = m_db->categories();
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[0].toMap().value(kItemName).toString(), QStringLiteral("Before"));
    const QString after = categories[1].toMap().value(kItemName).toString();
    if (c.enciphered || file.password.isEmpty())
        EXPECT_EQ(after, QStringLiteral("After"));
    else
        EXPECT_EQ(after, file.enciphered(QStringLiteral("After"))); // read as it stands
    // The database's own check answers as the read did, whatever it is asked with.
    EXPECT_EQ(m_db->validatePassword(QString()), c.enciphered);
    EXPECT_EQ(m_db->validatePassword(QStringLiteral("anything")), c.enciphered);
    EXPECT_EQ(m_db->isPassworEnabled(), !file.password.isEmpty());
    EXPECT_EQ(m_db->decryptUsingPassword(QStringLiteral("x")),
        c.enciphered ? TSNBBDataBase::kDone : TSNBBDataBase::kWrongPassword);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandheldPasswordCheckTest, ::testing::ValuesIn(kPasswordCases),
    [](const ::testing::TestParamInfo<PasswordCase>& testCase) { return std::string(testCase.param.name); });

namespace {

class HandheldNoDBInfoTest : public HandheldFixture { };

} // namespace

TEST_F(HandheldNoDBInfoTest, AFileWithoutDBInfoHasNoValidSyncPassword)
{
    XmlDbBuilder file = builder();
    file.dbInfo = false;
    file.items.push_back(XmlDbBuilder::category(QStringLiteral("C0"), QStringLiteral("Plain")));
    ASSERT_EQ(open(file), TSNBBDataBase::kDone);
    EXPECT_FALSE(m_db->isSyncPassworValid());
    EXPECT_FALSE(m_db->passwordInfo().contains(QStringLiteral("isSyncPasswordValid")));
    EXPECT_EQ(m_db->categories().size(), 1);
    EXPECT_EQ(m_hooks.panelShown, 0);
}
