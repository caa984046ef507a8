// Main-window set-up and refresh: the about box, the legacy filter pop-ups, the title, the views and their
// columns, the list view's sort descriptors and widths, the mask state and the refresh after every change.
#include "app/TKController.h"

#include "app/AboutBox.h"
#include "app/DeviceSync.h"
#include "app/MainMenus.h"
#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/QRFPasteboardExchange.h"
#include "app/RecordBrowser/FilterBar.h"
#include "app/RecordBrowser/ListViewColumns.h"
#include "app/RecordBrowser/ListViewTableModel.h"
#include "app/RecordBrowser/RecordListDelegate.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordDetailsPane.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TSNLeftPaneViewController.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/LocalizedNames.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/MainThread.h"
#include "platform/NotificationCenter.h"
#include "widgets/Bundle.h"
#include "widgets/MenuValidator.h"
#include "widgets/ModalSession.h"
#include "widgets/Pasteboard.h"
#include "widgets/SplitViewLayout.h"
#include "widgets/TSNRecordListCellView.h"
#include "widgets/TSNUtility.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

using namespace StartupKeys;

namespace {

const QString kAllCategories = QStringLiteral("All Categories");
const QString kAllTypesEntry = QStringLiteral("All Types");

// A legacy pop-up's items: the "All" item (tag -1), one per entry counted by `count`, and the edit item last.
void fillLegacyPopup(FilterBar& bar, FilterBar::Popup popup, const QString& allTitle, bool countOnAll,
    const QVariantList& entries, const std::function<int(const QVariantMap&)>& count, const QString& editTitle)
{
    QList<std::pair<QString, QVariant>> items{{allTitle, -1}};
    int total = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        const int records = count(entry);
        total += records;
        items.append({ListViewColumns::countedTitle(entry.value(kItemName).toString(), records), i});
    }
    if (countOnAll)
        items.first().first = ListViewColumns::countedTitle(allTitle, total);
    items.append({editTitle, QVariant()});
    bar.fillPopup(popup, items);
}

// A legacy pop-up entry's count among the counts one pass made per UID: an entry without a UID selects any
// category (type), as a query with its UID would, so it counts every record counted at all.
int legacyPopupCount(const QHash<QString, int>& perUID, int anyUID, const QVariantMap& entry)
{
    const QString uid = entry.value(kItemUID).toString();
    return uid.isEmpty() ? anyUID : perUID.value(uid);
}

} // namespace

void TKController::connectMainWindow()
{
    MainWindow& window = *m_mainWindow;
    m_recordListModel = new RecordListModel(*m_browser, this);
    window.setRecordListModel(m_recordListModel, new RecordListDelegate(*m_browser, *this, this));
    connect(&window, &MainWindow::recordListSelectionChanged, this, [this] { tableViewSelectionDidChange(); });
    m_listViewModel = new ListViewTableModel(*m_browser, *this, this);
    window.setListViewModel(m_listViewModel);
    // Until the user's own widths are restored the icon column is only as wide as its 24-pixel icon.
    window.setListColumnWidth(0, 32);
    connect(&window, &MainWindow::listSortClicked, this, [this](int column, Qt::SortOrder order) {
        // A click on a header makes that column's descriptor the primary one, in the order shown.
        QList<SortDescriptor> descriptors = m_browser->listSortDescriptors();
        const QString key = ListViewColumns::identifier(column);
        descriptors.removeIf([&key](const SortDescriptor& d) { return d.key == key; });
        descriptors.prepend(SortDescriptor{key, order == Qt::AscendingOrder});
        m_browser->setListSortDescriptors(descriptors);
        m_mainWindow->setListSortDescriptors(descriptors);
    });
    // Ctrl+F in the window, and the toolbar's display mode as the user last chose it.
    window.setFocusSearchFieldHandler([this] { focusSearchField(); });
    window.keepToolbarDisplayModeIn(store());
    connect(&window, &MainWindow::maskAllMenuItemChosen, this, [this] { universalMaskAction(); });
    connectViewCommands();
    connect(m_browser, &RecordBrowser::categoryEntryActivated, this, [this](int index) {
        const FilterBar& bar = *m_browser->filterBar();
        if (bar.popupEntryData(FilterBar::Popup::Categories, index, kFilterEntryRole).toBool())
            m_browser->changeCategory();
        else if (index == bar.popupEntryCount(FilterBar::Popup::Categories) - 1)
            displayEditCategoryPanel();
    });
    connect(m_browser, &RecordBrowser::toolbarTypeEntryActivated, this, [this](int index) {
        if (index == m_browser->filterBar()->popupEntryCount(FilterBar::Popup::ToolbarTypes) - 1)
            displayEditTypesPanel();
        else
            changeType();
    });
    connect(&window, &MainWindow::recordButtonClicked, this, [this](MainWindow::RecordButton button) {
        switch (button) {
        case MainWindow::RecordButton::SelectRecords:
            selectRecordsAction();
            break;
        case MainWindow::RecordButton::SelectAll:
            selectAllRecords();
            break;
        // The record buttons: the selected record's title opens for editing, a copy, or the deletion.
        case MainWindow::RecordButton::Edit:
            editItemDoubleAction();
            break;
        case MainWindow::RecordButton::ColumnDuplicate:
        case MainWindow::RecordButton::TreeDuplicate:
            duplicateRecord();
            break;
        case MainWindow::RecordButton::Delete:
            deleteSelected();
            break;
        }
    });
    connect(&window, &MainWindow::dashboardBannerCloseClicked, this, [this] { closeDashboardView(); });
    for (const auto& [splitter, key] : window.keptSplitViews()) {
        if (key == kSmartTypeSplitViewLayout)
            setSmartTypeSplitView(splitter);
    }
    connectRecordChanges();
}

