#pragma once

#include "app/RecordBrowser/FilterBar.h"
#include "app/RecordBrowser/RecordViews.h"
#include "app/TKWindow.h"
#include "widgets/TKTableView.h"

#include <QRect>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QAbstractItemDelegate;
class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class Popover;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;
class QToolButton;
class QTreeView;
class SyncButtonSpin;
class TKListPrintView;
class TKToolBarCustomView;
class TKUserDefaults;
class TSNCustomToolBar;
class TypeSelect;
class TSNLeftPaneViewController;

// The application's main window, built in code. Its parts carry the names the controller knows them by (their
// objectName is the same): the left pane, the header with the view selector, filter pop-ups, search field and mask
// button, the dashboard banner, the three record views in one page stack, the record list with its action bar and
// the record details pane, held by five splitters:
//
//   _splitView (left pane | _contentBox; the left pane 195 to 210 wide)
//     _contentBox: the records view (header, banner and the splitters below) or another screen of the left pane
//     mMainSplitView (the hidden types tables | _recordsSplitView)
//       mSubSplitView (mColumnViewTypesTable | mSmartTypeSplitView (mSmartTypesTable | its 92-high lower pane))
//       _recordsSplitView (mTabView | mDetailsViewContainer; the record views 245 to 450 wide)
//
// Above them sits the toolbar (mainToolbar) with the transparent part through which the window is dragged.
//
// The window only lays its parts out; the controller fills them and answers their actions.
class MainWindow : public TKWindow, public FilterBar, public RecordViews {
    Q_OBJECT

public:
    // The view selector's tags and the page identifiers they show.
    using ViewTag = RecordViews::View;
    static constexpr int kShowDetailsMenuItemTag = 400;
    static constexpr int kMaskMenuItemTag = 401;
    static constexpr int kListColumnCount = 15;
    // Height of the record action bar under the list.
    static constexpr int kActionBarHeight = 30;
    // The rows of the sort matrix, in sort-type order.
    static QStringList sortTypeTitles();

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The left pane: its table of screens and the account block.
    TSNLeftPaneViewController* leftPane() const { return leftPaneViewController; }
    // The right-hand side shows one screen at a time, the records view (header, banner and record views) first;
    // showScreen adds a screen the first time it is shown.
    void showScreen(QWidget& screen);
    void showRecordsScreen();
    bool isScreenShown(const QWidget* screen) const;
    // The split views whose layouts are kept between runs, each with its preference name: the main split, the
    // hidden types tables' split and the smart types' split.
    std::vector<std::pair<QSplitter*, QString>> keptSplitViews() const;
    // The header's filter parts belong to the record browser, which reaches them through FilterBar; tests and
    // screenshots find them by objectName: the header's type pop-up (_typesPopupButton), the category pop-up
    // (mCategoriesPopup), the toolbar's type pop-up (mTypesPopup), the search field (mSearchField), the sort button
    // (_sortButton), which opens _sortPopover whose choices (_sortMatrix) hold one radio button per sort type (ids
    // 0 .. 6), and the sort-order toggle (_sortOrderButton), checked while the list runs in ascending order.
    // The record views as the controller fills and drives them: the record list (mColumnViewDescriptionTable),
    // the list view (mListViewTypesTable, a TKTableView under a TSNTableHeaderView) and the outline
    // (mTreeViewOutlineView). Each takes its model once; the record list's and the outline's selection changes come
    // back through recordListSelectionChanged and outlineSelectionChanged, right clicks on any of them through
    // recordMenuRequested.
    void setRecordListModel(QAbstractItemModel* model, QAbstractItemDelegate* delegate);
    void setListViewModel(QAbstractItemModel* model);
    // The outline draws its rows with their icons, edits nothing, selects one row at a time and lets a record row
    // be dragged onto a type row.
    void setOutlineModel(QAbstractItemModel* model);

