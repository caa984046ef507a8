#include "cloud/TSNRequestManager.h"

#include "cloud/CloudJson.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CredentialCipher.h"
#include "model/TKUserDefaults.h"

namespace {

const QString kTwoFactorStatus = QStringLiteral("intStatus");

// A JSON value formatted as text, as the prompt shows it: a whole number without a fraction, null and none empty.
QString twoFactorText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QString();
    case QMetaType::Double: {
        const double number = value.toDouble();
        return number == double(qint64(number)) ? QString::number(qint64(number)) : QString::number(number);
    }
    default:
        return value.toString();
    }
}

} // namespace

int TSNRequestManager::validate2FactorCode(const QString& code)
{
    if (!isNetworkReachable())
        return -1;
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    const QVariantMap body{
        {QStringLiteral("int2FactorUid"),
            CredentialCipher::plainField(QString::number(store.valueForKey(CloudKeys::kInt2FactorUid).toLongLong()))},
        {QStringLiteral("int2FactorCode"), CredentialCipher::plainField(code)}};
    const std::optional<QVariantMap> answer = sendUnfiledRequest(CloudScripts::Script::TwoFactor, body, {});
    const int status = answer ? CloudJson::integerValue(*answer, kTwoFactorStatus) : 0;
    // A refused code leaves the last completed validation as it was.
    if (status == 1)
        m_codesTaken.fetch_add(1);
    if (status != 0) {
        store.setValue(status, CloudKeys::kTwoFactorComplete);
        store.synchronize();
    }
    return status;
}

std::optional<QString> TSNRequestManager::recreate2FactorCode()
{
    if (!isNetworkReachable())
        return std::nullopt;
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    QVariantMap body;
    const QVariant uuid = store.valueForKey(CloudKeys::kUuid);
    if (uuid.isValid() && !uuid.isNull())
        body.insert(QStringLiteral("strUuid"), uuid);
    const std::optional<QVariantMap> answer = sendUnfiledRequest(CloudScripts::Script::TwoFactorRecreate, body, {});
    if (!answer)
        return QString();
    const QVariant uid = answer->value(QStringLiteral("int2FactorUid"));
    if (uid.isValid() && !uid.isNull()) {
        store.setValue(uid.toLongLong(), CloudKeys::kInt2FactorUid);
        store.synchronize();
    }
    return twoFactorText(answer->value(QStringLiteral("strErrorMsg")));
}
