#include "app/TSNDashboardViewController.h"

#include "app/ScreenRequests.h"
#include "app/TSNBackupTableCellView.h"
#include "app/TSNDashboardBackupView.h"
#include "cloud/TSNRequestManager.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DateAdditions.h"
#include "platform/AlertPresenter.h"
#include "platform/MainThread.h"
#include "widgets/DashboardStyle.h"
#include "widgets/TSNButton.h"
#include "widgets/TSNDashboardGraphView.h"
#include "widgets/TSNTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace {

// The graph, the tiles and the panels fit one above the other in the window at the size it opens at (1000 by 640).
constexpr int kDashboardMargin = 12;
constexpr int kDashboardBottomMargin = 8;
// Six rows of the grid: the value unit is chosen so that the largest value fits in six.
constexpr int kDashboardGraphHeight = 236;
constexpr int kDashboardGraphInset = 4;
// A count and its caption each take their font's whole line.
constexpr int kDashboardTileHeight = 88;
constexpr int kDashboardTileInset = 4;
constexpr int kDashboardPanelHeight = 226;

// A count tile: the number above its caption.
TSNView* dashboardTile(QWidget* parent, const char* name, QLabel*& count, QLabel*& caption, const QString& text)
{
    auto* tile = new TSNView(parent);
    tile->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(0);
    // A dash until the service's figures arrive: a count of 0 would be a claim.
    count = new QLabel(QStringLiteral("–"), tile);
    count->setObjectName(QString::fromLatin1(name).replace(QStringLiteral("View"), QStringLiteral("CountField")));
    caption = new QLabel(text, tile);
    caption->setObjectName(QString::fromLatin1(name).replace(QStringLiteral("View"), QStringLiteral("LabelField")));
    for (QLabel* label : {count, caption}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    return tile;
}

// A panel's holder: its title above the panel.
QWidget* dashboardHolder(QWidget* parent, const char* name, QLabel*& title, const QString& text, QWidget* panel)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QString::fromLatin1(name));
    holder->setFixedHeight(kDashboardPanelHeight);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    // Hidden: the panel's own title band names it.
    title = new QLabel(text, holder);
    title->hide();
    column->addWidget(title);
    panel->setParent(holder);
    column->addWidget(panel, 1);
    return holder;
}

} // namespace