void TKController::initAboutBoxsetting()
{
    noteStep(QStringLiteral("initAboutBoxsetting"));
    // Centred over the main window each time it opens (ModalSession places it).
    if (m_aboutBoxWindow == nullptr)
        m_aboutBoxWindow = new AboutBox(m_mainWindow);
}

void TKController::initCategoryUIControl()
{
    noteStep(QStringLiteral("initCategoryUIControl"));
    FilterBar* bar = m_browser->filterBar();
    if (bar == nullptr)
        return;
    TessarinDataBaseWrapper& wrapper = facade();
    // Each category's records of any type under the search and the local-only rule, counted in one pass.
    const RecordFilterCounts counts = wrapper.filterCounts(QString(), QString(), false, m_browser->searchText());
    fillLegacyPopup(
        *bar, FilterBar::Popup::Categories, kAllCategories, true, wrapper.categories(),
        [&counts](
            const QVariantMap& category) { return legacyPopupCount(counts.categories, counts.typeRecords, category); },
        QStringLiteral("Edit Categories"));
}

void TKController::initTypesUIControl()
{
    noteStep(QStringLiteral("initTypesUIControl"));
    FilterBar* bar = m_browser->filterBar();
    if (bar == nullptr)
        return;
    TessarinDataBaseWrapper& wrapper = facade();
    // Each type's records in the filtered category under the search and the local-only rule, counted in one pass.
    const RecordFilterCounts counts =
        wrapper.filterCounts(m_browser->filteredCategoryID(), QString(), false, m_browser->searchText());
    fillLegacyPopup(
        *bar, FilterBar::Popup::ToolbarTypes, kAllTypesEntry, false, wrapper.types(),
        [&counts](const QVariantMap& type) { return legacyPopupCount(counts.types, counts.categoryRecords, type); },
        QStringLiteral("Edit Types"));
    showBrowserTypeInToolbar();
}

void TKController::showBrowserTypeInToolbar()
{
    FilterBar* bar = m_browser->filterBar();
    if (bar == nullptr)
        return;
    constexpr FilterBar::Popup popup = FilterBar::Popup::ToolbarTypes;
    // The entries after "All Types" carry their position in the facade's types; the last entry edits them.
    const QVariantList types = facade().types();
    const QString shown = m_browser->shownTypeUID();
    int entry = 0;
    for (int i = 1; !shown.isEmpty() && i < bar->popupEntryCount(popup) - 1; ++i) {
        if (types.value(bar->popupEntryData(popup, i).toInt()).toMap().value(kItemUID).toString() == shown) {
            entry = i;
            break;
        }
    }
    bar->choosePopupEntryQuietly(popup, entry);
}

int TKController::toolbarTypeEntry() const
{
    const FilterBar* bar = m_browser->filterBar();
    return bar != nullptr ? bar->popupEntry(FilterBar::Popup::ToolbarTypes) : 0;
}

QString TKController::toolbarTypeUID() const
{
    const FilterBar* bar = m_browser->filterBar();
    if (bar == nullptr)
        return QString();
    constexpr FilterBar::Popup popup = FilterBar::Popup::ToolbarTypes;
    const int position = bar->popupEntryData(popup, bar->popupEntry(popup)).toInt();
    return position >= 0 ? facade().types().value(position).toMap().value(kItemUID).toString() : QString();
}

void TKController::initWindowTitle()
{
    if (m_mainWindow == nullptr)
        return;
    TessarinDataBaseWrapper& wrapper = facade();
    m_mainWindow->setWindowTitle(QStringLiteral("%1 - %2").arg(QStringLiteral("Tessarin Dadi"),
        TessarinDataBaseWrapper::userNameByRemovingStandaloneKeyFromString(wrapper.getDefaultUser())));
}

void TKController::initSubviews()
{
    if (m_mainWindow == nullptr)
        return;
    MainWindow& window = *m_mainWindow;
    TKUserDefaults& defaults = store();
    window.showViewChosen(defaults.objectForKey(kSelectedDisplayMode).toInt());
    window.showMaskOn(defaults.objectForKey(kMaskUnmask).toBool());
    window.selectPage(MainWindow::pageIdentifier(MainWindow::kColumnView));
    initTableColumnSorting();
    initWindowTitle();
    changeView(window.chosenView());
    setShouldMask(window.isMaskOn());
    updateTableColumnWidth();
    const QVariant showInfo = defaults.objectForKey(kShowInfoMode);
    if (showInfo.isValid() && !showInfo.toBool())
        toggleInfoView(false);
    NotificationCenter& center =
        m_services.notificationCenter ? *m_services.notificationCenter : NotificationCenter::defaultCenter();
    center.post(SettingsKeys::kTessarinPreferenceChangedNotification);
}

void TKController::initTableColumnSorting()
{
    noteStep(QStringLiteral("initTableColumnSorting"));
    FacadeResult code = FacadeResult::Success;
    const SortDescriptor primary =
        facade().sortDescriptor(&code).value_or(SortDescriptor{ListViewColumns::identifier(3), true});
    setListSortDescriptors(ListViewColumns::sortDescriptors(primary));
}

void TKController::setListSortDescriptors(const QList<SortDescriptor>& descriptors)
{
    m_browser->setListSortDescriptors(descriptors);
    if (m_mainWindow == nullptr)
        return;
    m_mainWindow->setListSortDescriptors(descriptors);
    if (descriptors.isEmpty())
        return;
    if (const auto column = ListViewColumns::columnOfIdentifier(descriptors.first().key))
        m_mainWindow->showListSortIndicator(*column, descriptors.first().ascending);
    else
        m_mainWindow->showListSortIndicator(-1, true);
}

