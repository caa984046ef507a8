#include "lock/TSNSettingsViewController.h"

#include "lock/SettingsPaneLook.h"
#include "lock/SettingsScreenHooks.h"
#include "lock/TSNAccountSettingsViewController.h"
#include "lock/TSNGeneralSettingsViewController.h"
#include "widgets/TSNSettingsTableCellView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const QString kTitleKey = QStringLiteral("TITLE");
const QString kDescriptionKey = QStringLiteral("DESCRIPTION");
const QString kImageKey = QStringLiteral("IMAGE");
constexpr int kListWidth = 290;

QVariantMap row(const QString& title, const QString& description, const QString& image)
{
    return {{kTitleKey, title}, {kDescriptionKey, description}, {kImageKey, image}};
}

} // namespace

TSNSettingsViewController::TSNSettingsViewController(QWidget* parent)
    : QWidget(parent)
    , m_settingsList{row(tr("General Settings"), tr("Set security and other general settings"),
                         QStringLiteral("settings-general")),
          row(tr("Sync Settings"), tr("Set sync - cloud, local Wi-Fi or no sync"), QStringLiteral("settings-sync")),
          row(tr("Account Settings"), tr("View your Tessarin account details"), QStringLiteral("settings-account"))}
    , m_rows(new QStandardItemModel(this))
    , m_settingsTableView(new QListView(this))
    , m_settingsHolderBox(new QFrame(this))
{
    setObjectName(QStringLiteral("TSNSettingsViewController"));
    for (const QVariant& entry : m_settingsList) {
        const QVariantMap values = entry.toMap();
        auto* item = new QStandardItem(values.value(kTitleKey).toString());
        item->setEditable(false);
        item->setData(values, TSNSettingsTableCellView::kObjectValueRole);
        item->setData(values.value(kDescriptionKey), TSNSettingsTableCellView::kDescriptionRole);
        m_rows->appendRow(item);
    }
    m_settingsTableView->setObjectName(QStringLiteral("settingsTableView"));
    m_settingsTableView->setModel(m_rows);
    m_settingsTableView->setItemDelegate(new TSNSettingsTableCellView(m_settingsTableView));
    m_settingsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_settingsTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_settingsTableView->setFixedWidth(kListWidth);
    m_settingsTableView->setFrameShape(QFrame::NoFrame);

    m_settingsHolderBox->setObjectName(QStringLiteral("settingsHolderBox"));
    m_settingsHolderBox->setFrameShape(QFrame::NoFrame);
    auto* boxLayout = new QVBoxLayout(m_settingsHolderBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_settingsTableView);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setStyleSheet(QStringLiteral("color: #d9d9d9"));
    layout->addWidget(separator);
    // The panes scroll inside the screen rather than make the window larger than the person made it.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("settingsScrollArea"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(m_settingsHolderBox);
    layout->addWidget(scroller, 1);

    connect(m_settingsTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { tableViewSelectionDidChange(); });
    showGeneralSettings();
}

TSNSettingsViewController::~TSNSettingsViewController()
{
    hideFontPanel();
    // The shared sync pane outlives this screen: hand its view back rather than delete it with the box.
    if (m_syncSettings && m_syncSettings->view() && m_syncSettings->view()->parent() == m_settingsHolderBox) {
        m_syncSettings->view()->hide();
        m_syncSettings->view()->setParent(nullptr);
    }
}

void TSNSettingsViewController::tableViewSelectionDidChange()
{
    if (m_syncSettings)
        m_syncSettings->removeReachabilityNotificaion();
    const QModelIndexList selected = m_settingsTableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    switch (selected.first().row()) {
    case kGeneralRow:
        showGeneralSettings();
        break;
    case kSyncRow:
        showSyncSettings();
        break;
    case kAccountRow:
        showAccountSettings();
        break;
    default:
        break;
    }
}

void TSNSettingsViewController::selectSettingsAtIndex(int row)
{
    m_settingsTableView->selectionModel()->select(
        m_rows->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_settingsTableView->selectionModel()->setCurrentIndex(m_rows->index(row, 0), QItemSelectionModel::NoUpdate);
    showAccountSettings();
}

void TSNSettingsViewController::showGeneralSettings()
{
    if (!m_generalSettings) {
        m_generalSettings = new TSNGeneralSettingsViewController(m_settingsHolderBox);
        connect(m_generalSettings, &TSNGeneralSettingsViewController::autoLockChanged, this,
            &TSNSettingsViewController::autoLockChanged);
    }
    m_generalSettings->viewWillAppear();
    setContentView(m_generalSettings);
}

void TSNSettingsViewController::showSyncSettings()
{
    hideFontPanel();
    SettingsScreenHooks::SyncSettingsPane* pane = SettingsScreenHooks::sharedOptionsWindowController();
    if (!pane) {
        if (!m_emptySyncPage) {
            m_emptySyncPage = new QWidget(m_settingsHolderBox);
            m_emptySyncPage->setObjectName(QStringLiteral("emptySyncSettings"));
            SettingsPaneLook::paintWhite(*m_emptySyncPage);
        }
        setContentView(m_emptySyncPage);
        return;
    }
    if (m_syncSettings == pane)
        pane->refreshIPAddress();
    m_syncSettings = pane;
    pane->registerReachablityStatus();
    setContentView(pane->view());
}

void TSNSettingsViewController::showAccountSettings()
{
    hideFontPanel();
    if (!m_accountSettings)
        m_accountSettings = new TSNAccountSettingsViewController(m_settingsHolderBox);
    setContentView(m_accountSettings);
    m_accountSettings->loadSettings();
}

void TSNSettingsViewController::loadSettings()
{
    if (m_generalSettings)
        m_generalSettings->loadSettings();
}

void TSNSettingsViewController::hideFontPanel()
{
    if (m_generalSettings)
        m_generalSettings->hideFontPanel();
}

void TSNSettingsViewController::setContentView(QWidget* view)
{
    if (view == m_contentView || !view)
        return;
    auto* layout = static_cast<QVBoxLayout*>(m_settingsHolderBox->layout());
    if (m_contentView) {
        layout->removeWidget(m_contentView);
        m_contentView->hide();
    }
    m_contentView = view;
    if (view->parent() != m_settingsHolderBox)
        view->setParent(m_settingsHolderBox);
    layout->addWidget(view);
    view->show();
}
