#include "facade/FacadeLog.h"
#include "facade/HookSlot.h"
#include "facade/PasswordTexts.h"
#include "facade/SessionPassword.h"
#include "facade/ShellHooks.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"
#include "model/BlowfishWrapper.h"
#include "model/HintCipher.h"
#include "model/LocalizedNames.h"
#include "platform/AlertPresenter.h"
#include "platform/Biometrics.h"
#include "platform/PasswordBytes.h"
#include "platform/SecretStore.h"
#include "platform/SecretWipe.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <mutex>

namespace {

// The keychain item of the master password: this service, the user's name as the account.
const QString kKeychainService = QStringLiteral("TessarinApp");

using SecretWipe::wipe;

// The synchronisation password, one for the process: none, a typed one, or the session's.
struct SyncPassword {
    std::mutex lock;
    PasswordBytes typed;
    bool followsSession = false;
};

HookSlot<SessionPassword> g_sessionPassword;

SyncPassword& syncPassword()
{
    static SyncPassword password;
    return password;
}

QString translated(const char* text)
{
    return QCoreApplication::translate("TessarinDataBaseWrapper", text);
}

// The alert of the first setter: shown as soon as the facade's lock is released, before the setter returns.
void showPasswordSetAlert()
{
    DeferredHookCalls::runOutsideFacadeLock(
        [] { TKRunAlertPanel(kProductAlertTitle, translated("Password set successfully."), translated("OK")); });
}

// The alert of the second setter: queued on the main thread and shown later.
void queuePasswordChangedAlert()
{
    const auto show = [] {
        TKRunAlertPanel(translated("Tessarin Dadi"), translated("Password changed successfully."), translated("OK"));
    };
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, show, Qt::QueuedConnection);
    else
        DeferredHookCalls::runOutsideFacadeLock(show);
}

} // namespace

// --- Setting the password ---

FacadeResult TessarinDataBaseWrapper::setPassword(const QString& password, const QString& hint, bool isStartUp)
{
    // The hint typed at start-up is not kept: a hint is stored only through seHint.
    Q_UNUSED(hint);
    return changeMasterPassword(password, false, isStartUp);
}

FacadeResult TessarinDataBaseWrapper::setPassword(const QString& password, const QVariantMap& hintDictionary)
{
    // Not kept either: any stored hint dictionary stays as it is.
    Q_UNUSED(hintDictionary);
    return changeMasterPassword(password, true, false);
}

FacadeResult TessarinDataBaseWrapper::changeMasterPassword(
    const QString& password, bool fromPasswordChange, bool isStartUp)
{
    const Guard hold = lockFacade();
    const qsizetype index = currentUserIndex();
    if (index == m_usersArray.size())
        return FacadeResult::NoSuchUser;
    // The database takes the password first: when it cannot, nothing may say that the password changed.
    if (const FacadeResult stored = storePassword(password); stored != FacadeResult::Success)
        return stored;

    QVariantMap& entry = m_usersArray[index];
    if (fromPasswordChange)
        store().removeObjectForKey(kHint);
    else
        entry.remove(kUserPasswordHintDictionaryKey);
    const int window = ShellHooks::visibleWindow();
    const bool inPasswordWindow =
        window == ShellHooks::kVisibleWindowPasswordChange || window == ShellHooks::kVisibleWindowPatternPassword;
    if (!isStartUp && inPasswordWindow && (entry.contains(kPalmUserID) || entry.contains(kiPhoneUserID))) {
        if (fromPasswordChange)
            queuePasswordChangedAlert();
        else
            showPasswordSetAlert();
    }
    entry.insert(kAutoLock, !password.isEmpty());
    keepKeychainCopy(password);
    ShellHooks::setMPassword(password);
    savePreference();
    return FacadeResult::Success;
}

// --- Asking about a user's password ---

bool TessarinDataBaseWrapper::isPasswordEnableForUser(const QString& name, FacadeResult* returnCode)
{
    const Guard hold = lockFacade();
    if (indexOfUser(name) == m_usersArray.size()) {
        if (returnCode)
            *returnCode = FacadeResult::NoSuchUser;
        return false;
    }
    if (returnCode)
        *returnCode = FacadeResult::Success;
    if (name == getDefaultUser())
        return hasPasswordDB();
    // An empty path would ask the open database, which is another user's.
    const QString path = databaseFilePathForUser(name, nullptr);
    return !path.isEmpty() && hasPasswordDB(path);
}

bool TessarinDataBaseWrapper::validatePasswordForUser(
    const QString& name, const QString& password, FacadeResult* returnCode)
{
    const Guard hold = lockFacade();
    if (indexOfUser(name) == m_usersArray.size()) {
        if (returnCode)
            *returnCode = FacadeResult::NoSuchUser;
        return false;
    }
    if (returnCode)
        *returnCode = FacadeResult::Success;
    if (name == getDefaultUser())
        return doesPasswordMatch(QString(), password);
    const QString path = databaseFilePathForUser(name, nullptr);
    return !path.isEmpty() && doesPasswordMatch(path, password);
}