void TKController::updateTableColumnWidth()
{
    if (m_mainWindow == nullptr)
        return;
    FacadeResult code = FacadeResult::Success;
    const auto widths = ListViewColumns::restoredWidths(facade().columnWidthDetails(&code));
    if (!widths)
        return;
    for (int column = 0; column < widths->size(); ++column)
        m_mainWindow->setListColumnWidth(column, qRound(widths->at(column)));
}

void TKController::saveTableColumnWidthToPreference()
{
    noteStep(QStringLiteral("saveTableColumnWidthToPreference"));
    if (m_mainWindow == nullptr)
        return;
    QVariantList widths;
    for (int column = 0; column < ListViewColumns::kStoredWidthCount; ++column)
        widths.append(double(m_mainWindow->listColumnWidth(column)));
    TessarinDataBaseWrapper& wrapper = facade();
    // Without a current user there is nowhere to keep them.
    (void)wrapper.setColumnWidthDetails(widths);
    if (const QList<SortDescriptor> descriptors = m_browser->listSortDescriptors(); !descriptors.isEmpty())
        (void)wrapper.setSortDescriptor(descriptors.first());
}

void TKController::setShouldMask(bool flag)
{
    m_shouldMask = flag;
    if (m_listViewModel != nullptr)
        m_listViewModel->reload();
}

void TKController::selectedPopCategoryWithTitle(const QString& title)
{
    FilterBar* bar = m_browser->filterBar();
    if (bar == nullptr)
        return;
    const int index = bar->findPopupEntry(FilterBar::Popup::Categories, title);
    if (index >= 1)
        bar->choosePopupEntry(FilterBar::Popup::Categories, index);
}

void TKController::selectedPopTypeWithTitle(const QString& title)
{
    FilterBar* bar = m_browser->filterBar();
    if (bar == nullptr)
        return;
    const int index = bar->findPopupEntry(FilterBar::Popup::ToolbarTypes, title);
    if (index >= 1)
        bar->choosePopupEntry(FilterBar::Popup::ToolbarTypes, index);
}

void TKController::updateUsers()
{
    m_lockFlow->initializePasswordPanel();
}

void TKController::userChanged(const QVariant& sender)
{
    m_lockFlow->logoutUser(sender);
}

void TKController::updateTableColumnsWithSelectedItem(const QString&) { }

void TKController::updateTableColumnWIthID(const QString&, const QString&) { }

void TKController::updateTables()
{
    noteStep(QStringLiteral("updateTables"));
    const ListRefresh refresh(*m_browser);
    if (TSNLeftPaneViewController* pane = leftPaneViewController())
        pane->loadAccountData();
    if (m_mainWindow == nullptr)
        return;
    reloadRecordViews();
    // Every change of the types or categories ends here, so the contextual submenus never offer a stale list.
    initContextualTypeSubMenu();
    initContextualCategorySubMenu();
    onMainAndWait([this] { m_browser->reloadSortAndEntries(); });
}

void TKController::reloadRecordViews()
{
    if (m_mainWindow == nullptr)
        return;
    const ListRefresh refresh(*m_browser);
    const bool noRecords = facade().numberOfRecords() == 0;
    // Even with no records left the list and the details pane must stop showing the last one.
    const std::optional<TKIndexSet> shown = noRecords ? std::nullopt : m_browser->itemsForDiscriptionTable(true);
    if ((!shown || shown->count() == 0) && m_recordDetailsPane != nullptr)
        m_recordDetailsPane->setRecordDictionary(QVariantMap(), -1);
    const QString page = m_mainWindow->currentPageIdentifier();
    if (page == MainWindow::pageIdentifier(MainWindow::kListView)) {
        m_listViewModel->reload();
    } else if (page == MainWindow::pageIdentifier(MainWindow::kTreeView)) {
        reloadTreeView();
    } else {
        m_recordListModel->reload();
        keepDetailsOnListedRecord();
    }
}

void TKController::keepDetailsOnListedRecord()
{
    // While locked the list shows nothing; the lock empties the pane and gives it back itself.
    if (m_recordDetailsPane == nullptr || m_recordListModel == nullptr || m_shouldLockInfoDisplay)
        return;
    const std::int64_t shownItem = m_recordDetailsPane->recordIndex();
    if (shownItem < 0)
        return;
    // Found again by its id: a removal may have moved it to another item index.
    TessarinDataBaseWrapper& wrapper = facade();
    bool isNumber = false;
    const uint id = m_recordDetailsPane->recordUniqueID().toUInt(&isNumber);
    const std::uint32_t item = isNumber ? wrapper.seacrchIndexFroRecordWithDuid(id) : std::uint32_t(shownItem);
    const TKIndexSet* list = m_browser->listInUse();
    const qsizetype row =
        list != nullptr && item != TessarinDataBaseWrapper::kNoRecordIndex ? list->indeces().indexOf(item) : -1;
    if (row < 0 || row >= m_recordListModel->rowCount()) {
        m_mainWindow->clearRecordListSelection();
        m_recordDetailsPane->setRecordDictionary(QVariantMap(), -1);
        return;
    }
    QVariantMap moved;
    if (std::int64_t(item) != shownItem && wrapper.propertiesofItem(item, &moved) == FacadeResult::Success)
        m_recordDetailsPane->setRecordDictionary(moved, item);
    // The same record keeps its row wherever the reload put it; it was viewed already, so no view is counted.
    m_mainWindow->selectRecordListRowQuietly(int(row));
    m_mainWindow->redrawRecordList();
}

// --- Start-up steps of the main window ---

