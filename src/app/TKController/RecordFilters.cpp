// The filters and the sort of the record list: the entries of the category and type pop-ups with the number of
// records behind each, the choices made in them, kept in the user's preferences, and the sort popover.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/TypeCategoryKeys.h"
#include "widgets/Bundle.h"
#include "widgets/Popover.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr int kPopupIconSize = 24;
constexpr int kLastSortType = 6;
const QString kAllTypesIcon = QStringLiteral("24_folder");

QString entryTitle(const QVariantMap& entry)
{
    return QStringLiteral("%1 (%2)").arg(entry.value(kItemName).toString()).arg(entry.value(kItemCount).toInt());
}

// The position of the entry with the UID; none when no entry has it (or no UID is given).
std::optional<int> entryWithUID(const QVariantList& entries, const QString& uid)
{
    if (uid.isEmpty())
        return std::nullopt;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).toMap().value(kItemUID).toString() == uid)
            return i;
    }
    return std::nullopt;
}

} // namespace

QString TKController::searchText() const
{
    return m_mainWindow != nullptr ? m_mainWindow->mSearchField->text() : QString();
}

TKController::ListChoice TKController::listChoice(const QString& category, const QString& type) const
{
    return ListChoice{searchText(), category, type, m_showOnlyFavoriteRecords, facade().isLocalOnlySelected(),
        m_recordSortType, m_sortAscending};
}

const RecordFilterCounts& TKController::filterCountsNow()
{
    const ListChoice choice = listChoice(m_filteredCategoryID, m_filteredTypeID);
    if (m_listRefreshDepth == 0 || !m_filterCounts || m_filterCounts->first != choice) {
        m_filterCounts.emplace(choice,
            facade().filterCounts(m_filteredCategoryID, m_filteredTypeID, m_showOnlyFavoriteRecords, choice.search));
    }
    return m_filterCounts->second;
}

QVariantList TKController::getFilteredCategores(bool rebuild)
{
    if (!rebuild && m_categoriesList)
        return *m_categoriesList;
    TessarinDataBaseWrapper& wrapper = facade();
    const RecordFilterCounts& counts = filterCountsNow();
    QVariantList entries;
    entries.append(QVariantMap{{kItemName, QStringLiteral("All Categories")}, {kItemCount, counts.typeRecords}});
    for (const QVariant& value : wrapper.categories()) {
        QVariantMap category = value.toMap(); // a copy: the count never reaches the facade's dictionary
        const int count = counts.categories.value(category.value(kItemUID).toString());
        if (count <= 0)
            continue;
        category.insert(kItemCount, count);
        entries.append(category);
    }
    // Local Only counts the records the list shows.
    const std::optional<TKIndexSet> shown = itemsForDiscriptionTable(true);
    entries.append(QVariantMap{{kItemName, tr("Local Only")}, {kItemUID, kLocalOnlyUID},
        {kItemCount, shown ? wrapper.localOnlyCount(*shown) : 0}});
    entries.append(QVariantMap{
        {kItemName, tr("Favorites")}, {kItemUID, kFavoriteUID}, {kItemCount, counts.favouriteTypeRecords}});
    m_categoriesList = entries;
    return entries;
}

QVariantList TKController::getFilteredTypes(bool rebuild)
{
    if (!rebuild && m_typesList)
        return *m_typesList;
    const RecordFilterCounts& counts = filterCountsNow();
    QVariantList entries;
    entries.append(QVariantMap{
        {kItemName, QStringLiteral("All Types")}, {kItemIconID, kAllTypesIcon}, {kItemCount, counts.categoryRecords}});
    // Every type in display order; those without a record counted are left out.
    for (const QVariant& value : facade().allTypesWithSearchString(QString())) {
        const QVariantMap type = value.toMap();
        const QString uid = type.value(kItemUID).toString();
        const int records = uid.isEmpty() ? 0 : counts.types.value(uid);
        if (records <= 0)
            continue;
        entries.append(QVariantMap{{kItemName, type.value(kItemName)}, {kItemUID, type.value(kItemUID)},
            {kItemIconID, type.value(kItemIconID)}, {kItemCount, records}});
    }
    m_typesList = entries;
    return entries;
}

