#include "facade/StoredTypeItems.h"

#include "facade/StoredItemDictionaries.h"
#include "facade/StoredItemKeys.h"
#include "model/CTessarString.h"
#include "model/LocalizedNames.h"
#include "portable/StringTable.h"
#include "portable/TessarinDatabaseFormat.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace StoredTypeItems {

bool isStorableUID(const QString& uid)
{
    return StoredItemDictionaries::isUIDText(uid) && uid == uid.toUpper() && uid != kUnfiledUIDText;
}

bool isUnfiledCategoryName(const QString& name)
{
    return name == LocalizedNames::unfiled();
}

bool writeString(MemHandle block, std::uint16_t index, const QString& text)
{
    // The stored text would end at the zero character.
    if (text.contains(QChar(0)))
        return false;
    const CTessarString cString(text);
    return STReplaceString(block, kDBItemHeaderSize, index, cString.cString());
}

bool writeTypeFields(MemHandle block, const QVariantMap& type, MissingLabel missing)
{
    std::uint16_t mask = 0;
    bool allWritten = true;
    // A label that cannot be written does not stop the others, nor the mask and the icon.
    for (int index = 0; index < kFieldCount; ++index) {
        const QVariantMap descriptor = type.value(fieldKey(index)).toMap();
        if (descriptor.value(kFieldMask).toBool())
            mask = static_cast<std::uint16_t>(mask | (1u << index));
        QString text = descriptor.value(kFieldName).toString();
        if (text.isEmpty() && (descriptor.contains(kFieldName) || missing == MissingLabel::GenericLabel))
            text = LocalizedNames::fieldLabel(index + 1);
        if (!text.isEmpty() && !writeString(block, static_cast<std::uint16_t>(index + 1), text))
            allWritten = false;
    }
    const LockedHandle header(block);
    auto* item = header.as<DBRecord>();
    item->type.fieldMask = mask;
    item->type.iconNumber = static_cast<std::uint16_t>(type.value(kItemIconID).toLongLong());
    return allWritten;
}

double now()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

Replacement Replacement::synchronised(bool revive)
{
    return {true, static_cast<std::uint8_t>(revive ? ~kDBAttrDeleted : 0xFF), Stamp::Synchronised, true};
}

void insertBeforeUnfiled(QVariantList& list, const QVariantMap& entry)
{
    if (list.isEmpty())
        list.append(entry);
    else
        list.insert(list.size() - 1, entry);
}

double finiteTimestamp(const QVariant& value)
{
    bool isNumber = false;
    const double seconds = value.toDouble(&isNumber);
    return isNumber && std::isfinite(seconds) ? seconds : 0.0;
}

double wholeSecondsTimestamp(const QVariant& value)
{
    // Beyond 64-bit seconds a time stamp means nothing; it is held at the ends rather than wrapped.
    constexpr double kLimit = 9.2233720368547748e18;
    const double seconds = std::clamp(finiteTimestamp(value), -kLimit, kLimit);
    return static_cast<double>(static_cast<std::int64_t>(std::trunc(seconds)));
}

} // namespace StoredTypeItems
