#include "ArrangedPicture.h"
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "editors/TSNCategoriesViewController.h"
#include "facade/StoredItemKeys.h"
#include "support/EditorListSupport.h"

#include <QListView>
#include <QTest>

#include <functional>

namespace {

// The list row of the category with the name (the fixture lists Business, Personal, Unfiled).
int rowOfName(const TSNCategoriesViewController& editor, const QString& name)
{
    return qMax(1, addRowListRowOf(editor.categoriesArray(), kItemName, name));
}

// The editor in its own active window after a click on the row, as a person chooses it: what takes the keyboard is
// what the click gave it.
QImage categoriesEditorAfterClickOn(const std::function<int(const TSNCategoriesViewController&)>& rowOf)
{
    return arrangedPicture<TSNCategoriesViewController>(
        QSize(460, 560), 150, [&rowOf](TSNCategoriesViewController& editor) {
            editor.activateWindow();
            (void)QTest::qWaitForWindowActive(&editor);
            auto* list = editor.findChild<QListView*>(QStringLiteral("categoryListTableView"));
            const QRect row = list->visualRect(list->model()->index(rowOf(editor), 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        });
}

} // namespace

void registerCategoriesEditorScreenshots(ScreenshotList& list)
{
    list.push_back({"categories-editor", "category", [] {
                        return categoriesEditorAfterClickOn([](const TSNCategoriesViewController& editor) {
                            return rowOfName(editor, QStringLiteral("Personal"));
                        });
                    }});
    list.push_back({"categories-editor", "adding",
        [] { return categoriesEditorAfterClickOn([](const TSNCategoriesViewController&) { return 0; }); }});
    list.push_back({"categories-editor", "unfiled", [] {
                        return categoriesEditorAfterClickOn([](const TSNCategoriesViewController& editor) {
                            return rowOfName(editor, QStringLiteral("Unfiled"));
                        });
                    }});
}