void TKController::selectViewMode(int mode)
{
    noteStep(QStringLiteral("selectViewMode"));
    if (m_mainWindow == nullptr)
        return;
    m_mainWindow->showViewChosen(mode);
}

void TKController::setFiltersFromStoredSelection()
{
    FacadeResult code = FacadeResult::Success;
    TessarinDataBaseWrapper& wrapper = facade();
    const QString category = wrapper.selectedCategory(&code);
    const QString type = wrapper.selectedType(&code);
    // A stored UID (more than three characters) filters; anything else shows everything.
    m_browser->setFilteredCategoryID(category.size() > 3 ? category : QString());
    m_browser->setFilteredTypeID(type.size() > 3 ? type : QString());
}

void TKController::applySavedFilters()
{
    noteStep(QStringLiteral("applySavedFilters"));
    setFiltersFromStoredSelection();
    initSubviews();
    catgoiesUpdated();
    // The saved type is a UID, not a position: with a saved type the filter itself carries it.
    if (FilterBar* bar = m_browser->filterBar())
        bar->chooseTypeEntryQuietly(0);
    reloadCategories();
    m_browser->reloadTypes();
}

void TKController::restoreSplitViewLayouts()
{
    noteStep(QStringLiteral("restoreSplitViewLayouts"));
    if (m_mainWindow == nullptr)
        return;
    for (const auto& [splitter, key] : m_mainWindow->keptSplitViews())
        SplitViewLayout::restoreLayoutPreferenceFromName(*splitter, key, store());
}

void TKController::saveSplitViewLayouts()
{
    noteStep(QStringLiteral("saveSplitViewLayouts"));
    if (m_mainWindow == nullptr)
        return;
    for (const auto& [splitter, key] : m_mainWindow->keptSplitViews())
        SplitViewLayout::saveLayoutPreferenceWithName(*splitter, key, store());
}

void TKController::saveViewSelectorState()
{
    noteStep(QStringLiteral("saveViewSelectorState"));
    if (m_mainWindow == nullptr)
        return;
    TKUserDefaults& defaults = store();
    defaults.setValue(m_mainWindow->chosenView(), kSelectedDisplayMode);
    defaults.setValue(m_mainWindow->isMaskOn(), kMaskUnmask);
    defaults.setValue(m_mainWindow->isDetailsToggleOn(), kShowInfoMode);
}

void TKController::correctTabNextKeyViews()
{
    noteStep(QStringLiteral("correctTabNextKeyViews"));
    if (m_mainWindow == nullptr)
        return;
    // The hidden types tables sit around the record list; beyond that loop Tab reads the window: the toolbar to the
    // search field, then the left pane, the header, the record list of the view shown and the record's details, and
    // round again. Fields the details view makes later join the chain at its end, after the details already there.
    m_mainWindow->orderTabStops();
}

void TKController::focusSearchField()
{
    noteStep(QStringLiteral("focusSearchField"));
    // Focused with its text selected, ready to be typed over; the recent searches' menu stays closed (this runs at
    // every start).
    if (FilterBar* bar = m_browser->filterBar())
        bar->focusSearchText();
}

void TKController::setSearchFieldText(const QString& text)
{
    noteStep(QStringLiteral("setSearchFieldText"));
    if (FilterBar* bar = m_browser->filterBar())
        bar->setSearchTextQuietly(text);
}

void TKController::reloadRecordTable()
{
    noteStep(QStringLiteral("reloadRecordTable"));
    if (m_recordListModel == nullptr)
        return;
    m_recordListModel->reload();
    // A filter chosen while the list view is shown must reach its rows and its field headings too.
    if (m_listViewModel != nullptr && m_mainWindow != nullptr
        && m_mainWindow->currentPageIdentifier() == MainWindow::pageIdentifier(MainWindow::kListView))
        m_listViewModel->reload();
    keepDetailsOnListedRecord();
}

// --- Menus and menu validation ---

