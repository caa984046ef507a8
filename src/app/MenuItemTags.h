#pragma once

#include <QString>

// The tags by which the main menu's items are found, and the commands (action names) items send. The controller
// answers the commands; an item whose command this system does not offer carries its name with the action removed.
namespace MenuItemTags {

// File
inline constexpr int kSetPasswordMenuItemTag = 100;
inline constexpr int kEditTypesMenuItemTag = 101;
inline constexpr int kEditCategoriesMenuItemTag = 102;
inline constexpr int kLockMenuItemTag = 103;
inline constexpr int kPageSetupMenuItemTag = 104;
inline constexpr int kPrintMenuItemTag = 105;
inline constexpr int kImportMenuItemTag = 106;
inline constexpr int kImportQRFMenuItemTag = 1060;
inline constexpr int kImportCSVMenuItemTag = 1061;
inline constexpr int kImportCryptInfoMenuItemTag = 1062;
inline constexpr int kImportWalletMenuItemTag = 1063;
inline constexpr int kImportMobileSafeMenuItemTag = 1064;
inline constexpr int kImportTopSecretMenuItemTag = 1065;
inline constexpr int kImportYapsMenuItemTag = 1066;
inline constexpr int kImportKeychainMenuItemTag = 1067;
inline constexpr int kExportMenuItemTag = 107;
inline constexpr int kExportQRFTag = 1070;
inline constexpr int kExportCSVTag = 1072;
inline constexpr int kBackupMenuItemTag = 108;
inline constexpr int kRestoreMenuItemTag = 109;
inline constexpr int kDatasyncMenuItemTag = 110;
inline constexpr int kCloseMenuItemTag = 112;
inline constexpr int kDeDupeMenuItemTag = 113;
inline constexpr int kInstallToRemoveableMediaMenuTag = 114;
inline constexpr int kInstallPluginToSafariMenuTag = 115;
inline constexpr int kEmailMenuItemTag = 116;
inline constexpr int kShareRecordsMenuItemTag = 117;
inline constexpr int kRecordsReceivedMenuItemTag = 118;
inline constexpr int kShareSecurelySeparatorTag = 119;
inline constexpr int kResetTessarinMenuItemTag = 130;
inline constexpr int kNewRecordMenuItemTag = 131;
inline constexpr int kSaveRecordMenuItemTag = 132;
inline constexpr int kSyncMenuItemTag = 133;
inline constexpr int kCloudSyncMenuItemTag = 135;
// Edit
inline constexpr int kCutMenuItemTag = 200;
inline constexpr int kCopyMenuItemTag = 201;
inline constexpr int kPasteMenuItemTag = 202;
inline constexpr int kCopyField1MenuItemTag = 207;
inline constexpr int kCopyField10MenuItemTag = 216;
inline constexpr int kCopyNotesMenuItemTag = 217;
// Item: 300 .. 307
inline constexpr int kFirstItemMenuItemTag = 300;
// Any menu: the switch that masks every record.
inline constexpr int kMaskAllMenuItemTag = 4031;
// Application
inline constexpr int kAboutUsMenuItemTag = 600;
inline constexpr int kCheckForUpdatesMenuItemTag = 601;
inline constexpr int kShowHelpMenuItemTag = 602;
inline constexpr int kSendFeedbackMenuItemTag = 603;
// The Item menu's delete item.
inline constexpr int kDeleteRecordMenuItemTag = 302;
// The Edit menu's users editor and search items.
inline constexpr int kEditUsersMenuItemTag = 218;
inline constexpr int kFindMenuItemTag = 219;
// The record contextual menu: 700 .. 713 in order.
inline constexpr int kContextEditTag = 700;
inline constexpr int kContextTypeTag = 701;
inline constexpr int kContextCategoryTag = 702;
inline constexpr int kContextLastTag = 713;

} // namespace MenuItemTags

