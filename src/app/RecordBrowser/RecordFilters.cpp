// The filters and the sort of the record list: the entries of the category and type pop-ups with the number of
// records behind each, the choices made in them, kept in the user's preferences, and the sort popover.
#include "app/RecordBrowser.h"

#include "app/RecordBrowser/FilterBar.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/TypeCategoryKeys.h"
#include "widgets/Bundle.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int kFilterPopupIconSize = 24;
const QString kFilterAllTypesIcon = QStringLiteral("24_folder");

QString filterEntryTitle(const QVariantMap& entry)
{
    return QStringLiteral("%1 (%2)").arg(entry.value(kItemName).toString()).arg(entry.value(kItemCount).toInt());
}

// The position of the entry with the UID; none when no entry has it (or no UID is given).
std::optional<int> filterEntryWithUID(const QVariantList& entries, const QString& uid)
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

RecordBrowser::RecordBrowser(QObject* parent)
    : QObject(parent)
{
}

TessarinDataBaseWrapper& RecordBrowser::facade() const
{
    return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

void RecordBrowser::setFilterBar(FilterBar* bar)
{
    m_filterBar = bar;
    if (m_filterBar != nullptr)
        connectFilterBar();
}

QString RecordBrowser::searchText() const
{
    return m_filterBar != nullptr ? m_filterBar->searchText() : QString();
}

RecordBrowser::ListChoice RecordBrowser::listChoice(const QString& category, const QString& type) const
{
    return ListChoice{searchText(), category, type, m_showOnlyFavoriteRecords, facade().isLocalOnlySelected(),
        m_recordSortType, m_sortAscending};
}

const RecordFilterCounts& RecordBrowser::filterCountsNow()
{
    const ListChoice choice = listChoice(m_filteredCategoryID, m_filteredTypeID);
    if (m_listRefreshDepth == 0 || !m_filterCounts || m_filterCounts->first != choice) {
        m_filterCounts.emplace(choice,
            facade().filterCounts(m_filteredCategoryID, m_filteredTypeID, m_showOnlyFavoriteRecords, choice.search));
    }
    return m_filterCounts->second;
}

QVariantList RecordBrowser::getFilteredCategores(bool rebuild)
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
    entries.append(
        QVariantMap{{kItemName, tr("Favorites")}, {kItemUID, kFavoriteUID}, {kItemCount, counts.favouriteTypeRecords}});
    m_categoriesList = entries;
    return entries;
}

