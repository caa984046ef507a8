#include "DatabaseFacadeFixture.h"

#include "facade/PasswordTexts.h"
#include "facade/ShellHooks.h"
#include "facade/UserPreferenceKeys.h"
#include "platform/AlertPresenter.h"
#include "platform/Biometrics.h"
#include "portable/DatabaseFile.h"
#include "support/FakeBiometrics.h"
#include "support/FakeSecretStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

namespace {

const QString kUser = QStringLiteral("Stand alone");

// The application controller: the password window it shows, and the passwords it was given.
class FakeController : public ControllerHook {
public:
    int visibleWindow() override { return window; }
    void setMPassword(const QString& password) override { passwords.append(password); }

    int window = ShellHooks::kVisibleWindowNone;
    QStringList passwords;
};

// Records every alert as "title | message" and answers the default button.
class ScriptedAlerts : public AlertPresenter {
public:
    int runAlert(const QString& title, const QString& message, const QString&, const QString&, const QString&) override
    {
        shown.append(title + " | " + message);
        return kAlertDefaultReturn;
    }
    QStringList shown;
};

class PasswordsTest : public DatabaseFacadeFixture {
protected:
    void SetUp() override
    {
        DatabaseFacadeFixture::SetUp();
        ShellHooks::setControllerHook(&m_controller);
        setAlertPresenter(&m_alerts);
    }
    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        Biometrics::setAvailableForTesting(std::nullopt);
        setAlertPresenter(nullptr);
        ShellHooks::setControllerHook(nullptr);
        TessarinDataBaseWrapper::clearSyncPassword();
        DatabaseFacadeFixture::TearDown();
    }

    // Starts with the first-run user stored with the extra keys, a stored hint and the older plain hint.
    TessarinDataBaseWrapper& startWith(const QVariantMap& extra)
    {
        // A fresh database each time: one left protected by an earlier case would stay locked.
        QDir(location()).removeRecursively();
        QVariantMap keys = extra;
        keys.insert(kUserPasswordHintDictionaryKey, QVariantMap{{kUserPasswordHintQuestionNumber, 1000}});
        storeUsers({userEntry(kUser, keys)}, kUser);
        store().setValue(QStringLiteral("an older hint"), kHint);
        return start();
    }
    QVariantMap currentEntry() { return storedUsers().value(0).toMap(); }

    FakeController m_controller;
    ScriptedAlerts m_alerts;
    FakeSecretStore m_secrets;
};

struct SetterCase {
    const char* name;
    bool withHintDictionary;
    bool isStartUp;
    bool deviceUser;
    int window;
    QString password;
    QString alert; // none when empty
};

TEST_F(PasswordsTest, SettersStoreThePasswordAndThenTheRest)
{
    const QString set = "Tessarin Dadi | Password set successfully.";
    const QString changed = "Tessarin Dadi | Password changed successfully.";
    const SetterCase cases[] = {
        {"device user in the password-change window", false, false, true, 3, "s3cret", set},
        {"the same at start-up", false, true, true, 3, "s3cret", ""},
        {"desktop user", false, false, false, 4, "s3cret", ""},
        {"device user, no password window", false, false, true, 0, "s3cret", ""},
        {"device user removing the password in the pattern window", false, false, true, 4, "", set},
        {"hint dictionary, device user, pattern window", true, false, true, 4, "pässwörd", changed},
        {"hint dictionary, desktop user, empty password", true, false, false, 3, "", ""},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TessarinDataBaseWrapper& facade =
            startWith(c.deviceUser ? QVariantMap{{kiPhoneUserID, "4F2A"}} : QVariantMap{});
        m_controller.window = c.window;
        m_controller.passwords.clear();
        m_alerts.shown.clear();
        m_secrets.items.clear();

        const FacadeResult result = c.withHintDictionary
            ? facade.setPassword(c.password, QVariantMap{{kUserPasswordHint, "not kept"}})
            : facade.setPassword(c.password, QStringLiteral("not kept"), c.isStartUp);
        ASSERT_EQ(result, FacadeResult::Success);
        // The second form's alert waits on the main thread.
        QCoreApplication::processEvents();

        EXPECT_EQ(facade.hasPasswordDB(), !c.password.isEmpty());
        EXPECT_EQ(facade.validatePasswordForUser(kUser, c.password, nullptr), !c.password.isEmpty());
        EXPECT_EQ(currentEntry().value(kAutoLock), QVariant(!c.password.isEmpty()));
        // The first form drops the stored hint, the second the older plain one; neither stores the hint handed in.
        EXPECT_EQ(currentEntry().contains(kUserPasswordHintDictionaryKey), c.withHintDictionary);
        EXPECT_EQ(store().valueForKey(kHint).isValid(), !c.withHintDictionary);
        // No biometric unlocking here, so no keychain copy (KeychainCopyTest has both sides).
        EXPECT_EQ(facade.getPasswordFromKeychain(), std::nullopt);
        EXPECT_EQ(m_controller.passwords, QStringList{c.password});
        EXPECT_EQ(m_alerts.shown, c.alert.isEmpty() ? QStringList() : QStringList{c.alert});
    }
}

