#pragma once

#include "portable/MemHandle.h"

#include <QString>
#include <QVariantList>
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

// Whether the name is the Unfiled category's, which belongs to it alone, also while the list does not hold it yet (a
// database without the default set): a second category of that name would stand beside it once the lists are read
// again.
bool isUnfiledCategoryName(const QString& name);

// Writes the text as body string `index` of the new item in the block.
bool writeString(MemHandle block, std::uint16_t index, const QString& text);

// Writes the labels of "Field 1" .. "Field 10" as strings 1 .. 10 and the icon number and field mask of the type
// dictionary. A label that cannot be written is left as it was and the rest is written all the same; answers
// whether every label was written.
bool writeTypeFields(MemHandle block, const QVariantMap& type, MissingLabel missing);

// The current time as item time stamps keep it: seconds since 1970.
double now();

// Enters a new entry before the Unfiled entry that closes a category or type list.
void insertBeforeUnfiled(QVariantList& list, const QVariantMap& entry);

// How a replacement reaches the stored category or type and what it takes from where. The editors replace the
// live item, stamped now; a revival reaches deleted items too and makes them live; synchronisation reaches
// deleted items, keeps their state and takes time stamp and cloud-sync flag from the dictionary.
struct Replacement {
    enum class Stamp {
        Now,
        // The dictionary's "timestamp" when it has one, else now.
        DictionaryWhenGiven,
        // The dictionary's "timestamp" (0 when absent or not finite); categories keep whole seconds.
        Synchronised,
    };
    bool reachDeleted = false;
    // The attribute bits taken over from the replaced item; the others are cleared.
    std::uint8_t keptAttributes = 0xFF;
    Stamp stamp = Stamp::Now;
    // The cloud-sync flag is the dictionary's "isSyncedWithCloud" (0 when absent); else a category keeps its
    // own and a type gets 1.
    bool flagFromDictionary = false;

    static Replacement editor() { return {}; }
    static Replacement revival() { return {true, 0, Stamp::DictionaryWhenGiven, false}; }
    // `revive` clears only the deleted bit.
    static Replacement synchronised(bool revive);
};

// A time stamp handed in from outside: its number, or 0 when it is none or not finite.
double finiteTimestamp(const QVariant& value);
// The same cut toward zero to whole seconds, as categories keep it (in 64 bits, so later than 2038 stays right).
double wholeSecondsTimestamp(const QVariant& value);

} // namespace StoredTypeItems