// The commands menu items send.
namespace MenuActions {

inline const QString kCut = QStringLiteral("cut:");
inline const QString kCopy = QStringLiteral("copy:");
inline const QString kPaste = QStringLiteral("paste:");
inline const QString kCopyFieldValue = QStringLiteral("copyFieldValue:");
inline const QString kClearClipBoard = QStringLiteral("clearClipBoardAction:");
inline const QString kSelectAll = QStringLiteral("selectAll:");
inline const QString kDeDupe = QStringLiteral("deDupe:");
inline const QString kDuplicate = QStringLiteral("duplicateItem:");
inline const QString kDelete = QStringLiteral("deleteSelected:");
inline const QString kAddItemsToDetail = QStringLiteral("addItemsToDetail:");
inline const QString kCustomizeFields = QStringLiteral("displayFieldCustomizePanel:");
inline const QString kEditItem = QStringLiteral("editItemDoubleAction:");
inline const QString kAttachment = QStringLiteral("attachmentAction:");
inline const QString kWebLogin = QStringLiteral("webLogin:");
inline const QString kEmailSingleRecord = QStringLiteral("emailTheSelectedItemToQRF:");
inline const QString kEmailRecords = QStringLiteral("emailSelectedFileMenuOption:");
inline const QString kExportItems = QStringLiteral("exportItemsToQRF:");
inline const QString kImportSelectedFile = QStringLiteral("importSelectedFile:");
inline const QString kExportSelectedFile = QStringLiteral("exportSelectedFile:");
inline const QString kShareRecords = QStringLiteral("shareRecordsFileMenuOption:");
inline const QString kRecordsReceived = QStringLiteral("recordsRecievedFileMenuOption:");
inline const QString kPrintRecord = QStringLiteral("printRecord:");
inline const QString kPrint = QStringLiteral("print:");
inline const QString kPageSetup = QStringLiteral("runPageLayout:");
inline const QString kChangeView = QStringLiteral("changeView:");
inline const QString kSaveRecord = QStringLiteral("saveRecord");
inline const QString kContextType = QStringLiteral("contextTypeMenuChanged:");
inline const QString kContextCategory = QStringLiteral("contextCategoryMenuChanged:");
inline const QString kSetPassword = QStringLiteral("setPassword:");
inline const QString kEditTypes = QStringLiteral("displayEditTypesPanel:");
inline const QString kEditCategories = QStringLiteral("displayEditCategoryPanel:");
inline const QString kLock = QStringLiteral("lockAction:");
inline const QString kReset = QStringLiteral("resetTessarin:");
inline const QString kClose = QStringLiteral("performClose:");
inline const QString kQuit = QStringLiteral("terminate:");
inline const QString kFind = QStringLiteral("focusSearchField:");
inline const QString kMask = QStringLiteral("maskAction:");
inline const QString kToggleInfoViewFromMenu = QStringLiteral("toggleInfoViewFromMenu:");
inline const QString kMaskAll = QStringLiteral("universalMaskAction:");
inline const QString kAbout = QStringLiteral("orderFrontStandardAboutPanel:");
inline const QString kShowHelp = QStringLiteral("showHelp:");
inline const QString kSendFeedback = QStringLiteral("sendFeedback:");
inline const QString kEditUsers = QStringLiteral("displayEditUsersPanel:");
inline const QString kEventLogger = QStringLiteral("eventLogger:");
inline const QString kBackup = QStringLiteral("backup:");
inline const QString kStartSyncingWithCloudServer = QStringLiteral("startSyncingWithCloudServer:");
inline const QString kDatabaseSync = QStringLiteral("displayDatabaseSyncPanel:");
inline const QString kSyncDatabaseFiles = QStringLiteral("syncDatabaseFiles:");
// Built by their own subsystems, which set these items' actions.
inline const QString kNewRecord = QStringLiteral("addNewRecord:");
inline const QString kCheckForUpdates = QStringLiteral("checkForUpdates:");
inline const QString kNotBuilt = QStringLiteral("notBuiltYet:");

} // namespace MenuActions