// --- The hint ---

QVariantMap TessarinDataBaseWrapper::encryptHintDictionary(const QVariantMap& hintDictionary)
{
    const QString answer = hintDictionary.value(kUserPasswordHintAnswer).toString();
    const QVariant number = hintDictionary.value(kUserPasswordHintQuestionNumber);
    const QString question = LocalizedNames::localizedString(QString::number(number.toInt()));
    return QVariantMap{
        {kUserPasswordHintQuestionNumber, number},
        {kUserPasswordHintEncryptedQuestion, HintCipher::encipherText(question, answer)},
        {kUserPasswordHintEncrypted,
            HintCipher::encipherText(hintDictionary.value(kUserPasswordHint).toString(), answer)},
    };
}

FacadeResult TessarinDataBaseWrapper::seHint(const QString& hint, const QString& name)
{
    const Guard hold = lockFacade();
    const QVariantMap handed{
        {kUserPasswordHintQuestionNumber, kHintWithoutQuestionNumber},
        {kUserPasswordHintAnswer, PasswordTexts::hintAnswerText()},
        {kUserPasswordHint, hint},
    };
    const qsizetype index = indexOfUser(name);
    if (index == m_usersArray.size())
        return FacadeResult::NoSuchUser;
    m_usersArray[index].insert(kUserPasswordHintDictionaryKey, encryptHintDictionary(handed));
    savePreference();
    return FacadeResult::Success;
}

QString TessarinDataBaseWrapper::decryptPasswordHintFromDict(const QVariantMap& stored, const QString& answer)
{
    return HintCipher::decipherText(stored.value(kUserPasswordHintEncrypted).toByteArray(), answer);
}

bool TessarinDataBaseWrapper::validatePasswordHintAnswerForUser(
    const QString& name, const QString& answer, const QString& question, FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    if (returnCode)
        *returnCode = index == m_usersArray.size() ? FacadeResult::NoSuchUser : FacadeResult::Success;
    if (index == m_usersArray.size())
        return false;
    const QVariantMap stored = m_usersArray.at(index).value(kUserPasswordHintDictionaryKey).toMap();
    // Without a stored question no answer is right, an empty question text included.
    if (!stored.contains(kUserPasswordHintEncryptedQuestion))
        return false;
    QString deciphered =
        HintCipher::decipherText(stored.value(kUserPasswordHintEncryptedQuestion).toByteArray(), answer);
    const bool matches = deciphered == question;
    wipe(deciphered);
    return matches;
}

QString TessarinDataBaseWrapper::passwordHintForUser(
    const QString& name, const QString& answer, FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    const QVariant stored =
        index < m_usersArray.size() ? m_usersArray.at(index).value(kUserPasswordHintDictionaryKey) : QVariant();
    if (stored.typeId() != QMetaType::QVariantMap) {
        if (returnCode)
            *returnCode = FacadeResult::NoSuchUser;
        return QString();
    }
    if (returnCode)
        *returnCode = FacadeResult::Success;
    return decryptPasswordHintFromDict(stored.toMap(), answer);
}

QString TessarinDataBaseWrapper::passwordHintForUser(const QString& name, FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    if (returnCode)
        *returnCode = index == m_usersArray.size() ? FacadeResult::NoSuchUser : FacadeResult::Success;
    return index < m_usersArray.size() ? m_usersArray.at(index).value(kUserPasswordHint).toString() : QString();
}

std::optional<int> TessarinDataBaseWrapper::passwordHintQuestionNumberForUser(
    const QString& name, FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const qsizetype index = indexOfUser(name);
    const QVariantMap stored = index < m_usersArray.size()
        ? m_usersArray.at(index).value(kUserPasswordHintDictionaryKey).toMap()
        : QVariantMap();
    bool isNumber = false;
    const int number = stored.value(kUserPasswordHintQuestionNumber).toInt(&isNumber);
    if (returnCode)
        *returnCode = isNumber ? FacadeResult::Success : FacadeResult::NoSuchUser;
    return isNumber ? std::optional<int>(number) : std::nullopt;
}

// --- The synchronisation password ---

void TessarinDataBaseWrapper::savePasswordForSync(const QString& password)
{
    SyncPassword& held = syncPassword();
    std::lock_guard<std::mutex> hold(held.lock);
    held.typed.assign(password);
    held.followsSession = false;
}

void TessarinDataBaseWrapper::followSessionPasswordForSync()
{
    SyncPassword& held = syncPassword();
    std::lock_guard<std::mutex> hold(held.lock);
    held.typed.clear();
    held.followsSession = true;
}

