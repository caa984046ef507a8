#include "app/MainWindow.h"

#include "app/MainMenus.h"
#include "app/MainToolbarItems.h"
#include "app/MenuItemTags.h"
#include "app/RecordBrowser.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/SplitLimits.h"
#include "app/StartupPreferenceKeys.h"
#include "app/SyncButtonSpin.h"
#include "app/TKToolBarCustomView.h"
#include "app/TSNCustomToolBar.h"
#include "app/TSNLeftPaneViewController.h"
#include "widgets/Bundle.h"
#include "widgets/MenuValidator.h"
#include "widgets/Popover.h"
#include "widgets/ReadingOrder.h"
#include "widgets/TKTableView.h"
#include "widgets/TSNTableHeaderView.h"
#include "widgets/TypeSelect.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The details pane's width beside the records when the window opens, and beside the list view.
constexpr int kMainWindowDetailsWidth = 470;

const QString kMaskTitle = QStringLiteral("Mask");
const QString kUnmaskTitle = QStringLiteral("Unmask");
const QString kShowDetails = QStringLiteral("Show Details");
const QString kHideDetails = QStringLiteral("Hide Details");

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QSplitter* splitter(Qt::Orientation orientation, const char* name)
{
    auto* result = named(new QSplitter(orientation), name);
    result->setChildrenCollapsible(false);
    return result;
}

// A button of the narrow bars under the record list, shown in the bar's smaller font; fitToText lets it shrink to
// its text (the widest it shows), so that a whole bar fits a narrow record view.
QPushButton* barButton(const QString& text, const char* name, const QString& widestText = QString())
{
    auto* button = named(new QPushButton(text), name);
    button->setProperty("widestText", widestText.isEmpty() ? text : widestText);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

void fitToText(QWidget& bar)
{
    QFont small = bar.font();
    small.setPixelSize(11);
    bar.setFont(small);
    for (QPushButton* button : bar.findChildren<QPushButton*>()) {
        const QString widest = button->property("widestText").toString();
        if (!widest.isEmpty())
            button->setMinimumWidth(button->fontMetrics().horizontalAdvance(widest) + 10);
    }
}

QAbstractButton* infoToggle(const char* name)
{
    auto* button = named(new QToolButton(), name);
    button->setCheckable(true);
    button->setChecked(true);
    button->setText(QStringLiteral("Info"));
    button->setToolTip(QStringLiteral("Show or hide the record details"));
    return button;
}

// A hidden table that the column view keeps for the types and smart lists; nothing fills them yet.
QTableView* hiddenTable(const char* name)
{
    auto* table = named(new QTableView(), name);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    return table;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : TKWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Tessarin Dadi"));

    leftPaneViewController = new TSNLeftPaneViewController();
    leftPaneTableView = leftPaneViewController->tableView();
    leftPaneViewController->setMinimumWidth(int(SplitLimits::constrainMinCoordinate(SplitLimits::Split::LeftPane, 0)));
    leftPaneViewController->setMaximumWidth(int(SplitLimits::constrainMaxCoordinate(SplitLimits::Split::LeftPane, 0)));

    buildToolbarViews();
    mTabView = named(new QStackedWidget(), "mTabView");
    mColumnsView = buildColumnView();
    mListView = buildListView();
    mTreeView = buildTreeView();
    mTabView->addWidget(mColumnsView);
    mTabView->addWidget(mListView);
    mTabView->addWidget(mTreeView);
    mTabView->setMinimumWidth(int(SplitLimits::constrainMinCoordinate(SplitLimits::Split::Records, 0)));
    mTabView->setMaximumWidth(int(SplitLimits::constrainMaxCoordinate(SplitLimits::Split::Records, 0)));

    mDetailsViewContainer = named(new QWidget(), "mDetailsViewContainer");
    mDetailsViewContainer->setLayout(new QVBoxLayout());
    mDetailsViewContainer->layout()->setContentsMargins(0, 0, 0, 0);
    mDetailsViewContainer->setAutoFillBackground(true);
    mDetailsViewContainer->setMinimumWidth(200);

    recordsSplitView = splitter(Qt::Horizontal, "_recordsSplitView");
    recordsSplitView->addWidget(mTabView);
    recordsSplitView->addWidget(mDetailsViewContainer);
    recordsSplitView->setStretchFactor(1, 1);
    recordsSplitView->setSizes({330, kMainWindowDetailsWidth});

    mColumnViewTypesTable = hiddenTable("mColumnViewTypesTable");
    mSmartTypesTable = hiddenTable("mSmartTypesTable");
    mSmartTypeSplitView = splitter(Qt::Vertical, "mSmartTypeSplitView");
    mSmartTypeSplitView->addWidget(mSmartTypesTable);
    mSmartTypeSplitView->addWidget(new QWidget());
    mSubSplitView = splitter(Qt::Horizontal, "mSubSplitView");
    mSubSplitView->addWidget(mColumnViewTypesTable);
    mSubSplitView->addWidget(mSmartTypeSplitView);
    // No rows are given for the types and smart-list tables: they stay out of sight.
    mSubSplitView->hide();

    mMainSplitView = splitter(Qt::Horizontal, "mMainSplitView");
    mMainSplitView->addWidget(mSubSplitView);
    mMainSplitView->addWidget(recordsSplitView);
    mMainSplitView->setStretchFactor(1, 1);

    recordsView = named(new QWidget(), "recordsView");
    auto* rightLayout = new QVBoxLayout(recordsView);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(buildHeader());
    rightLayout->addWidget(buildDashboardBanner());
    rightLayout->addWidget(mMainSplitView, 1);

    splitView = splitter(Qt::Horizontal, "_splitView");
    contentBox = named(new QStackedWidget(), "_contentBox");
    contentBox->addWidget(recordsView);
    splitView->addWidget(leftPaneViewController);
    splitView->addWidget(contentBox);
    splitView->setStretchFactor(1, 1);
    setCentralWidget(splitView);

    mainToolbar = new TSNCustomToolBar(this);
    toolbarDragView = new TKToolBarCustomView();
    mainToolbar->addWidget(toolbarDragView);
    // Hidden until the user synchronises with the cloud.
    mainToolbar->addWidget(syncButton)->setVisible(false);
    addToolBar(Qt::TopToolBarArea, mainToolbar);
    connect(mainToolbar, &QToolBar::toolButtonStyleChanged, this, &MainWindow::toolbarStyleChanged);
    mainToolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mainToolbar, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& point) { Q_EMIT toolbarMenuRequested(mainToolbar->mapToGlobal(point)); });

    buildMenus();
    resize(1000, 640);
    connectFilterBar();
    connectActionBar();
    connectRecordViews();
}

