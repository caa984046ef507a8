// The main window's view and panel commands: the view mode, the details pane, masking, the type pop-up and the
// search, and the screens and windows for settings, the account, categories, types, users, a new type and the
// event log.
#include "app/TKController.h"

#include "app/LaterCommands.h"
#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/OlderRecordEditor.h"
#include "app/RecordBrowser/ListViewTableModel.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordDetailsPane.h"
#include "app/TKEventLoggerWindowController.h"
#include "app/TSNLeftPaneCellView.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/AlertPresenter.h"
#include "widgets/MenuValidator.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include <functional>

namespace {

// Runs a call each time the watched window is shown.
class ShowWatcher : public QObject {
public:
    ShowWatcher(std::function<void()> onShow, QObject* parent)
        : QObject(parent)
        , m_onShow(std::move(onShow))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_onShow();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onShow;
};

} // namespace

void TKController::connectViewCommands()
{
    MainWindow& window = *m_mainWindow;
    connect(&window, &MainWindow::viewChosen, this, [this](int tag) { changeView(tag); });
    connect(&window, &MainWindow::maskButtonClicked, this, [this] { unmask(); });
    connect(&window, &MainWindow::maskMenuItemChosen, this, [this] { unmaskFromMenu(); });
    connect(&window, &MainWindow::detailsToggleClicked, this, [this](bool on) { toggleInfoView(on); });
    connect(m_browser, &RecordBrowser::searchEdited, this, [this] {
        m_searchTextUnsaved = true;
        m_browser->performSearch();
    });
    // The view commands validate the menus while the window may still be hidden, when no item may be chosen;
    // once it is shown, their shortcuts work again.
    window.installEventFilter(new ShowWatcher([this] { menuValidator().validateAll(); }, this));
    buildToolbarItems();
}

void TKController::changeView(int tag)
{
    noteStep(QStringLiteral("changeView"));
    if (m_mainWindow == nullptr)
        return;
    MainWindow& window = *m_mainWindow;
    switch (tag) {
    case MainWindow::kColumnView:
        window.showViewBoxes(true);
        removeTypesToolbarItem(true);
        break;
    case MainWindow::kListView:
        window.showViewBoxes(false);
        removeTypesToolbarItem(false);
        break;
    case MainWindow::kTreeView:
        window.showViewBoxes(false);
        removeTypesToolbarItem(true);
        break;
    default:
        break;
    }
    // A tag that names no view leaves the page as it is.
    if (tag >= MainWindow::kColumnView && tag <= MainWindow::kTreeView)
        window.selectPage(MainWindow::pageIdentifier(tag));
    window.showViewChosen(tag);
    // Taken before the refresh, which reloads the list's rows.
    const int row = window.chosenListRow();
    updateTables();
    if (tag == MainWindow::kListView) {
        listViewColumnsVisiblityChanged();
        updateTableColumnsWithSelectedItem(QString());
        rearrangeTableColumns();
        initTableColumnSorting();
        // The rows follow the sort the list view starts with.
        m_listViewModel->reload();
        window.restoreListRow(row);
    } else {
        saveTableColumnWidthToPreference();
    }
    if (tag == MainWindow::kTreeView)
        reloadTreeView();
    // The layout owns the tab view's size: the column view is not made taller on every switch. Tab follows the
    // page now shown, whichever it is.
    correctTabNextKeyViews();
    validateUIControls();
    validateToolbarItems();
}

void TKController::toggleInfoView(bool show)
{
    noteStep(QStringLiteral("toggleInfoView"));
    if (m_mainWindow != nullptr)
        m_mainWindow->showDetailsPane(show);
}

void TKController::toggleInfoViewFromMenu()
{
    // The menu item names the other state of the toggles it follows.
    if (m_mainWindow != nullptr)
        toggleInfoView(!m_mainWindow->isDetailsToggleOn());
}

void TKController::applyMaskButtonState()
{
    const bool masked = m_mainWindow->isMaskOn();
    // The button names what a press will do, as its tool tip and the menu item do.
    m_mainWindow->showMaskOn(masked);
    setShouldMask(masked);
    if (m_recordDetailsPane != nullptr)
        m_recordDetailsPane->setShouldMask(masked);
}