namespace {

// Which image each tagged item of the main menu shows; the blank image keeps titles aligned with those that have
// one. Item 105 (print the list) has none.
const QMap<int, QString>& menuItemImages()
{
    static const QMap<int, QString> images = [] {
        QMap<int, QString> names;
        for (const int tag : {100, 101, 102, 104, 106, 107, 108, 109, 110, 112, 113, 114, 115, 116, 117, 118, 130, 131,
                 132, 133, 203, 204, 205, 218, 219})
            names.insert(tag, QString());
        for (int tag = MenuItemTags::kCopyField1MenuItemTag; tag <= MenuItemTags::kCopyNotesMenuItemTag; ++tag)
            names.insert(tag, QString());
        names.insert(MenuItemTags::kLockMenuItemTag, QStringLiteral("16x16_Encrypt"));
        names.insert(200, QStringLiteral("16x16_Cut"));
        names.insert(201, QStringLiteral("16x16_Copy"));
        names.insert(202, QStringLiteral("16x16_Paste"));
        const QStringList itemImages{QStringLiteral("16x16_Add"), QStringLiteral("16x16_Edit"),
            QStringLiteral("16x16_Delete"), QStringLiteral("16x16_Copy"), QStringLiteral("16x16_Preferences"),
            QStringLiteral("16x16_Globe"), QStringLiteral("print_16"), QStringLiteral("AddAttachment")};
        for (int i = 0; i < itemImages.size(); ++i)
            names.insert(MenuItemTags::kFirstItemMenuItemTag + i, itemImages.at(i));
        return names;
    }();
    return images;
}

// The one empty 16 x 16 image, or the named one.
QIcon menuImage(const QString& name)
{
    if (name.isEmpty()) {
        static const QIcon blank = [] {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            return QIcon(pixmap);
        }();
        return blank;
    }
    return QIcon(QPixmap::fromImage(Bundle::imageNamed(name)));
}

struct ContextualEntry {
    QString title;
    QString action;
    QString image;
    bool removed;
};

// The contextual menu's items, tagged 700 .. 713 by position.
QList<ContextualEntry> contextualEntries()
{
    namespace A = MenuActions;
    return {
        {QStringLiteral("Edit Item"), A::kEditItem, QStringLiteral("16x16_Edit"), false},
        {QStringLiteral("Type"), QString(), QString(), false},
        {QStringLiteral("Category"), QString(), QString(), false},
        {QStringLiteral("Customize Fields"), A::kCustomizeFields, QStringLiteral("16x16_Preferences"), false},
        {QStringLiteral("Cut"), A::kCut, QStringLiteral("16x16_Cut"), false},
        {QStringLiteral("Copy"), A::kCopy, QStringLiteral("16x16_Copy"), false},
        {QStringLiteral("Paste"), A::kPaste, QStringLiteral("16x16_Paste"), false},
        {QStringLiteral("Delete"), A::kDelete, QStringLiteral("16x16_Delete"), false},
        {QStringLiteral("Duplicate"), A::kDuplicate, QStringLiteral("16x16_Copy"), false},
        {QStringLiteral("Export/Email qRF"), A::kExportItems, QStringLiteral("qrf_16x16"), false},
        {QStringLiteral("Email Only This Record"), A::kEmailSingleRecord, QStringLiteral("qrf_16x16"), false},
        {QStringLiteral("Share Securely"), A::kShareRecords, QString(), false},
        {QStringLiteral("Print..."), A::kPrintRecord, QStringLiteral("print_16"), false},
        {QStringLiteral("AutoFill"), A::kWebLogin, QStringLiteral("16x16_Globe"), false},
    };
}

const QString kCopyTitle = QStringLiteral("%1 %2");

// The entry a contextual submenu item stands for, found by its UID: positions shift when the list changes.
QVariantMap contextualChoice(const QVariantList& entries, const QAction& item)
{
    const QString uid = item.data().toString();
    for (const QVariant& entry : entries) {
        if (!uid.isEmpty() && entry.toMap().value(kItemUID).toString() == uid)
            return entry.toMap();
    }
    return {};
}

} // namespace

MenuValidator& TKController::menuValidator()
{
    if (m_menuValidator == nullptr) {
        m_menuValidator = new MenuValidator([this](QAction& item) { return validateMenuItem(item); }, this);
        if (m_mainWindow != nullptr) {
            for (QMenu* menu : m_mainWindow->mainMenus()) {
                m_menuValidator->watchMenu(*menu);
                connectMenuItems(menu->actions());
                for (QMenu* submenu : menu->findChildren<QMenu*>())
                    connectMenuItems(submenu->actions());
            }
        }
        connect(&Pasteboard::generalPasteboard(), &Pasteboard::changed, m_menuValidator,
            [this] { m_menuValidator->validateAll(); });
    }
    return *m_menuValidator;
}

void TKController::connectMenuItems(const QList<QAction*>& items)
{
    for (QAction* item : items) {
        if (item->isSeparator())
            continue;
        // The mask items keep the window's own connections.
        const QString action = MenuValidator::action(*item);
        if (action == MenuActions::kMask || action == MenuActions::kMaskAll)
            continue;
        connect(item, &QAction::triggered, this, [this, item] { performMenuAction(*item); });
    }
}

void TKController::setIconToMenuItems()
{
    noteStep(QStringLiteral("setIconToMenuItems"));
    if (m_mainWindow == nullptr)
        return;
    MainWindow& window = *m_mainWindow;
    for (auto it = menuItemImages().cbegin(); it != menuItemImages().cend(); ++it) {
        if (QAction* item = window.menuItemWithTag(it.key()))
            item->setIcon(menuImage(it.value()));
    }
    if (QAction* reset = window.menuItemWithTag(MenuItemTags::kResetTessarinMenuItemTag))
        reset->setVisible(true);
    m_cloudAccount->showCloudMenuItems();
    // Without a document to ask, there is no update check to offer.
    if (QAction* update = window.menuItemWithTag(MenuItemTags::kCheckForUpdatesMenuItemTag)) {
        const bool available = hasUpdateDocumentAddress();
        MenuValidator::setActionRemoved(*update, !available);
        update->setVisible(available);
    }
    updateToolMenuItems();
    menuValidator().validateAll();
}

void TKController::createItemContextualMenu()
{
    noteStep(QStringLiteral("createItemContextualMenu"));
    if (m_itemContextualMenu != nullptr)
        return;
    m_itemContextualMenu = new QMenu(m_mainWindow);
    m_itemContextualMenu->setObjectName(QStringLiteral("mItemContextualMenu"));
    const QList<ContextualEntry> entries = contextualEntries();
    QList<QAction*> items;
    for (int i = 0; i < entries.size(); ++i) {
        const ContextualEntry& entry = entries.at(i);
        QAction* item = nullptr;
        if (i == 1 || i == 2) {
            QMenu* submenu = m_itemContextualMenu->addMenu(entry.title);
            (i == 1 ? m_contextualTypeMenu : m_contextualCategoryMenu) = submenu;
            item = submenu->menuAction();
        } else {
            item = m_itemContextualMenu->addAction(entry.title);
            MenuValidator::setAction(*item, entry.action);
            MenuValidator::setActionRemoved(*item, entry.removed);
            items.append(item);
        }
        MenuValidator::setTag(*item, MenuItemTags::kContextEditTag + i);
        item->setIcon(menuImage(entry.image));
    }
    // The separator between "Customize Fields" and "Cut".
    m_itemContextualMenu->insertSeparator(m_itemContextualMenu->actions().at(4));
    connectMenuItems(items);
    menuValidator().watchMenu(*m_itemContextualMenu);
    initContextualTypeSubMenu();
    initContextualCategorySubMenu();
    if (m_mainWindow != nullptr) {
        // The record list and the list view open it for their selected record (the outline for the row clicked).
        connect(m_mainWindow, &MainWindow::recordMenuRequested, this,
            [this](int view, const QPoint&, const QPoint& globalPosition) {
                if (view != MainWindow::kColumnView && view != MainWindow::kListView)
                    return;
                if (m_browser->itemPropertiesForTableViewSelectedRow(nullptr) || m_browser->isItemNotSelected())
                    extendMenuForEvent()->popup(globalPosition);
            });
    }
}

