#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

// What the record browser needs of the window's header: the search text, the category and type pop-ups, the sort
// popover and the sort-order button. The window implements it; the browser never sees a widget.
class FilterBar {
public:
    // The header's actions the browser answers.
    struct Actions {
        std::function<void()> searchEdited;
        std::function<void()> typeChosen;
        std::function<void()> sortClicked;
        std::function<void()> sortChosen;
        std::function<void()> sortClosed;
        std::function<void(bool ascending)> sortOrderToggled;
    };
    struct TypeEntry {
        QPixmap icon;
        QString title;
    };

    virtual ~FilterBar() = default;

    virtual void setFilterBarActions(const Actions& actions) = 0;
    virtual QString searchText() const = 0;
    // Sets the text without announcing it as typed.
    virtual void setSearchTextQuietly(const QString& text) = 0;
    // Focuses the search text, selected, ready to be typed over.
    virtual void focusSearchText() = 0;
    // The category pop-up: its entries (each marked as a filter entry), the one chosen (-1 for none).
    virtual void showCategoryEntries(const QStringList& titles) = 0;
    virtual int chosenCategoryEntry() const = 0;
    virtual void chooseCategoryEntryQuietly(int entry) = 0;
    // The type pop-up, the same way.
    virtual void showTypeEntries(const QList<TypeEntry>& entries, int iconSize) = 0;
    virtual int chosenTypeEntry() const = 0;
    virtual void chooseTypeEntryQuietly(int entry) = 0;
    // Both pop-ups are off while the dashboard's list is shown.
    virtual void setFilterPopupsEnabled(bool enabled) = 0;
    // The sort popover: the row chosen in it (-1 for none); opened showing a sort type; closed.
    virtual int chosenSortType() const = 0;
    virtual void openSortChoice(int sortType) = 0;
    virtual void closeSortChoice() = 0;
    virtual void showSortOrder(bool ascending) = 0;
};
