#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "app/TSNDashboardFeedbackView.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "widgets/TSNButton.h"
#include "widgets/TSNCircularProgressView.h"
#include "widgets/TSNDashboardGraphView.h"
#include "widgets/TSNDashboardShieldElementView.h"
#include "widgets/TSNDashboardShieldView.h"
#include "widgets/TSNTextField.h"
#include "widgets/WaitOverlay.h"

namespace {

const QDateTime kDashboardShotsNow(QDate(2021, 3, 15), QTime(12, 0), Qt::LocalTime);

// The light grey the dashboard's panels sit on.
void dashboardGround(QWidget& page)
{
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, QColor(239, 239, 239));
    page.setPalette(palette);
}

// The shield panel with three tiles under its title band.
void fillShield(TSNDashboardShieldView& shield)
{
    shield.setBackgroundColor(Qt::white);
    shield.setBorderColor(QColor());
    shield.titleField()->setStringValue(QStringLiteral("Tessarin Shield"));
    shield.viewButton()->setTitle(QStringLiteral("View"));
    const struct {
        const char* title;
        const char* count;
    } tiles[] = {{"Records protected", "128"}, {"Devices synchronised", "3"}, {"Backups kept", "5"}};
    int top = TSNDashboardShieldView::kTitleBandHeight + 12;
    for (const auto& tile : tiles) {
        auto* element = new TSNDashboardShieldElementView(&shield);
        element->setGeometry(16, top, shield.width() - 32, 40);
        element->titleField()->setStringValue(QString::fromLatin1(tile.title));
        element->counterField()->setStringValue(QString::fromLatin1(tile.count));
        element->configureUI();
        top += 48;
    }
    shield.configureUI();
}

// A page of the dashboard's grey holding the shield panel at a margin of 12.
void shieldPage(QWidget& page)
{
    dashboardGround(page);
    page.resize(344, 244);
    auto* shield = new TSNDashboardShieldView(&page);
    shield->setGeometry(12, 12, 320, 220);
    fillShield(*shield);
}

QImage shieldTile()
{
    QWidget page;
    shieldPage(page);
    return grabShown(page);
}

QImage waitOverlay()
{
    QWidget page;
    shieldPage(page);
    page.show();
    displayWaitAnimation(page);
    return grabShown(page);
}

// A graph of the size on the dashboard's grey; twelve months of growing counts, or an empty dictionary.
QImage graph(QSize size, bool withData)
{
    QWidget page;
    // White, as the dashboard's graph box is: the grid is a light grey.
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, Qt::white);
    page.setPalette(palette);
    page.resize(size + QSize(24, 24));
    auto* view = new TSNDashboardGraphView(&page, kDashboardShotsNow);
    view->setGeometry(QRect(QPoint(12, 12), size));
    QVariantMap data;
    const int counts[] = {12, 18, 18, 25, 40, 41, 55, 61, 70, 86, 90, 104};
    for (int i = 0; withData && i < 12; ++i)
        data.insert(view->xMarkerIDs().at(i), counts[i]);
    view->setGraphData(data);
    return grabShown(page);
}

QImage rings()
{
    QWidget page;
    dashboardGround(page);
    page.resize(4 * 84 + 12, 96);
    const struct {
        double progress;
        int count;
    } shares[] = {{0, 0}, {0.25, 1}, {0.5, 2}, {1, 4}};
    int left = 12;
    for (const auto& share : shares) {
        auto* ring = new TSNCircularProgressView(&page);
        ring->setGeometry(left, 12, 72, 72);
        ring->setProgress(share.progress);
        ring->setCount(share.count);
        left += 84;
    }
    return grabShown(page);
}

QImage passwordHealth()
{
    QWidget page;
    dashboardGround(page);
    page.resize(684, 214);
    TSNDashboardFeedbackView::Sources sources;
    sources.facade = []() -> TessarinDataBaseWrapper& {
        return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    };
    sources.now = [] { return kDashboardShotsNow; };
    auto* panel = new TSNDashboardFeedbackView(sources, &page);
    panel->setBackgroundColor(Qt::white);
    panel->setBorderColor(QColor());
    panel->setGeometry(12, 12, 660, 190);
    panel->configureUI();
    return grabShown(page);
}

} // namespace

void registerDashboardWidgetScreenshots(ScreenshotList& list)
{
    list.push_back({QStringLiteral("dashboard-shield"), QStringLiteral("tile"), shieldTile});
    list.push_back({QStringLiteral("wait-overlay"), QStringLiteral("shown"), waitOverlay});
    list.push_back({QStringLiteral("dashboard-graph"), QStringLiteral("twelve-months"),
        [] { return graph(QSize(1126, 266), true); }});
    list.push_back(
        {QStringLiteral("dashboard-graph"), QStringLiteral("no-data"), [] { return graph(QSize(620, 186), false); }});
    list.push_back({QStringLiteral("progress-ring"), QStringLiteral("0-25-50-100"), rings});
    list.push_back({QStringLiteral("password-health"), QStringLiteral("fixture"), passwordHealth});
}