TSNDashboardViewController::TSNDashboardViewController(Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_hooks(std::move(hooks))
{
    // The panel reads the shared facade at the dashboard's now unless told otherwise.
    if (!m_hooks.feedback.facade)
        m_hooks.feedback.facade = []() -> TessarinDataBaseWrapper& {
            return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
        };
    if (!m_hooks.feedback.now)
        m_hooks.feedback.now = [this] { return now(); };
    setObjectName(QStringLiteral("TSNDashboardViewController"));
    // In a smaller window the screen scrolls up and down rather than making the window larger; it never scrolls
    // sideways: everything on it takes the width it is given.
    auto* scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("dashboardScrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrollArea);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("dashboardContent"));
    scrollArea->setWidget(m_content);
    // The screen's grey shows through.
    scrollArea->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    auto* screen = new QVBoxLayout(m_content);
    screen->setContentsMargins(kDashboardMargin, kDashboardMargin, kDashboardMargin, kDashboardBottomMargin);
    screen->setSpacing(0);

    m_graphHolderBox = new TSNView(m_content);
    m_graphHolderBox->setObjectName(QStringLiteral("graphHolderBox"));
    m_graphHolderBox->setFixedHeight(kDashboardGraphHeight + 2 * kDashboardGraphInset);
    auto* graphBox = new QVBoxLayout(m_graphHolderBox);
    // Room on the right for half of the last month's label, which is centred on the grid's last line.
    graphBox->setContentsMargins(
        kDashboardGraphInset, kDashboardGraphInset, kDashboardGraphInset + 26, kDashboardGraphInset);
    m_graphView = new TSNDashboardGraphView(m_graphHolderBox, now());
    m_graphView->setObjectName(QStringLiteral("graphView"));
    m_graphView->setEmptyText(tr("Your records per month appear here once this account has synced with Tessarin "
                                 "Cloud."));
    graphBox->addWidget(m_graphView);
    screen->addWidget(m_graphHolderBox);

    m_midView = new QWidget(m_content);
    m_midView->setObjectName(QStringLiteral("midView"));
    m_midView->setFixedHeight(kDashboardTileHeight);
    auto* tiles = new QHBoxLayout(m_midView);
    tiles->setContentsMargins(0, kDashboardTileInset, 0, kDashboardTileInset);
    m_midCategoriesView = dashboardTile(
        m_midView, "midCategoriesView", m_midCategoriesCountField, m_midCategoriesLabelField, tr("Categories"));
    m_midTypesView = dashboardTile(m_midView, "midTypesView", m_midTypesCountField, m_midTypesLabelField, tr("Types"));
    m_midRecordsView =
        dashboardTile(m_midView, "midRecordsView", m_midRecordsCountField, m_midRecordsLabelField, tr("Records"));
    for (TSNView* tile : {m_midCategoriesView, m_midTypesView, m_midRecordsView})
        tiles->addWidget(tile);
    screen->addWidget(m_midView);

    auto* panels = new QHBoxLayout;
    panels->setSpacing(12);
    m_feedbackContainerView = new TSNDashboardFeedbackView(m_hooks.feedback);
    m_feedbackContainerView->setObjectName(QStringLiteral("feedbackContainerView"));
    m_feedbackHolderView = dashboardHolder(
        m_content, "feedbackHolderView", m_feedbackTitleField, tr("Password Health"), m_feedbackContainerView);
    m_backupContainerView = new TSNDashboardBackupView;
    m_backupContainerView->setObjectName(QStringLiteral("backupContainerView"));
    m_backupHolderView =
        dashboardHolder(m_content, "backupHolderView", m_backupTitleField, tr("Cloud Backups"), m_backupContainerView);
    // The health panel's three blocks need the room of two panels.
    panels->addWidget(m_feedbackHolderView, 2);
    panels->addWidget(m_backupHolderView, 1);
    screen->addLayout(panels);
    screen->addStretch(1);

    connect(m_backupContainerView->viewButton(), &QPushButton::clicked, this,
        &TSNDashboardViewController::showBackupScreen);
}

TSNDashboardViewController::~TSNDashboardViewController()
{
    m_requests.waitForDone();
}

QDateTime TSNDashboardViewController::now() const
{
    return m_hooks.now ? m_hooks.now() : QDateTime::currentDateTime();
}

bool TSNDashboardViewController::showsCloud() const
{
    const int method = m_hooks.userCloudSyncStatus ? m_hooks.userCloudSyncStatus() : 0;
    return method != TSNRequestManager::kSyncMethodWifi && method != TSNRequestManager::kSyncMethodNone;
}

void TSNDashboardViewController::awakeFromNib()
{
    configureUI();
    downloadValues();
}

void TSNDashboardViewController::configureUI()
{
    configureMidHorizontalView();
    configureFeedbackUI();
    configureBackupUI();
    layoutBySyncMethod();
}

void TSNDashboardViewController::configureMidHorizontalView()
{
    for (TSNView* tile : {m_midCategoriesView, m_midTypesView, m_midRecordsView})
        tile->setBackgroundColor(Qt::white);
    for (QLabel* count : {m_midCategoriesCountField, m_midTypesCountField, m_midRecordsCountField})
        DashboardStyle::configureField(*count, DashboardStyle::kLightFont, 35, Qt::black);
    for (QLabel* caption : {m_midCategoriesLabelField, m_midTypesLabelField, m_midRecordsLabelField})
        DashboardStyle::configureField(*caption, DashboardStyle::kLightFont, 22, BackupScreenLook::darkGrey());
}

void TSNDashboardViewController::configureFeedbackUI()
{
    m_feedbackContainerView->setBackgroundColor(Qt::white);
    DashboardStyle::configureField(*m_feedbackTitleField, DashboardStyle::kLightFont, 20, Qt::black);
    // Styles the panel and recomputes it.
    m_feedbackContainerView->configureUI();
}

void TSNDashboardViewController::configureBackupUI()
{
    const bool cloud = showsCloud();
    m_backupContainerView->setVisible(cloud);
    if (cloud)
        DashboardStyle::configureField(*m_backupTitleField, DashboardStyle::kLightFont, 20, Qt::black);
}

// Without the cloud the graph, the tiles and the backups go, and the password-health panel moves to the top.
void TSNDashboardViewController::layoutBySyncMethod()
{
    const bool cloud = showsCloud();
    m_cloudShown.store(cloud);
    m_graphHolderBox->setVisible(cloud);
    m_midView->setVisible(cloud);
    m_backupHolderView->setVisible(cloud);
}

// From the local records alone: also offline, and for every method.
void TSNDashboardViewController::recomputeFeedback()
{
    m_feedbackContainerView->loadFeedbackData();
}

void TSNDashboardViewController::downloadValues()
{
    configureUI();
    // Without the cloud the screen is the password health alone, made from the local records: nothing to fetch,
    // and nothing to say about a service this user does not use.
    if (!m_cloudShown.load())
        return;
    if (!TSNRequestManager::isNetworkReachable()) {
        (void)TKRunAlertPanel(kAlertTitle, cloudUnavailableText(kOffline), QStringLiteral("OK"), QString(), QString());
        return;
    }
    m_requests.start([this] {
        downloadDashboardContents();
        downloadBackupData();
    });
}

void TSNDashboardViewController::downloadDashboardContents()
{
    const QDateTime moment = now();
    std::optional<QVariantMap> figures =
        TSNRequestManager::sharedRequestManager().fetchDashboardDetailsFromDate(DateAdditions::yearMonthString(moment),
            DateAdditions::yearMonthString(DateAdditions::dateByAddingMonths(moment, -12)));
    QPointer<TSNDashboardViewController> screen(this);
    onMain([screen, figures = std::move(figures)] {
        if (screen)
            screen->loadValuesForm(figures);
    });
}

void TSNDashboardViewController::loadValuesForm(const std::optional<QVariantMap>& figures)
{
    if (!figures)
        return;
    const QVariant history = figures->value(QStringLiteral("h"));
    m_graphView->setGraphData(
        history.typeId() == QMetaType::QVariantMap ? std::optional<QVariantMap>(history.toMap()) : std::nullopt);
    // Each caption in the number of its count: "1 Record", "5 Records".
    const struct {
        const char* key;
        QLabel* count;
        QLabel* caption;
        QString one;
        QString many;
    } tiles[] = {
        {"c", m_midCategoriesCountField, m_midCategoriesLabelField, tr("Category"), tr("Categories")},
        {"t", m_midTypesCountField, m_midTypesLabelField, tr("Type"), tr("Types")},
        {"r", m_midRecordsCountField, m_midRecordsLabelField, tr("Record"), tr("Records")},
    };
    for (const auto& tile : tiles) {
        const QString count = figures->value(QString::fromLatin1(tile.key)).toString();
        tile.count->setText(count);
        tile.caption->setText(count.trimmed() == QLatin1String("1") ? tile.one : tile.many);
    }
    recomputeFeedback();
}

void TSNDashboardViewController::downloadBackupData()
{
    // The method as the last layout found it: a worker does not ask the controller.
    if (!m_cloudShown.load())
        return;
    QPointer<TSNDashboardViewController> screen(this);
    std::optional<QVariantMap> list = TSNRequestManager::sharedRequestManager().fetchListOfBackups();
    onMain([screen, list = std::move(list)] {
        if (screen)
            screen->loadBackupData(list);
    });
}

void TSNDashboardViewController::loadBackupData(const std::optional<QVariantMap>& list)
{
    m_backupContainerView->setBackupData(list);
}

void TSNDashboardViewController::showBackupScreen()
{
    if (m_hooks.showScreenForType)
        m_hooks.showScreenForType(kBackupsRow);
}

std::optional<TKIndexSet> TSNDashboardViewController::computeFeedBackData(int kind)
{
    return m_feedbackContainerView->computeFeedBackData(kind);
}

bool TSNDashboardViewController::waitForRequests(int limitMs)
{
    return waitForScreenRequests(m_requests, limitMs);
}
