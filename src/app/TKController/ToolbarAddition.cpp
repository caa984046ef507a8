// The main window's toolbar: its six items wrapping the window's pop-ups, view selector, preferences and lock
// buttons and search field; the Types item that only the list view uses (its view and label leave in the other
// views, and the user may take the item out of the toolbar); the context menu in place of a customisation sheet.
#include "app/TKController.h"

#include "app/RecordBrowser/FilterBar.h"

#include "app/MainToolbarItems.h"
#include "app/MainWindow.h"
#include "app/StartupPreferenceKeys.h"
#include "app/SyncButtonSpin.h"
#include "app/TSNCustomToolBar.h"
#include "app/ValidatedViewToolbarItem.h"
#include "model/TKUserDefaults.h"
#include "widgets/MenuValidator.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>

using namespace MainToolbarItems;

namespace {

const QString kTypesLabel = QStringLiteral("Types");

} // namespace

void TKController::buildToolbarItems()
{
    MainWindow& window = *m_mainWindow;
    // A user who took the Types item out starts without it.
    const QVariant typesPresence = store().objectForKey(StartupKeys::kTypesToolBarItemPresence);
    const bool withTypes = !typesPresence.isValid() || typesPresence.toBool();
    for (const Item& entry : defaultItems()) {
        auto* item = new ValidatedViewToolbarItem(entry.identifier, window.toolbarItemView(entry.identifier), &window);
        item->setLabel(entry.label);
        item->setItemToolTip(entry.toolTip);
        if (entry.tag != kNoTag)
            MenuValidator::setTag(*item, entry.tag);
        m_toolbarItems.append(item);
        if (entry.identifier == kToolbarType && !withTypes)
            continue;
        window.insertToolbarItem(item, entry.identifier);
    }
    const auto showLabels = [this] {
        const bool shown = m_mainWindow->toolbarShowsLabels();
        for (QWidgetAction* item : std::as_const(m_toolbarItems))
            static_cast<ValidatedViewToolbarItem*>(item)->setLabelShown(shown);
    };
    connect(&window, &MainWindow::toolbarStyleChanged, this, showLabels);
    showLabels();
    connect(&window, &MainWindow::preferencesButtonClicked, this, [this] { displayOptionsPanel(); });
    connect(&window, &MainWindow::lockButtonClicked, this, [this] { m_lockFlow->displayLockPanel(); });
    window.giveSyncButtonTo(syncButtonSpin());
    // The button does what the Cloud Sync command does: one synchronisation pass now.
    connect(&window, &MainWindow::syncButtonClicked, this, [this] { m_cloudAccount->startSyncingWithCloudServer(); });
    connect(&window, &MainWindow::toolbarMenuRequested, this,
        [this](const QPoint& globalPosition) { toolbarContextMenu().popup(globalPosition); });
}

QWidgetAction* TKController::toolbarItem(const QString& identifier) const
{
    for (QWidgetAction* item : m_toolbarItems) {
        if (static_cast<ValidatedViewToolbarItem*>(item)->identifier() == identifier)
            return item;
    }
    return nullptr;
}

bool TKController::isToolbarItemInToolbar(const QString& identifier) const
{
    QWidgetAction* item = toolbarItem(identifier);
    return item != nullptr && m_mainWindow != nullptr && m_mainWindow->isInToolbar(item);
}

void TKController::removeTypesToolbarItem(bool remove)
{
    auto* item = static_cast<ValidatedViewToolbarItem*>(toolbarItem(kToolbarType));
    if (item == nullptr)
        return;
    if (remove) {
        if (!store().objectForKey(StartupKeys::kTypesToolBarItemPresence).isValid())
            return;
        item->setView(m_mainWindow->typesToolbarStandIn());
        resetTypesLabel(false);
    } else {
        resetTypesLabel(true);
        item->setView(m_mainWindow->toolbarItemView(kToolbarType));
        m_browser->filterBar()->setPopupEnabled(FilterBar::Popup::ToolbarTypes, true);
    }
}

