// The Edit and Item commands on whole records: cut, copy and paste of records as qRF text, copying one value of the
// selected record, select all, removing duplicates, duplicating, deleting, adding through the older record editor
// and a record's own field labels.
#include "app/TKController.h"

#include "app/DedupeSheet.h"
#include "app/LaterCommands.h"
#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/OlderRecordEditor.h"
#include "app/PasswordHealth.h"
#include "app/QRFPasteboardExchange.h"
#include "app/RecordDetailsPane.h"
#include "app/TKEventLoggerWindowController.h"
#include "app/TSNDashboardFeedbackView.h"
#include "facade/CloudHooks.h"
#include "facade/RecordSortColumns.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DateAdditions.h"
#include "platform/AlertPresenter.h"
#include "portable/RecordDate.h"
#include "portable/SecretArena.h"
#include "widgets/ModalSession.h"
#include "widgets/Pasteboard.h"
#include "widgets/STToast.h"

#include <QComboBox>
#include <QDateTime>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A text edit command sent to the text field that has the focus.
template <typename Line, typename Text, typename Plain>
void sendToTextInput(QWidget& input, Line lineCommand, Text textCommand, Plain plainCommand)
{
    if (auto* line = qobject_cast<QLineEdit*>(&input))
        (line->*lineCommand)();
    else if (auto* text = qobject_cast<QTextEdit*>(&input))
        (text->*textCommand)();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(&input))
        (plain->*plainCommand)();
}