void TKController::fillContextualSubMenu(QMenu& menu, const QVariantList& entries, const QString& action)
{
    // The item being chosen may be what rebuilds the menu: the old items go once its signal has returned.
    for (QAction* old : menu.actions()) {
        menu.removeAction(old);
        old->deleteLater();
    }
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        QAction* item = menu.addAction(entry.value(kItemName).toString());
        item->setData(entry.value(kItemUID));
        item->setCheckable(true);
        MenuValidator::setTag(*item, i);
        MenuValidator::setAction(*item, action);
        connectMenuItems({item});
    }
}

void TKController::initContextualTypeSubMenu()
{
    if (m_contextualTypeMenu == nullptr)
        return;
    fillContextualSubMenu(*m_contextualTypeMenu, facade().types(), MenuActions::kContextType);
    m_priviousContextualType = -1;
}

void TKController::initContextualCategorySubMenu()
{
    if (m_contextualCategoryMenu == nullptr)
        return;
    fillContextualSubMenu(*m_contextualCategoryMenu, facade().categories(), MenuActions::kContextCategory);
    m_priviousContextualCategory = -1;
}

void TKController::tickContextualItem(QMenu& menu, int& previousTag, const QString& title)
{
    if (previousTag != -1) {
        if (QAction* previous = MainMenus::itemWithTag(menu, previousTag))
            previous->setChecked(false);
    }
    for (QAction* item : menu.actions()) {
        if (item->text() == title) {
            item->setChecked(true);
            previousTag = MenuValidator::tag(*item);
            return;
        }
    }
    // A name that matches no item gets no tick.
    previousTag = -1;
}

QMenu* TKController::extendMenuForEvent()
{
    if (m_itemContextualMenu == nullptr)
        createItemContextualMenu();
    if (const std::optional<QVariantMap> record = m_browser->itemPropertiesForTableViewSelectedRow(nullptr)) {
        TessarinDataBaseWrapper& wrapper = facade();
        tickContextualItem(*m_contextualTypeMenu, m_priviousContextualType,
            wrapper.typeNameWithUID(record->value(kRecordTypeUID).toString()));
        tickContextualItem(*m_contextualCategoryMenu, m_priviousContextualCategory,
            wrapper.categoryNameWithUID(record->value(kRecordCategoryUID).toString()));
    }
    return m_itemContextualMenu;
}

QList<std::uint32_t> TKController::contextualMenuTargets()
{
    QList<std::uint32_t> targets;
    if (m_browser->shownViewTag() == MainWindow::kListView) {
        const std::optional<TKIndexSet> sorted = m_browser->sortedItemsForListView();
        for (const int row : m_mainWindow->selectedRecordRows(MainWindow::kListView)) {
            if (sorted && row < sorted->count())
                targets.append(sorted->indexAtIndex(row));
        }
    } else {
        std::int64_t item = -1;
        if (m_browser->itemPropertiesForTableViewSelectedRow(&item) && item >= 0)
            targets.append(std::uint32_t(item));
    }
    return targets;
}

void TKController::changeSelectedRecords(const std::function<void(QVariantMap&)>& change)
{
    TessarinDataBaseWrapper& wrapper = facade();
    QList<FacadeResult> results;
    for (const std::uint32_t item : contextualMenuTargets()) {
        QVariantMap record;
        if (wrapper.propertiesofItem(item, &record) != FacadeResult::Success)
            continue;
        change(record);
        results.append(wrapper.replaceItem(record, item));
    }
    reportFirstFailedChange(results);
}

void TKController::contextTypeMenuChanged(const QAction& item)
{
    TessarinDataBaseWrapper& wrapper = facade();
    const QVariantMap chosen = contextualChoice(wrapper.types(), item);
    if (chosen.isEmpty())
        return;
    QVariantMap type;
    (void)wrapper.propertiesForType(chosen.value(kItemUID).toString(), &type); // an unknown type has no icon
    changeSelectedRecords([&](QVariantMap& record) {
        record.insert(kRecordTypeUID, chosen.value(kItemUID));
        record.insert(kItemIconID, type.value(kItemIconID));
        record.insert(kRecordType, chosen.value(kItemName));
        // Labels of the old type mean nothing under the new one.
        record.remove(kRecordCustomFields);
    });
    updateTables();
    validateUIControls();
}

void TKController::contextCategoryMenuChanged(const QAction& item)
{
    const QVariantMap chosen = contextualChoice(facade().categories(), item);
    if (chosen.isEmpty())
        return;
    changeSelectedRecords([&](QVariantMap& record) {
        record.insert(kRecordCategoryUID, chosen.value(kItemUID));
        record.insert(kRecordCategory, chosen.value(kItemName));
    });
    updateTables();
}

