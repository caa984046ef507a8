#include "cloud/SharedRecords.h"

#include "cloud/CloudJson.h"
#include "cloud/CredentialCipher.h"
#include "facade/RecordFieldDefinitions.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"
#include "model/LocalizedNames.h"
#include "model/TSNUID.h"
#include "model/TessarExtendedString.h"
#include "platform/CloudSettings.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

const QString kSharedTitleSeparator = QStringLiteral(":-:");
// The name the sender's records of the Unfiled type carry; the localised name is taken as well.
const QString kSharedUnfiledName = QStringLiteral("Unfiled");

QString sharedCipherText(const BlowfishWrapper& key, const QString& text)
{
    return QString::fromLatin1(key.encryptString(text).toBase64());
}

// One Base64 layer read as UTF-8 text.
QString sharedOneLayer(const QVariant& value)
{
    return TessarExtendedString::utf8Text(QByteArray::fromBase64(value.toString().toUtf8()));
}

// Two Base64 layers over the ciphertext under the share password.
QString sharedTwoLayers(const QVariant& value, const BlowfishWrapper& key)
{
    return key.decryptString(QByteArray::fromBase64(QByteArray::fromBase64(value.toString().toUtf8())));
}

double sharedNowSince1970()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The record's "IconID" as decimal text: a text unchanged, a number its decimal text, none the empty text.
QString sharedIconText(const QVariant& icon)
{
    switch (icon.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QString();
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(std::trunc(icon.toDouble()), 'f', 0);
    default:
        return icon.toString();
    }
}

// The record's "Type", else the name of its type in the shared facade: the recipient finds its own type by it.
QString sharedTypeName(const QVariantMap& record)
{
    const QString name = record.value(kRecordType).toString();
    if (!name.isEmpty() || !record.contains(kRecordTypeUID))
        return name;
    return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().typeNameWithUID(
        record.value(kRecordTypeUID).toString());
}

QVariantMap sharedTypeEntry(const QVariantMap& record, const BlowfishWrapper& key)
{
    // A record showing its type's labels and masks carries them too, so the recipient can show the same whether or
    // not it knows the type.
    const QVariantMap definitions = recordFieldDefinitions(record);
    int mask = 0;
    QVariantMap entry;
    for (int i = 0; i < kFieldCount; ++i) {
        const QVariantMap field = definitions.value(fieldKey(i)).toMap();
        if (field.value(kFieldMask).toInt() != 0)
            mask |= 1 << i;
        entry.insert(QStringLiteral("f%1").arg(i + 1), sharedCipherText(key, field.value(kFieldName).toString()));
    }
    entry.insert(QStringLiteral("mask"), sharedCipherText(key, QString::number(mask)));
    entry.insert(QStringLiteral("icon"), sharedCipherText(key, sharedIconText(record.value(kItemIconID))));
    entry.insert(QStringLiteral("name"), sharedCipherText(key, sharedTypeName(record)));
    return entry;
}

QVariantMap sharedRecordEntry(const QVariantMap& record, int number, const BlowfishWrapper& key)
{
    QVariantMap entry{{QStringLiteral("type"), number}};
    for (int i = 0; i < kFieldCount; ++i)
        entry.insert(QStringLiteral("v%1").arg(i + 1), sharedCipherText(key, record.value(fieldKey(i)).toString()));
    entry.insert(QStringLiteral("notes"), sharedCipherText(key, record.value(kRecordNote).toString()));
    return entry;
}

// The first received type whose "TempTypeUID" is the text; none for none.
std::optional<QVariantMap> sharedReceivedType(const QVariantList& types, const QString& senderUID)
{
    for (const QVariant& value : types) {
        const QVariantMap type = value.toMap();
        if (type.value(QStringLiteral("TempTypeUID")).toString() == senderUID)
            return type;
    }
    return std::nullopt;
}

// Whether a received type names any field: one without a label (as a sender that sent no labels for a record
// showing its type's) brings no labels of the record's own.
bool sharedHasLabels(const QVariantMap& type)
{
    for (int i = 0; i < kFieldCount; ++i) {
        if (!type.value(fieldKey(i)).toMap().value(kFieldName).toString().isEmpty())
            return true;
    }
    return false;
}

bool sharedIsUnfiledName(const QString& name)
{
    return name.isEmpty() || name == kSharedUnfiledName || name == LocalizedNames::unfiled();
}

// The first free record id from the clock's second on (ids run from 1 to 2^32 - 1).
std::uint32_t sharedFreeRecordID(TessarinDataBaseWrapper& facade, const SharedRecords::AbsoluteClock& clock)
{
    constexpr std::int64_t kLargest = std::numeric_limits<std::uint32_t>::max();
    std::int64_t id = clock ? clock() : SharedRecords::absoluteSecondsNow();
    if (id < 1 || id > kLargest)
        id = 1;
    // The file holds at most 65,535 items, so a free id lies within that many steps.
    while (facade.doesRecordExistWithDUID(std::uint32_t(id)))
        id = id == kLargest ? 1 : id + 1;
    return std::uint32_t(id);
}