    // The record list's row chosen (and scrolled to), chosen without saying so, or none chosen; and the list
    // drawn again, as when its ticks change.
    void selectRecordListRow(int row);
    void selectRecordListRowQuietly(int row);
    void clearRecordListSelection();
    void redrawRecordList();

    // The list view's sort: the descriptors its type-select follows, and the header's indicator (column -1: none),
    // set without saying so through listSortClicked.
    void setListSortDescriptors(const QList<SortDescriptor>& descriptors);
    void showListSortIndicator(int column, bool ascending);
    int listColumnWidth(int column) const;
    void setListColumnWidth(int column, int width);
    // Shows the hidden column with the identifier, or hides the shown one.
    void showListColumn(const QString& identifier, bool shown);
    // Hidden columns keep their places in front; the shown ones follow in the order `before` puts their identifiers.
    void orderListColumns(const std::function<bool(const QString&, const QString&)>& before);
    // The list view keeps the colour for its rows; the other record tables take it as their background.
    void setRecordTablesColor(const QColor& color);
    QFont listFont() const;
    // The list view's current row while any row is chosen; -1 otherwise.
    int chosenListRow() const;
    // Chooses the row as a click would; a row the list does not have leaves none chosen.
    void selectListRow(int row);
    // Makes the row current and chosen again after the rows were read again; one the list no longer has changes
    // nothing.
    void restoreListRow(int row);
    void selectAllListRows();
    // The grid takes the list view's shown columns, rows and widths.
    void printListInto(TKListPrintView& grid, const QFont& font) const;

    // Whether the view is this window's outline, and whether the outline shows the model; resetOutline makes it
    // forget its rows and read them again.
    bool isRecordOutline(const QAbstractItemView& view) const;
    bool outlineShows(const QAbstractItemModel* model) const;
    void resetOutline();
    // Focuses the outline and chooses the record row at the position (in its viewport); false, choosing nothing,
    // where there is none (a type row or empty space).
    bool selectOutlineRecordAt(const QPoint& position);

    // The toolbar (mainToolbar): its display mode, kept in the store and applied as stored; whether its items show
    // their labels (toolbarStyleChanged says that may have changed); its items. A right click on it emits
    // toolbarMenuRequested. The sync button turns while a cloud synchronisation runs; it is hidden unless the user
    // synchronises with the cloud.
    void keepToolbarDisplayModeIn(TKUserDefaults& store);
    int toolbarDisplayMode() const;
    void setToolbarDisplayMode(int mode);
    bool toolbarShowsLabels() const;
    bool isInToolbar(const QAction* item) const;
    void insertToolbarItemBefore(QAction* item, QAction* before);
    void removeToolbarItem(QAction* item);
    // Shows or hides the toolbar item that holds the sync button (its visibility is the item's).
    void showSyncButton(bool shown);
    // The spin turns this window's sync button.
    void giveSyncButtonTo(SyncButtonSpin& spin);

    // The page identifier of a view tag ("ColumnView", "ListView", "TreeView"); "ColumnView" for any other.
    static QString pageIdentifier(int tag);
    // The main menu's item with the tag (in any menu or submenu); none without one.
    QAction* menuItemWithTag(int tag) const;
    QList<QMenu*> mainMenus() const;
    // Shows the page with the identifier.
    void selectPage(const QString& identifier);
    // Every table and list of the records view, to colour and set in the user's font; the smart types table
    // forgets its rows (it reads them again when shown).
    QList<QAbstractItemView*> recordTables() const;
    void resetSmartTypesTable();
    // Tab reads the window as it is: the hidden types tables around the record list, then the reading order.
    void orderTabStops();
    // Sizes the records split for the page shown and whether the details are beside it: the column and tree views
    // keep their narrow records pane and give a wider window's room to the details; the list view's columns take
    // that room and the details keep their usual width.
    void fitRecordsSplitToPage();
    QString currentPageIdentifier() const;

