// Main-window set-up and refresh: the about box, the legacy filter pop-ups, the title, the views and their
// columns, the list view's sort descriptors and widths, the mask state and the refresh after every change.
#include "app/TKController.h"

#include "app/ListViewColumns.h"
#include "app/MainWindow.h"
#include "app/RecordDetailsPane.h"
#include "app/RecordListModel.h"
#include "app/StartupPreferenceKeys.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"
#include "platform/MainThread.h"
#include "platform/NotificationCenter.h"
#include "widgets/SplitViewLayout.h"
#include "widgets/TSNRecordListCellView.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace StartupKeys;

namespace {

const QString kAllCategories = QStringLiteral("All Categories");
const QString kAllTypes = QStringLiteral("All Types");
const QString kMask = QStringLiteral("Mask");
const QString kUnmask = QStringLiteral("Unmask");

// A legacy pop-up's items: the "All" item (tag -1), one per entry counted by `count`, and the edit item last.
void fillLegacyPopup(QComboBox& popup, const QString& allTitle, bool countOnAll, const QVariantList& entries,
    const std::function<int(const QVariantMap&)>& count, const QString& editTitle)
{
    const QSignalBlocker quiet(popup);
    popup.clear();
    popup.addItem(allTitle, -1);
    int total = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        const int records = count(entry);
        total += records;
        popup.addItem(ListViewColumns::countedTitle(entry.value(kItemName).toString(), records), i);
    }
    if (countOnAll)
        popup.setItemText(0, ListViewColumns::countedTitle(allTitle, total));
    popup.addItem(editTitle);
}

} // namespace

void TKController::connectMainWindow()
{
    MainWindow& window = *m_mainWindow;
    m_recordListModel = new RecordListModel(*this, this);
    m_recordListDelegate = new RecordListDelegate(*this, this);
    window.mColumnViewDescriptionTable->setModel(m_recordListModel);
    window.mColumnViewDescriptionTable->setItemDelegate(m_recordListDelegate);
    connect(window.mColumnViewDescriptionTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { tableViewSelectionDidChange(); });
    m_listViewModel = new ListViewTableModel(*this, this);
    window.mListViewTypesTable->setModel(m_listViewModel);
    connect(window.mListViewTypesTable->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
        [this](int column, Qt::SortOrder order) {
            // A click on a header makes that column's descriptor the primary one, in the order shown.
            QList<SortDescriptor> descriptors = m_listSortDescriptors;
            const QString key = ListViewColumns::identifier(column);
            descriptors.removeIf([&key](const SortDescriptor& d) { return d.key == key; });
            descriptors.prepend(SortDescriptor{key, order == Qt::AscendingOrder});
            m_listSortDescriptors = descriptors;
        });
    connect(window.mViewsSelectionControl, &QButtonGroup::idClicked, this, [this](int tag) { changeView(tag); });
    connect(window.mUnmaskButton, &QToolButton::toggled, this, [this](bool on) {
        const QString title = on ? kUnmask : kMask;
        m_mainWindow->maskMenuItemTagged401->setText(title);
        m_mainWindow->mUnmaskButton->setToolTip(title);
        setShouldMask(on);
    });
    connect(window.maskMenuItemTagged401, &QAction::triggered, window.mUnmaskButton, &QToolButton::toggle);
    connect(window.maskMenuItem, &QAction::triggered, this, [this] { universalMaskAction(); });
    connect(window.mSearchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        (void)facade().setSelectedSearchText(text); // without a current user there is nothing to keep
    });
    connect(window.mCategoriesPopup, &QComboBox::activated, this, [this](int index) {
        QComboBox& popup = *m_mainWindow->mCategoriesPopup;
        if (popup.itemData(index, kFilterEntryRole).toBool())
            changeCategory();
        else if (index == popup.count() - 1)
            displayEditCategoryPanel();
    });
    connect(window.mTypesPopup, &QComboBox::activated, this, [this](int index) {
        if (index == m_mainWindow->mTypesPopup->count() - 1)
            displayEditTypesPanel();
    });
    connect(window.selectRecordsButton, &QPushButton::clicked, this, [this] { selectRecordsAction(); });
    connect(window.selectAllButton, &QPushButton::clicked, this, [this] { selectAllRecords(); });
    connect(window.recordsDashboardCloseButton, &QAbstractButton::clicked, this, [this] { closeDashboardView(); });
    connect(window.mColumnToggleInfoButton, &QAbstractButton::clicked, this, [this](bool on) { toggleInfoView(on); });
    setSmartTypeSplitView(window.mSmartTypeSplitView);
    connectRecordFilters();
    connectRecordChanges();
}

