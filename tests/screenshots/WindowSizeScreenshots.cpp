// The main window at the two sizes a person is likely to use, 1000 by 640 and 1600 by 1000, in the states whose look
// was mended: a record in view mode, a new record (its fields drawn as fields), the list view with a type chosen
// (its columns headed by the type's labels), the settings screen (the font box) and the types editor.
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"
#include "ShownController.h"

#include "app/MainWindow.h"
#include "app/TKController.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QListView>

#include <functional>
#include <memory>

namespace {

QImage windowSizeShot(const QSize& size, const std::function<void(TKController&, MainWindow&)>& arrange)
{
    const std::unique_ptr<TKController> controller = shownController();
    MainWindow& window = *controller->mainWindow();
    window.resize(size);
    settleEvents(50);
    arrange(*controller, window);
    settleEvents(100);
    return grabShown(window);
}

void windowSizeSelectRow(MainWindow& window, int row)
{
    QListView& list = *window.mColumnViewDescriptionTable;
    list.setCurrentIndex(list.model()->index(row, 0));
}

} // namespace

void registerWindowSizeScreenshots(ScreenshotList& list)
{
    const QList<QSize> sizes{QSize(1000, 640), QSize(1600, 1000)};
    for (const QSize& size : sizes) {
        const QString view = QStringLiteral("window-%1x%2").arg(size.width()).arg(size.height());
        list.push_back({view, QStringLiteral("record"), [size] {
                            return windowSizeShot(
                                size, [](TKController&, MainWindow& window) { windowSizeSelectRow(window, 1); });
                        }});
        list.push_back({view, QStringLiteral("new-record"), [size] {
                            return windowSizeShot(
                                size, [](TKController& controller, MainWindow&) { controller.addNewRecord(); });
                        }});
        list.push_back({view, QStringLiteral("list-view-type-chosen"), [size] {
                            return windowSizeShot(size, [](TKController& controller, MainWindow& window) {
                                window.mViewsSelectionControl->button(MainWindow::kListView)->click();
                                // As a person chooses it in the toolbar's type pop-up.
                                QComboBox& types = *window.toolbarTypesPopup();
                                const int webLogins = types.findText(QStringLiteral("Web Logins"), Qt::MatchStartsWith);
                                if (webLogins >= 0) {
                                    types.setCurrentIndex(webLogins);
                                    Q_EMIT types.activated(webLogins);
                                }
                                (void)controller;
                            });
                        }});
        list.push_back({view, QStringLiteral("settings"), [size] {
                            return windowSizeShot(size,
                                [](TKController& controller, MainWindow&) { controller.showSettingsViewController(); });
                        }});
        list.push_back({view, QStringLiteral("types-editor"), [size] {
                            return windowSizeShot(size,
                                [](TKController& controller, MainWindow&) { controller.showTypesViewController(); });
                        }});
    }
}