TEST_F(PasswordsTest, WhenTheDatabaseCannotBeSavedNothingElseChanges)
{
    TessarinDataBaseWrapper& facade = startWith(QVariantMap{{kiPhoneUserID, "4F2A"}});
    m_controller.window = ShellHooks::kVisibleWindowPasswordChange;
    const QVariantMap before = currentEntry();
    DBFileSetFaultHookForTesting([](DBFileStep step, const std::string& path) {
        return step == DBFileStep::Write && path.find("temp.") != std::string::npos ? ENOSPC : 0;
    });

    for (const bool withHintDictionary : {false, true}) {
        SCOPED_TRACE(withHintDictionary);
        const FacadeResult result =
            withHintDictionary ? facade.setPassword("new", QVariantMap()) : facade.setPassword("", QString(), false);
        EXPECT_EQ(result, FacadeResult::NoNewItem);
        QCoreApplication::processEvents();
        EXPECT_EQ(currentEntry(), before);
        EXPECT_TRUE(store().valueForKey(kHint).isValid());
        EXPECT_TRUE(m_secrets.items.empty());
        EXPECT_TRUE(m_controller.passwords.isEmpty());
        EXPECT_TRUE(m_alerts.shown.isEmpty());
        EXPECT_FALSE(facade.hasPasswordDB());
    }
}

TEST_F(PasswordsTest, WithoutACurrentUsersEntryTheSettersAnswerNoSuchUser)
{
    storeUsers({userEntry("Anna")}, "nobody");
    TessarinDataBaseWrapper& facade = start();
    EXPECT_EQ(facade.setPassword("pw", QString(), false), FacadeResult::NoSuchUser);
    EXPECT_EQ(facade.setPassword("pw", QVariantMap()), FacadeResult::NoSuchUser);
    EXPECT_TRUE(m_secrets.items.empty());
}

TEST_F(PasswordsTest, PasswordQuestionsAskTheOpenDatabaseOrTheUsersFile)
{
    TessarinDataBaseWrapper& facade = start();
    ASSERT_EQ(facade.addiPhoneUser("Bob", "device"), TessarinDataBaseWrapper::DeviceUserResult::Added);
    ASSERT_EQ(facade.setCurrentUser("Bob"), FacadeResult::Success);
    ASSERT_EQ(facade.setPassword("bobs password", QString(), true), FacadeResult::Success);
    ASSERT_EQ(facade.setCurrentUser(kUser), FacadeResult::Success);

    struct Case {
        QString user;
        QString password;
        bool enabled;
        bool valid;
        FacadeResult code;
    };
    const Case cases[] = {
        {kUser, "", false, false, FacadeResult::Success}, // the open database, without a password
        {kUser, "bobs password", false, false, FacadeResult::Success},
        {"Bob", "bobs password", true, true, FacadeResult::Success}, // another user's file
        {"Bob", "wrong", true, false, FacadeResult::Success},
        {"bob", "bobs password", false, false, FacadeResult::NoSuchUser},
        {"Nobody", "", false, false, FacadeResult::NoSuchUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.user + " / " + c.password).toStdString());
        FacadeResult enabledCode = kCodeNotSet;
        FacadeResult validCode = kCodeNotSet;
        EXPECT_EQ(facade.isPasswordEnableForUser(c.user, &enabledCode), c.enabled);
        EXPECT_EQ(facade.validatePasswordForUser(c.user, c.password, &validCode), c.valid);
        EXPECT_EQ(enabledCode, c.code);
        EXPECT_EQ(validCode, c.code);
    }
    // The open database is still the current user's, still without a password.
    EXPECT_FALSE(facade.hasPasswordDB());
}