void TKController::initAboutBoxsetting()
{
    noteStep(QStringLiteral("initAboutBoxsetting"));
    if (m_aboutBoxWindow == nullptr) {
        m_aboutBoxWindow = new QDialog(m_mainWindow);
        m_aboutBoxWindow->setObjectName(QStringLiteral("mAboutBoxWindow"));
        m_aboutBoxWindow->setWindowTitle(QStringLiteral("About Tessarin Dadi"));
        auto* layout = new QVBoxLayout(m_aboutBoxWindow);
        auto* name = new QLabel(QStringLiteral("Tessarin Dadi "));
        name->setObjectName(QStringLiteral("mAppNameField"));
        auto* version = new QLabel();
        version->setObjectName(QStringLiteral("versionField"));
        version->hide();
        auto* build = new QLabel(QStringLiteral("Linux %1").arg(QCoreApplication::applicationVersion()));
        build->setObjectName(QStringLiteral("buildDateField"));
        for (QLabel* label : {name, version, build}) {
            label->setAlignment(Qt::AlignCenter);
            layout->addWidget(label);
        }
    }
    if (m_mainWindow != nullptr) {
        m_aboutBoxWindow->adjustSize();
        QRect frame = m_aboutBoxWindow->frameGeometry();
        frame.moveCenter(m_mainWindow->frameGeometry().center());
        m_aboutBoxWindow->move(frame.topLeft());
    }
}

void TKController::initCategoryUIControl()
{
    noteStep(QStringLiteral("initCategoryUIControl"));
    if (m_mainWindow == nullptr)
        return;
    TessarinDataBaseWrapper& wrapper = facade();
    const QString search = m_mainWindow->mSearchField->text();
    fillLegacyPopup(
        *m_mainWindow->mCategoriesPopup, kAllCategories, true, wrapper.categories(),
        [&](const QVariantMap& category) {
            TKIndexSet records;
            (void)wrapper.itemsOfCategory(category.value(kItemUID).toString(), QString(), search, &records);
            return records.count();
        },
        QStringLiteral("Edit Categories"));
}

