// The main window at the two sizes a person is likely to use, 1000 by 640 (the size it opens at) and 1600 by 1000, in
// the states whose look was mended: a record in view mode, a new record (its fields drawn as fields), the list view
// with a type chosen (its columns headed by the type's labels), the settings screen (the font box), the types editor,
// and the cloud and sync screens: the dashboard and the backups with the account's data and empty, and the sync
// settings for each method.
#include "CloudBackupShotList.h"
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"
#include "ShownController.h"

#include "app/CloudInstallation.h"
#include "app/MainWindow.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TKController.h"
#include "app/TSNBackupViewController.h"
#include "app/TSNDashboardViewController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/TSNSyncSettingsViewController.h"
#include "model/DateAdditions.h"
#include "model/TKUserDefaults.h"
#include "platform/InterfaceAddresses.h"
#include "support/WidgetNamed.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QListView>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The sync method of the fixture's user for one picture; the address the Wi-Fi section shows is a fixed one.
class WindowSizeMethod {
public:
    explicit WindowSizeMethod(std::optional<int> method)
    {
        if (!method)
            return;
        m_changed = true;
        TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
        facade.createCloudSyncUserWithEmailId(facade.getDefaultUser());
        TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
        m_stored = store.getSyncObjectForKey(StartupKeys::kSyncMethod);
        store.setSyncValue(*method, StartupKeys::kSyncMethod);
        InterfaceAddresses::setInterfacesForTesting([] {
            return QList<InterfaceAddresses::Interface>{{"eth0", true, true, false, {QHostAddress("192.168.1.5")}}};
        });
    }
    ~WindowSizeMethod()
    {
        if (!m_changed)
            return;
        InterfaceAddresses::setInterfacesForTesting(nullptr);
        TKUserDefaults::standardUserDefaults().setSyncValue(m_stored, StartupKeys::kSyncMethod);
    }
    WindowSizeMethod(const WindowSizeMethod&) = delete;
    WindowSizeMethod& operator=(const WindowSizeMethod&) = delete;

private:
    bool m_changed = false;
    QVariant m_stored;
};

template <typename Screen> Screen* windowSizeScreen(MainWindow& window)
{
    Screen* screen = window.findChild<Screen*>();
    if (screen)
        (void)screen->waitForRequests();
    settleEvents(50);
    return screen;
}

QImage windowSizeShot(
    const QSize& size, const std::function<void(TKController&, MainWindow&)>& arrange, std::optional<int> method = {})
{
    const WindowSizeMethod chosen(method);
    const std::unique_ptr<TKController> controller = shownController();
    MainWindow& window = *controller->mainWindow();
    window.resize(size);
    settleEvents(50);
    arrange(*controller, window);
    settleEvents(100);
    return grabShown(window);
}

// The dashboard of a user of the method; with data, the figures and backups of an account a year in use.
void windowSizeDashboard(TKController& controller, MainWindow& window, bool withData)
{
    installCloud(controller);
    controller.showDashboardViewController();
    TSNDashboardViewController* dashboard = windowSizeScreen<TSNDashboardViewController>(window);
    if (!dashboard || !withData)
        return;
    // Records per month over the last half year, up to this month.
    QVariantMap history;
    const int counts[] = {40, 58, 75, 90, 120, 131};
    for (int i = 0; i < 6; ++i)
        history.insert(
            DateAdditions::yearMonthString(DateAdditions::dateByAddingMonths(QDateTime::currentDateTime(), i - 5)),
            counts[i]);
    dashboard->loadValuesForm(QVariantMap{{"h", history}, {"c", "6"}, {"t", "12"}, {"r", "131"}});
    dashboard->loadBackupData(cloudBackupShotList(5, 2));
}

void windowSizeBackupScreen(TKController& controller, MainWindow& window, bool withData)
{
    installCloud(controller);
    controller.showBackupViewController();
    if (TSNBackupViewController* backups = windowSizeScreen<TSNBackupViewController>(window))
        backups->loadBackupData(cloudBackupShotList(withData ? 5 : 0, withData ? 2 : -1));
}

void windowSizeSelectRow(MainWindow& window, int row)
{
    QListView& list = *widgetNamed<QListView>(&window, "mColumnViewDescriptionTable");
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
                                widgetNamed<QButtonGroup>(&window, "mViewsSelectionControl")
                                    ->button(MainWindow::kListView)
                                    ->click();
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
        const struct {
            const char* state;
            int method;
            std::function<void(TKController&, MainWindow&)> arrange;
        } cloudScreens[] = {
            {"dashboard-cloud", SyncMethod::kCloud,
                [](TKController& controller, MainWindow& window) { windowSizeDashboard(controller, window, true); }},
            {"dashboard-cloud-empty", SyncMethod::kCloud,
                [](TKController& controller, MainWindow& window) { windowSizeDashboard(controller, window, false); }},
            {"dashboard-no-sync", SyncMethod::kNone,
                [](TKController& controller, MainWindow& window) { windowSizeDashboard(controller, window, false); }},
            {"backups", SyncMethod::kCloud,
                [](TKController& controller, MainWindow& window) { windowSizeBackupScreen(controller, window, true); }},
            {"backups-empty", SyncMethod::kCloud,
                [](TKController& controller, MainWindow& window) {
                    windowSizeBackupScreen(controller, window, false);
                }},
        };
        for (const auto& screen : cloudScreens)
            list.push_back(
                {view, QString::fromLatin1(screen.state), [size, method = screen.method, arrange = screen.arrange] {
                     return windowSizeShot(size, arrange, method);
                 }});
        for (const auto& [state, method] : {std::pair{"sync-settings-cloud", SyncMethod::kCloud},
                 std::pair{"sync-settings-wifi", SyncMethod::kWiFiOnly},
                 std::pair{"sync-settings-no-sync", SyncMethod::kNone}})
            list.push_back({view, QString::fromLatin1(state), [size, method = method] {
                                return windowSizeShot(
                                    size,
                                    [](TKController& controller, MainWindow&) {
                                        controller.showSettingsViewController();
                                        controller.selectSyncSettings();
                                        // The one pane of the process shows the method this picture stored.
                                        TSNSyncSettingsViewController::sharedOptionsWindowController().refresh();
                                        settleEvents(200);
                                    },
                                    method);
                            }});
    }
}