QVariantList RecordBrowser::getFilteredTypes(bool rebuild)
{
    if (!rebuild && m_typesList)
        return *m_typesList;
    const RecordFilterCounts& counts = filterCountsNow();
    QVariantList entries;
    entries.append(QVariantMap{{kItemName, QStringLiteral("All Types")}, {kItemIconID, kFilterAllTypesIcon},
        {kItemCount, counts.categoryRecords}});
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

void RecordBrowser::loadCategories()
{
    const QVariantList entries = getFilteredCategores(true);
    if (m_filterBar != nullptr) {
        QStringList titles;
        for (const QVariant& entry : entries)
            titles.append(filterEntryTitle(entry.toMap()));
        m_filterBar->showCategoryEntries(titles);
    }
    Q_EMIT entriesChanged();
}

void RecordBrowser::loadTypes()
{
    const QVariantList entries = getFilteredTypes(true);
    if (m_filterBar != nullptr) {
        TessarinDataBaseWrapper& wrapper = facade();
        QList<FilterBar::TypeEntry> shown;
        for (const QVariant& value : entries) {
            const QVariantMap entry = value.toMap();
            const QImage image = entry.contains(kItemUID)
                ? wrapper.getSmallImageFromIconIndex(entry.value(kItemIconID).toInt())
                : Bundle::imageNamed(entry.value(kItemIconID).toString());
            QPixmap icon = QPixmap::fromImage(image);
            if (!icon.isNull()) {
                icon = icon.scaled(
                    kFilterPopupIconSize, kFilterPopupIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
            shown.append(FilterBar::TypeEntry{icon, filterEntryTitle(entry)});
        }
        m_filterBar->showTypeEntries(shown, kFilterPopupIconSize);
    }
    Q_EMIT entriesChanged();
}

void RecordBrowser::reloadCategories()
{
    Q_EMIT stepTaken(QStringLiteral("reloadCategories"));
    loadCategories();
    FacadeResult code = FacadeResult::Success;
    m_showOnlyFavoriteRecords = facade().isFavoriteCategory(&code);
    if (m_filterBar == nullptr)
        return;
    const QVariantList entries = *m_categoriesList;
    int selected = 0;
    if (m_showOnlyFavoriteRecords)
        selected = int(entries.size()) - 1;
    else if (!m_filteredCategoryID.isEmpty())
        selected = filterEntryWithUID(entries, m_filteredCategoryID).value_or(0); // a category gone from the pop-up
    else if (facade().isLocalOnlySelected())
        selected = int(entries.size()) - 2;
    m_filterBar->chooseCategoryEntryQuietly(selected);
}

void RecordBrowser::reloadTypes()
{
    Q_EMIT stepTaken(QStringLiteral("reloadTypes"));
    loadTypes();
    if (m_filterBar != nullptr)
        m_filterBar->chooseTypeEntryQuietly(filterEntryWithUID(*m_typesList, m_filteredTypeID).value_or(0));
}

void RecordBrowser::performSearch()
{
    const ListRefresh refresh(*this);
    reloadCategories();
    reloadTypes();
    Q_EMIT searchPerformed();
}

void RecordBrowser::changeCategory()
{
    const QVariantList entries = getFilteredCategores(false);
    m_showOnlyFavoriteRecords = false;
    TessarinDataBaseWrapper& wrapper = facade();
    wrapper.setIsLocalOnlySelected(false);
    const int index = m_filterBar != nullptr ? m_filterBar->chosenCategoryEntry() : -1;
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
    Q_EMIT listChanged();
}

void RecordBrowser::takeTypeChoiceFromPopup()
{
    const QVariantList entries = getFilteredTypes(false);
    const int index = m_filterBar != nullptr ? m_filterBar->chosenTypeEntry() : -1;
    if (index >= 0 && index < entries.size())
        m_filteredTypeID = entries.at(index).toMap().value(kItemUID).toString();
}

void RecordBrowser::storeTypeChoice()
{
    (void)facade().setSelectedType(m_filteredTypeID.isEmpty() ? QString() : m_filteredTypeID); // as for categories
}

void RecordBrowser::didChangeTypesPopup()
{
    takeTypeChoiceFromPopup();
    reloadCategories();
    storeTypeChoice();
    // Whatever names the columns follows the choice before the list is drawn under them.
    Q_EMIT typeChosen();
    Q_EMIT listChanged();
}

void RecordBrowser::chooseType(const QString& uid)
{
    // The type pop-up offers only types with records under the other filters; any other type shows as all types,
    // which is then the filter, so the list and both pop-ups agree.
    const std::optional<int> entry = filterEntryWithUID(getFilteredTypes(false), uid);
    m_filteredTypeID = entry ? uid : QString();
    if (m_filterBar != nullptr)
        m_filterBar->chooseTypeEntryQuietly(entry.value_or(0));
    reloadCategories();
    storeTypeChoice();
    Q_EMIT typeChosen();
    Q_EMIT listChanged();
}

int RecordBrowser::storedSortType() const
{
    FacadeResult code = FacadeResult::Success;
    bool isNumber = false;
    const int stored = facade().selectedSort(&code).toInt(&isNumber);
    // Anything but a known sort type (a hand-edited preference) sorts by title.
    return isNumber && stored >= 0 && stored <= kLastSortType ? stored : 0;
}

void RecordBrowser::reloadSort()
{
    Q_EMIT stepTaken(QStringLiteral("reloadSort"));
    m_recordSortType = storedSortType();
}

void RecordBrowser::sortRecords()
{
    if (m_filterBar == nullptr)
        return;
    const int stored = storedSortType();
    if (m_filterBar->chosenSortType() != stored)
        m_recordSortType = stored;
    m_filterBar->openSortChoice(stored);
}

void RecordBrowser::sortTypeSelected()
{
    if (m_filterBar == nullptr)
        return;
    m_filterBar->closeSortChoice();
    m_recordSortType = std::max(0, m_filterBar->chosenSortType());
    Q_EMIT listChanged();
    (void)facade().setSelectedSort(QString::number(m_recordSortType)); // as for the filters
}

void RecordBrowser::sortOrder()
{
    Q_EMIT listChanged();
}

void RecordBrowser::popoverDidClose()
{
    if (m_filterBar != nullptr)
        m_filterBar->closeSortChoice();
}

void RecordBrowser::connectFilterBar()
{
    FilterBar::Actions actions;
    actions.searchEdited = [this] { Q_EMIT searchEdited(); };
    actions.searchEditingFinished = [this] { Q_EMIT searchEditingFinished(); };
    actions.categoryEntryActivated = [this](int entry) { Q_EMIT categoryEntryActivated(entry); };
    actions.toolbarTypeEntryActivated = [this](int entry) { Q_EMIT toolbarTypeEntryActivated(entry); };
    actions.typeChosen = [this] { didChangeTypesPopup(); };
    actions.sortClicked = [this] { sortRecords(); };
    actions.sortChosen = [this] { sortTypeSelected(); };
    actions.sortClosed = [this] { popoverDidClose(); };
    actions.sortOrderToggled = [this](bool ascending) {
        m_sortAscending = ascending;
        sortOrder();
    };
    m_filterBar->setFilterBarActions(actions);
    m_filterBar->showSortOrder(m_sortAscending);
}
