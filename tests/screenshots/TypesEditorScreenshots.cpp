#include "ArrangedPicture.h"
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "editors/IconPanel.h"
#include "editors/TSNTypesTableView.h"
#include "editors/TSNTypesViewController.h"
#include "facade/StoredItemKeys.h"
#include "support/EditorListSupport.h"
#include "support/GuiFixture.h"

#include <QAbstractItemView>
#include <QPainter>

#include <functional>

namespace {

void selectUID(TSNTypesViewController& editor, const QString& uid)
{
    const int row = addRowListRowOf(editor.typesArray(), kItemUID, uid);
    editor.typesListTableView()->setCurrentIndex(editor.typesListTableView()->model()->index(row, 0));
}

QImage typesEditor(const std::function<void(TSNTypesViewController&)>& arrange)
{
    return arrangedPicture<TSNTypesViewController>(QSize(820, 560), 200, arrange);
}

} // namespace

void registerTypesEditorScreenshots(ScreenshotList& list)
{
    list.push_back({"types-editor", "on-type", [] {
                        return typesEditor(
                            [](TSNTypesViewController& editor) { selectUID(editor, GuiFixture::kInsuranceUID); });
                    }});
    list.push_back({"types-editor", "adding", [] {
                        return typesEditor([](TSNTypesViewController& editor) {
                            editor.typesListTableView()->setCurrentIndex(
                                editor.typesListTableView()->model()->index(0, 0));
                        });
                    }});
    list.push_back({"types-editor", "on-unfiled",
        [] { return typesEditor([](TSNTypesViewController& editor) { selectUID(editor, kUnfiledUIDText); }); }});
    // The panel runs as a sheet over the editor: drawn here over the editor's picture, centred at the top.
    list.push_back({"types-editor", "icon-panel", [] {
                        TSNTypesViewController editor;
                        editor.resize(820, 560);
                        editor.show();
                        selectUID(editor, GuiFixture::kInsuranceUID);
                        QImage picture = grabShown(editor, 200);
                        IconPanel& panel = editor.iconSelectionPanel();
                        panel.imageMatrix()->reloadMatrixData();
                        const QImage sheet = grabShown(panel, 200);
                        QPainter painter(&picture);
                        const QPoint corner((picture.width() - sheet.width()) / 2, 0);
                        painter.drawImage(corner, sheet);
                        // The sheet's edge, as the window frame shows it.
                        painter.setPen(QColor(150, 150, 150));
                        painter.drawRect(QRect(corner, sheet.size()).adjusted(0, 0, -1, -1));
                        painter.end();
                        panel.hide();
                        return picture;
                    }});
}
