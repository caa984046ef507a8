#include "editors/TSNCategoriesViewController.h"

#include "editors/AddRowListModel.h"
#include "editors/EditorScreenSupport.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKIndexSet.h"
#include "platform/NotificationCenter.h"
#include "platform/SystemDefaults.h"
#include "widgets/BundleFont.h"
#include "widgets/TSNButton.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kRegularFont = QStringLiteral("opensans-regular-webfont");
constexpr qreal kListFontSize = 16;
constexpr qreal kFieldFontSize = 13;

} // namespace

TSNCategoriesViewController::TSNCategoriesViewController(QWidget* parent, TessarinDataBaseWrapper* facade)
    : QWidget(parent)
    , m_facade(facade)
{
    setObjectName(QStringLiteral("categoriesView"));

    const EditorSearchRow searchRow = makeEditorSearchRow(this);
    m_searchField = searchRow.field;
    m_searchCancelButton = searchRow.clearButton;

    m_listModel = new AddRowListModel({tr("+  Add New Category"), QIcon()}, this);
    m_categoryListTableView = new QListView(this);
    m_categoryListTableView->setObjectName(QStringLiteral("categoryListTableView"));
    m_categoryListTableView->setModel(m_listModel);
    m_categoryListTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_categoryListTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_categoryListTableView->setUniformItemSizes(true);
    m_categoryListTableView->setTextElideMode(Qt::ElideRight);

    m_categoryNameField = new QLineEdit(this);
    m_categoryNameField->setObjectName(QStringLiteral("categoryNameField"));
    m_categoryNameField->setPlaceholderText(tr("Category Name"));

    m_bottomView = new EditorButtonBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(searchRow.layout);
    layout->addWidget(m_categoryListTableView, 1);
    layout->addWidget(m_categoryNameField);
    layout->addWidget(m_bottomView);

    connect(m_categoryListTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_reloadingList)
            tableViewSelectionDidChange();
    });
    connect(m_searchField, &QLineEdit::textChanged, this, [this] { searchCategories(); });
    connect(m_searchCancelButton, &QToolButton::clicked, this, [this] { searchClear(); });
    connect(m_bottomView->saveButton(), &QPushButton::clicked, this, [this] { saveButtonTapped(); });
    connect(m_bottomView->cancelButton(), &QPushButton::clicked, this, [this] { cancelButtonTapped(); });
    connect(m_bottomView->deleteButton(), &QPushButton::clicked, this, [this] { deleteButtonTapped(); });
    // Return in the name field saves, as the Save button does (and only while it may).
    connect(m_categoryNameField, &QLineEdit::returnPressed, this, [this] {
        if (m_bottomView->saveButton()->isEnabled())
            saveButtonTapped();
    });

    m_categoriesArray = this->facade().categoriesForEditing(false);
    updateCategoriesInfo();
    reloadList();
    selectRow(1);
    configureUI();
}

TessarinDataBaseWrapper& TSNCategoriesViewController::facade() const
{
    return m_facade ? *m_facade : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

void TSNCategoriesViewController::configureUI()
{
    applyBundleFont(*m_categoryListTableView, kRegularFont, kListFontSize);
    applyBundleFont(*m_categoryNameField, kRegularFont, kFieldFontSize);
    applyBundleFont(*m_searchField, kRegularFont, kFieldFontSize);
    updateBottomView();
    updateBottomButtonForUnfiled();
}

void TSNCategoriesViewController::updateBottomView()
{
    m_bottomView->setAdding(m_isAdding);
}

void TSNCategoriesViewController::updateBottomButtonForUnfiled()
{
    const bool enabled = !selectedIsUnfiled();
    m_bottomView->setButtonsEnabled(enabled);
    m_categoryNameField->setEnabled(enabled);
}

std::optional<QVariantMap> TSNCategoriesViewController::selectedCategory() const
{
    // A row left from before a sync shrank the list, or no row at all, shows nothing.
    const std::optional<qsizetype> entry = entryIndexForListRow(m_selectedRow, m_categoriesArray.size());
    if (!entry)
        return std::nullopt;
    return m_categoriesArray.at(*entry).toMap();
}

bool TSNCategoriesViewController::selectedIsUnfiled() const
{
    const std::optional<QVariantMap> category = selectedCategory();
    return category && category->value(kItemUID).toString() == kUnfiledUIDText;
}

void TSNCategoriesViewController::updateCategoriesInfo()
{
    FacadeResult code = FacadeResult::Success;
    const QString typeUID = facade().selectedType(&code);
    m_categoriesInfo.clear();
    for (const QVariant& entry : std::as_const(m_categoriesArray)) {
        const QString uid = entry.toMap().value(kItemUID).toString();
        TKIndexSet records;
        (void)facade().itemsOfCategory(uid, typeUID, QString(), &records);
        m_categoriesInfo.insert(uid, QString::number(records.count()));
    }
}

void TSNCategoriesViewController::reloadList()
{
    QList<AddRowListModel::Row> rows;
    rows.reserve(m_categoriesArray.size());
    for (const QVariant& entry : std::as_const(m_categoriesArray)) {
        const QVariantMap category = entry.toMap();
        rows.append({category.value(kItemName).toString()
                + QStringLiteral(" (%1)").arg(m_categoriesInfo.value(category.value(kItemUID).toString())),
            QIcon()});
    }
    m_reloadingList = true;
    m_listModel->setEntries(std::move(rows));
    m_reloadingList = false;
}

void TSNCategoriesViewController::selectRow(int row)
{
    QItemSelectionModel* selection = m_categoryListTableView->selectionModel();
    const QModelIndex index = m_listModel->index(row, 0);
    if (!index.isValid()) {
        selection->clearSelection();
        // Clearing an empty selection says nothing; the editor still leaves the row it showed.
        if (m_selectedRow != -1)
            tableViewSelectionDidChange();
        return;
    }
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (m_selectedRow != row)
        tableViewSelectionDidChange();
}

void TSNCategoriesViewController::tableViewSelectionDidChange()
{
    const QModelIndexList rows = m_categoryListTableView->selectionModel()->selectedRows();
    m_selectedRow = rows.isEmpty() ? -1 : rows.first().row();
    if (m_selectedRow == 0) {
        m_isAdding = true;
        m_categoryNameField->clear();
        m_categoryNameField->setReadOnly(false);
    } else if (const std::optional<QVariantMap> category = selectedCategory()) {
        m_isAdding = false;
        m_categoryNameField->setText(category->value(kItemName).toString());
        m_categoryNameField->setReadOnly(false);
    }
    updateBottomView();
    updateBottomButtonForUnfiled();
    // The person chose to add one: the name is typed next. Only once the field is enabled again (it is not while
    // Unfiled was shown), as a disabled field takes no focus.
    if (m_selectedRow == 0)
        m_categoryNameField->setFocus(Qt::OtherFocusReason);
}

void TSNCategoriesViewController::reloadData()
{
    m_categoriesArray = facade().categoriesForEditing(false);
    updateCategoriesInfo();
    QPointer<TSNCategoriesViewController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            const std::int64_t shown = self->m_selectedRow;
            self->reloadList();
            if (shown >= 1 && shown - 1 < self->m_categoriesArray.size()) {
                self->m_selectedRow = -1;
                self->selectRow(int(shown));
            } else if (shown == 0) {
                // Still adding: the add row stays chosen and the typed name stays.
                self->m_reloadingList = true;
                self->m_categoryListTableView->selectionModel()->setCurrentIndex(
                    self->m_listModel->index(0, 0), QItemSelectionModel::ClearAndSelect);
                self->m_reloadingList = false;
            } else {
                // The shown row is gone: nothing is selected, and nothing may act on it.
                self->m_selectedRow = -1;
            }
            self->updateBottomView();
            self->updateBottomButtonForUnfiled();
        },
        Qt::QueuedConnection);
}

