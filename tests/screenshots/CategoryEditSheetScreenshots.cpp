#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "editors/TKCategoryEditWindowController.h"
#include "editors/TKCategoryTableView.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"

namespace {

// The sheet on the list the tag chooses, with the named row selected.
QImage sheetShowing(int tag, const QString& selectedName)
{
    TKCategoryEditWindowController sheet;
    sheet.chooseListForSender(QString(), tag);
    sheet.reloadData();
    for (int row = 0; row < sheet.numberOfRowsInTableView(); ++row) {
        if (sheet.nameOfRow(row) == selectedName)
            sheet.tableView()->selectRow(row);
    }
    return grabShown(sheet);
}

} // namespace

void registerCategoryEditSheetScreenshots(ScreenshotList& list)
{
    list.push_back({"category-edit-sheet", "categories",
        [] { return sheetShowing(TKCategoryEditWindowController::kEditCategoriesTag, QStringLiteral("Business")); }});
    list.push_back({"category-edit-sheet", "types",
        [] { return sheetShowing(TKCategoryEditWindowController::kEditTypesTag, QStringLiteral("Insurance")); }});
    list.push_back(
        {"category-edit-sheet", "users", [] {
             // Two users made by hand for the picture, removed again so later views do not see them.
             TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
             const QStringList users{QStringLiteral("anna.berg@example.org"), QStringLiteral("NewUser1@example.com")};
             for (const QString& user : users)
                 (void)facade.addiPhoneUser(user, kManualUserID);
             const QImage image = sheetShowing(TKCategoryEditWindowController::kEditUsersTag, users.first());
             for (const QString& user : users)
                 (void)facade.deleteUser(user);
             return image;
         }});
}
