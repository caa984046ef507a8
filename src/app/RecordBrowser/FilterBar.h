#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

class QAction;
class QIcon;
class QObject;
class QWidget;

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
        std::function<void()> searchEditingFinished;
        // An item of the category pop-up or of the toolbar's type pop-up chosen by a person.
        std::function<void(int entry)> categoryEntryActivated;
        std::function<void(int entry)> toolbarTypeEntryActivated;
    };
    // The pop-ups the toolbar shows with their older items (a title and the entry's position in the facade's list,
    // -1 for "All", and an edit item last): the category pop-up (which also takes the filter entries) and the
    // toolbar's type pop-up.
    enum class Popup { Categories, ToolbarTypes };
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

    // The older items of a toolbar pop-up, replacing what it shows, without announcing a choice.
    virtual void fillPopup(Popup popup, const QList<std::pair<QString, QVariant>>& items) = 0;
    virtual int popupEntry(Popup popup) const = 0;
    virtual int popupEntryCount(Popup popup) const = 0;
    virtual QString popupEntryText(Popup popup, int entry) const = 0;
    virtual QVariant popupEntryData(Popup popup, int entry, int role = Qt::UserRole) const = 0;
    virtual void choosePopupEntry(Popup popup, int entry) = 0;
    virtual void choosePopupEntryQuietly(Popup popup, int entry) = 0;
    virtual int findPopupEntry(Popup popup, const QString& title) const = 0;
    virtual bool isPopup(Popup popup, const QObject* object) const = 0;
    virtual void setPopupEnabled(Popup popup, bool enabled) = 0;
    // The search field's recent-searches button and where their menu opens; the widget that owns that menu.
    virtual QAction* addSearchMenuButton(const QIcon& icon) = 0;
    virtual QPoint searchMenuPosition() const = 0;
    virtual QWidget* searchMenuOwner() = 0;
};