QVariantMap sharedSummaryEntry(const QVariantMap& received, const std::optional<CredentialCipher>& cipher)
{
    QVariantMap entry;
    for (const char* key : {"intNumRecords", "intReferenceId", "strReceivedTime"}) {
        const QString name = QString::fromLatin1(key);
        if (received.contains(name))
            entry.insert(name, received.value(name));
    }
    const QString sender =
        cipher ? cipher->decipher(received.value(QStringLiteral("strSenderEmail")).toString()) : QString();
    const QString titles =
        cipher ? cipher->decipher(received.value(QStringLiteral("strRecordsTitle")).toString()) : QString();
    entry.insert(QStringLiteral("strSenderEmail"), sender);
    entry.insert(QStringLiteral("strRecordsTitle"), titles);
    entry.insert(QStringLiteral("decryptedArrayOfTitles"), titles.split(kSharedTitleSeparator, Qt::SkipEmptyParts));
    return entry;
}

QVariantList sharedListMember(const QVariantMap& package, const char* key)
{
    const QVariant value = package.value(QLatin1String(key));
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

} // namespace

std::int64_t SharedRecords::absoluteSecondsNow()
{
    // 978307200: 1 January 2001 in seconds since 1970.
    return QDateTime::currentSecsSinceEpoch() - 978307200;
}

std::optional<QVariantMap> SharedRecords::getJSONDataForRecords(
    const QVariantList& records, const QString& email, const QString& password, bool shouldSendPassword)
{
    const std::optional<CredentialCipher> credential =
        CredentialCipher::withKey(CloudSettings::current().credentialKey);
    if (!credential)
        return std::nullopt;
    const BlowfishWrapper share(password);

    QStringList titles;
    QVariantList entries;
    QVariantMap types;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QVariantMap record = records.at(i).toMap();
        const int number = int(i + 1);
        titles.append(record.value(fieldKey(0)).toString());
        entries.append(sharedRecordEntry(record, number, share));
        types.insert(QString::number(number), sharedTypeEntry(record, share));
    }
    return QVariantMap{{QStringLiteral("strReceiverEmail"), credential->encipher(email)},
        {QStringLiteral("strTmpPwd"), credential->encipher(password)},
        {QStringLiteral("intNumRecords"), int(records.size())},
        {QStringLiteral("strMail"), shouldSendPassword ? credential->encipher(password) : QString()},
        {QStringLiteral("strRecordsTitle"), credential->encipher(titles.join(kSharedTitleSeparator))},
        {QStringLiteral("arrRecordDetails"),
            QVariantMap{{QStringLiteral("arrRecords"), entries}, {QStringLiteral("arrTypes"), types}}}};
}

QVariantList SharedRecords::receivedRecordsSummary(const QVariantMap& answer)
{
    QVariantList summaries;
    if (CloudJson::integerValue(answer, QStringLiteral("intStatus")) == 0)
        return summaries;
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    for (const QVariant& received : sharedListMember(answer, "arrReceivedRecords"))
        summaries.append(sharedSummaryEntry(received.toMap(), cipher));
    return summaries;
}

QVariantMap SharedRecords::createTypeFromReceivedRecordsDict(const QVariantMap& received, const BlowfishWrapper& key)
{
    const QString maskText = sharedTwoLayers(received.value(QStringLiteral("MASK")), key);
    const long long mask = maskText.trimmed().toLongLong();
    QVariantMap type{{kItemUID, TSNUID::giveMeNewUID()},
        {kItemName, sharedTwoLayers(received.value(QStringLiteral("NAME")), key)},
        {kItemIconID, sharedTwoLayers(received.value(QStringLiteral("ICONID")), key).trimmed().toLongLong()},
        {kFieldMask, maskText},
        {QStringLiteral("TempTypeUID"), sharedOneLayer(received.value(QStringLiteral("TYPE_UID")))},
        {kItemTimestamp, sharedNowSince1970()}, {kItemCloudIsDeleted, false}, {kItemIsSyncedWithCloud, 1}};
    for (int i = 0; i < kFieldCount; ++i) {
        type.insert(fieldKey(i),
            QVariantMap{{kFieldName, sharedTwoLayers(received.value(QStringLiteral("FIELD%1").arg(i + 1)), key)},
                {kFieldMask, ((mask >> i) & 1) != 0}});
    }
    return type;
}

QVariantMap SharedRecords::createSharedCategory()
{
    return {{kItemUID, TSNUID::giveMeNewUID()}, {kItemName, LocalizedNames::shared()},
        {kItemTimestamp, sharedNowSince1970()}, {kItemCloudIsDeleted, false}, {kItemIsSyncedWithCloud, 1}};
}