QWidget* TKController::focusedTextInput() const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || m_mainWindow == nullptr || focus->window() != m_mainWindow)
        return nullptr;
    if (qobject_cast<QLineEdit*>(focus) != nullptr || qobject_cast<QTextEdit*>(focus) != nullptr
        || qobject_cast<QPlainTextEdit*>(focus) != nullptr)
        return focus;
    return nullptr;
}

bool TKController::isMainWindowKey() const
{
    return m_mainWindow != nullptr && m_mainWindow->isVisible() && m_mainWindow->isActiveWindow();
}

bool TKController::validateMenuItem(QAction& item)
{
    namespace A = MenuActions;
    // Behind the lock panel nothing of the window may run (the panel's user pop-up is no menu item).
    if (m_mainWindow == nullptr || !m_mainWindow->isVisible())
        return false;
    const QString action = MenuValidator::action(item);
    const int tag = MenuValidator::tag(item);
    const int view = m_browser->shownViewTag();
    const auto selectedListRows = [this] {
        return int(m_mainWindow->selectedRecordRows(MainWindow::kListView).size());
    };
    const auto oneRecordRow = [&] {
        return view == MainWindow::kTreeView
            ? m_browser->isItemNotSelected() && m_browser->selectedTreeRecord().has_value()
            : m_browser->isItemNotSelected();
    };
    if (action == A::kCut || action == A::kCopy) {
        if (focusedTextInput() != nullptr)
            return true;
        return view == MainWindow::kListView ? selectedListRows() > 0 : m_browser->isItemNotSelected();
    }
    if (action == A::kPaste) {
        if (focusedTextInput() != nullptr)
            return true;
        const Pasteboard& pasteboard = Pasteboard::generalPasteboard();
        return pasteboard.hasString() && pasteboard.string().startsWith(QRFPasteboardExchange::kHeader);
    }
    if (action == A::kCustomizeFields)
        return oneRecordRow();
    if (action == A::kWebLogin)
        return m_browser->validateWebLogin();
    if (action == A::kEmailSingleRecord)
        return m_browser->validateEmailSingleRecord();
    if (action == A::kDelete) {
        if (view == MainWindow::kListView)
            return selectedListRows() > 0;
        return oneRecordRow();
    }
    if (action == A::kPrint || action == A::kPageSetup)
        return !m_printDialogOn;
    if (action == A::kPrintRecord) {
        if (m_printDialogOn || leftPaneSelectedRow() != 0)
            return false;
        return m_browser->isItemNotSelected() || (m_browser->isRecordsInEditState() && !m_selectedRecords.isEmpty());
    }
    if (action == A::kDuplicate || action == A::kEditItem || action == A::kAttachment)
        return oneRecordRow();
    if (action == A::kSelectAll)
        return focusedTextInput() != nullptr || view == MainWindow::kListView;
    if (action == A::kChangeView)
        return tag != view;
    if (action == A::kClearClipBoard)
        return Pasteboard::generalPasteboard().holdsClearableOwnString();
    if (tag == MenuItemTags::kSetPasswordMenuItemTag) {
        // Named by the window it opens.
        item.setText(m_lockFlow->passwordPanelChangesPassword() ? QStringLiteral("Change Master Password…")
                                                                : QStringLiteral("Set Master Password…"));
        return true;
    }
    if (tag == MenuItemTags::kMaskAllMenuItemTag) {
        item.setText(TSNUtility::universallyMasked() ? QStringLiteral("Unmask") : QStringLiteral("Mask"));
        return true;
    }
    return true;
}

void TKController::performMenuAction(QAction& item)
{
    namespace A = MenuActions;
    // A command runs only while its item may be chosen, whatever sent it.
    if (!menuValidator().isValid(item))
        return;
    const QString action = MenuValidator::action(item);
    const std::map<QString, std::function<void()>> commands{
        {A::kCut, [this] { cut(); }},
        {A::kCopy, [this] { copy(); }},
        {A::kPaste, [this] { paste(); }},
        {A::kCopyFieldValue, [this, &item] { copyFieldValue(MenuValidator::tag(item)); }},
        {A::kClearClipBoard, [this] { clearClipBoardAction(); }},
        {A::kSelectAll, [this] { selectAll(); }},
        {A::kDeDupe, [this] { deDupe(true); }},
        {A::kDuplicate, [this] { duplicateItem(); }},
        {A::kDelete, [this] { deleteSelected(); }},
        {A::kAddItemsToDetail, [this] { addItemsToDetail(); }},
        {A::kCustomizeFields, [this] { displayFieldCustomizePanel(); }},
        {A::kEditItem, [this] { editItemDoubleAction(); }},
        {A::kChangeView, [this, &item] { changeView(MenuValidator::tag(item)); }},
        {A::kToggleInfoViewFromMenu, [this] { toggleInfoViewFromMenu(); }},
        {A::kSaveRecord, [this] { saveRecord(); }},
        {A::kNewRecord, [this] { addNewRecord(); }},
        {A::kCheckForUpdates, [this] { checkForUpdate(); }},
        {A::kContextType, [this, &item] { contextTypeMenuChanged(item); }},
        {A::kContextCategory, [this, &item] { contextCategoryMenuChanged(item); }},
        {A::kSetPassword, [this] { setPassword(); }},
        {A::kEditTypes, [this] { editTypes(); }},
        {A::kEditCategories, [this] { displayEditCategoryPanel(); }},
        {A::kLock, [this] { m_lockFlow->displayLockPanel(); }},
        {A::kReset, [this, &item] { resetTessarin(item.text()); }},
        {A::kShowHelp, [this] { showHelp(); }},
        {A::kSendFeedback, [this] { sendFeedback(); }},
        {A::kClose, [this] { m_mainWindow->close(); }},
        {A::kQuit, [this] { terminate(); }},
        {A::kFind, [this] { focusSearchField(); }},
        {A::kWebLogin, [this] { webLogin(); }},
        {A::kPrint, [this] { print(); }},
        {A::kPageSetup, [this] { runPageLayout(); }},
        {A::kImportSelectedFile, [this, &item] { importSelectedFile(MenuValidator::tag(item)); }},
        {A::kExportSelectedFile, [this, &item] { exportSelectedFile(MenuValidator::tag(item)); }},
        {A::kExportItems, [this] { exportItemsToQRF(); }},
        {A::kPrintRecord, [this] { printRecord(); }},
        {A::kEmailRecords, [this] { m_cloudAccount->emailSelectedFileMenuOption(); }},
        {A::kEmailSingleRecord, [this] { m_cloudAccount->emailTheSelectedItemToQRF(); }},
        {A::kShareRecords, [this] { m_cloudAccount->shareRecordsFileMenuOption(); }},
        {A::kRecordsReceived, [this] { recordsRecievedFileMenuOption(); }},
        {A::kEventLogger, [this] { eventLogger(); }},
        {A::kBackup, [this] { backup(); }},
        {A::kStartSyncingWithCloudServer, [this] { m_cloudAccount->startSyncingWithCloudServer(); }},
        {A::kDatabaseSync, [this] { m_deviceSync->displayDatabaseSyncPanel(); }},
        {A::kSyncDatabaseFiles, [this] { m_deviceSync->syncDatabaseFiles(); }},
        {A::kEditUsers, [this, &item] { displayEditUsersPanel(item.text(), MenuValidator::tag(item)); }},
        {A::kAbout,
            [this] {
                initAboutBoxsetting();
                (void)ModalSession::run(*m_aboutBoxWindow);
            }},
    };
    const auto command = commands.find(action);
    if (command != commands.end())
        command->second();
}

