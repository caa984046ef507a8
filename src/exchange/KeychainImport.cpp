#include "exchange/KeychainImport.h"

#include "exchange/TKKeychainImporter.h"
#include "facade/StoredItemDictionaries.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/LocalizedNames.h"
#include "model/TSNUID.h"

#include <QDateTime>
#include <QVariantList>

#include <cmath>

KeychainImport::KeychainImport(TessarinDataBaseWrapper& facade)
    : m_facade(facade)
{
}

FacadeResult KeychainImport::importKeyChainDictionary(const QVariantMap& dictionary)
{
    const QVariantList usernames = dictionary.value(TKKeychainImporter::kUsernames).toList();
    const QVariantList passwords = dictionary.value(TKKeychainImporter::kPasswords).toList();
    const QVariantList names = dictionary.value(TKKeychainImporter::kNames).toList();
    for (qsizetype i = 0; i < usernames.size(); ++i) {
        const FacadeResult made = createNewItemWithUsername(
            usernames.value(i).toString(), passwords.value(i).toString(), names.value(i).toString());
        if (made != FacadeResult::Success)
            return made;
    }
    m_facade.reloadData();
    return m_facade.saveToDataBase();
}

FacadeResult KeychainImport::createNewItemWithUsername(
    const QString& username, const QString& password, const QString& name)
{
    const QString categoryName = LocalizedNames::localizedString(kKeychainCategoryName);
    QString categoryUID;
    // A category that could not be saved is still listed, under the UID handed back; one that could not be made
    // leaves no UID, and the record goes to Unfiled below.
    (void)m_facade.findOrAddCategory(categoryName, &categoryUID);

    QVariantMap record;
    record.insert(fieldKey(0), name);
    record.insert(fieldKey(1), username);
    record.insert(fieldKey(2), password);
    for (int i = 3; i < kFieldCount - 1; ++i)
        record.insert(fieldKey(i), QString(QLatin1String("")));
    record.insert(fieldKey(kFieldCount - 1), StoredItemDictionaries::modificationDateNow());
    record.insert(kRecordNote, QString(QLatin1String("")));
    record.insert(kItemIconID, kKeychainIconID);
    if (m_facade.typeNameWithUID(TSNUID::kWebLoginUID) == LocalizedNames::webLogins()) {
        record.insert(kRecordTypeUID, TSNUID::kWebLoginUID);
        record.insert(kRecordType, LocalizedNames::webLogins());
    } else {
        record.insert(kRecordTypeUID, kUnfiledUIDText);
        record.insert(kRecordType, LocalizedNames::unfiled());
    }
    if (!categoryUID.isEmpty() && m_facade.categoryNameWithUID(categoryUID) == categoryName) {
        record.insert(kRecordCategoryUID, categoryUID);
        record.insert(kRecordCategory, categoryName);
    } else {
        record.insert(kRecordCategoryUID, kUnfiledUIDText);
        record.insert(kRecordCategory, LocalizedNames::unfiled());
    }
    // A new record of this computer: its own UID, stamped now and still to be sent to the cloud service.
    record.insert(kItemUID, TSNUID::uniqueUID());
    record.insert(kItemTimestamp, std::trunc(double(QDateTime::currentSecsSinceEpoch())));
    record.insert(kItemIsSyncedWithCloud, 1);

    return m_facade.addRecordWithDictionary(record) == FacadeResult::Success ? FacadeResult::Success
                                                                             : FacadeResult::BadInput;
}
