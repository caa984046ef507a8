// The window after cloud reports: the pop-ups, tables and editor icons refreshed after the service's changes arrived
// or custom icons were uploaded. The cloud account tells which.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/FilterBar.h"
#include "app/RecordDetailsPane.h"
#include "app/RecordEditorWindowHooks.h"
#include "editors/TKDetailsWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"

namespace {

// The titles chosen in the category and type pop-ups; empty where the first item ("All") is chosen.
struct CloudStatusChosenTitles {
    QString category;
    QString type;
};

QString cloudStatusChosenTitle(const FilterBar& bar, FilterBar::Popup popup)
{
    const int entry = bar.popupEntry(popup);
    return entry >= 1 ? bar.popupEntryText(popup, entry) : QString();
}

} // namespace

void TKController::updateUIAfterCloudSync()
{
    noteStep(QStringLiteral("updateUIAfterCloudSync"));
    rebuildFiltersKeepingChoice();
    updateUsers();
    initWindowTitle();
    // The editor window's icons, when it has been made.
    if (TKDetailsWindowController* window = m_recordEditorWindow ? m_recordEditorWindow->window().made() : nullptr)
        window->renewImageMatrix();
}

void TKController::refreshAfterCloudDownload()
{
    noteStep(QStringLiteral("refreshAfterCloudDownload"));
    if (m_mainWindow == nullptr)
        return;
    const bool rowSelected = !m_mainWindow->selectedRecordRows(MainWindow::kColumnView).isEmpty();
    // Before the list's reload, which finds the shown record by its item index once this has set it.
    followShownRecordAfterDownload();
    rebuildFiltersKeepingChoice();
    updateTypesPopup();
    // The pane empties itself (rows and all) unless a record is under edit there, whose rows stay as they are.
    if (!rowSelected && m_recordDetailsPane != nullptr)
        m_recordDetailsPane->setRecordDictionary(QVariantMap(), -1);
}

void TKController::followShownRecordAfterDownload()
{
    // By its id alone: a record under edit that the list hides has no item index, yet a download may change or
    // remove it all the same.
    if (m_recordDetailsPane == nullptr)
        return;
    bool isNumber = false;
    const uint id = m_recordDetailsPane->recordUniqueID().toUInt(&isNumber);
    if (!isNumber)
        return;
    TessarinDataBaseWrapper& wrapper = facade();
    const std::uint32_t item = wrapper.seacrchIndexFroRecordWithDuid(id);
    QVariantMap stored;
    if (item == TessarinDataBaseWrapper::kNoRecordIndex
        || wrapper.propertiesofItem(item, &stored) != FacadeResult::Success)
        m_recordDetailsPane->followDownloadedRecord(std::nullopt, -1);
    else
        m_recordDetailsPane->followDownloadedRecord(stored, item);
}

void TKController::rebuildFiltersKeepingChoice()
{
    FilterBar* bar = m_browser->filterBar();
    CloudStatusChosenTitles chosen;
    if (bar != nullptr)
        chosen = {cloudStatusChosenTitle(*bar, FilterBar::Popup::Categories),
            cloudStatusChosenTitle(*bar, FilterBar::Popup::ToolbarTypes)};
    initCategoryUIControl();
    initTypesUIControl();
    if (!chosen.category.isEmpty())
        selectedPopCategoryWithTitle(chosen.category);
    if (!chosen.type.isEmpty())
        selectedPopTypeWithTitle(chosen.type);
    // The filter pop-ups' entries again, each with the category or type chosen before (by its id, so a count
    // that changed in its title does not lose it), the record list and the contextual sub-menus.
    updateTables();
}