TEST_F(PasswordsTest, AHintWithoutAQuestionIsStoredUnderTheInstallationsAnswer)
{
    TessarinDataBaseWrapper& facade = startWith({});
    ASSERT_EQ(facade.seHint("the dog's name", kUser), FacadeResult::Success);
    EXPECT_EQ(facade.seHint("x", "Nobody"), FacadeResult::NoSuchUser);

    FacadeResult code = kCodeNotSet;
    EXPECT_EQ(facade.passwordHintQuestionNumberForUser(kUser, &code), 9999);
    EXPECT_EQ(code, FacadeResult::Success);
    const QString answer = PasswordTexts::hintAnswerText();
    EXPECT_EQ(facade.passwordHintForUser(kUser, answer, &code), "the dog's name");
    EXPECT_TRUE(facade.validatePasswordHintAnswerForUser(kUser, answer, "9999", &code));
    EXPECT_FALSE(facade.validatePasswordHintAnswerForUser(kUser, "guess", "9999", &code));
    // Stored enciphered: the file holds neither the hint nor the answer.
    EXPECT_FALSE(readFile(store().preferncePath()).contains("the dog's name"));

    EXPECT_EQ(facade.passwordHintQuestionNumberForUser("Nobody", &code), std::nullopt);
    EXPECT_EQ(code, FacadeResult::NoSuchUser);
    EXPECT_TRUE(facade.passwordHintForUser("Nobody", answer, &code).isNull());
    EXPECT_EQ(code, FacadeResult::NoSuchUser);
    EXPECT_FALSE(facade.validatePasswordHintAnswerForUser("Nobody", answer, "9999", &code));
    EXPECT_EQ(code, FacadeResult::NoSuchUser);
}

TEST_F(PasswordsTest, AnswersSharingTheirFirstSixteenBytesBothOpenAHint)
{
    const QVariantMap stored = TessarinDataBaseWrapper::encryptHintDictionary({{kUserPasswordHintQuestionNumber, 1002},
        {kUserPasswordHintAnswer, "Springfield Elementary"}, {kUserPasswordHint, "first school"}});
    EXPECT_EQ(stored.value(kUserPasswordHintQuestionNumber).toInt(), 1002);
    EXPECT_FALSE(stored.contains(kUserPasswordHintAnswer));
    storeUsers({userEntry(kUser, {{kUserPasswordHintDictionaryKey, stored}})}, kUser);
    TessarinDataBaseWrapper& facade = start();

    // The question text of an untranslated program is its number.
    for (const QString answer : {"Springfield Elementary", "Springfield Elemxxxx"}) {
        SCOPED_TRACE(answer.toStdString());
        EXPECT_TRUE(facade.validatePasswordHintAnswerForUser(kUser, answer, "1002", nullptr));
        EXPECT_EQ(facade.passwordHintForUser(kUser, answer, nullptr), "first school");
    }
    EXPECT_FALSE(facade.validatePasswordHintAnswerForUser(kUser, "Springfield", "1002", nullptr));
}