QWidget* MainWindow::buildHeader()
{
    auto* header = named(new QWidget(), "headerView");
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(8, 6, 8, 6);
    m_typesPopup = named(new QComboBox(), "_typesPopupButton");
    m_typesPopup->addItem(QStringLiteral("All Types"));
    // The filter pop-ups' titles carry counts; they widen with them rather than cut them off.
    m_typesPopup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_typesPopup->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addWidget(m_typesPopup);
    const auto box = [layout](const char* name) {
        auto* result = named(new QWidget(), name);
        auto* boxLayout = new QHBoxLayout(result);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(result);
        return result;
    };
    mColumnsViewLabelsBox = box("mColumnsViewLabelsBox");
    mTreeViewLabelsBox = box("mTreeViewLabelsBox");
    mListViewLabelsBox = box("mListViewLabelsBox");
    m_sortPopupButton = named(new QToolButton(), "_sortButton");
    m_sortPopupButton->setText(QStringLiteral("Sort"));
    m_sortPopupButton->setCheckable(true);
    m_sortOrderToggle = named(new QToolButton(), "_sortOrderButton");
    m_sortOrderToggle->setCheckable(true);
    m_sortOrderToggle->setChecked(true);
    m_sortOrderToggle->setText(QString(QChar(0x2191)));
    m_sortOrderToggle->setToolTip(QStringLiteral("Sort Order"));
    mColumnsViewLabelsBox->layout()->addWidget(m_sortPopupButton);
    mColumnsViewLabelsBox->layout()->addWidget(m_sortOrderToggle);
    buildSortPopover();
    layout->addStretch(1);
    mUnmaskButton = named(new QToolButton(), "mUnmaskButton");
    mUnmaskButton->setCheckable(true);
    mUnmaskButton->setText(kMaskTitle);
    layout->addWidget(mUnmaskButton);
    return header;
}