void TKController::validateUIControls()
{
    noteStep(QStringLiteral("validateUIControls"));
    if (m_mainWindow == nullptr)
        return;
    m_mainWindow->setRecordButtonEnabled(MainWindow::RecordButton::ColumnDuplicate, m_browser->isItemNotSelected());
    // Edit and Delete act on the chosen records: an empty list or no choice leaves them nothing to act on.
    const qsizetype chosenRows = m_mainWindow->selectedRecordRows(MainWindow::kColumnView).size();
    m_mainWindow->setRecordButtonEnabled(MainWindow::RecordButton::Edit, chosenRows == 1);
    m_mainWindow->setRecordButtonEnabled(MainWindow::RecordButton::Delete, chosenRows > 0);
    updateEditMenu();
    updateSaveRecordItem();
    menuValidator().validateAll();
}

void TKController::updateEditMenu()
{
    if (m_mainWindow == nullptr)
        return;
    m_editMenuRecord = m_browser->itemPropertiesForTableViewSelectedRow(nullptr);
    const std::optional<QVariantMap>& record = m_editMenuRecord;
    for (int field = 1; field <= kFieldCount; ++field)
        updateEditMenuItem(fieldKey(field - 1), MenuItemTags::kCopyField1MenuItemTag + field - 1);
    if (QAction* notes = m_mainWindow->menuItemWithTag(MenuItemTags::kCopyNotesMenuItemTag)) {
        notes->setText(kCopyTitle.arg(QStringLiteral("Copy"), QStringLiteral("Notes")));
        MenuValidator::setActionRemoved(*notes, !record || record->value(kRecordNote).toString().isEmpty());
    }
}

void TKController::updateEditMenuItem(const QString& key, int tag)
{
    QAction* item = m_mainWindow == nullptr ? nullptr : m_mainWindow->menuItemWithTag(tag);
    if (item == nullptr)
        return;
    // The record updateEditMenu read for all its items.
    const std::optional<QVariantMap>& record = m_editMenuRecord;
    QString label = key;
    if (key == fieldKey(kFieldCount - 1)) {
        // The modification date goes by the label the record window gives it, whatever its type stores.
        label = LocalizedNames::localizedString(kDateModLabel);
    } else if (record) {
        const QVariantMap custom = record->value(kRecordCustomFields).toMap();
        QVariantMap labels = custom;
        if (labels.isEmpty())
            (void)facade().propertiesForType(record->value(kRecordTypeUID).toString(), &labels); // none: the key
        const QString name = labels.value(key).toMap().value(kFieldName).toString();
        if (!name.isEmpty())
            label = name;
    }
    const bool empty = !record || record->value(key).toString().isEmpty();
    MenuValidator::setAction(*item, MenuActions::kCopyFieldValue);
    MenuValidator::setActionRemoved(*item, empty);
    // An empty field of a record keeps its label, as the record's rows show it: only without a record is there
    // nothing but the key to name the item by.
    item->setText(record ? kCopyTitle.arg(QStringLiteral("Copy"), label) : key);
}

void TKController::updateSaveRecordItem()
{
    noteStep(QStringLiteral("updateSaveRecordItem"));
    if (m_mainWindow == nullptr)
        return;
    // Save Record is offered exactly while the details view has a change to save.
    if (QAction* save = m_mainWindow->menuItemWithTag(MenuItemTags::kSaveRecordMenuItemTag)) {
        const bool canSave = m_recordDetailsView != nullptr && m_recordDetailsView->canSaveDocument();
        MenuValidator::setActionRemoved(*save, !canSave);
        save->setEnabled(canSave);
    }
}

void TKController::saveRecord()
{
    if (m_recordDetailsView != nullptr && m_recordDetailsView->canSaveDocument())
        m_recordDetailsView->saveRecord();
}
