#include "ArrangedPicture.h"
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "editors/TSNCategoriesViewController.h"
#include "facade/StoredItemKeys.h"
#include "support/EditorListSupport.h"

#include <functional>

namespace {

// The list row of the category with the name (the fixture lists Business, Personal, Unfiled).
int rowOfName(const TSNCategoriesViewController& editor, const QString& name)
{
    return qMax(1, addRowListRowOf(editor.categoriesArray(), kItemName, name));
}

QImage categoriesEditor(const std::function<void(TSNCategoriesViewController&)>& choose)
{
    return arrangedPicture<TSNCategoriesViewController>(QSize(460, 560), 150, choose);
}

} // namespace

void registerCategoriesEditorScreenshots(ScreenshotList& list)
{
    list.push_back({"categories-editor", "category", [] {
                        return categoriesEditor([](TSNCategoriesViewController& editor) {
                            editor.selectRow(rowOfName(editor, QStringLiteral("Personal")));
                        });
                    }});
    list.push_back({"categories-editor", "adding",
        [] { return categoriesEditor([](TSNCategoriesViewController& editor) { editor.selectRow(0); }); }});
    list.push_back({"categories-editor", "unfiled", [] {
                        return categoriesEditor([](TSNCategoriesViewController& editor) {
                            editor.selectRow(rowOfName(editor, QStringLiteral("Unfiled")));
                        });
                    }});
}