void MainWindow::buildToolbarViews()
{
    // Each view is wrapped by a toolbar item; until then it belongs to the window, out of sight.
    const auto view = [this](const char* name) {
        auto* result = named(new QWidget(this), name);
        result->hide();
        auto* layout = new QHBoxLayout(result);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        return result;
    };
    mToolbarCategoriesView = view("mToolbarCategoriesView");
    m_categoriesPopup = named(new QComboBox(), "mCategoriesPopup");
    m_categoriesPopup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mToolbarCategoriesView->layout()->addWidget(m_categoriesPopup);

    // The type pop-up chooses the list view's columns.
    mToolbarTypesView = view("mToolbarTypesView");
    m_toolbarTypesPopup = named(new QComboBox(), "mTypesPopup");
    m_toolbarTypesPopup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mToolbarTypesView->layout()->addWidget(m_toolbarTypesPopup);
    mToolbarTypesViewDummy = view("mToolbarTypesViewDummy");

    mToolbarSelectionView = view("mToolbarSelectionView");
    mViewsSelectionControl = new QButtonGroup(mToolbarSelectionView);
    mViewsSelectionControl->setObjectName(QStringLiteral("mViewsSelectionControl"));
    const char* titles[] = {"Columns", "List", "Tree"};
    for (int tag = kColumnView; tag <= kTreeView; ++tag) {
        auto* button = new QToolButton();
        button->setObjectName(pageIdentifier(tag) + QStringLiteral("Button"));
        button->setText(QString::fromLatin1(titles[tag]));
        button->setCheckable(true);
        mViewsSelectionControl->addButton(button, tag);
        mToolbarSelectionView->layout()->addWidget(button);
    }
    mViewsSelectionControl->button(kColumnView)->setChecked(true);

    const auto imageButton = [](const char* name, const char* image, const QString& text) {
        auto* button = named(new QToolButton(), name);
        button->setIcon(QIcon(QPixmap::fromImage(Bundle::imageNamed(QString::fromLatin1(image)))));
        button->setIconSize(QSize(24, 24));
        button->setText(text);
        button->setAutoRaise(true);
        return button;
    };
    mOptionLockView = view("mOptionLockView");
    mToolbarOptionButton = imageButton("mToolbarOptionButton", "newSettings", QStringLiteral("Preferences"));
    mOptionLockView->layout()->addWidget(mToolbarOptionButton);
    mLockView = view("mLockView");
    mToolbarLockButton = imageButton("mToolbarLockButton", "newLock", QStringLiteral("Lock"));
    mLockView->layout()->addWidget(mToolbarLockButton);

    mToolbarSearchView = view("mToolbarSearchView");
    m_searchField = named(new QLineEdit(), "mSearchField");
    m_searchField->setPlaceholderText(QStringLiteral("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumWidth(180);
    mToolbarSearchView->layout()->addWidget(m_searchField);

    syncButton = named(new QToolButton(), "_syncButton");
    syncButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    syncButton->setToolTip(QStringLiteral("Sync"));
    syncButton->setAutoRaise(true);
    connect(syncButton, &QToolButton::clicked, this, &MainWindow::syncButtonClicked);
}

QStringList MainWindow::sortTypeTitles()
{
    return {QStringLiteral("Title"), QStringLiteral("Category"), QStringLiteral("Type"), QStringLiteral("Most Viewed"),
        QStringLiteral("Date Modified"), QStringLiteral("Recently Added"), QStringLiteral("Recently Viewed")};
}

void MainWindow::buildSortPopover()
{
    sortPopover = named(new Popover(this), "_sortPopover");
    auto* layout = new QVBoxLayout(sortPopover);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(4);
    m_sortChoices = new QButtonGroup(sortPopover);
    m_sortChoices->setObjectName(QStringLiteral("_sortMatrix"));
    const QStringList titles = sortTypeTitles();
    for (int row = 0; row < titles.size(); ++row) {
        auto* cell = new QRadioButton(titles.at(row));
        cell->setObjectName(QStringLiteral("sortRow%1").arg(row));
        m_sortChoices->addButton(cell, row);
        layout->addWidget(cell);
    }
    m_sortChoices->button(0)->setChecked(true);
}

void MainWindow::buildMoveRecordsPopover()
{
    moveRecordsPopover = named(new Popover(this), "_moveRecordsPopover");
    auto* layout = new QVBoxLayout(moveRecordsPopover);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);
    moveToCategoryButton = named(new QPushButton(QStringLiteral("Move to Category")), "moveToCategoryButton");
    moveToTypeButton = named(new QPushButton(QStringLiteral("Move to Type")), "moveToTypeButton");
    layout->addWidget(moveToCategoryButton);
    layout->addWidget(moveToTypeButton);
}

QWidget* MainWindow::buildDashboardBanner()
{
    recordsDashboardView = named(new QWidget(), "_recordsDashboardView");
    recordsDashboardView->setAutoFillBackground(true);
    QPalette palette = recordsDashboardView->palette();
    palette.setColor(QPalette::Window, QColor(255, 244, 214));
    recordsDashboardView->setPalette(palette);
    auto* layout = new QHBoxLayout(recordsDashboardView);
    layout->setContentsMargins(10, 4, 6, 4);
    recordsDashboardTextField = named(new QLabel(), "_recordsDashboardTextField");
    QFont bold = recordsDashboardTextField->font();
    bold.setBold(true);
    recordsDashboardTextField->setFont(bold);
    auto* close = named(new QToolButton(), "closeDashboardButton");
    close->setText(QStringLiteral("Close"));
    recordsDashboardCloseButton = close;
    layout->addWidget(recordsDashboardTextField, 1);
    layout->addWidget(close);
    recordsDashboardView->hide();
    return recordsDashboardView;
}

QWidget* MainWindow::buildColumnView()
{
    auto* page = named(new QWidget(), "ColumnView");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    recordsListPanel = named(new QWidget(), "_recordsListScrollView");
    mColumnViewDescriptionTable = named(new QListView(recordsListPanel), "mColumnViewDescriptionTable");
    mColumnViewDescriptionTable->setFrameShape(QFrame::NoFrame);
    mColumnViewDescriptionTable->setUniformItemSizes(true);
    mColumnViewDescriptionTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One record at a time, or none.
    mColumnViewDescriptionTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list's one column is the records' titles ("Description_ID"); Left goes back to the previous widget.
    recordListTypeSelect = new TypeSelect(
        *mColumnViewDescriptionTable, [] { return 0; }, [] { return true; });

    recordsActionBar = named(new QWidget(recordsListPanel), "_recordsActionBar");
    recordsActionBar->setAutoFillBackground(true);
    QPalette barPalette = recordsActionBar->palette();
    barPalette.setColor(QPalette::Window, QColor(242, 242, 242));
    recordsActionBar->setPalette(barPalette);
    auto* bar = new QHBoxLayout(recordsActionBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(3);
    // The commands on the ticked records.
    selectAllButton = barButton(QStringLiteral("Select All"), "_selectAllButton", QStringLiteral("Deselect All"));
    duplicateRecordsButton = barButton(QStringLiteral("Duplicate"), "_duplicateRecordsButton");
    moveRecordsButton = barButton(QStringLiteral("Move"), "_moveRecordsButton");
    deleteRecordsButton = barButton(QStringLiteral("Delete"), "_deleteRecordsButton");
    shareRecordsButton = barButton(QStringLiteral("Share"), "_shareRecordsButton");
    emailRecordsButton = barButton(QStringLiteral("Email"), "_emailRecordsButton");
    bar->addWidget(selectAllButton);
    bar->addStretch(1);
    for (QPushButton* button :
        {duplicateRecordsButton, moveRecordsButton, deleteRecordsButton, shareRecordsButton, emailRecordsButton})
        bar->addWidget(button);
    fitToText(*recordsActionBar);
    buildMoveRecordsPopover();
    recordsListPanel->installEventFilter(this);

    // Under the list: selection mode, and the commands on the selected record.
    auto* footer = new QWidget();
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(6, 3, 6, 3);
    footerLayout->setSpacing(3);
    selectRecordsButton = barButton(QStringLiteral("Select"), "_selectRecordsButton");
    selectRecordsButton->setCheckable(true);
    mEditButton = barButton(QStringLiteral("Edit"), "mEditButton");
    mColumnDuplicateButton = barButton(QStringLiteral("Duplicate"), "mColumnDuplicateButton");
    mDeleteButton = barButton(QStringLiteral("Delete"), "mDeleteButton");
    mColumnToggleInfoButton = infoToggle("mColumnToggleInfoButton");
    footerLayout->addWidget(selectRecordsButton);
    footerLayout->addStretch(1);
    for (QPushButton* button : {mEditButton, mColumnDuplicateButton, mDeleteButton})
        footerLayout->addWidget(button);
    footerLayout->addWidget(mColumnToggleInfoButton);
    fitToText(*footer);

    mColumnsViewBox = named(new QWidget(), "mColumnsViewBox");
    auto* boxLayout = new QVBoxLayout(mColumnsViewBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    boxLayout->addWidget(recordsListPanel, 1);
    boxLayout->addWidget(footer);
    layout->addWidget(mColumnsViewBox, 1);
    return page;
}

QWidget* MainWindow::buildListView()
{
    auto* page = named(new QWidget(), "ListView");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    mListViewTypesTable = named(new TKTableView(), "mListViewTypesTable");
    mListViewTypesTable->setTableHeaderView(new TSNTableHeaderView());
    mListViewTypesTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mListViewTypesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mListViewTypesTable->setShowGrid(false);
    mListViewTypesTable->setAlternatingRowColors(false);
    mListViewTypesTable->verticalHeader()->hide();
    mListViewTypesTable->horizontalHeader()->setSectionsMovable(false);
    mListViewTypesTable->horizontalHeader()->setSortIndicatorShown(true);
    mListViewTypesTable->setSortingEnabled(false);
    mListToggleInfoButton = infoToggle("mListToggleInfoButton");
    mListTreeViewBox = named(new QWidget(), "mListTreeViewBox");
    auto* boxLayout = new QVBoxLayout(mListTreeViewBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(mListViewTypesTable, 1);
    boxLayout->addWidget(mListToggleInfoButton, 0, Qt::AlignRight);
    layout->addWidget(mListTreeViewBox, 1);
    return page;
}

QWidget* MainWindow::buildTreeView()
{
    auto* page = named(new QWidget(), "TreeView");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    mTreeViewOutlineView = named(new QTreeView(), "mTreeViewOutlineView");
    mTreeViewOutlineView->setHeaderHidden(true);
    mTreeToggleInfoButton = infoToggle("mTreeToggleInfoButton");
    mTreeDuplicateButton = barButton(QStringLiteral("Duplicate"), "mTreeDuplicateButton");
    auto* footer = new QWidget();
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(6, 3, 6, 3);
    footerLayout->addStretch(1);
    footerLayout->addWidget(mTreeDuplicateButton);
    footerLayout->addWidget(mTreeToggleInfoButton);
    fitToText(*footer);
    layout->addWidget(mTreeViewOutlineView, 1);
    layout->addWidget(footer);
    return page;
}

void MainWindow::buildMenus()
{
    const auto addMenu = [this](const QString& title, const char* name, const QList<MainMenus::Entry>& entries) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        MainMenus::addEntries(*menu, entries);
        return menu;
    };
    fileMenu = addMenu(QStringLiteral("&File"), "mFileMenu", MainMenus::fileEntries());
    editMenu = addMenu(QStringLiteral("&Edit"), "mEditMenu", MainMenus::editEntries());
    itemMenu = addMenu(QStringLiteral("&Item"), "mItemMenu", MainMenus::itemEntries());
    // Delete is the key a Linux desktop deletes with; a text field that has focus keeps it for its own text.
    if (QAction* deleteRecord = MainMenus::itemWithTag(*itemMenu, MenuItemTags::kDeleteRecordMenuItemTag))
        deleteRecord->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Backspace), QKeySequence(Qt::Key_Delete)});
    viewMenu = addMenu(QStringLiteral("&View"), "viewMenu", MainMenus::viewEntries());
    showDetailsMenuItemTagged400 = viewMenu->addAction(kHideDetails);
    showDetailsMenuItemTagged400->setObjectName(QStringLiteral("showDetailsMenuItemTagged400"));
    MenuValidator::setTag(*showDetailsMenuItemTagged400, kShowDetailsMenuItemTag);
    MenuValidator::setAction(*showDetailsMenuItemTagged400, MenuActions::kToggleInfoViewFromMenu);
    maskMenuItemTagged401 = viewMenu->addAction(kMaskTitle);
    maskMenuItemTagged401->setObjectName(QStringLiteral("maskMenuItemTagged401"));
    MenuValidator::setTag(*maskMenuItemTagged401, kMaskMenuItemTag);
    MenuValidator::setAction(*maskMenuItemTagged401, MenuActions::kMask);
    maskMenuItem = viewMenu->addAction(QStringLiteral("Unmask"));
    maskMenuItem->setObjectName(QStringLiteral("_maskMenuItem"));
    MenuValidator::setTag(*maskMenuItem, MenuItemTags::kMaskAllMenuItemTag);
    MenuValidator::setAction(*maskMenuItem, MenuActions::kMaskAll);
    helpMenu = addMenu(QStringLiteral("&Help"), "mHelpMenu", MainMenus::helpEntries());
}