    // Places the action bar and the list in the record list's frame: the bar shown (selection mode) or pushed out
    // of sight under the frame's bottom edge; the list's top stays, its bottom overlaps the bar's top line by one.
    void placeRecordsActionBar(bool shown);
    struct ActionBarFrames {
        QRect list;
        QRect bar;
    };
    // The same as numbers, y growing downwards: in a frame `panel` big with the list's top at `listTop`, the bar
    // `barHeight` high sits on the bottom edge when shown and just below it when not; the list reaches one pixel
    // under the bar's top edge.
    static ActionBarFrames actionBarFrames(const QSize& panel, int listTop, int barHeight, bool shown);
    // The commands of the action bar under the record list, on the ticked records: duplicate, move (opens the move
    // choice above its button, with one button per list), delete, share securely and mail as a qRF file; and the two
    // buttons of the move choice.
    enum class ActionBarCommand { Duplicate, Move, Delete, Share, Email, MoveToCategory, MoveToType };
    void showMoveRecordsChoice();
    void closeMoveRecordsChoice();

    // The dashboard banner over the records, with its title; its close button emits dashboardBannerCloseClicked.
    void showDashboardBanner(const QString& title);
    void hideDashboardBanner();

    // Shows the header's and the record views' boxes of the column view, or those of the list and tree views.
    void showViewBoxes(bool columnView);

    // The view selector's chosen view (a view tag); showViewChosen marks one chosen as a click would, without
    // saying so through viewChosen (a tag that names no view leaves the selector as it is).
    int chosenView() const;
    void showViewChosen(int tag);
    // The header's mask button is checked while the record views mask; it and the View menu's item tagged 401 name
    // what the next press does ("Mask" or "Unmask"). showMaskOn sets all three.
    bool isMaskOn() const;
    void showMaskOn(bool on);
    // The record details pane beside the record views, shown or taken out (the records take its room and it keeps
    // its width for the next show); the three views' info toggles and the View menu's item tagged 400 follow it.
    bool isDetailsToggleOn() const;
    void showDetailsPane(bool show);
    // The details pane is an empty container until the record details view is installed into it.
    void installRecordDetailsView(QWidget* view);

    // The buttons under the record views: selection mode and Select All (column view), and the commands on the
    // selected record: edit, duplicate and delete under the list, duplicate under the tree.
    enum class RecordButton { SelectRecords, SelectAll, Edit, ColumnDuplicate, Delete, TreeDuplicate };
    void setRecordButtonEnabled(RecordButton button, bool enabled);
    // Selection mode: the Select button checked and the action bar slid in, or neither.
    void showSelectionMode(bool on);
    // Select All reads "Deselect All" while every listed record is ticked.
    void showAllRecordsTicked(bool all);
    // The View menu's _maskMenuItem (tag 4031) names what choosing it does next to the mask switch.
    void showUniversallyMasked(bool masked);

    // The view the toolbar item with the identifier (MainToolbarItems) wraps; none for another identifier. The
    // controller makes the items; their preferences and lock buttons say they were pressed through the signals.
    QWidget* toolbarItemView(const QString& identifier) const;
    // Puts a toolbar item in its default place: the search field's after the part that drags the window, the
    // others' before it.
    void insertToolbarItem(QAction* item, const QString& identifier);
    // The empty view standing in for the type pop-up's while the pop-up is hidden, as big as the pop-up's view is
    // now, so that the items after it stay where they were.
    QWidget* typesToolbarStandIn();

