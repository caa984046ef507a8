// The main window at the two sizes a person is likely to use, 1000 by 640 (the size it opens at) and 1600 by 1000, in
// the states whose look was mended: a record in view mode, a new record (its fields drawn as fields), the list view
// with a type chosen (its columns headed by the type's labels), the settings screen (the font box), the types editor,
// and the cloud and sync screens: the dashboard and the backups of an account on the cloud stand-in and of a new one
// there, the sync settings for each method, and the account settings.
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"
#include "ScreenshotStandIn.h"
#include "ShownController.h"

#include "app/CloudInstallation.h"
#include "app/MainWindow.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TKController.h"
#include "app/TSNBackupViewController.h"
#include "app/TSNDashboardViewController.h"
#include "app/TSNLeftPaneCellView.h"
#include "app/TSNLeftPaneViewController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/TSNSettingsViewController.h"
#include "lock/TSNSyncSettingsViewController.h"
#include "model/TKUserDefaults.h"
#include "platform/InterfaceAddresses.h"
#include "support/WidgetNamed.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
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

// The window arranged; with an account, the cloud client installed and acting for it on the stand-in.
QImage windowSizeShot(const QSize& size, const std::function<void(TKController&, MainWindow&)>& arrange,
    std::optional<int> method = {}, const std::optional<QString>& account = {})
{
    const WindowSizeMethod chosen(method);
    std::optional<ScreenshotStandIn::Connection> connection;
    if (account)
        connection.emplace(*account);
    const std::unique_ptr<TKController> controller = shownController();
    MainWindow& window = *controller->mainWindow();
    window.resize(size);
    settleEvents(50);
    // The start chooses the records row a moment after the window shows; a screen shown before that would be
    // replaced by the list on a slow machine.
    QElapsedTimer started;
    started.start();
    while (controller->leftPaneViewController() != nullptr
        && controller->leftPaneViewController()->selectedRow() != TSNLeftPaneCellView::kRecordsRow
        && started.elapsed() < 10000)
        settleEvents(20);
    if (connection) {
        installCloud(*controller);
        connection->actForAccount();
    }
    arrange(*controller, window);
    settleEvents(100);
    return grabShown(window);
}

void windowSizeDashboard(TKController& controller, MainWindow& window)
{
    // As a person chooses it: the left pane's row marks the screen shown.
    controller.showScreenForType(TSNLeftPaneCellView::kDashboardRow);
    (void)windowSizeScreen<TSNDashboardViewController>(window);
}

// The left pane refuses the dashboard to a user without the cloud; the screen itself still has that layout.
void windowSizeDashboardWithoutCloud(TKController& controller, MainWindow& window)
{
    controller.showDashboardViewController();
    (void)windowSizeScreen<TSNDashboardViewController>(window);
}

void windowSizeBackupScreen(TKController& controller, MainWindow& window)
{
    controller.showScreenForType(TSNLeftPaneCellView::kBackupRow);
    (void)windowSizeScreen<TSNBackupViewController>(window);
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
                                QComboBox& types = *widgetNamed<QComboBox>(&window, QStringLiteral("mTypesPopup"));
                                const int webLogins = types.findText(QStringLiteral("Web Logins"), Qt::MatchStartsWith);
                                if (webLogins >= 0) {
                                    types.setCurrentIndex(webLogins);
                                    Q_EMIT types.activated(webLogins);
                                }
                                (void)controller;
                            });
                        }});
        list.push_back({view, QStringLiteral("settings"), [size] {
                            return windowSizeShot(size, [](TKController& controller, MainWindow&) {
                                controller.showScreenForType(TSNLeftPaneCellView::kSettingsRow);
                            });
                        }});
        list.push_back({view, QStringLiteral("types-editor"), [size] {
                            return windowSizeShot(size, [](TKController& controller, MainWindow&) {
                                controller.showScreenForType(TSNLeftPaneCellView::kTypesRow);
                            });
                        }});
        const struct {
            const char* state;
            int method;
            const QString& account;
            void (*arrange)(TKController&, MainWindow&);
        } cloudScreens[] = {
            {"dashboard-cloud", SyncMethod::kCloud, ScreenshotStandIn::kAccount, windowSizeDashboard},
            {"dashboard-cloud-empty", SyncMethod::kCloud, ScreenshotStandIn::kFreshAccount, windowSizeDashboard},
            {"dashboard-no-sync", SyncMethod::kNone, ScreenshotStandIn::kFreshAccount, windowSizeDashboardWithoutCloud},
            {"backups", SyncMethod::kCloud, ScreenshotStandIn::kAccount, windowSizeBackupScreen},
            {"backups-empty", SyncMethod::kCloud, ScreenshotStandIn::kFreshAccount, windowSizeBackupScreen},
        };
        for (const auto& screen : cloudScreens)
            list.push_back({view, QString::fromLatin1(screen.state),
                [size, method = screen.method, account = screen.account, arrange = screen.arrange] {
                    return windowSizeShot(size, arrange, method, account);
                }});
        for (const auto& [state, method] : {std::pair{"sync-settings-cloud", SyncMethod::kCloud},
                 std::pair{"sync-settings-wifi", SyncMethod::kWiFiOnly},
                 std::pair{"sync-settings-no-sync", SyncMethod::kNone}})
            list.push_back({view, QString::fromLatin1(state), [size, method = method] {
                                return windowSizeShot(
                                    size,
                                    [](TKController& controller, MainWindow&) {
                                        controller.showScreenForType(TSNLeftPaneCellView::kSettingsRow);
                                        controller.selectSyncSettings();
                                        // The one pane of the process shows the method this picture stored.
                                        TSNSyncSettingsViewController::sharedOptionsWindowController().refresh();
                                        settleEvents(200);
                                    },
                                    method);
                            }});
        list.push_back({view, QStringLiteral("account-settings"), [size] {
                            return windowSizeShot(
                                size,
                                [](TKController& controller, MainWindow& window) {
                                    controller.showScreenForType(TSNLeftPaneCellView::kSettingsRow);
                                    settleEvents(50);
                                    if (auto* settings = window.findChild<TSNSettingsViewController*>())
                                        settings->selectSettingsAtIndex(TSNSettingsViewController::kAccountRow);
                                    settleEvents(200);
                                },
                                SyncMethod::kCloud, ScreenshotStandIn::kAccount);
                        }});
    }
}