void TKController::loadCategories()
{
    const QVariantList entries = getFilteredCategores(true);
    if (m_mainWindow == nullptr)
        return;
    QComboBox& popup = *m_mainWindow->mCategoriesPopup;
    const QSignalBlocker quiet(popup);
    popup.clear();
    for (const QVariant& entry : entries) {
        popup.addItem(entryTitle(entry.toMap()));
        popup.setItemData(popup.count() - 1, true, kFilterEntryRole);
    }
}

void TKController::catgoiesUpdated()
{
    noteStep(QStringLiteral("catgoiesUpdated"));
    loadCategories();
    initContextualCategorySubMenu();
}

void TKController::loadTypes()
{
    const QVariantList entries = getFilteredTypes(true);
    if (m_mainWindow == nullptr)
        return;
    TessarinDataBaseWrapper& wrapper = facade();
    QComboBox& popup = *m_mainWindow->typesPopupButton;
    const QSignalBlocker quiet(popup);
    popup.clear();
    popup.setIconSize(QSize(kPopupIconSize, kPopupIconSize));
    for (const QVariant& value : entries) {
        const QVariantMap entry = value.toMap();
        const QImage image = entry.contains(kItemUID)
            ? wrapper.getSmallImageFromIconIndex(entry.value(kItemIconID).toInt())
            : Bundle::imageNamed(entry.value(kItemIconID).toString());
        QPixmap icon = QPixmap::fromImage(image);
        if (!icon.isNull())
            icon = icon.scaled(kPopupIconSize, kPopupIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        popup.addItem(QIcon(icon), entryTitle(entry));
    }
}

void TKController::reloadCategories()
{
    noteStep(QStringLiteral("reloadCategories"));
    loadCategories();
    FacadeResult code = FacadeResult::Success;
    m_showOnlyFavoriteRecords = facade().isFavoriteCategory(&code);
    if (m_mainWindow == nullptr)
        return;
    QComboBox& popup = *m_mainWindow->mCategoriesPopup;
    const QVariantList entries = *m_categoriesList;
    int selected = 0;
    if (m_showOnlyFavoriteRecords)
        selected = int(entries.size()) - 1;
    else if (!m_filteredCategoryID.isEmpty())
        selected = entryWithUID(entries, m_filteredCategoryID).value_or(0); // a category gone from the pop-up
    else if (facade().isLocalOnlySelected())
        selected = int(entries.size()) - 2;
    const QSignalBlocker quiet(popup);
    popup.setCurrentIndex(selected);
}

void TKController::reloadTypes()
{
    noteStep(QStringLiteral("reloadTypes"));
    loadTypes();
    if (m_mainWindow == nullptr)
        return;
    QComboBox& popup = *m_mainWindow->typesPopupButton;
    const QSignalBlocker quiet(popup);
    popup.setCurrentIndex(entryWithUID(*m_typesList, m_filteredTypeID).value_or(0));
}

void TKController::changeCategory()
{
    const QVariantList entries = getFilteredCategores(false);
    m_showOnlyFavoriteRecords = false;
    TessarinDataBaseWrapper& wrapper = facade();
    wrapper.setIsLocalOnlySelected(false);
    const int index = m_mainWindow != nullptr ? m_mainWindow->mCategoriesPopup->currentIndex() : -1;
    if (index >= 0 && index < entries.size())
        m_filteredCategoryID = entries.at(index).toMap().value(kItemUID).toString();
    if (m_filteredCategoryID == kLocalOnlyUID) {
        m_filteredCategoryID.clear();
        wrapper.setIsLocalOnlySelected(true);
    } else if (m_filteredCategoryID == kFavoriteUID) {
        m_filteredCategoryID.clear();
        m_showOnlyFavoriteRecords = true;
    }
    // Without a signed-in user there are no preferences to keep; the choice still holds for this session.
    (void)wrapper.setSelectedCategory(m_filteredCategoryID.isEmpty() ? QString() : m_filteredCategoryID);
    (void)wrapper.setFavoriteCategory(m_showOnlyFavoriteRecords);
    reloadTypes();
    reloadRecordTable();
}

void TKController::takeTypeChoiceFromPopup()
{
    const QVariantList entries = getFilteredTypes(false);
    const int index = m_mainWindow != nullptr ? m_mainWindow->typesPopupButton->currentIndex() : -1;
    if (index >= 0 && index < entries.size())
        m_filteredTypeID = entries.at(index).toMap().value(kItemUID).toString();
}

void TKController::didChangeTypesPopup()
{
    takeTypeChoiceFromPopup();
    reloadCategories();
    reloadRecordTable();
    (void)facade().setSelectedType(m_filteredTypeID.isEmpty() ? QString() : m_filteredTypeID); // as above
    reloadTypesScreen();
}

void TKController::updateTypesPopup()
{
    takeTypeChoiceFromPopup();
    reloadCategories();
    (void)facade().setSelectedType(m_filteredTypeID.isEmpty() ? QString() : m_filteredTypeID); // as above
    // Both editors count the records of the chosen type.
    reloadShownCategoriesScreen();
    reloadTypesScreen();
}

int TKController::storedSortType() const
{
    FacadeResult code = FacadeResult::Success;
    bool isNumber = false;
    const int stored = facade().selectedSort(&code).toInt(&isNumber);
    // Anything but a known sort type (a hand-edited preference) sorts by title.
    return isNumber && stored >= 0 && stored <= kLastSortType ? stored : 0;
}

void TKController::reloadSort()
{
    noteStep(QStringLiteral("reloadSort"));
    m_recordSortType = storedSortType();
}

void TKController::sortRecords()
{
    if (m_mainWindow == nullptr)
        return;
    const int stored = storedSortType();
    QButtonGroup& matrix = *m_mainWindow->sortMatrix;
    if (matrix.checkedId() != stored) {
        m_recordSortType = stored;
        matrix.button(stored)->setChecked(true);
    }
    m_mainWindow->sortButton->setChecked(true);
    m_mainWindow->sortPopover->showRelativeTo(*m_mainWindow->sortButton, Popover::kBottomEdge);
}

void TKController::sortTypeSelected()
{
    if (m_mainWindow == nullptr)
        return;
    m_mainWindow->sortButton->setChecked(false);
    m_mainWindow->sortPopover->hide();
    m_recordSortType = std::max(0, m_mainWindow->sortMatrix->checkedId());
    reloadRecordTable();
    (void)facade().setSelectedSort(QString::number(m_recordSortType)); // as for the filters
}

void TKController::sortOrder()
{
    reloadRecordTable();
}

void TKController::popoverDidClose()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->sortButton->setChecked(false);
}

void TKController::connectRecordFilters()
{
    MainWindow& window = *m_mainWindow;
    connect(window.typesPopupButton, &QComboBox::activated, this, [this] { didChangeTypesPopup(); });
    connect(window.sortButton, &QToolButton::clicked, this, [this] { sortRecords(); });
    connect(window.sortMatrix, &QButtonGroup::idClicked, this, [this] { sortTypeSelected(); });
    connect(window.sortPopover, &Popover::didClose, this, [this] { popoverDidClose(); });
    window.sortOrderButton->setChecked(m_sortAscending);
    connect(window.sortOrderButton, &QToolButton::toggled, this, [this](bool ascending) {
        m_sortAscending = ascending;
        sortOrder();
    });
}