// "March 05,2024" for a record date; none for a text that is not one.
std::optional<QString> calendarDateText(const QString& recordDate)
{
    if (!RecordSortColumns::recordDateTime(recordDate))
        return std::nullopt;
    // The calendar date as written, in the record's own offset.
    const QDate date = QDate::fromString(recordDate.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return QStringLiteral("%1 %2,%3")
        .arg(DateAdditions::monthName(QDateTime(date, QTime(0, 0))))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

// Blanks and tabs at both ends do not count; newlines do. A view into the text (UTF-16 or UTF-8: both characters
// are single units in either), so comparing and hashing the values of every record copies none of them.
template <typename View> View trimmedBlanks(View text)
{
    using Size = decltype(text.size());
    Size start = 0;
    Size end = text.size();
    const auto blank = [](auto unit) { return unit == u' ' || unit == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return View(text.data() + start, end - start);
}

bool sameValue(const QVariantMap& first, const QVariantMap& second, const QString& key)
{
    const bool inFirst = first.contains(key);
    if (inFirst != second.contains(key))
        return false;
    if (!inFirst)
        return true;
    const QVariant a = first.value(key);
    const QVariant b = second.value(key);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        const QString firstText = a.toString();
        const QString secondText = b.toString();
        return trimmedBlanks(QStringView(firstText)) == trimmedBlanks(QStringView(secondText));
    }
    return a == b;
}

// Only the field labels of a label dictionary ("Field 1" .. "Field 10").
QVariantMap fieldLabelsOf(const QVariantMap& labels)
{
    QVariantMap fields;
    for (int i = 0; i < kFieldCount; ++i) {
        if (labels.contains(fieldKey(i)))
            fields.insert(fieldKey(i), labels.value(fieldKey(i)));
    }
    return fields;
}

} // namespace

QRFPasteboardExchange& TKController::qrfExchange() const
{
    static QRFPasteboardExchange refusing;
    return m_qrfExchange != nullptr ? *m_qrfExchange : refusing;
}

OlderRecordEditor& TKController::olderEditor() const
{
    static OlderRecordEditor cancelling;
    OlderRecordEditor* installed = LaterCommands::olderRecordEditor().get();
    return installed != nullptr ? *installed : cancelling;
}

void TKController::setQRFPasteboardExchange(QRFPasteboardExchange* exchange)
{
    m_qrfExchange = exchange;
}

void TKController::setOlderRecordEditor(OlderRecordEditor* editor)
{
    LaterCommands::olderRecordEditor().install(editor);
}

void TKController::downloadSyncData()
{
    noteStep(QStringLiteral("downloadSyncData"));
    // Returns at once: the cloud client queues the download after its pause.
    CloudHooks::downloadSyncData();
}

std::optional<TKIndexSet> TKController::computeFeedBackData(int feedbackType)
{
    noteStep(QStringLiteral("computeFeedBackData"));
    if (QWidget* dashboard = m_screenFactory.screen(ScreenFactory::Screen::Dashboard)) {
        if (auto* panel = dashboard->findChild<TSNDashboardFeedbackView*>())
            return panel->computeFeedBackData(feedbackType);
    }
    if (feedbackType < PasswordHealth::kRepeated || feedbackType > PasswordHealth::kOld)
        return std::nullopt;
    return PasswordHealth::compute(facade(), currentDateTime()).ofKind(feedbackType);
}

// --- Cut, copy, paste ---

std::optional<TKIndexSet> TKController::recordsToCopy()
{
    if (m_browser->shownViewTag() == MainWindow::kListView) {
        const QList<int> rows = m_mainWindow->selectedRecordRows(MainWindow::kListView);
        if (rows.size() > 1) {
            const std::optional<TKIndexSet> sorted = m_browser->sortedItemsForListView();
            TKIndexSet items;
            for (const int row : rows) {
                if (sorted && row < sorted->count())
                    items.addIndex(sorted->indexAtIndex(row));
            }
            return items;
        }
    }
    std::int64_t item = -1;
    if (!m_browser->itemPropertiesForTableViewSelectedRow(&item) || item < 0)
        return std::nullopt;
    TKIndexSet items;
    items.addIndex(std::uint32_t(item));
    return items;
}

bool TKController::putRecordsOnPasteboard(const TKIndexSet& items, Pasteboard::OwnCopy kind)
{
    QString text;
    if (qrfExchange().exportQRFRecords(items, &text, QRFPasteboardExchange::kPlainText)
            != QRFPasteboardExchange::kSuccess
        || text.isEmpty())
        return false;
    Pasteboard::generalPasteboard().putOwnString(text, kind);
    return true;
}

int TKController::rowAboveFirstSelectedListRow() const
{
    const QList<int> rows = m_mainWindow->selectedRecordRows(MainWindow::kListView);
    if (rows.isEmpty())
        return -1;
    return std::max(rows.first() - 1, 0);
}

void TKController::selectListRow(int row)
{
    m_mainWindow->selectListRow(row);
}

void TKController::copy()
{
    if (QWidget* input = focusedTextInput()) {
        sendToTextInput(*input, &QLineEdit::copy, &QTextEdit::copy, &QPlainTextEdit::copy);
        return;
    }
    if (!isMainWindowKey())
        return;
    Pasteboard::generalPasteboard().claim();
    if (const std::optional<TKIndexSet> items = recordsToCopy())
        (void)putRecordsOnPasteboard(*items, Pasteboard::OwnCopy::Clearable); // without an export it stays empty
}

void TKController::cut()
{
    if (QWidget* input = focusedTextInput()) {
        sendToTextInput(*input, &QLineEdit::cut, &QTextEdit::cut, &QPlainTextEdit::cut);
        return;
    }
    if (!isMainWindowKey())
        return;
    Pasteboard::generalPasteboard().claim();
    TKIndexSet items;
    if (m_browser->shownViewTag() == MainWindow::kListView
        && m_mainWindow->selectedRecordRows(MainWindow::kListView).size() > 1) {
        items = m_browser->indexSetForExporting(false).ascendingIndeces();
    } else if (const std::optional<TKIndexSet> one = recordsToCopy()) {
        items = *one;
    }
    const int rowToSelect = rowAboveFirstSelectedListRow();
    if (items.count() > 0) {
        // Records leave only once they are safely on the pasteboard, where no clearing takes them until pasted.
        if (putRecordsOnPasteboard(items, Pasteboard::OwnCopy::KeptUntilPasted)) {
            (void)facade().removeItemAtIndexes(items); // a failed save keeps the change for the next one
        } else {
            STToast::show(QStringLiteral("The records could not be put on the clipboard; nothing was cut."));
        }
    }
    updateTables();
    selectListRow(rowToSelect);
}

void TKController::paste()
{
    if (QWidget* input = focusedTextInput()) {
        sendToTextInput(*input, &QLineEdit::paste, &QTextEdit::paste, &QPlainTextEdit::paste);
        return;
    }
    if (!isMainWindowKey())
        return;
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    if (!pasteboard.hasString())
        return;
    const QString text = pasteboard.string();
    // Only qRF text is handed to the importer; anything else is left alone.
    const bool isRecordText = text.startsWith(QRFPasteboardExchange::kHeader);
    const bool refused =
        isRecordText && qrfExchange().importQRFRecordsFromClipBoarrd(text) != QRFPasteboardExchange::kSuccess;
    if (isRecordText && !refused && pasteboard.holdsOwnString()) {
        // Records we cut are back in the database: their copy may be cleared like any other now.
        pasteboard.releaseKeptString();
        installClearClipBoardTimer(false);
    }
    refreshAfterImport();
    if (refused)
        TKRunAlertPanel(QStringLiteral("Tessarin Dadi"),
            tr("The copied records could not be added to the database; please try again."), QStringLiteral("OK"));
}

void TKController::refreshAfterImport()
{
    // An imported text may bring new types and categories.
    initCategoryUIControl();
    initTypesUIControl();
    initContextualCategorySubMenu();
    initContextualTypeSubMenu();
    updateTables();
    downloadSyncData();
}

void TKController::copyFieldValue(int tag)
{
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    pasteboard.claim();
    const std::optional<QVariantMap> record = m_browser->itemPropertiesForTableViewSelectedRow(nullptr);
    if (!record)
        return;
    std::optional<QString> text;
    if (tag >= MenuItemTags::kCopyField1MenuItemTag && tag < MenuItemTags::kCopyField10MenuItemTag)
        text = record->value(fieldKey(tag - MenuItemTags::kCopyField1MenuItemTag)).toString();
    else if (tag == MenuItemTags::kCopyField10MenuItemTag)
        text = calendarDateText(record->value(fieldKey(kFieldCount - 1)).toString());
    else if (tag == MenuItemTags::kCopyNotesMenuItemTag)
        text = record->value(kRecordNote).toString();
    if (text)
        pasteboard.putOwnString(*text);
}

void TKController::clearClipBoardAction()
{
    clearClipBoard();
}

void TKController::selectAll()
{
    if (QWidget* input = focusedTextInput()) {
        sendToTextInput(*input, &QLineEdit::selectAll, &QTextEdit::selectAll, &QPlainTextEdit::selectAll);
        return;
    }
    if (m_browser->shownViewTag() == MainWindow::kListView)
        m_mainWindow->selectAllListRows();
}

// --- Duplicates ---

bool TKController::compareCustomRecords(const QVariantMap& first, const QVariantMap& second)
{
    for (int i = 0; i < kFieldCount - 1; ++i) {
        const QVariantMap a = first.value(fieldKey(i)).toMap();
        const QVariantMap b = second.value(fieldKey(i)).toMap();
        if (a.value(kFieldName) != b.value(kFieldName) || a.value(kFieldMask) != b.value(kFieldMask))
            return false;
    }
    return true;
}

namespace {

// The keys whose values make two records the same (the custom labels aside).
const QStringList& dedupeComparedKeys()
{
    static const QStringList keys = [] {
        QStringList made{kItemIconID, kRecordTypeUID, kRecordCategoryUID};
        for (int i = 0; i < kFieldCount - 1; ++i)
            made.append(fieldKey(i));
        made << kRecordNote << kKeyAttachment;
        return made;
    }();
    return keys;
}

// A hash equal for any two records itemsAreEqual() calls the same: the compared texts without their outer blanks
// (as UTF-8, which equal texts share), and which compared keys are present. Values of other types count only by
// their presence. Read from the record list's stored values in place, so neither a dictionary nor a value is made
// for a record whose hash no other record shares.
std::size_t dedupeRecordHash(const TessarinDataBaseWrapper::RecordValues& valueOf, std::string& room)
{
    using StoredText = RecordList::StoredText;
    // Looked up by name once, not once per record.
    static const RecordList::ValueKey customFields = RecordList::valueKey(kRecordCustomFields);
    static const std::vector<RecordList::ValueKey> compared = [] {
        std::vector<RecordList::ValueKey> keys;
        for (const QString& key : dedupeComparedKeys())
            keys.push_back(RecordList::valueKey(key));
        return keys;
    }();
    std::size_t hash = valueOf.text(customFields, room).kind != StoredText::Absent ? 1 : 0;
    for (const RecordList::ValueKey& key : compared) {
        const StoredText found = valueOf.text(key, room);
        hash = hash * 31 + (found.kind != StoredText::Absent ? 1 : 0);
        if (found.kind == StoredText::Text) {
            const std::string_view text = trimmedBlanks(found.utf8);
            hash = qHashBits(text.data(), text.size(), hash);
        }
    }
    return hash;
}

} // namespace

bool TKController::itemsAreEqual(const QVariantMap& first, const QVariantMap& second)
{
    for (const QString& key : dedupeComparedKeys()) {
        if (!sameValue(first, second, key))
            return false;
    }
    const bool firstCustom = first.contains(kRecordCustomFields);
    if (firstCustom != second.contains(kRecordCustomFields))
        return false;
    return !firstCustom
        || compareCustomRecords(first.value(kRecordCustomFields).toMap(), second.value(kRecordCustomFields).toMap());
}

TKIndexSet TKController::deDupeIndexes()
{
    TKIndexSet duplicates;
    m_dedupeItemsNames.clear();
    TessarinDataBaseWrapper& wrapper = facade();
    TKIndexSet listed;
    if (wrapper.itemsOfCategorySearchString(QString(), QString(), &listed) != FacadeResult::Success)
        return duplicates;
    // Each listed position with its record's hash.
    std::vector<std::pair<std::size_t, std::uint32_t>> byHash;
    byHash.reserve(std::size_t(listed.count()));
    std::string room;
    const FacadeResult visited =
        wrapper.visitRecordValues(&listed, [&byHash, &room](const TessarinDataBaseWrapper::RecordValues& valueOf) {
            byHash.emplace_back(dedupeRecordHash(valueOf, room), std::uint32_t(byHash.size()));
        });
    // The room held texts of records kept as dictionaries.
    SecretArena::wipeBlock(room.data(), room.capacity());
    if (visited != FacadeResult::Success)
        return duplicates;
    // Dictionaries only of records whose hash another shares; a node map keeps each one where it was made.
    std::unordered_map<std::uint32_t, QVariantMap> dictionaries;
    const auto dictionaryAt = [&wrapper, &dictionaries](std::uint32_t item) -> const QVariantMap& {
        auto [made, added] = dictionaries.try_emplace(item);
        if (added)
            (void)wrapper.propertiesofItem(item, &made->second);
        return made->second;
    };
    // Of every group of equal records the first in list order stays; each later one is marked once. Records are
    // compared only with the kept ones of equal hash, so the search stays linear in the number of records. The
    // positions are ordered by hash (and by position within one), so a hash no other record shares costs no list.
    std::sort(byHash.begin(), byHash.end());
    const QList<std::uint32_t>& items = listed.indeces();
    std::vector<std::uint32_t> kept;
    for (auto group = byHash.begin(); group != byHash.end();) {
        const auto groupEnd =
            std::find_if(group, byHash.end(), [hash = group->first](const auto& entry) { return entry.first != hash; });
        kept.clear();
        for (auto entry = group; entry != groupEnd; ++entry) {
            const std::uint32_t item = items.at(entry->second);
            const bool seen = std::any_of(kept.cbegin(), kept.cend(), [&dictionaryAt, item](std::uint32_t each) {
                return itemsAreEqual(dictionaryAt(item), dictionaryAt(each));
            });
            if (!seen) {
                kept.push_back(item);
                continue;
            }
            duplicates.addIndex(item);
            m_dedupeItemsNames.append(dictionaryAt(item).value(fieldKey(0)).toString());
        }
        group = groupEnd;
    }
    std::sort(m_dedupeItemsNames.begin(), m_dedupeItemsNames.end());
    return duplicates.ascendingIndeces();
}

DedupeSheet& TKController::dedupeSheet()
{
    if (m_dedupeSheet == nullptr) {
        m_dedupeSheet = new DedupeSheet(m_mainWindow);
        m_dedupeSheet->setWindowModality(Qt::WindowModal);
    }
    return *m_dedupeSheet;
}

void TKController::removeRecordsWithIDs(const QList<std::uint32_t>& recordIDs)
{
    TessarinDataBaseWrapper& wrapper = facade();
    TKIndexSet items;
    for (const std::uint32_t id : recordIDs) {
        const std::uint32_t item = wrapper.seacrchIndexFroRecordWithDuid(id);
        if (item != TessarinDataBaseWrapper::kNoRecordIndex)
            items.addIndex(item);
    }
    if (items.count() > 0)
        (void)wrapper.removeItemAtIndexes(items); // a failed save keeps the change for the next one
}

void TKController::deDupe(bool fromMenu)
{
    const TKIndexSet duplicates = deDupeIndexes();
    if (duplicates.count() == 0) {
        if (fromMenu)
            TKRunAlertPanel(kProductAlertTitle, QStringLiteral("No duplicate item(s) found."), QStringLiteral("OK"));
        downloadSyncData();
        return;
    }
    // The list may change while the sheet is up (a synchronisation): the duplicates are kept by id, not position.
    QList<std::uint32_t> recordIDs;
    for (int i = 0; i < duplicates.count(); ++i) {
        QVariantMap record;
        (void)facade().propertiesofItem(duplicates.indexAtIndex(i), &record);
        recordIDs.append(record.value(kRecordUniqueID).toUInt());
    }
    DedupeSheet& sheet = dedupeSheet();
    sheet.setDuplicates(duplicates.count(), m_dedupeItemsNames);
    if (ModalSession::run(sheet) == ModalSession::kModalResponseStop) {
        removeRecordsWithIDs(recordIDs);
        m_dedupeItemsNames.clear();
        updateTables();
    }
    downloadSyncData();
}

// --- Duplicate, delete, add, labels ---

void TKController::duplicateItem()
{
    const std::optional<QVariantMap> selected = m_browser->itemPropertiesForTableViewSelectedRow(nullptr);
    if (!selected)
        return;
    const QVariantMap copy = duplicateOf(*selected);
    const std::optional<OlderRecordEditor::Edited> edited =
        olderEditor().orderFrontDetailsWindowWithInfo(copy, OlderRecordEditor::kOperationDuplicate);
    const FacadeResult added = edited ? facade().addNewItem(edited->record) : FacadeResult::Success;
    if (edited && added == FacadeResult::Success) {
        eventLog().addLogEvent(QStringLiteral("Duplicate Record"), loggedTitle(edited->record), QString(), QString());
    }
    updateTables();
    if (added != FacadeResult::Success)
        reportFailedChange(added);
}

void TKController::deleteSelected()
{
    const int view = m_browser->shownViewTag();
    if (view == MainWindow::kColumnView && m_mainWindow->selectedRecordRows(MainWindow::kColumnView).isEmpty()) {
        TKRunAlertPanel(QStringLiteral("Tessarin Dadi"),
            QStringLiteral("No records selected, please select records to delete."), QStringLiteral("OK"));
        return;
    }
    const int answer = TKRunAlertPanel(kProductAlertTitle,
        QStringLiteral("Are you really sure you want to delete the selected record(s)?"), QStringLiteral("No"),
        QStringLiteral("Yes"));
    int rowToSelect = -1;
    if (answer == kAlertAlternateReturn) {
        TessarinDataBaseWrapper& wrapper = facade();
        if (view == MainWindow::kListView) {
            const std::optional<TKIndexSet> sorted = m_browser->sortedItemsForListView();
            if (sorted && sorted->count() > 0) {
                const TKIndexSet items = m_browser->indexSetForExporting(false).ascendingIndeces();
                rowToSelect = rowAboveFirstSelectedListRow();
                (void)wrapper.removeItemAtIndexes(items); // a failed save keeps the change for the next one
            }
        } else if (view == MainWindow::kTreeView) {
            if (const std::optional<std::uint32_t> item = m_browser->selectedTreeRecord()) {
                TKIndexSet items;
                items.addIndex(*item);
                (void)wrapper.removeItemAtIndexes(items);
            }
        } else if (view == MainWindow::kColumnView) {
            const int row = m_mainWindow->selectedRecordRows(MainWindow::kColumnView).first();
            std::optional<TKIndexSet>& dashboard = m_browser->dashboardItemsForChange();
            if (dashboard) {
                if (row < dashboard->count()) {
                    const std::uint32_t item = dashboard->indexAtIndex(row);
                    TKIndexSet items;
                    items.addIndex(item);
                    (void)wrapper.removeItemAtIndexes(items);
                    if (std::optional<TKIndexSet> again = computeFeedBackData(m_currentFeedbackType)) {
                        dashboard = *again;
                    } else {
                        // Without a new list the tile keeps its records, later ones moved down by the removal.
                        dashboard->removeIndexAtIndex(row);
                        for (std::uint32_t& entry : dashboard->indeces()) {
                            if (entry > item)
                                --entry;
                        }
                    }
                }
            } else if (const std::optional<std::uint32_t> item = m_browser->selectedColumnRecord()) {
                // The record is found again by its id; one that is not stored (-1) deletes nothing.
                QVariantMap record;
                if (wrapper.propertiesofItem(*item, &record) == FacadeResult::Success) {
                    const std::uint32_t found =
                        wrapper.seacrchIndexFroRecordWithDuid(record.value(kRecordUniqueID).toUInt());
                    if (found != TessarinDataBaseWrapper::kNoRecordIndex)
                        (void)wrapper.removeItemAtIndex(found);
                }
            }
        }
    }
    updateTables();
    if (view == MainWindow::kListView && rowToSelect >= 0)
        selectListRow(rowToSelect);
    validateUIControls();
    std::int64_t item = -1;
    const std::optional<QVariantMap> record = m_browser->itemPropertiesForTableViewSelectedRow(&item);
    if (m_recordDetailsPane != nullptr)
        m_recordDetailsPane->setRecordDictionary(record.value_or(QVariantMap()), item);
}

void TKController::addItemsToDetail()
{
    TessarinDataBaseWrapper& wrapper = facade();
    // The same start as New Record's, so a new record has one type whichever way it was begun.
    const std::optional<OlderRecordEditor::Edited> edited =
        olderEditor().orderFrontDetailsWindowWithInfo(newRecordSeed(), OlderRecordEditor::kOperationNew);
    const bool saving = edited
        && (edited->operation == OlderRecordEditor::kOperationOK
            || edited->operation == OlderRecordEditor::kOperationDuplicate);
    const FacadeResult added = saving ? wrapper.addNewItem(edited->record) : FacadeResult::Success;
    if (saving && added == FacadeResult::Success)
        eventLog().addLogEvent(QStringLiteral("Add Record"), loggedTitle(edited->record), QString(), QString());
    updateTables();
    if (added != FacadeResult::Success)
        reportFailedChange(added);
}

void TKController::displayFieldCustomizePanel()
{
    TessarinDataBaseWrapper& wrapper = facade();
    std::int64_t item = -1;
    QVariantMap selectedType;
    (void)wrapper.propertiesForType(m_browser->typeUIDForTableViewSelectedRow(&item), &selectedType); // none: no labels
    OlderRecordEditor& editor = olderEditor();
    editor.setCustomizing(true);
    editor.setShouldHideControls(true);
    const std::optional<QVariantMap> selected = m_browser->itemPropertiesForTableViewSelectedRow(&item);
    if (!selected || item < 0) {
        updateTables();
        return;
    }
    QVariantMap type;
    (void)wrapper.propertiesForType(selected->value(kRecordTypeUID).toString(), &type);
    editor.setResetInfo(type);
    const bool hasOwnLabels = selected->contains(kRecordCustomFields);
    const std::optional<QVariantMap> labels = editor.runCustomSettingsPanelForWindow(
        m_mainWindow, hasOwnLabels ? selected->value(kRecordCustomFields).toMap() : selectedType);
    QVariantMap record;
    if (labels && wrapper.propertiesofItem(std::uint32_t(item), &record) == FacadeResult::Success) {
        // Labels equal to the type's are not stored; only the field labels are kept.
        if (compareCustomRecords(*labels, type))
            record.remove(kRecordCustomFields);
        else
            record.insert(kRecordCustomFields, fieldLabelsOf(*labels));
        const FacadeResult result = wrapper.replaceItem(record, std::uint32_t(item));
        updateTables();
        if (result != FacadeResult::Success)
            reportFailedChange(result);
        return;
    }
    updateTables();
}
