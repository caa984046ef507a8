#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenu;

// The items of the main menu: File, Edit, Item, View and Help, each a table of tagged items naming their commands.
namespace MainMenus {

struct Entry {
    int tag = 0;
    QString title; // empty: a separator
    QString action;
    bool removed = false; // shown without a command this system offers (disabled)
    QKeySequence shortcut;
    // The entries of the item's submenu, for an item that opens one.
    QList<Entry> (*submenu)() = nullptr;
};

QList<Entry> fileEntries();
QList<Entry> importEntries();
QList<Entry> exportEntries();
QList<Entry> editEntries();
QList<Entry> itemEntries();
QList<Entry> viewEntries();
QList<Entry> helpEntries();

// Adds the entries' items to the menu (tag, command, shortcut) and answers them in order, separators included.
QList<QAction*> addEntries(QMenu& menu, const QList<Entry>& entries);
// The item with the tag in the menu or its submenus; none without one.
QAction* itemWithTag(const QMenu& menu, int tag);

} // namespace MainMenus