void TessarinDataBaseWrapper::clearSyncPassword()
{
    SyncPassword& held = syncPassword();
    std::lock_guard<std::mutex> hold(held.lock);
    held.typed.clear();
    held.followsSession = false;
}

std::optional<QString> TessarinDataBaseWrapper::passwordForSync()
{
    SyncPassword& held = syncPassword();
    std::lock_guard<std::mutex> hold(held.lock);
    if (held.followsSession) {
        const SessionPassword* owner = g_sessionPassword.get();
        return owner ? owner->sessionPassword() : std::nullopt;
    }
    if (!held.typed.isHeld())
        return std::nullopt;
    return held.typed.copy();
}

SessionPassword* TessarinDataBaseWrapper::installSessionPassword(SessionPassword* owner)
{
    return g_sessionPassword.install(owner);
}

// --- Biometric unlocking ---

bool TessarinDataBaseWrapper::checkIfTouchIDAvailable() const
{
    return Biometrics::isAvailable();
}

bool TessarinDataBaseWrapper::shouldShowTouchID()
{
    return checkIfTouchIDAvailable() && store().valueForKey(kTouchIDEnabled).toInt() == 1
        && isPasswordAvailableInKeychain();
}

// --- The keychain copy ---

QString TessarinDataBaseWrapper::keyForPasswordEncryptionForEmailID(const QString& name)
{
    QString key;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
    qsizetype end = name.size();
    characters.toEnd();
    while (characters.toPreviousBoundary() >= 0) {
        const qsizetype start = characters.position();
        key.append(QStringView(name).mid(start, end - start));
        end = start;
    }
    QString fixedText = PasswordTexts::keychainKeyText();
    key.append(fixedText);
    wipe(fixedText);
    return key;
}

void TessarinDataBaseWrapper::savePasswordToKeychain(const QString& password)
{
    const QString user = getDefaultUser();
    if (user.isEmpty())
        return;
    QString key = keyForPasswordEncryptionForEmailID(user);
    QByteArray enciphered = BlowfishWrapper(key).encryptString(password);
    wipe(key);
    QString reason;
    if (!SecretStores::secretStore().storeSecret(
            kKeychainService, user, QString::fromLatin1(enciphered.toBase64()), &reason))
        facadeLog(QStringLiteral("savePasswordToKeychain : no keychain copy (%1)").arg(reason));
    wipe(enciphered);
}

void TessarinDataBaseWrapper::keepKeychainCopy(const QString& password)
{
    if (!Biometrics::canEvaluatePolicy()) {
        removePasswordToKeychain();
        return;
    }
    std::optional<QString> copy = getPasswordFromKeychain();
    if (copy != password)
        savePasswordToKeychain(password);
    if (copy)
        wipe(*copy);
}

void TessarinDataBaseWrapper::removePasswordToKeychain()
{
    const QString user = getDefaultUser();
    if (user.isEmpty())
        return;
    QString reason;
    if (!SecretStores::secretStore().removeSecret(kKeychainService, user, &reason))
        facadeLog(QStringLiteral("removePasswordToKeychain : not removed (%1)").arg(reason));
}

void TessarinDataBaseWrapper::removeEveryPasswordFromKeychain()
{
    QString reason;
    if (!SecretStores::secretStore().removeServiceSecrets(kKeychainService, &reason))
        facadeLog(QStringLiteral("removeEveryPasswordFromKeychain : not removed (%1)").arg(reason));
}

std::optional<QString> TessarinDataBaseWrapper::getPasswordFromKeychain()
{
    const QString user = getDefaultUser();
    if (user.isEmpty())
        return std::nullopt;
    QString reason;
    const std::optional<QString> stored = SecretStores::secretStore().lookupSecret(kKeychainService, user, &reason);
    if (!stored) {
        if (!reason.isEmpty())
            facadeLog(QStringLiteral("getPasswordFromKeychain : no keychain copy (%1)").arg(reason));
        return std::nullopt;
    }
    const bool isAscii = std::all_of(stored->cbegin(), stored->cend(), [](QChar c) { return c.unicode() < 0x80; });
    const auto decoded = QByteArray::fromBase64Encoding(stored->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Text that is not Base64 of whole cipher blocks was not written by us: there is no copy.
    if (!isAscii || !decoded || decoded.decoded.size() % 8 != 0) {
        facadeLog(QStringLiteral("getPasswordFromKeychain : the stored copy is not readable"));
        return std::nullopt;
    }
    QString key = keyForPasswordEncryptionForEmailID(user);
    const QString password = BlowfishWrapper(key).decryptString(*decoded);
    wipe(key);
    return password;
}

bool TessarinDataBaseWrapper::isPasswordAvailableInKeychain()
{
    std::optional<QString> password = getPasswordFromKeychain();
    const bool available = password && !password->isEmpty();
    if (password)
        wipe(*password);
    return available;
}