QList<QMenu*> MainWindow::mainMenus() const
{
    return {fileMenu, editMenu, itemMenu, viewMenu, helpMenu};
}

void MainWindow::showSyncButton(bool shown)
{
    for (QAction* item : mainToolbar->actions()) {
        if (mainToolbar->widgetForAction(item) == syncButton) {
            item->setVisible(shown);
            return;
        }
    }
}

void MainWindow::giveSyncButtonTo(SyncButtonSpin& spin)
{
    spin.setButton(syncButton);
}

QAction* MainWindow::menuItemWithTag(int tag) const
{
    for (const QMenu* menu : mainMenus()) {
        if (QAction* item = MainMenus::itemWithTag(*menu, tag))
            return item;
    }
    return nullptr;
}

QString MainWindow::pageIdentifier(int tag)
{
    switch (tag) {
    case kListView:
        return QStringLiteral("ListView");
    case kTreeView:
        return QStringLiteral("TreeView");
    default:
        return QStringLiteral("ColumnView");
    }
}

void MainWindow::selectPage(const QString& identifier)
{
    for (int i = 0; i < mTabView->count(); ++i) {
        if (mTabView->widget(i)->objectName() == identifier)
            mTabView->setCurrentIndex(i);
    }
    fitRecordsSplitToPage();
}

