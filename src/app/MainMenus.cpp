#include "app/MainMenus.h"

#include "app/MenuItemTags.h"
#include "widgets/MenuValidator.h"

#include <QAction>
#include <QMenu>

using namespace MenuItemTags;
namespace A = MenuActions;

namespace MainMenus {

namespace {

Entry separator(int tag = 0)
{
    return Entry{tag, QString(), QString(), false, {}};
}

Entry notBuilt(int tag, const QString& title, const QKeySequence& shortcut = {})
{
    return Entry{tag, title, A::kNotBuilt, true, shortcut};
}

} // namespace

QList<Entry> fileEntries()
{
    return {
        {kSetPasswordMenuItemTag, QStringLiteral("Set Master Password…"), A::kSetPassword, false, {}},
        {kEditTypesMenuItemTag, QStringLiteral("Edit Types…"), A::kEditTypes, false, {}},
        {kEditCategoriesMenuItemTag, QStringLiteral("Edit Categories…"), A::kEditCategories, false, {}},
        {kLockMenuItemTag, QStringLiteral("Lock"), A::kLock, false, QKeySequence(Qt::CTRL | Qt::Key_L)},
        separator(),
        {kNewRecordMenuItemTag, QStringLiteral("New Record"), A::kNewRecord, false, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {kSaveRecordMenuItemTag, QStringLiteral("Save Record"), A::kSaveRecord, true,
            QKeySequence(Qt::CTRL | Qt::Key_S)},
        separator(),
        {kImportMenuItemTag, QStringLiteral("Import"), QString(), false, {}, &importEntries},
        {kExportMenuItemTag, QStringLiteral("Export"), QString(), false, {}, &exportEntries},
        {kDeDupeMenuItemTag, QStringLiteral("Remove Duplicates…"), A::kDeDupe, false, {}},
        separator(),
        {kBackupMenuItemTag, QStringLiteral("Back Up…"), A::kBackup, false, {}},
        {kRestoreMenuItemTag, QStringLiteral("Restore…"), A::kImportSelectedFile, false, {}},
        {kDatasyncMenuItemTag, QStringLiteral("File Sync…"), A::kDatabaseSync, false, {}},
        {kSyncMenuItemTag, QStringLiteral("Sync"), A::kSyncDatabaseFiles, false, {}},
        {kCloudSyncMenuItemTag, QStringLiteral("Cloud Sync"), A::kStartSyncingWithCloudServer, false, {}},
        separator(),
        {kEmailMenuItemTag, QStringLiteral("Email Records…"), A::kEmailRecords, false, {}},
        separator(kShareSecurelySeparatorTag),
        {kShareRecordsMenuItemTag, QStringLiteral("Share Securely…"), A::kShareRecords, false, {}},
        {kRecordsReceivedMenuItemTag, QStringLiteral("Records Received…"), A::kRecordsReceived, false, {}},
        separator(),
        notBuilt(kInstallToRemoveableMediaMenuTag, QStringLiteral("Install to Removable Media…")),
        notBuilt(kInstallPluginToSafariMenuTag, QStringLiteral("Install Browser Plug-in…")),
        separator(),
        {kPageSetupMenuItemTag, QStringLiteral("Page Setup…"), A::kPageSetup, false, {}},
        {kPrintMenuItemTag, QStringLiteral("Print…"), A::kPrint, false, QKeySequence(Qt::CTRL | Qt::Key_P)},
        separator(),
        {kResetTessarinMenuItemTag, QStringLiteral("Reset Tessarin…"), A::kReset, false, {}},
        {kCloseMenuItemTag, QStringLiteral("Close"), A::kClose, false, QKeySequence(Qt::CTRL | Qt::Key_W)},
        {0, QStringLiteral("Quit"), A::kQuit, false, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
}

QList<Entry> importEntries()
{
    QList<Entry> entries;
    const QStringList sources{QStringLiteral("qRF File…"), QStringLiteral("CSV File…"), QStringLiteral("CryptInfo…"),
        QStringLiteral("eWallet…"), QStringLiteral("MobileSafe…"), QStringLiteral("TopSecret…"),
        QStringLiteral("YAPS…"), QStringLiteral("Keychain…"), QStringLiteral("1Password…")};
    for (int i = 0; i < sources.size(); ++i)
        entries.append(Entry{kImportQRFMenuItemTag + i, sources.at(i), A::kImportSelectedFile, false, {}});
    return entries;
}

QList<Entry> exportEntries()
{
    return {
        {kExportQRFTag, QStringLiteral("qRF File…"), A::kExportSelectedFile, false, {}},
        {kExportQRFTag + 1, QStringLiteral("qRF File without Attachments…"), A::kExportSelectedFile, false, {}},
        {kExportCSVTag, QStringLiteral("CSV File…"), A::kExportSelectedFile, false, {}},
        {kExportCSVTag + 1, QStringLiteral("sQRF File…"), A::kExportSelectedFile, false, {}},
    };
}

QList<Entry> editEntries()
{
    QList<Entry> entries{
        {kCutMenuItemTag, QStringLiteral("Cut"), A::kCut, false, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {kCopyMenuItemTag, QStringLiteral("Copy"), A::kCopy, false, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {kPasteMenuItemTag, QStringLiteral("Paste"), A::kPaste, false, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {203, QStringLiteral("Delete"), A::kDelete, false, {}},
        {204, QStringLiteral("Select All"), A::kSelectAll, false, QKeySequence(Qt::CTRL | Qt::Key_A)},
        separator(),
        {205, QStringLiteral("Clear Clipboard"), A::kClearClipBoard, false, {}},
        separator(),
    };
    // The copy items follow the selected record; none is selected yet. They copy what the record shows under its
    // labels: the category is no field of it.
    for (int field = 1; field <= 10; ++field) {
        entries.append(Entry{
            kCopyField1MenuItemTag + field - 1, QStringLiteral("Field %1").arg(field), A::kCopyFieldValue, true, {}});
    }
    entries.append(Entry{kCopyNotesMenuItemTag, QStringLiteral("Copy Notes"), A::kCopyFieldValue, true, {}});
    entries.append(separator());
    entries.append(
        Entry{kFindMenuItemTag, QStringLiteral("Find"), A::kFind, false, QKeySequence(Qt::CTRL | Qt::Key_F)});
    entries.append(separator());
    entries.append(Entry{kEditUsersMenuItemTag, QStringLiteral("Edit Users"), A::kEditUsers, false, {}});
    return entries;
}

QList<Entry> itemEntries()
{
    return {
        {300, QStringLiteral("Add Record…"), A::kAddItemsToDetail, false, {}},
        {301, QStringLiteral("Edit Record"), A::kEditItem, false, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {302, QStringLiteral("Delete Record…"), A::kDelete, false, QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {303, QStringLiteral("Duplicate Record"), A::kDuplicate, false, QKeySequence(Qt::CTRL | Qt::Key_D)},
        {304, QStringLiteral("Customize Fields…"), A::kCustomizeFields, false, {}},
        {305, QStringLiteral("AutoFill"), A::kWebLogin, false, {}},
        {306, QStringLiteral("Print Record…"), A::kPrintRecord, false, {}},
        {307, QStringLiteral("Add Attachment…"), A::kAttachment, true, {}},
    };
}

QList<Entry> viewEntries()
{
    // The view items carry the view tags; the mask items are added by the window.
    return {
        {0, QStringLiteral("Column View"), A::kChangeView, false, QKeySequence(Qt::CTRL | Qt::Key_1)},
        {1, QStringLiteral("List View"), A::kChangeView, false, QKeySequence(Qt::CTRL | Qt::Key_2)},
        {2, QStringLiteral("Tree View"), A::kChangeView, false, QKeySequence(Qt::CTRL | Qt::Key_3)},
        separator(),
        {0, QStringLiteral("Event Log"), A::kEventLogger, false, {}},
        separator(),
    };
}

QList<Entry> helpEntries()
{
    return {
        {kAboutUsMenuItemTag, QStringLiteral("About Tessarin Dadi"), A::kAbout, false, {}},
        // The update check sets this item's action.
        {kCheckForUpdatesMenuItemTag, QStringLiteral("Check for Updates…"), A::kCheckForUpdates, true, {}},
        separator(),
        // Both need an address from the installation; the controller enables them when one is set.
        {kShowHelpMenuItemTag, QStringLiteral("Tessarin Dadi Help"), A::kShowHelp, true, {}},
        {kSendFeedbackMenuItemTag, QStringLiteral("Send Feedback…"), A::kSendFeedback, true, {}},
    };
}

QList<QAction*> addEntries(QMenu& menu, const QList<Entry>& entries)
{
    QList<QAction*> items;
    for (const Entry& entry : entries) {
        QAction* item = nullptr;
        if (entry.title.isEmpty()) {
            item = menu.addSeparator();
        } else if (entry.submenu != nullptr) {
            QMenu* submenu = menu.addMenu(entry.title);
            addEntries(*submenu, entry.submenu());
            item = submenu->menuAction();
        } else {
            item = menu.addAction(entry.title);
        }
        MenuValidator::setTag(*item, entry.tag);
        if (!entry.action.isEmpty()) {
            MenuValidator::setAction(*item, entry.action);
            MenuValidator::setActionRemoved(*item, entry.removed);
        }
        if (!entry.shortcut.isEmpty())
            item->setShortcut(entry.shortcut);
        items.append(item);
    }
    return items;
}

QAction* itemWithTag(const QMenu& menu, int tag)
{
    for (QAction* item : menu.actions()) {
        if (MenuValidator::tag(*item) == tag)
            return item;
    }
    for (const QMenu* submenu : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        if (QAction* found = itemWithTag(*submenu, tag))
            return found;
    }
    return nullptr;
}

} // namespace MainMenus