void TKController::unmask()
{
    if (m_mainWindow == nullptr)
        return;
    eventLog().addLogEvent(m_mainWindow->isMaskOn() ? QStringLiteral("Mask Data") : QStringLiteral("Unmask Data"),
        QString(), QString(), QString());
    applyMaskButtonState();
}

void TKController::unmaskFromMenu()
{
    if (m_mainWindow == nullptr)
        return;
    // The menu item names the other state of the button it follows. The views follow the button, as the button's
    // own command makes them; nothing is logged from the menu.
    m_mainWindow->showMaskOn(!m_mainWindow->isMaskOn());
    applyMaskButtonState();
}

void TKController::changeType()
{
    // One chosen type filters the rows and names the columns: the browser filters by the toolbar's type (all
    // types when none of its records is listed) and the toolbar then shows what the list shows.
    if (m_mainWindow != nullptr)
        m_browser->chooseType(toolbarTypeUID());
    updateTables();
    validateUIControls();
    (void)m_browser->itemPropertiesForTableViewSelectedRow(nullptr);
    updateTableColumnsWithSelectedItem(QString());
    listViewColumnsVisiblityChanged();
    initTableColumnSorting();
    // The headers take the chosen type's labels.
    if (m_listViewModel != nullptr)
        m_listViewModel->reload();
}

void TKController::updateTypesPopup()
{
    m_browser->takeTypeChoiceFromPopup();
    reloadCategories();
    m_browser->storeTypeChoice();
    // Both editors count the records of the chosen type.
    reloadShownCategoriesScreen();
    reloadTypesScreen();
}

void TKController::catgoiesUpdated()
{
    noteStep(QStringLiteral("catgoiesUpdated"));
    m_browser->loadCategories();
    initContextualCategorySubMenu();
}

void TKController::categoriesUpdated()
{
    updateTables();
    m_browser->loadTypes();
}

void TKController::showPanelScreen(void (TKController::*show)(), int row)
{
    (this->*show)();
    m_selectedRow = row;
    selectLeftPaneRowQuietly(row);
}

void TKController::displayOptionsPanel()
{
    showPanelScreen(&TKController::showSettingsViewController, TSNLeftPaneCellView::kSettingsRow);
}

void TKController::displayUserAccount()
{
    displayOptionsPanel();
    schedule(kAccountSettingsDelayMs, [this] { m_screenFactory.selectSettingsAtIndex(kAccountSettingsIndex); });
}

void TKController::displayEditCategoryPanel()
{
    noteStep(QStringLiteral("displayEditCategoryPanel"));
    showPanelScreen(&TKController::showCategoriesViewController, TSNLeftPaneCellView::kCategoriesRow);
}

void TKController::displayEditTypesPanel()
{
    noteStep(QStringLiteral("displayEditTypesPanel"));
    showPanelScreen(&TKController::showTypesViewController, TSNLeftPaneCellView::kTypesRow);
}

void TKController::displayEditUsersPanel(const QString& senderTitle, int senderTag)
{
    if (CategoryEditWindow* window = LaterCommands::categoryEditWindow().get())
        window->displayCategoryEditWindow(senderTitle, senderTag);
    updateUsers();
}

void TKController::addTypes()
{
    OlderRecordEditor& sheet = olderEditor();
    sheet.setShouldHideControls(false);
    sheet.setCustomizing(false);
    const std::optional<QVariantMap> type = sheet.runCustomSettingsPanelForWindow(nullptr, QVariantMap());
    if (!type)
        return;
    QString uid;
    const FacadeResult result = facade().addType(*type, &uid);
    if (result == FacadeResult::Success) {
        initContextualTypeSubMenu();
        updateTables();
        initTypesUIControl();
    } else if (result == FacadeResult::AlreadyExists) {
        TKRunAlertPanel(
            kProductAlertTitle, QStringLiteral("Could not replace item."), QStringLiteral("OK"), QString(), QString());
    }
}

void TKController::eventLogger()
{
    eventLog().displayEventLogger();
}
