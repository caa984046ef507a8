#pragma once

#include "app/RecordBrowser/FilterBar.h"
#include "app/RecordBrowser/RecordViews.h"
#include "app/TKWindow.h"
#include "widgets/TKTableView.h"

#include <QRect>
#include <QStringList>

class QAbstractButton;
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
class TKToolBarCustomView;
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

    // Splitters.
    QSplitter* mMainSplitView;
    QSplitter* mSubSplitView;
    QSplitter* mSmartTypeSplitView;
    QSplitter* recordsSplitView; // _recordsSplitView
    // Left pane: its table of screens and the account block.
    TSNLeftPaneViewController* leftPaneViewController;
    // The right-hand side: one page per screen, the records view first.
    QStackedWidget* contentBox; // _contentBox
    QWidget* recordsView;
    // Header.
    QButtonGroup* mViewsSelectionControl;
    QToolButton* mUnmaskButton;
    // The header's filter parts belong to the record browser, which reaches them through FilterBar; they are shown
    // here for the tests and the screenshots that press them. Their objectNames are the controller's names for them.
    // The header's type pop-up, the category pop-up, the toolbar's type pop-up and the search field.
    QComboBox* typesPopup() const { return m_typesPopup; }
    QComboBox* categoriesPopup() const { return m_categoriesPopup; }
    QComboBox* toolbarTypesPopup() const { return m_toolbarTypesPopup; }
    QLineEdit* searchField() const { return m_searchField; }
    // The sort button opens _sortPopover, whose choices hold one radio button per sort type (ids 0 .. 6); the
    // sort-order toggle is checked while the list runs in ascending order.
    QToolButton* sortPopupButton() const { return m_sortPopupButton; }
    QToolButton* sortOrderToggle() const { return m_sortOrderToggle; }
    QButtonGroup* sortChoices() const { return m_sortChoices; }
    // Record views.
    QTableView* mColumnViewTypesTable;
    QTableView* mSmartTypesTable;
    QListView* mColumnViewDescriptionTable;
    TKTableView* mListViewTypesTable; // its header is a TSNTableHeaderView
    QTreeView* mTreeViewOutlineView;
    QAbstractButton* mColumnToggleInfoButton;
    QAbstractButton* mListToggleInfoButton;
    QAbstractButton* mTreeToggleInfoButton;
    QPushButton* mTreeDuplicateButton;
    QPushButton* selectRecordsButton; // _selectRecordsButton
    QPushButton* selectAllButton; // _selectAllButton
    QPushButton* mDeleteButton;
    QPushButton* mEditButton;
    QPushButton* mColumnDuplicateButton;
    // The three buttons above act on the selected record and sit under the list. Of the action bar's commands on the
    // ticked records (see actionBarClicked) these two are still reached from outside.
    QPushButton* shareRecordsButton; // _shareRecordsButton
    QPushButton* emailRecordsButton; // _emailRecordsButton
    // The toolbar, and its part that drags the window.
    TSNCustomToolBar* mainToolbar;
    TKToolBarCustomView* toolbarDragView;
    // The views the toolbar's items wrap (the controller makes the items): the category pop-up, the type pop-up
    // (and the empty view standing in for it while it is hidden), the view selector, the preferences button, the
    // lock button and the search field. The sync button turns while a cloud synchronisation runs; it is hidden
    // unless the user synchronises with the cloud.
    QWidget* mToolbarCategoriesView;
    QWidget* mToolbarTypesView;
    QWidget* mToolbarTypesViewDummy;
    QWidget* mToolbarSelectionView;
    QWidget* mOptionLockView;
    QToolButton* mToolbarOptionButton;
    QWidget* mLockView;
    QToolButton* mToolbarLockButton;
    QWidget* mToolbarSearchView;
    QToolButton* syncButton; // _syncButton
    // Details pane: an empty container until the record details view is installed into it.
    QWidget* mDetailsViewContainer;
    // View menu: the view items, the item tagged 400 (shows or hides the details pane), the item tagged 401 (follows
    // mUnmaskButton) and _maskMenuItem (tag 4031, follows the mask switch).
    QAction* showDetailsMenuItemTagged400;
    QAction* maskMenuItemTagged401;
    QAction* maskMenuItem; // _maskMenuItem

    // The page identifier of a view tag ("ColumnView", "ListView", "TreeView"); "ColumnView" for any other.
    static QString pageIdentifier(int tag);
    // The main menu's item with the tag (in any menu or submenu); none without one.
    QAction* menuItemWithTag(int tag) const;
    QList<QMenu*> mainMenus() const;
    // Shows the page with the identifier.
    void selectPage(const QString& identifier);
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
    bool isRecordsActionBarShown() const { return m_actionBarShown; }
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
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
