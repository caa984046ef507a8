#pragma once

#include <QHash>
#include <QString>

// What the main window's filter pop-ups count among the records a search text matches: the side of the categories
// (the chosen type in each category) and the side of the types (each type in the chosen category, or among the
// favourites).
struct RecordFilterCounts {
    int typeRecords = 0; // the chosen type in any category
    QHash<QString, int> categories; // the chosen type, per "CategoryUID" text
    int favouriteTypeRecords = 0; // favourites among typeRecords
    int categoryRecords = 0; // the chosen category (or the favourites) in any type
    QHash<QString, int> types; // the same, per "TypeUID" text
};