void MainWindow::fitRecordsSplitToPage()
{
    const bool detailsShown = recordsSplitView->indexOf(mDetailsViewContainer) >= 0;
    const bool listShown = mTabView->currentWidget() == mListView;
    const int recordsLimit = int(SplitLimits::constrainMaxCoordinate(SplitLimits::Split::Records, 0));
    mTabView->setMaximumWidth(detailsShown && !listShown ? recordsLimit : QWIDGETSIZE_MAX);
    recordsSplitView->setStretchFactor(0, listShown ? 1 : 0);
    if (!detailsShown)
        return;
    recordsSplitView->setStretchFactor(1, listShown ? 0 : 1);
    const QList<int> sizes = recordsSplitView->sizes();
    if (!listShown || sizes.size() != 2 || sizes[1] <= kMainWindowDetailsWidth)
        return;
    recordsSplitView->setSizes({sizes[0] + sizes[1] - kMainWindowDetailsWidth, kMainWindowDetailsWidth});
}

QString MainWindow::currentPageIdentifier() const
{
    return mTabView->currentWidget() ? mTabView->currentWidget()->objectName() : QString();
}

MainWindow::ActionBarFrames MainWindow::actionBarFrames(const QSize& panel, int listTop, int barHeight, bool shown)
{
    const int barY = shown ? panel.height() - barHeight : panel.height();
    return {QRect(0, listTop, panel.width(), barY + 1 - listTop), QRect(0, barY, panel.width(), barHeight)};
}

void MainWindow::placeRecordsActionBar(bool shown)
{
    m_actionBarShown = shown;
    const ActionBarFrames frames = actionBarFrames(recordsListPanel->size(), 0, kActionBarHeight, shown);
    mColumnViewDescriptionTable->setGeometry(frames.list);
    recordsActionBar->setGeometry(frames.bar);
    recordsActionBar->raise();
    // A bar pushed out of sight is no Tab stop.
    for (QAbstractButton* button : recordsActionBar->findChildren<QAbstractButton*>())
        button->setFocusPolicy(shown ? Qt::StrongFocus : Qt::NoFocus);
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // Buttons are enabled, bars slid in and fields made as the selection changes: Tab reads the window as it is now.
    ReadingOrder::orderTabStops(*this);
    return TKWindow::focusNextPrevChild(next);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == recordsListPanel && event->type() == QEvent::Resize)
        placeRecordsActionBar(m_actionBarShown);
    return TKWindow::eventFilter(watched, event);
}

MainWindow::~MainWindow()
{
    // The header's parts are destroyed after this window has stopped being one (the search field loses its focus
    // on the way and says its editing ended): nothing may reach the window's actions from then on.
    for (const QObject* part : std::initializer_list<const QObject*>{m_searchField, m_categoriesPopup,
             m_toolbarTypesPopup, m_typesPopup, m_sortPopupButton, m_sortChoices, sortPopover, m_sortOrderToggle})
        disconnect(part, nullptr, this, nullptr);
}

// --- The header as the record browser sees it ---

void MainWindow::connectFilterBar()
{
    // Each action is looked up when it happens, so the browser may install its actions after the window is built.
    connect(m_searchField, &QLineEdit::textChanged, this, [this] {
        if (m_filterBarActions.searchEdited)
            m_filterBarActions.searchEdited();
    });
    connect(m_searchField, &QLineEdit::editingFinished, this, [this] {
        if (m_filterBarActions.searchEditingFinished)
            m_filterBarActions.searchEditingFinished();
    });
    connect(m_categoriesPopup, &QComboBox::activated, this, [this](int entry) {
        if (m_filterBarActions.categoryEntryActivated)
            m_filterBarActions.categoryEntryActivated(entry);
    });
    connect(m_toolbarTypesPopup, &QComboBox::activated, this, [this](int entry) {
        if (m_filterBarActions.toolbarTypeEntryActivated)
            m_filterBarActions.toolbarTypeEntryActivated(entry);
    });
    connect(m_typesPopup, &QComboBox::activated, this, [this] {
        if (m_filterBarActions.typeChosen)
            m_filterBarActions.typeChosen();
    });
    connect(m_sortPopupButton, &QToolButton::clicked, this, [this] {
        if (m_filterBarActions.sortClicked)
            m_filterBarActions.sortClicked();
    });
    connect(m_sortChoices, &QButtonGroup::idClicked, this, [this] {
        if (m_filterBarActions.sortChosen)
            m_filterBarActions.sortChosen();
    });
    connect(sortPopover, &Popover::didClose, this, [this] {
        if (m_filterBarActions.sortClosed)
            m_filterBarActions.sortClosed();
    });
    connect(m_sortOrderToggle, &QToolButton::toggled, this, [this](bool ascending) {
        if (m_filterBarActions.sortOrderToggled)
            m_filterBarActions.sortOrderToggled(ascending);
    });
}