void TSNCategoriesViewController::updateDataAndReload()
{
    m_categoriesArray = facade().categoriesForEditing(false);
    updateCategoriesInfo();
    reloadList();
    m_selectedRow = -1;
    selectRow(1);
    NotificationCenter::defaultCenter().post(kCategoriesDidUpdated);
    updateBottomButtonForUnfiled();
}

void TSNCategoriesViewController::saveButtonTapped()
{
    const std::optional<QVariantMap> category = selectedCategory();
    const bool adding = m_isAdding && m_selectedRow == 0;
    if (!adding && !category)
        return;
    const QString typed = m_categoryNameField->text();
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) {
        showEditorAlert(QStringLiteral("Category name cannot be empty."));
        return;
    }
    if (trimmed.compare(QStringLiteral("Unfiled"), Qt::CaseInsensitive) == 0) {
        showEditorAlert(QStringLiteral("Category name cannot be Unfiled."));
        return;
    }
    if (!adding) {
        const QString uid = category->value(kItemUID).toString();
        if (uid == kUnfiledUIDText)
            return;
        // A refused rename says nothing: the list shows the names as stored.
        if (facade().replaceCategory(typed, uid) == FacadeResult::NoNewItem)
            showEditorAlert(kChangeNotSavedMessage);
        updateDataAndReload();
        Q_EMIT categoriesChanged();
        return;
    }
    QString newUID;
    switch (facade().addCategory(typed, &newUID)) {
    case FacadeResult::AlreadyExists:
        showEditorAlert(QStringLiteral(" This Category already exists."));
        return;
    case FacadeResult::NoNewItem:
        // Kept in memory for the next save; the person must know this one did not reach the file.
        showEditorAlert(kChangeNotSavedMessage);
        [[fallthrough]];
    case FacadeResult::Success:
        updateDataAndReload();
        m_isAdding = false;
        updateBottomView();
        Q_EMIT categoriesChanged();
        return;
    default:
        return;
    }
}

void TSNCategoriesViewController::cancelButtonTapped()
{
    if (m_selectedRow < 0 || m_selectedRow > m_categoriesArray.size())
        return;
    m_isAdding = false;
    reloadList();
    m_selectedRow = -1;
    selectRow(1);
}

void TSNCategoriesViewController::deleteButtonTapped()
{
    const std::optional<QVariantMap> category = selectedCategory();
    if (!category || selectedIsUnfiled())
        return;
    const QString uid = category->value(kItemUID).toString();
    if (!confirmEditorDeletion(tr("Do you want to delete the selected category?")))
        return;
    const FacadeResult result = facade().removeCategory(uid);
    if (result == FacadeResult::NoNewItem)
        showEditorAlert(kChangeNotSavedMessage);
    else if (result != FacadeResult::Success)
        return;
    forgetDeletedRecentChoice(SystemDefaults::kRecentCreatedRecordCategory, uid);
    updateDataAndReload();
    Q_EMIT categoriesChanged();
}

void TSNCategoriesViewController::searchCategories()
{
    const QString text = m_searchField->text();
    m_searchCancelButton->setVisible(!text.isEmpty());
    if (text.isEmpty()) {
        updateDataAndReload();
        return;
    }
    m_categoriesArray = facade().allCategoriesWithSearchString(text);
    updateCategoriesInfo();
    reloadList();
    m_selectedRow = -1;
    selectRow(1);
}

void TSNCategoriesViewController::searchClear()
{
    m_searchCancelButton->hide();
    // Emptying the field runs the search through its change signal; run it here when it was empty already.
    if (m_searchField->text().isEmpty())
        searchCategories();
    else
        m_searchField->clear();
}
