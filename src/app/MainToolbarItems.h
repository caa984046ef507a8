#pragma once

#include <QList>
#include <QString>

// The main window's toolbar items: identifiers, labels, tool tips and tags, in their default order. The toolbar's
// flexible space (the part that drags the window) stands between the lock and the search field.
namespace MainToolbarItems {

inline const QString kToolbarCategories = QStringLiteral("Toolbar Categories");
inline const QString kToolbarType = QStringLiteral("Types");
inline const QString kToolbarViewsType = QStringLiteral("Different Views type");
inline const QString kToolbarOptions = QStringLiteral("Options toolbar");
inline const QString kToolbarLock = QStringLiteral("Toolbar Lock");
inline const QString kToolbarSearch = QStringLiteral("Search bar");
inline constexpr int kNoTag = -1;

struct Item {
    QString identifier;
    QString label;
    QString toolTip;
    int tag;
};

inline QList<Item> defaultItems()
{
    return {
        {kToolbarCategories, QStringLiteral("Categories"), QStringLiteral("Categories"), 0},
        {kToolbarType, QStringLiteral("Types"), QStringLiteral("Types"), kNoTag},
        {kToolbarViewsType, QStringLiteral("View Mode"), QString(), 1},
        {kToolbarOptions, QStringLiteral("Preferences"), QStringLiteral("Preferences"), kNoTag},
        {kToolbarLock, QStringLiteral("Lock"), QStringLiteral("Lock"), kNoTag},
        {kToolbarSearch, QStringLiteral("Search"), QStringLiteral("Search"), kNoTag},
    };
}

} // namespace MainToolbarItems