void MainWindow::connectActionBar()
{
    const std::pair<QPushButton*, ActionBarCommand> commands[] = {{duplicateRecordsButton, ActionBarCommand::Duplicate},
        {moveRecordsButton, ActionBarCommand::Move}, {deleteRecordsButton, ActionBarCommand::Delete},
        {shareRecordsButton, ActionBarCommand::Share}, {emailRecordsButton, ActionBarCommand::Email},
        {moveToCategoryButton, ActionBarCommand::MoveToCategory}, {moveToTypeButton, ActionBarCommand::MoveToType}};
    for (const auto& [button, command] : commands)
        connect(button, &QPushButton::clicked, this, [this, command = command] { Q_EMIT actionBarClicked(command); });
    connect(recordsDashboardCloseButton, &QAbstractButton::clicked, this, &MainWindow::dashboardBannerCloseClicked);
    connect(mViewsSelectionControl, &QButtonGroup::idClicked, this, &MainWindow::viewChosen);
    connect(mUnmaskButton, &QToolButton::clicked, this, &MainWindow::maskButtonClicked);
    connect(maskMenuItemTagged401, &QAction::triggered, this, &MainWindow::maskMenuItemChosen);
    for (QAbstractButton* toggle : {mColumnToggleInfoButton, mListToggleInfoButton, mTreeToggleInfoButton})
        connect(toggle, &QAbstractButton::clicked, this, &MainWindow::detailsToggleClicked);
    for (const RecordButton button : {RecordButton::SelectRecords, RecordButton::SelectAll, RecordButton::Edit,
             RecordButton::ColumnDuplicate, RecordButton::Delete, RecordButton::TreeDuplicate})
        connect(
            recordButton(button), &QPushButton::clicked, this, [this, button] { Q_EMIT recordButtonClicked(button); });
    connect(maskMenuItem, &QAction::triggered, this, &MainWindow::maskAllMenuItemChosen);
    connect(mToolbarOptionButton, &QToolButton::clicked, this, &MainWindow::preferencesButtonClicked);
    connect(mToolbarLockButton, &QToolButton::clicked, this, &MainWindow::lockButtonClicked);
}

void MainWindow::showMoveRecordsChoice()
{
    moveRecordsPopover->showRelativeTo(*moveRecordsButton, Popover::kTopEdge);
}

void MainWindow::closeMoveRecordsChoice()
{
    moveRecordsPopover->hide();
}

void MainWindow::showDashboardBanner(const QString& title)
{
    recordsDashboardView->show();
    recordsDashboardTextField->setText(title);
}

void MainWindow::hideDashboardBanner()
{
    recordsDashboardView->hide();
}

void MainWindow::showViewBoxes(bool columnView)
{
    mListViewLabelsBox->setVisible(!columnView);
    mListTreeViewBox->setVisible(!columnView);
    mTreeViewLabelsBox->setVisible(columnView);
    mColumnsViewLabelsBox->setVisible(columnView);
    mColumnsViewBox->setVisible(columnView);
}

int MainWindow::chosenView() const
{
    return mViewsSelectionControl->checkedId();
}

void MainWindow::showViewChosen(int tag)
{
    if (QAbstractButton* cell = mViewsSelectionControl->button(tag))
        cell->setChecked(true);
}

bool MainWindow::isMaskOn() const
{
    return mUnmaskButton->isChecked();
}

void MainWindow::showMaskOn(bool on)
{
    mUnmaskButton->setChecked(on);
    mUnmaskButton->setText(on ? kUnmaskTitle : kMaskTitle);
    mUnmaskButton->setToolTip(on ? kUnmaskTitle : kMaskTitle);
    maskMenuItemTagged401->setText(on ? kUnmaskTitle : kMaskTitle);
}

bool MainWindow::isDetailsToggleOn() const
{
    return mColumnToggleInfoButton->isChecked();
}

void MainWindow::showDetailsPane(bool show)
{
    const bool shown = recordsSplitView->indexOf(mDetailsViewContainer) >= 0;
    if (show && !shown) {
        recordsSplitView->addWidget(mDetailsViewContainer);
        mDetailsViewContainer->show();
        if (!m_detailsSplitSizes.isEmpty())
            recordsSplitView->setSizes(m_detailsSplitSizes);
        fitRecordsSplitToPage();
    } else if (!show && shown) {
        m_detailsSplitSizes = recordsSplitView->sizes();
        // The container stays alive (and keeps the details view) for the next show; the records take its room.
        mDetailsViewContainer->hide();
        mDetailsViewContainer->setParent(this);
        fitRecordsSplitToPage();
    }
    for (QAbstractButton* toggle : {mColumnToggleInfoButton, mListToggleInfoButton, mTreeToggleInfoButton})
        toggle->setChecked(show);
    showDetailsMenuItemTagged400->setText(show ? kHideDetails : kShowDetails);
}