bool SharedRecords::isTypeEqualToType(const QVariantMap& first, const QVariantMap& second)
{
    if (!first.contains(kFieldMask) || !second.contains(kFieldMask))
        return false;
    if (first.value(kItemName).toString() != second.value(kItemName).toString()
        || first.value(kFieldMask).toString() != second.value(kFieldMask).toString()
        || sharedIconText(first.value(kItemIconID)) != sharedIconText(second.value(kItemIconID)))
        return false;
    for (int i = 0; i < kFieldCount; ++i) {
        if (first.value(fieldKey(i)).toMap().value(kFieldName).toString()
            != second.value(fieldKey(i)).toMap().value(kFieldName).toString())
            return false;
    }
    return true;
}

QVariantMap SharedRecords::createRecordFromReceivedRecordsDict(TessarinDataBaseWrapper& facade,
    const QVariantMap& received, const BlowfishWrapper& key, const QVariantList& receivedTypes,
    const QString& categoryUID, const AbsoluteClock& clock)
{
    const std::optional<QVariantMap> receivedType =
        sharedReceivedType(receivedTypes, sharedOneLayer(received.value(QStringLiteral("TYPE_UID"))));
    const QString name = receivedType ? receivedType->value(kItemName).toString() : QString();

    QString typeUID = kUnfiledUIDText;
    bool ownLabels = false;
    const bool labelled = receivedType && sharedHasLabels(*receivedType);
    if (sharedIsUnfiledName(name)) {
        // The sender's Unfiled labels, when it sent any, stay with the record.
        ownLabels = labelled;
    } else if (const std::optional<QVariantMap> local = facade.typeWithName(name)) {
        typeUID = local->value(kItemUID).toString();
        ownLabels = labelled && !isTypeEqualToType(*receivedType, *local);
    } else if (facade.addTypeWithDictionary(*receivedType, 1) == FacadeResult::Success) {
        typeUID = receivedType->value(kItemUID).toString();
    } else {
        // The type could not be stored: the record keeps its labels under the Unfiled type.
        ownLabels = true;
    }

    QVariantMap record{{kItemUID, TSNUID::giveMeNewUID()}, {kRecordHasAttachment, QStringLiteral("0")},
        {kRecordUniqueID, sharedFreeRecordID(facade, clock)}, {kRecordTypeUID, typeUID},
        {kRecordCategoryUID, categoryUID}, {kRecordNote, sharedTwoLayers(received.value(QStringLiteral("NOTES")), key)},
        {kItemTimestamp, sharedNowSince1970()}, {kItemCloudIsDeleted, false}, {kItemIsSyncedWithCloud, 1}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), sharedTwoLayers(received.value(QStringLiteral("VALUE%1").arg(i + 1)), key));
    if (const std::optional<QVariantMap> local = facade.searchForTypesWithUid(typeUID);
        local && local->contains(kItemIconID))
        record.insert(kItemIconID, local->value(kItemIconID));
    if (ownLabels) {
        if (receivedType->value(kItemIconID).toLongLong() != 0)
            record.insert(kItemIconID, receivedType->value(kItemIconID));
        QVariantMap fields;
        for (int i = 0; i < kFieldCount; ++i)
            fields.insert(fieldKey(i), receivedType->value(fieldKey(i)));
        record.insert(kRecordCustomFields, fields);
    }
    return record;
}

SharedRecords::Imported SharedRecords::importPackage(TessarinDataBaseWrapper& facade, const QVariantMap& package,
    const QString& sharePassword, const AbsoluteClock& clock)
{
    const TessarinDataBaseWrapper::ClosedDatabaseFile hold(facade, TessarinDataBaseWrapper::FileInScope::KeptOpen);
    const BlowfishWrapper key(sharePassword);

    // The category the records go to is the one found or made here, under the name the person reads.
    QString categoryUID = facade.categoryUIDWithName(LocalizedNames::shared());
    if (categoryUID.isNull()) {
        const QVariantMap category = createSharedCategory();
        categoryUID = facade.addCategoryWithDictionary(category, 1) == FacadeResult::Success
            ? category.value(kItemUID).toString()
            : kUnfiledUIDText;
    }

    QVariantList types;
    for (const QVariant& value : sharedListMember(package, "arrEncTypes"))
        types.append(createTypeFromReceivedRecordsDict(value.toMap(), key));

    Imported imported;
    for (const QVariant& value : sharedListMember(package, "arrEncRecords")) {
        const QVariantMap record =
            createRecordFromReceivedRecordsDict(facade, value.toMap(), key, types, categoryUID, clock);
        const FacadeResult result = facade.doesRecordExist(record) ? facade.replaceRecordWithDictionary(record)
                                                                   : facade.addRecordWithDictionary(record);
        if (result == FacadeResult::Success)
            ++imported.records;
        else
            ++imported.refused;
    }
    (void)facade.saveToDataBase();
    return imported;
}