void TKController::resetTypesLabel(bool set)
{
    auto* item = static_cast<ValidatedViewToolbarItem*>(toolbarItem(kToolbarType));
    if (item == nullptr)
        return;
    item->setLabel(set ? kTypesLabel : QString());
    item->setItemToolTip(set ? kTypesLabel : QString());
}

void TKController::setTypesToolbarItemPresent(bool present)
{
    QWidgetAction* item = toolbarItem(kToolbarType);
    if (item == nullptr || present == isToolbarItemInToolbar(kToolbarType))
        return;
    if (present) {
        toolbarWillAddItem(kToolbarType);
        m_mainWindow->insertToolbarItemBefore(item, toolbarItem(kToolbarViewsType));
        // Back in the toolbar, it shows what the view mode shown asks for.
        removeTypesToolbarItem(m_browser->shownViewTag() != MainWindow::kListView);
    } else {
        m_mainWindow->removeToolbarItem(item);
        toolbarDidRemoveItem(kToolbarType);
    }
}

void TKController::toolbarWillAddItem(const QString& identifier)
{
    if (identifier == kToolbarType)
        store().setValue(true, StartupKeys::kTypesToolBarItemPresence);
}

void TKController::toolbarDidRemoveItem(const QString& identifier)
{
    if (identifier == kToolbarType)
        store().setValue(false, StartupKeys::kTypesToolBarItemPresence);
}

bool TKController::validateToolbarItem(const QAction&) const
{
    // Every item may be used whenever the window is; the search field is never disabled.
    return true;
}

void TKController::validateToolbarItems()
{
    for (QWidgetAction* item : std::as_const(m_toolbarItems))
        static_cast<ValidatedViewToolbarItem*>(item)->validate(validateToolbarItem(*item));
}

void TKController::selectTabView(int tag)
{
    if (m_mainWindow == nullptr)
        return;
    // Only the Types item changes (another item at its place, after the user removed it, keeps its view).
    if (auto* item = static_cast<ValidatedViewToolbarItem*>(toolbarItem(kToolbarType)))
        item->setItemToolTip(item->view() == m_mainWindow->toolbarItemView(kToolbarType) ? kTypesLabel : QString());
    m_mainWindow->selectPage(MainWindow::pageIdentifier(tag));
    updateTables();
    validateUIControls();
    validateToolbarItems();
}

QMenu& TKController::toolbarContextMenu()
{
    if (m_toolbarContextMenu != nullptr)
        return *m_toolbarContextMenu;
    m_toolbarContextMenu = new QMenu(m_mainWindow);
    m_toolbarContextMenu->setObjectName(QStringLiteral("toolbarContextMenu"));
    QAction* types = m_toolbarContextMenu->addAction(kTypesLabel);
    types->setObjectName(QStringLiteral("typesItemToggle"));
    types->setCheckable(true);
    connect(types, &QAction::triggered, this, [this](bool on) { setTypesToolbarItemPresent(on); });
    m_toolbarContextMenu->addSeparator();
    auto* modes = new QActionGroup(m_toolbarContextMenu);
    const std::pair<int, const char*> modeTitles[] = {{TSNCustomToolBar::kDisplayModeDefault, "Default"},
        {TSNCustomToolBar::kDisplayModeIconAndLabel, "Icon and Text"},
        {TSNCustomToolBar::kDisplayModeIconOnly, "Icon Only"}};
    for (const auto& [mode, title] : modeTitles) {
        QAction* choice = m_toolbarContextMenu->addAction(QString::fromLatin1(title));
        choice->setObjectName(QStringLiteral("displayMode%1").arg(mode));
        choice->setCheckable(true);
        choice->setData(mode);
        modes->addAction(choice);
        connect(choice, &QAction::triggered, this,
            [this, displayMode = mode] { m_mainWindow->setToolbarDisplayMode(displayMode); });
    }
    connect(m_toolbarContextMenu, &QMenu::aboutToShow, this, [this, types, modes] {
        types->setChecked(isToolbarItemInToolbar(kToolbarType));
        for (QAction* choice : modes->actions())
            choice->setChecked(choice->data().toInt() == m_mainWindow->toolbarDisplayMode());
    });
    return *m_toolbarContextMenu;
}