void MainWindow::installRecordDetailsView(QWidget* view)
{
    mDetailsViewContainer->layout()->addWidget(view);
}

void MainWindow::showScreen(QWidget& screen)
{
    if (contentBox->indexOf(&screen) < 0)
        contentBox->addWidget(&screen);
    contentBox->setCurrentWidget(&screen);
}

void MainWindow::showRecordsScreen()
{
    showScreen(*recordsView);
}

bool MainWindow::isScreenShown(const QWidget* screen) const
{
    return screen != nullptr && contentBox->currentWidget() == screen;
}

std::vector<std::pair<QSplitter*, QString>> MainWindow::keptSplitViews() const
{
    return {{mMainSplitView, StartupKeys::kMainSplitViewLayout}, {mSubSplitView, StartupKeys::kSubSplitViewLayout},
        {mSmartTypeSplitView, StartupKeys::kSmartTypeSplitViewLayout}};
}

QList<QAbstractItemView*> MainWindow::recordTables() const
{
    return {mTreeViewOutlineView, mColumnViewDescriptionTable, mListViewTypesTable, mColumnViewTypesTable,
        mSmartTypesTable};
}

void MainWindow::resetSmartTypesTable()
{
    mSmartTypesTable->reset();
}

void MainWindow::orderTabStops()
{
    QWidget::setTabOrder(mColumnViewTypesTable, mColumnViewDescriptionTable);
    QWidget::setTabOrder(mColumnViewDescriptionTable, mSmartTypesTable);
    ReadingOrder::orderTabStops(*this);
}

QPushButton* MainWindow::recordButton(RecordButton button) const
{
    switch (button) {
    case RecordButton::SelectRecords:
        return selectRecordsButton;
    case RecordButton::SelectAll:
        return selectAllButton;
    case RecordButton::Edit:
        return mEditButton;
    case RecordButton::ColumnDuplicate:
        return mColumnDuplicateButton;
    case RecordButton::Delete:
        return mDeleteButton;
    case RecordButton::TreeDuplicate:
        return mTreeDuplicateButton;
    }
    return nullptr;
}

void MainWindow::setRecordButtonEnabled(RecordButton button, bool enabled)
{
    recordButton(button)->setEnabled(enabled);
}

void MainWindow::showSelectionMode(bool on)
{
    selectRecordsButton->setChecked(on);
    placeRecordsActionBar(on);
}

void MainWindow::showAllRecordsTicked(bool all)
{
    selectAllButton->setText(all ? QStringLiteral("Deselect All") : QStringLiteral("Select All"));
    selectAllButton->update();
}

void MainWindow::showUniversallyMasked(bool masked)
{
    maskMenuItem->setText(masked ? kUnmaskTitle : kMaskTitle);
}

QWidget* MainWindow::toolbarItemView(const QString& identifier) const
{
    using namespace MainToolbarItems;
    const std::pair<const QString&, QWidget*> views[] = {{kToolbarCategories, mToolbarCategoriesView},
        {kToolbarType, mToolbarTypesView}, {kToolbarViewsType, mToolbarSelectionView},
        {kToolbarOptions, mOptionLockView}, {kToolbarLock, mLockView}, {kToolbarSearch, mToolbarSearchView}};
    for (const auto& [name, view] : views) {
        if (name == identifier)
            return view;
    }
    return nullptr;
}

void MainWindow::insertToolbarItem(QAction* item, const QString& identifier)
{
    QAction* dragSpace = nullptr;
    for (QAction* action : mainToolbar->actions()) {
        if (mainToolbar->widgetForAction(action) == toolbarDragView)
            dragSpace = action;
    }
    const QList<QAction*> actions = mainToolbar->actions();
    QAction* before =
        identifier == MainToolbarItems::kToolbarSearch ? actions.value(actions.indexOf(dragSpace) + 1) : dragSpace;
    mainToolbar->insertAction(before, item);
}

QWidget* MainWindow::typesToolbarStandIn()
{
    mToolbarTypesViewDummy->setFixedSize(mToolbarTypesView->sizeHint());
    return mToolbarTypesViewDummy;
}

void MainWindow::setFilterBarActions(const Actions& actions)
{
    m_filterBarActions = actions;
}

QString MainWindow::searchText() const
{
    return m_searchField->text();
}

void MainWindow::setSearchTextQuietly(const QString& text)
{
    const QSignalBlocker quiet(m_searchField);
    m_searchField->setText(text);
}

void MainWindow::focusSearchText()
{
    m_searchField->setFocus(Qt::ShortcutFocusReason);
    m_searchField->selectAll();
}

void MainWindow::showCategoryEntries(const QStringList& titles)
{
    const QSignalBlocker quiet(m_categoriesPopup);
    m_categoriesPopup->clear();
    for (const QString& title : titles) {
        m_categoriesPopup->addItem(title);
        m_categoriesPopup->setItemData(m_categoriesPopup->count() - 1, true, RecordBrowser::kFilterEntryRole);
    }
}

int MainWindow::chosenCategoryEntry() const
{
    return m_categoriesPopup->currentIndex();
}

void MainWindow::chooseCategoryEntryQuietly(int entry)
{
    const QSignalBlocker quiet(m_categoriesPopup);
    m_categoriesPopup->setCurrentIndex(entry);
}

