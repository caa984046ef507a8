#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "editors/TSNCategoriesViewController.h"
#include "facade/StoredItemKeys.h"

#include <functional>

namespace {

// The list row of the category with the name (the fixture lists Business, Personal, Unfiled).
int rowOfName(const TSNCategoriesViewController& editor, const QString& name)
{
    const QVariantList& shown = editor.categoriesArray();
    for (qsizetype at = 0; at < shown.size(); ++at)
        if (shown.at(at).toMap().value(kItemName).toString() == name)
            return int(at) + 1;
    return 1;
}

QImage categoriesEditor(const std::function<void(TSNCategoriesViewController&)>& choose)
{
    TSNCategoriesViewController editor;
    editor.resize(460, 560);
    editor.show();
    choose(editor);
    return grabShown(editor, 150);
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
