#pragma once

#include "facade/StoredItemKeys.h"

#include <QStringList>
#include <QVariant>

// The sync content dictionary the merge engine and the device databases exchange: four arrays under the keys of
// src/facade/StoredItemKeys.h ("Categories", "Types", "Records", "ViewdDetails").
namespace SyncDictionaries {

// The content's keys, in the order a database writes them.
const QStringList& contentKeys();

// The one equality of dictionaries, lists and values that the merges' "equal in every key and value" means:
// numbers (booleans included) by value, so 1, 1.0 and true are equal and 0 equals false; a text never equals a
// number ("1" is not 1); lists element by element; dictionaries by their keys, in any order; anything else as
// QVariant compares it.
bool deepEqual(const QVariant& first, const QVariant& second);

} // namespace SyncDictionaries