TEST_F(PasswordsTest, TheSyncPasswordIsSetReadAndClearedFromManyThreads)
{
    EXPECT_EQ(TessarinDataBaseWrapper::passwordForSync(), std::nullopt);
    const QRegularExpression whole(QStringLiteral("^password of thread \\d+, round \\d+$"));
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t, &whole, &torn] {
            for (int round = 0; round < 400; ++round) {
                TessarinDataBaseWrapper::savePasswordForSync(
                    QStringLiteral("password of thread %1, round %2").arg(t).arg(round));
                const std::optional<QString> read = TessarinDataBaseWrapper::passwordForSync();
                if (read && !whole.match(*read).hasMatch())
                    ++torn;
                if (round % 3 == 0)
                    TessarinDataBaseWrapper::clearSyncPassword();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(torn.load(), 0);

    TessarinDataBaseWrapper::savePasswordForSync("last");
    const std::optional<QString> copy = TessarinDataBaseWrapper::passwordForSync();
    TessarinDataBaseWrapper::savePasswordForSync("");
    // A copy handed out stays as it was when the held text is overwritten.
    EXPECT_EQ(copy, "last");
    EXPECT_EQ(TessarinDataBaseWrapper::passwordForSync(), "");
    TessarinDataBaseWrapper::clearSyncPassword();
    EXPECT_EQ(TessarinDataBaseWrapper::passwordForSync(), std::nullopt);
}

// The keychain copy is there for biometric unlocking alone: every password set keeps it only while biometric
// unlocking can be used, and otherwise removes it, one left by an earlier version included.
struct KeychainCopyCase {
    const char* name;
    std::function<void(TessarinDataBaseWrapper&, const QString& password)> set;
};

void PrintTo(const KeychainCopyCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class KeychainCopyTest : public PasswordsTest, public ::testing::WithParamInterface<KeychainCopyCase> { };

TEST_P(KeychainCopyTest, IsKeptOnlyWhileBiometricUnlockingCanBeUsed)
{
    TessarinDataBaseWrapper& facade = start();
    FakeBiometrics biometrics;
    biometrics.setPolicyEvaluable(true);
    GetParam().set(facade, QStringLiteral("first-1"));
    EXPECT_EQ(facade.getPasswordFromKeychain(), std::optional<QString>(QStringLiteral("first-1")));

    biometrics.setPolicyEvaluable(false, QStringLiteral("no sensor"));
    GetParam().set(facade, QStringLiteral("second-2"));
    EXPECT_TRUE(m_secrets.items.empty());
    // A copy an earlier version left goes at the next password set.
    facade.savePasswordToKeychain(QStringLiteral("earlier version's copy"));
    GetParam().set(facade, QStringLiteral("third-3"));
    EXPECT_TRUE(m_secrets.items.empty());
}

INSTANTIATE_TEST_SUITE_P(Setters, KeychainCopyTest,
    ::testing::Values(
        KeychainCopyCase{"KeepKeychainCopy",
            [](TessarinDataBaseWrapper& facade, const QString& password) { facade.keepKeychainCopy(password); }},
        KeychainCopyCase{"SetPasswordWithAHintText",
            [](TessarinDataBaseWrapper& facade, const QString& password) {
                ASSERT_EQ(facade.setPassword(password, QString(), false), FacadeResult::Success);
            }},
        KeychainCopyCase{"SetPasswordWithAHintDictionary",
            [](TessarinDataBaseWrapper& facade, const QString& password) {
                ASSERT_EQ(facade.setPassword(password, QVariantMap{{kUserPasswordHint, "h"}}), FacadeResult::Success);
            }}),
    [](const ::testing::TestParamInfo<KeychainCopyCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PasswordsTest, TheKeychainCopyGoesToTheSecretStoreEnciphered)
{
    TessarinDataBaseWrapper& facade = start();
    Biometrics::setAvailableForTesting(true);
    store().setValue(1, kTouchIDEnabled);

    facade.savePasswordToKeychain("pässwörd 1");
    ASSERT_EQ(m_secrets.items.size(), 1u);
    const auto& [item, text] = *m_secrets.items.begin();
    EXPECT_EQ(item, std::make_pair(QStringLiteral("TessarinApp"), kUser));
    EXPECT_FALSE(text.contains("pässwörd"));
    EXPECT_TRUE(QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
    EXPECT_EQ(facade.getPasswordFromKeychain(), "pässwörd 1");
    EXPECT_TRUE(facade.isPasswordAvailableInKeychain());
    EXPECT_TRUE(facade.shouldShowTouchID());

    facade.removePasswordToKeychain();
    EXPECT_EQ(facade.getPasswordFromKeychain(), std::nullopt);
    EXPECT_FALSE(facade.isPasswordAvailableInKeychain());
    EXPECT_FALSE(facade.shouldShowTouchID());

    // Without biometrics on this computer it is never offered, copy or not.
    facade.savePasswordToKeychain("pw");
    Biometrics::setAvailableForTesting(std::nullopt);
    EXPECT_FALSE(facade.checkIfTouchIDAvailable());
    EXPECT_FALSE(facade.shouldShowTouchID());
}

TEST_F(PasswordsTest, EveryUsersKeychainCopyIsRemovedAndNothingElse)
{
    TessarinDataBaseWrapper& facade = start();
    facade.savePasswordToKeychain("current user's");
    // A user no longer listed, and an item of another application.
    m_secrets.items[{"TessarinApp", "<Standalone>Gone"}] = "Z29uZQ==";
    m_secrets.items[{"OtherApp", kUser}] = "b3RoZXI=";

    facade.removeEveryPasswordFromKeychain();

    EXPECT_EQ(facade.getPasswordFromKeychain(), std::nullopt);
    ASSERT_EQ(m_secrets.items.size(), 1u);
    EXPECT_EQ(m_secrets.items.begin()->first, std::make_pair(QStringLiteral("OtherApp"), kUser));

    // A store that cannot be reached: a debug line says so.
    m_secrets.reachable = false;
    facade.removeEveryPasswordFromKeychain();
    EXPECT_TRUE(logLines().join('\n').contains("removeEveryPasswordFromKeychain : not removed (no session bus)"));
}

TEST_F(PasswordsTest, AnUnreachableOrForeignStoreGivesNoCopy)
{
    TessarinDataBaseWrapper& facade = start();
    m_secrets.reachable = false;
    facade.savePasswordToKeychain("hunter2");
    EXPECT_EQ(facade.getPasswordFromKeychain(), std::nullopt);
    EXPECT_FALSE(facade.isPasswordAvailableInKeychain());
    m_secrets.reachable = true;
    EXPECT_TRUE(m_secrets.items.empty());
    // A debug line says why, without the password.
    EXPECT_TRUE(logLines().join('\n').contains("no keychain copy (no session bus)"));
    EXPECT_FALSE(logLines().join('\n').contains("hunter2"));

    for (const QString stored : {"not Base64 at all!", "QUJD", "Zm9vYmFy\u00e9"}) {
        SCOPED_TRACE(stored.toStdString());
        m_secrets.items[{"TessarinApp", kUser}] = stored;
        EXPECT_EQ(facade.getPasswordFromKeychain(), std::nullopt);
    }
}

TEST_F(PasswordsTest, TheKeychainKeyReversesWholeCharacters)
{
    const QString fixed = PasswordTexts::keychainKeyText();
    EXPECT_EQ(fixed.size(), 39);
    // "e" with a combining acute accent stays one character.
    EXPECT_EQ(TessarinDataBaseWrapper::keyForPasswordEncryptionForEmailID(QString::fromUtf8("Ame\u0301lie")),
        QString::fromUtf8("eile\u0301mA") + fixed);
    EXPECT_EQ(TessarinDataBaseWrapper::keyForPasswordEncryptionForEmailID("ab@c.de"), "ed.c@ba" + fixed);

    const QString other(39, QLatin1Char('k'));
    EXPECT_FALSE(PasswordTexts::setKeychainKeyText("too short"));
    ASSERT_TRUE(PasswordTexts::setKeychainKeyText(other));
    EXPECT_EQ(TessarinDataBaseWrapper::keyForPasswordEncryptionForEmailID("ab"), "ba" + other);
    ASSERT_TRUE(PasswordTexts::setKeychainKeyText(QString()));
    EXPECT_EQ(PasswordTexts::keychainKeyText(), fixed);
}

} // namespace
