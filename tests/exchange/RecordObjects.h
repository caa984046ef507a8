#pragma once

// Record, type and category objects as the facade hands them to the object exporter, built for the exporter tests.

#include "model/TSNCategory.h"
#include "model/TSNRecord.h"
#include "model/TSNType.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace recordobjects {

// A type whose labels are its name's first letter and the position ("A1" .. "A10").
inline std::shared_ptr<TSNType> makeType(
    const QString& uid, const QString& name, std::optional<qint64> icon, qint64 mask)
{
    auto type = std::make_shared<TSNType>();
    type->setMTypeUID(uid);
    type->setMTypeName(name);
    type->setMTypeIconID(icon);
    type->setMTypeMask(mask);
    for (int position = 1; position <= TSNType::kFieldCount; ++position)
        type->setField(position, name.left(1) + QString::number(position));
    return type;
}

inline std::shared_ptr<TSNCategory> makeCategory(const QString& name)
{
    auto category = std::make_shared<TSNCategory>();
    category->setMCategoryName(name);
    return category;
}

// A record of the type in the category (named) with values from position 1 and the notes.
inline std::shared_ptr<TSNRecord> makeRecord(const std::shared_ptr<TSNType>& type, const QStringList& values,
    const QString& notes = QString(), const QString& category = QStringLiteral("Home"))
{
    auto record = std::make_shared<TSNRecord>();
    record->setMType(type);
    record->setMCategory(makeCategory(category));
    for (int position = 1; position <= values.size(); ++position)
        record->setValue(position, values[position - 1]);
    record->setMNotes(notes);
    return record;
}

// The record with an attachment "doc.pdf" under its id.
inline std::shared_ptr<TSNRecord> withAttachment(std::shared_ptr<TSNRecord> record, std::uint32_t id)
{
    record->setMDUID(id);
    record->setMAttachmentName(QStringLiteral("doc.pdf"));
    record->setMAttachmentPassKey(QStringLiteral("KEY0123456789abcdefg"));
    return record;
}

} // namespace recordobjects