void TKController::initTypesUIControl()
{
    noteStep(QStringLiteral("initTypesUIControl"));
    if (m_mainWindow == nullptr)
        return;
    TessarinDataBaseWrapper& wrapper = facade();
    const QString search = m_mainWindow->mSearchField->text();
    const QString category = selectedCategoryUID();
    fillLegacyPopup(
        *m_mainWindow->mTypesPopup, kAllTypes, false, wrapper.types(),
        [&](const QVariantMap& type) {
            TKIndexSet records;
            (void)wrapper.itemsOfCategory(category, type.value(kItemUID).toString(), search, &records);
            return records.count();
        },
        QStringLiteral("Edit Types"));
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
    if (QAbstractButton* cell =
            window.mViewsSelectionControl->button(defaults.objectForKey(kSelectedDisplayMode).toInt()))
        cell->setChecked(true);
    window.mUnmaskButton->setChecked(defaults.objectForKey(kMaskUnmask).toBool());
    window.selectPage(MainWindow::pageIdentifier(MainWindow::kColumnView));
    // The record views allow an empty selection; the list allows many rows and keeps its column order.
    window.mColumnViewDescriptionTable->setSelectionMode(QAbstractItemView::SingleSelection);
    window.mListViewTypesTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    window.mListViewTypesTable->horizontalHeader()->setSectionsMovable(false);
    initTableColumnSorting();
    initWindowTitle();
    changeView(window.mViewsSelectionControl->checkedId());
    const bool on = window.mUnmaskButton->isChecked();
    window.maskMenuItemTagged401->setText(on ? kUnmask : kMask);
    window.mUnmaskButton->setToolTip(on ? kUnmask : kMask);
    setShouldMask(on);
    updateTableColumnWidth();
    const QVariant showInfo = defaults.objectForKey(kShowInfoMode);
    if (showInfo.isValid() && !showInfo.toBool()) {
        for (QAbstractButton* toggle :
            {window.mColumnToggleInfoButton, window.mListToggleInfoButton, window.mTreeToggleInfoButton})
            toggle->setChecked(false);
        toggleInfoView(false);
    }
    NotificationCenter& center =
        m_services.notificationCenter ? *m_services.notificationCenter : NotificationCenter::defaultCenter();
    center.post(QStringLiteral("Tessar Preference Changed Notification"));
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
    m_listSortDescriptors = descriptors;
    if (m_mainWindow == nullptr || descriptors.isEmpty())
        return;
    QHeaderView* header = m_mainWindow->mListViewTypesTable->horizontalHeader();
    const QSignalBlocker quiet(header);
    if (const auto column = ListViewColumns::columnOfIdentifier(descriptors.first().key))
        header->setSortIndicator(*column, descriptors.first().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    else
        header->setSortIndicator(-1, Qt::AscendingOrder);
}

void TKController::updateTableColumnWidth()
{
    if (m_mainWindow == nullptr)
        return;
    FacadeResult code = FacadeResult::Success;
    const auto widths = ListViewColumns::restoredWidths(facade().columnWidthDetails(&code));
    if (!widths)
        return;
    QTableView& table = *m_mainWindow->mListViewTypesTable;
    for (int column = 0; column < widths->size(); ++column)
        table.setColumnWidth(column, qRound(widths->at(column)));
}

void TKController::saveTableColumnWidthToPreference()
{
    noteStep(QStringLiteral("saveTableColumnWidthToPreference"));
    if (m_mainWindow == nullptr)
        return;
    const QTableView& table = *m_mainWindow->mListViewTypesTable;
    QVariantList widths;
    for (int column = 0; column < ListViewColumns::kStoredWidthCount; ++column)
        widths.append(double(table.columnWidth(column)));
    TessarinDataBaseWrapper& wrapper = facade();
    // Without a current user there is nowhere to keep them.
    (void)wrapper.setColumnWidthDetails(widths);
    if (!m_listSortDescriptors.isEmpty())
        (void)wrapper.setSortDescriptor(m_listSortDescriptors.first());
}

void TKController::setShouldMask(bool flag)
{
    m_shouldMask = flag;
    if (m_listViewModel != nullptr)
        m_listViewModel->reload();
}

void TKController::selectedPopCategoryWithTitle(const QString& title)
{
    if (m_mainWindow == nullptr)
        return;
    const int index = m_mainWindow->mCategoriesPopup->findText(title);
    if (index >= 1)
        m_mainWindow->mCategoriesPopup->setCurrentIndex(index);
}

void TKController::selectedPopTypeWithTitle(const QString& title)
{
    if (m_mainWindow == nullptr)
        return;
    const int index = m_mainWindow->mTypesPopup->findText(title);
    if (index >= 1)
        m_mainWindow->mTypesPopup->setCurrentIndex(index);
}

void TKController::updateUsers()
{
    initializePasswordPanel();
}

void TKController::userChanged(const QVariant& sender)
{
    logoutUser(sender);
}

void TKController::updateTableColumnsWithSelectedItem(const QString&) { }

void TKController::updateTableColumnWIthID(const QString&, const QString&) { }

void TKController::updateTables()
{
    noteStep(QStringLiteral("updateTables"));
    reloadLeftPaneAndSelectFirstRow();
    if (m_mainWindow == nullptr)
        return;
    TessarinDataBaseWrapper& wrapper = facade();
    TKIndexSet all;
    (void)wrapper.itemsOfCategorySearchString(QString(), QString(), &all);
    const bool noRecords = all.count() == 0;
    // Even with no records left the list and the details pane must stop showing the last one.
    const std::optional<TKIndexSet> shown = noRecords ? std::nullopt : itemsForDiscriptionTable(true);
    if ((!shown || shown->count() == 0) && m_recordDetailsPane != nullptr)
        m_recordDetailsPane->setRecordDictionary(QVariantMap(), -1);
    const QString page = m_mainWindow->currentPageIdentifier();
    if (page == MainWindow::pageIdentifier(MainWindow::kListView)) {
        m_listViewModel->reload();
    } else if (page == MainWindow::pageIdentifier(MainWindow::kTreeView)) {
        m_mainWindow->mTreeViewOutlineView->reset();
    } else {
        QListView& list = *m_mainWindow->mColumnViewDescriptionTable;
        const QModelIndex selected = list.currentIndex();
        const int row = list.selectionModel()->hasSelection() ? selected.row() : -1;
        m_recordListModel->reload();
        if (row >= 0) {
            QTimer::singleShot(0, this, [this, row] {
                QListView& table = *m_mainWindow->mColumnViewDescriptionTable;
                const QModelIndex again = m_recordListModel->index(row);
                if (again.isValid())
                    table.selectionModel()->select(again, QItemSelectionModel::ClearAndSelect);
            });
        }
    }
    if (noRecords)
        return;
    onMainAndWait([this] { reloadSort(); });
    onMainAndWait([this] { reloadTypes(); });
    onMainAndWait([this] { reloadCategories(); });
}

// --- Start-up steps of the main window ---

void TKController::selectViewMode(int mode)
{
    noteStep(QStringLiteral("selectViewMode"));
    if (m_mainWindow == nullptr)
        return;
    if (QAbstractButton* cell = m_mainWindow->mViewsSelectionControl->button(mode))
        cell->setChecked(true);
}

void TKController::applySavedFilters()
{
    noteStep(QStringLiteral("applySavedFilters"));
    FacadeResult code = FacadeResult::Success;
    TessarinDataBaseWrapper& wrapper = facade();
    const QString category = wrapper.selectedCategory(&code);
    const QString type = wrapper.selectedType(&code);
    if (category.size() > 3)
        m_filteredCategoryID = category;
    if (type.size() > 3)
        m_filteredTypeID = type;
    initSubviews();
    catgoiesUpdated();
    if (m_mainWindow != nullptr) {
        // The saved type is a UID, not a position: with a saved type the filter itself carries it.
        m_mainWindow->typesPopupButton->setCurrentIndex(0);
    }
    reloadCategories();
    reloadTypes();
}

namespace {

// The split views whose layouts are kept, with their keys.
std::vector<std::pair<QSplitter*, QString>> keptSplitViews(const MainWindow& window)
{
    return {{window.mMainSplitView, kMainSplitViewLayout}, {window.mSubSplitView, kSubSplitViewLayout},
        {window.mSmartTypeSplitView, kSmartTypeSplitViewLayout}};
}

} // namespace

void TKController::restoreSplitViewLayouts()
{
    noteStep(QStringLiteral("restoreSplitViewLayouts"));
    if (m_mainWindow == nullptr)
        return;
    for (const auto& [splitter, key] : keptSplitViews(*m_mainWindow))
        SplitViewLayout::restoreLayoutPreferenceFromName(*splitter, key, store());
}

void TKController::saveSplitViewLayouts()
{
    noteStep(QStringLiteral("saveSplitViewLayouts"));
    if (m_mainWindow == nullptr)
        return;
    for (const auto& [splitter, key] : keptSplitViews(*m_mainWindow))
        SplitViewLayout::saveLayoutPreferenceWithName(*splitter, key, store());
}

void TKController::saveViewSelectorState()
{
    noteStep(QStringLiteral("saveViewSelectorState"));
    if (m_mainWindow == nullptr)
        return;
    TKUserDefaults& defaults = store();
    defaults.setValue(m_mainWindow->mViewsSelectionControl->checkedId(), kSelectedDisplayMode);
    defaults.setValue(m_mainWindow->mUnmaskButton->isChecked(), kMaskUnmask);
    defaults.setValue(m_mainWindow->mColumnToggleInfoButton->isChecked(), kShowInfoMode);
}

void TKController::correctTabNextKeyViews()
{
    noteStep(QStringLiteral("correctTabNextKeyViews"));
    if (m_mainWindow == nullptr)
        return;
    MainWindow& window = *m_mainWindow;
    QWidget::setTabOrder(window.mColumnViewTypesTable, window.mColumnViewDescriptionTable);
    QWidget::setTabOrder(window.mColumnViewDescriptionTable, window.mSmartTypesTable);
}

void TKController::focusSearchField()
{
    noteStep(QStringLiteral("focusSearchField"));
    if (m_mainWindow != nullptr)
        m_mainWindow->mSearchField->setFocus();
}

void TKController::setSearchFieldText(const QString& text)
{
    noteStep(QStringLiteral("setSearchFieldText"));
    if (m_mainWindow != nullptr) {
        const QSignalBlocker quiet(m_mainWindow->mSearchField);
        m_mainWindow->mSearchField->setText(text);
    }
}

void TKController::reloadRecordTable()
{
    noteStep(QStringLiteral("reloadRecordTable"));
    if (m_recordListModel != nullptr)
        m_recordListModel->reload();
}

// --- Hooks of the issues still to come: each only reports its name. ---

void TKController::displayEditCategoryPanel()
{
    noteStep(QStringLiteral("displayEditCategoryPanel"));
}

void TKController::displayEditTypesPanel()
{
    noteStep(QStringLiteral("displayEditTypesPanel"));
}

void TKController::logoutUser(const QVariant&)
{
    noteStep(QStringLiteral("logoutUser"));
}

void TKController::changeView(int tag)
{
    noteStep(QStringLiteral("changeView"));
    if (m_mainWindow == nullptr)
        return;
    m_mainWindow->selectPage(MainWindow::pageIdentifier(tag));
    if (tag == MainWindow::kListView && m_listViewModel != nullptr)
        m_listViewModel->reload();
}

void TKController::toggleInfoView(bool)
{
    noteStep(QStringLiteral("toggleInfoView"));
}
