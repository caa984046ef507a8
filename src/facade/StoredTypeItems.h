#pragma once

#include "portable/MemHandle.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>

struct DBRecord;

// Filling new category and type items from their dictionaries, and copying what a replacement keeps from the item it
// replaces. Internal to the facade's type and category code.
namespace StoredTypeItems {

// What a type's label becomes when the dictionary's field descriptor has none (an empty label always becomes the
// localised "Field n").
enum class MissingLabel {
    Empty,
    GenericLabel,
};

// Whether the text is an item UID text that an item may carry: 16 upper-case hexadecimal digits, not all zero
// (the nil UID belongs to the Unfiled entries, which have no item).
bool isStorableUID(const QString& uid);

// Writes the text as body string `index` of the new item in the block.
bool writeString(MemHandle block, std::uint16_t index, const QString& text);

// Writes the labels of "Field 1" .. "Field 10" as strings 1 .. 10 and the icon number and field mask of the type
// dictionary. A label that cannot be written is left as it was and the rest is written all the same; answers
// whether every label was written.
bool writeTypeFields(MemHandle block, const QVariantMap& type, MissingLabel missing);

// The current time as item time stamps keep it: seconds since 1970.
double now();

} // namespace StoredTypeItems
