// The record operations the commands and the record lists share: starting a new record, duplicating the selected
// one, the row of a record, item indexes turned into records or index sets, and the bookkeeping of the legacy
// filter pop-ups.
#include "app/TKController.h"

#include "app/RecordBrowser/FilterBar.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordChangeHooks.h"
#include "app/RecordDetailsPane.h"
#include "app/TKEventLoggerWindowController.h"
#include "app/TSNLeftPaneCellView.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/LocalizedNames.h"
#include "model/TSNUID.h"
#include "platform/SystemDefaults.h"

#include <QComboBox>

#include <limits>

namespace {

// A number of an index list as an item index; none for anything that cannot be one.
std::optional<std::uint32_t> itemIndexOf(const QVariant& value)
{
    bool isNumber = false;
    const qlonglong number = value.toLongLong(&isNumber);
    if (!isNumber || number < 0 || number > qlonglong(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    return std::uint32_t(number);
}

} // namespace

QVariantMap TKController::newRecordSeed()
{
    TessarinDataBaseWrapper& wrapper = facade();
    QString categoryUID = SystemDefaults::stringForKey(kRecentCreatedRecordCategory);
    QString categoryName = LocalizedNames::unfiled();
    if (categoryUID.isEmpty()) {
        categoryUID = kUnfiledUIDText;
    } else {
        // The facade names an unknown UID after Unfiled, so a deleted category is found by its missing entry.
        const std::optional<QVariantMap> category = wrapper.getCategoryWithUID(categoryUID);
        if (category && category->value(kItemUID).toString() == categoryUID
            && !category->value(kItemName).toString().isEmpty()) {
            categoryName = category->value(kItemName).toString();
        } else {
            categoryUID = kUnfiledUIDText;
            (void)SystemDefaults::setValue(kRecentCreatedRecordCategory, categoryUID); // kept for this session
        }
    }
    // Without a type of its own a record starts as a web login, what most records are: its fields are labelled,
    // where Unfiled's are bare numbers.
    QString typeUID = SystemDefaults::stringForKey(kRecentCreatedRecordType);
    QVariantMap type;
    if (typeUID.isEmpty()) {
        typeUID = TSNUID::kWebLoginUID;
    } else if (wrapper.propertiesForType(typeUID, &type) != FacadeResult::Success
        || type.value(kItemName).toString().isEmpty()) {
        typeUID = TSNUID::kWebLoginUID;
        (void)SystemDefaults::setValue(kRecentCreatedRecordType, typeUID); // as above
    }
    return {{kRecordCategory, categoryName}, {kRecordCategoryUID, categoryUID},
        {kRecordType, wrapper.typeNameWithUID(typeUID)}, {kRecordTypeUID, typeUID}};
}

void TKController::addNewRecord()
{
    // The new record is edited in the records view, whatever screen the left pane shows.
    if (leftPaneSelectedRow() != TSNLeftPaneCellView::kRecordsRow)
        showScreenForType(TSNLeftPaneCellView::kRecordsRow);
    const QVariantMap seed = newRecordSeed();
    if (m_recordDetailsPane != nullptr)
        m_recordDetailsPane->showNewRecordModeFrom(seed);
    updateSaveRecordItem();
}

void TKController::editItemDoubleAction()
{
    if (m_recordDetailsPane != nullptr && m_browser->isItemNotSelected())
        m_recordDetailsPane->editShownRecord();
}

void TKController::duplicateRecord()
{
    std::int64_t source = -1;
    const std::optional<QVariantMap> selected = m_browser->itemPropertiesForTableViewSelectedRow(&source);
    if (!selected || source < 0)
        return;
    const QVariantMap copy = duplicateOf(*selected);
    if (const FacadeResult result = facade().addNewItem(copy); result != FacadeResult::Success) {
        reportFailedChange(result);
        updateTables();
        return;
    }
    eventLog().addLogEvent(QStringLiteral("Duplicate Record"), loggedTitle(copy), QString(), QString());
    if (m_browser->dashboardItems())
        refreshDashboardItems(TKIndexSet());
    updateTables();
    selectRecordRow(listIndexForRecord(facade().latestRecordUniqueID()));
    if (m_recordDetailsPane != nullptr)
        m_recordDetailsPane->setEditModeForDetailCell(0);
}

QVariantMap TKController::duplicateOf(const QVariantMap& record)
{
    QVariantMap copy = record;
    copy.insert(fieldKey(0),
        QStringLiteral("%1 %2").arg(record.value(fieldKey(0)).toString(), LocalizedNames::localizedString("Copy")));
    applyChangeStamp(copy);
    // The copy gets a file of its own: sharing the original's would lose it for both once either is removed.
    if (record.contains(kKeyAttachment)) {
        QVariantMap attachment = record.value(kKeyAttachment).toMap();
        attachment.insert(kDuplicateAttachment, record.value(kRecordUniqueID));
        copy.insert(kKeyAttachment, attachment);
    }
    return copy;
}

std::int32_t TKController::listIndexForRecord(const QVariant& recordUniqueID)
{
    const std::optional<TKIndexSet> list = m_browser->itemsForDiscriptionTable(true);
    bool isNumber = false;
    const uint id = recordUniqueID.toUInt(&isNumber);
    if (!list || !isNumber)
        return 0;
    const std::uint32_t item = facade().seacrchIndexFroRecordWithDuid(id);
    if (item == TessarinDataBaseWrapper::kNoRecordIndex)
        return 0;
    return std::max<std::int32_t>(0, std::int32_t(list->indeces().indexOf(item)));
}

QVariantList TKController::recordsFromIndicies(const QVariantList& indexes)
{
    QVariantList records;
    forEachListedRecord(indexes, [&](std::uint32_t, const QVariantMap& record) { records.append(record); });
    return records;
}

TKIndexSet TKController::indexSetFromIndicies(const QVariantList& indexes)
{
    TKIndexSet set;
    forEachListedRecord(indexes, [&](std::uint32_t item, const QVariantMap&) { set.addIndex(item); });
    return set;
}

void TKController::forEachListedRecord(
    const QVariantList& indexes, const std::function<void(std::uint32_t item, const QVariantMap& record)>& visit)
{
    const std::optional<TKIndexSet> list = m_browser->itemsForDiscriptionTable(false);
    if (!list || list->count() == 0)
        return;
    TessarinDataBaseWrapper& wrapper = facade();
    for (const QVariant& value : indexes) {
        QVariantMap record;
        const auto item = itemIndexOf(value);
        if (item && wrapper.propertiesofItem(*item, &record) == FacadeResult::Success)
            visit(*item, record);
    }
}

void TKController::popupType(const QVariant& popUp)
{
    noteStep(QStringLiteral("popupType"));
    const FilterBar* bar = m_browser->filterBar();
    if (bar == nullptr)
        return;
    const QObject* opening = popUp.value<QObject*>();
    if (bar->isPopup(FilterBar::Popup::ToolbarTypes, opening))
        m_previousType = bar->popupEntry(FilterBar::Popup::ToolbarTypes);
    else if (bar->isPopup(FilterBar::Popup::Categories, opening))
        m_previousCategory = bar->popupEntry(FilterBar::Popup::Categories);
}

int TKController::selectedTypeFromPopup() const
{
    const FilterBar* bar = m_browser->filterBar();
    return bar != nullptr ? bar->popupEntry(FilterBar::Popup::ToolbarTypes) : -1;
}

void TKController::refreshButtonTittles()
{
    // The tree view's label box lines up with the record add button; both come with the tree view, and until then
    // the column view's labels are all there is to place.
    noteStep(QStringLiteral("refreshButtonTittles"));
}

void TKController::selectRecordRow(int row)
{
    if (m_mainWindow == nullptr || m_recordListModel == nullptr || row < 0 || row >= m_recordListModel->rowCount())
        return;
    m_mainWindow->selectRecordListRow(row);
}