    // The header as the record browser sees it.
    void setFilterBarActions(const Actions& actions) override;
    QString searchText() const override;
    void setSearchTextQuietly(const QString& text) override;
    void focusSearchText() override;
    void showCategoryEntries(const QStringList& titles) override;
    int chosenCategoryEntry() const override;
    void chooseCategoryEntryQuietly(int entry) override;
    void showTypeEntries(const QList<TypeEntry>& entries, int iconSize) override;
    int chosenTypeEntry() const override;
    void chooseTypeEntryQuietly(int entry) override;
    void setFilterPopupsEnabled(bool enabled) override;
    int chosenSortType() const override;
    void openSortChoice(int sortType) override;
    void closeSortChoice() override;
    void showSortOrder(bool ascending) override;
    void fillPopup(Popup popup, const QList<std::pair<QString, QVariant>>& items) override;
    int popupEntry(Popup popup) const override;
    int popupEntryCount(Popup popup) const override;
    QString popupEntryText(Popup popup, int entry) const override;
    QVariant popupEntryData(Popup popup, int entry, int role = Qt::UserRole) const override;
    void choosePopupEntry(Popup popup, int entry) override;
    void choosePopupEntryQuietly(Popup popup, int entry) override;
    int findPopupEntry(Popup popup, const QString& title) const override;
    bool isPopup(Popup popup, const QObject* object) const override;
    void setPopupEnabled(Popup popup, bool enabled) override;
    QAction* addSearchMenuButton(const QIcon& icon) override;
    QPoint searchMenuPosition() const override;
    QWidget* searchMenuOwner() override;