void MainWindow::showTypeEntries(const QList<TypeEntry>& entries, int iconSize)
{
    const QSignalBlocker quiet(m_typesPopup);
    m_typesPopup->clear();
    m_typesPopup->setIconSize(QSize(iconSize, iconSize));
    for (const TypeEntry& entry : entries)
        m_typesPopup->addItem(QIcon(entry.icon), entry.title);
}

int MainWindow::chosenTypeEntry() const
{
    return m_typesPopup->currentIndex();
}

void MainWindow::chooseTypeEntryQuietly(int entry)
{
    const QSignalBlocker quiet(m_typesPopup);
    m_typesPopup->setCurrentIndex(entry);
}

void MainWindow::setFilterPopupsEnabled(bool enabled)
{
    m_typesPopup->setEnabled(enabled);
    m_categoriesPopup->setEnabled(enabled);
}

int MainWindow::chosenSortType() const
{
    return m_sortChoices->checkedId();
}

void MainWindow::openSortChoice(int sortType)
{
    if (m_sortChoices->checkedId() != sortType)
        m_sortChoices->button(sortType)->setChecked(true);
    m_sortPopupButton->setChecked(true);
    sortPopover->showRelativeTo(*m_sortPopupButton, Popover::kBottomEdge);
}

void MainWindow::closeSortChoice()
{
    m_sortPopupButton->setChecked(false);
    if (sortPopover->isVisible())
        sortPopover->hide();
}

void MainWindow::showSortOrder(bool ascending)
{
    m_sortOrderToggle->setChecked(ascending);
}

QComboBox* MainWindow::popupWidget(Popup popup) const
{
    return popup == Popup::Categories ? m_categoriesPopup : m_toolbarTypesPopup;
}

void MainWindow::fillPopup(Popup popup, const QList<std::pair<QString, QVariant>>& items)
{
    QComboBox& shown = *popupWidget(popup);
    const QSignalBlocker quiet(shown);
    shown.clear();
    for (const auto& [title, value] : items)
        shown.addItem(title, value);
}

int MainWindow::popupEntry(Popup popup) const
{
    return popupWidget(popup)->currentIndex();
}

int MainWindow::popupEntryCount(Popup popup) const
{
    return popupWidget(popup)->count();
}

QString MainWindow::popupEntryText(Popup popup, int entry) const
{
    return popupWidget(popup)->itemText(entry);
}

QVariant MainWindow::popupEntryData(Popup popup, int entry, int role) const
{
    return popupWidget(popup)->itemData(entry, role);
}

void MainWindow::choosePopupEntry(Popup popup, int entry)
{
    popupWidget(popup)->setCurrentIndex(entry);
}

void MainWindow::choosePopupEntryQuietly(Popup popup, int entry)
{
    const QSignalBlocker quiet(popupWidget(popup));
    popupWidget(popup)->setCurrentIndex(entry);
}

int MainWindow::findPopupEntry(Popup popup, const QString& title) const
{
    return popupWidget(popup)->findText(title);
}

bool MainWindow::isPopup(Popup popup, const QObject* object) const
{
    return object != nullptr && object == popupWidget(popup);
}

void MainWindow::setPopupEnabled(Popup popup, bool enabled)
{
    popupWidget(popup)->setEnabled(enabled);
}

QAction* MainWindow::addSearchMenuButton(const QIcon& icon)
{
    return m_searchField->addAction(icon, QLineEdit::LeadingPosition);
}

QPoint MainWindow::searchMenuPosition() const
{
    return m_searchField->mapToGlobal(QPoint(0, m_searchField->height()));
}

QWidget* MainWindow::searchMenuOwner()
{
    return m_searchField;
}

// --- The record views as the record browser sees them ---

int MainWindow::shownRecordView() const
{
    const QString page = currentPageIdentifier();
    for (const int tag : {kColumnView, kListView, kTreeView}) {
        if (page == pageIdentifier(tag))
            return tag;
    }
    return kNoRecordView;
}

QList<int> MainWindow::selectedRecordRows(int view) const
{
    QList<int> rows;
    const QAbstractItemView* shown = view == kListView ? static_cast<QAbstractItemView*>(mListViewTypesTable)
                                                       : static_cast<QAbstractItemView*>(mColumnViewDescriptionTable);
    if (shown->selectionModel() == nullptr)
        return rows;
    for (const QModelIndex& index : shown->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int MainWindow::currentListRow() const
{
    return mListViewTypesTable->currentIndex().row();
}

bool MainWindow::treeHasSelection() const
{
    const QItemSelectionModel* selection = mTreeViewOutlineView->selectionModel();
    return selection != nullptr && selection->hasSelection();
}

bool MainWindow::smartTypesHaveSelection() const
{
    return mSmartTypesTable->selectionModel() != nullptr && mSmartTypesTable->selectionModel()->hasSelection();
}

std::optional<std::uint32_t> MainWindow::selectedTreeItem() const
{
    if (!treeHasSelection())
        return std::nullopt;
    const QModelIndex row = mTreeViewOutlineView->selectionModel()->selectedRows().value(0);
    // Level 0 rows are headings; record rows sit under them and carry their item index.
    if (!row.parent().isValid())
        return std::nullopt;
    bool isNumber = false;
    const qlonglong item = row.data(RecordListModel::ItemIndexRole).toLongLong(&isNumber);
    if (!isNumber || item < 0)
        return std::nullopt;
    return std::uint32_t(item);
}
