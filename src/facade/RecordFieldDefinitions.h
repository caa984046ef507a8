#pragma once

#include <QVariantMap>

// The labels and masks of a record's fields: its own "CustomFields" when it has them, else its type's; none for a
// type the database does not know. Every view that shows or masks a record's fields asks here.
QVariantMap recordFieldDefinitions(const QVariantMap& record);