    // The record views as the record browser sees them.
    int shownRecordView() const override;
    QList<int> selectedRecordRows(int view) const override;
    int currentListRow() const override;
    bool treeHasSelection() const override;
    bool smartTypesHaveSelection() const override;
    std::optional<std::uint32_t> selectedTreeItem() const override;

Q_SIGNALS:
    void actionBarClicked(MainWindow::ActionBarCommand command);
    void dashboardBannerCloseClicked();
    void preferencesButtonClicked();
    // The user chose a view in the view selector, pressed the mask button or chose the View menu's item tagged
    // 401, or clicked one of the info toggles (on: the details are to be shown).
    void viewChosen(int tag);
    void maskButtonClicked();
    void maskMenuItemChosen();
    void recordButtonClicked(MainWindow::RecordButton button);
    void maskAllMenuItemChosen();
    void detailsToggleClicked(bool on);
    void lockButtonClicked();
    void syncButtonClicked();
    void recordListSelectionChanged();
    void outlineSelectionChanged();
    // A right click on a record view (a view tag), at the position in its viewport and on the screen.
    void recordMenuRequested(int view, const QPoint& position, const QPoint& globalPosition);
    // Clicking a list view heading sorts by its column, in the order its indicator now shows.
    void listSortClicked(int column, Qt::SortOrder order);
    void toolbarStyleChanged();
    void toolbarMenuRequested(const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QToolButton* syncButton = nullptr; // _syncButton
    // The record views and the toolbar, which the controller reaches through the calls above.
    QListView* mColumnViewDescriptionTable;
    TKTableView* mListViewTypesTable;
    QTreeView* mTreeViewOutlineView;
    TSNCustomToolBar* mainToolbar;
    void connectRecordViews();
    QWidget* buildHeader();
    void buildToolbarViews();
    QWidget* buildDashboardBanner();
    void buildSortPopover();
    void buildMoveRecordsPopover();
    QWidget* buildColumnView();
    QWidget* buildListView();
    QWidget* buildTreeView();
    void buildMenus();

    void connectFilterBar();
    void connectActionBar();
    QComboBox* popupWidget(Popup popup) const;

    // The window's parts that nothing outside it reaches; tests find them by their objectNames.
    QSplitter* splitView; // _splitView
    QListView* leftPaneTableView; // _leftPaneTableView
    Popover* sortPopover; // _sortPopover
    QWidget* recordsDashboardView; // _recordsDashboardView
    QLabel* recordsDashboardTextField; // _recordsDashboardTextField
    QAbstractButton* recordsDashboardCloseButton;
    QStackedWidget* mTabView;
    QWidget* mColumnsView;
    QWidget* mListView;
    QWidget* mTreeView;
    // Selects a record list row by typing its title.
    TypeSelect* recordListTypeSelect;
    // The record list's frame inside the column view, the action bar under it, and the move choice.
    QWidget* recordsListPanel; // _recordsListScrollView
    QWidget* recordsActionBar; // _recordsActionBar
    QPushButton* duplicateRecordsButton; // _duplicateRecordsButton
    QPushButton* deleteRecordsButton; // _deleteRecordsButton
    QPushButton* moveRecordsButton; // _moveRecordsButton
    Popover* moveRecordsPopover; // _moveRecordsPopover
    QPushButton* moveToCategoryButton;
    QPushButton* moveToTypeButton;
    // The boxes each view mode shows or hides: the labels of the column view (its sort buttons), of the tree and
    // list views (nothing in them here), and the boxes holding the column view and the list view.
    QWidget* mColumnsViewLabelsBox;
    QWidget* mTreeViewLabelsBox;
    QWidget* mListViewLabelsBox;
    QWidget* mColumnsViewBox;
    QWidget* mListTreeViewBox;
    QSplitter* mMainSplitView;
    QSplitter* mSubSplitView;
    QSplitter* mSmartTypeSplitView;
    QSplitter* recordsSplitView; // _recordsSplitView
    TSNLeftPaneViewController* leftPaneViewController;
    QStackedWidget* contentBox; // _contentBox
    QWidget* recordsView;
    QTableView* mColumnViewTypesTable;
    QTableView* mSmartTypesTable;
    QWidget* mDetailsViewContainer;
    // The records' and details' widths when the details were last taken out.
    QList<int> m_detailsSplitSizes;
    QButtonGroup* mViewsSelectionControl;
    QToolButton* mUnmaskButton;
    QAbstractButton* mColumnToggleInfoButton;
    QAbstractButton* mListToggleInfoButton;
    QAbstractButton* mTreeToggleInfoButton;
    // View menu: the item tagged 400 (shows or hides the details pane) and the item tagged 401 (follows
    // mUnmaskButton).
    QAction* showDetailsMenuItemTagged400;
    QAction* maskMenuItemTagged401;
    QPushButton* mTreeDuplicateButton;
    QPushButton* selectRecordsButton; // _selectRecordsButton
    QPushButton* selectAllButton; // _selectAllButton
    QPushButton* mDeleteButton;
    QPushButton* mEditButton;
    QPushButton* mColumnDuplicateButton;
    QPushButton* shareRecordsButton; // _shareRecordsButton
    QPushButton* emailRecordsButton; // _emailRecordsButton
    // View menu: _maskMenuItem (tag 4031, follows the mask switch).
    QAction* maskMenuItem; // _maskMenuItem
    QPushButton* recordButton(RecordButton button) const;
    // The part of the toolbar that drags the window, and the views the toolbar's items wrap: the category pop-up,
    // the type pop-up (and the empty view standing in for it while it is hidden), the view selector, the
    // preferences button, the lock button and the search field.
    TKToolBarCustomView* toolbarDragView;
    QWidget* mToolbarCategoriesView;
    QWidget* mToolbarTypesView;
    QWidget* mToolbarTypesViewDummy;
    QWidget* mToolbarSelectionView;
    QWidget* mOptionLockView;
    QToolButton* mToolbarOptionButton;
    QWidget* mLockView;
    QToolButton* mToolbarLockButton;
    QWidget* mToolbarSearchView;
    // The main menu: File, Edit, Item, View and Help (MainMenus); each item carries its tag and command.
    QMenu* fileMenu; // mFileMenu
    QMenu* editMenu; // mEditMenu
    QMenu* itemMenu; // mItemMenu
    QMenu* viewMenu;
    QMenu* helpMenu; // mHelpMenu

    bool m_actionBarShown = false;
    Actions m_filterBarActions;
    QComboBox* m_typesPopup = nullptr;
    QComboBox* m_categoriesPopup = nullptr;
    QComboBox* m_toolbarTypesPopup = nullptr;
    QLineEdit* m_searchField = nullptr;
    QToolButton* m_sortPopupButton = nullptr;
    QToolButton* m_sortOrderToggle = nullptr;
    QButtonGroup* m_sortChoices = nullptr;
};
