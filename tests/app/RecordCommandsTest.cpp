// The record commands of the main window: cut, copy and paste of records as qRF text, copying one value, removing
// duplicates, deleting, duplicating and a record's own field labels.
#include "MenusFixture.h"

#include "app/DedupeSheet.h"
#include "support/WidgetNamed.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using CommandsFixture = MenusFixture;

TEST_F(CommandsFixture, CopyOfThreeListRowsExportsTheirRecordsInRowOrderOnce)
{
    selectListRows({4, 0, 2});
    const TKIndexSet sorted = *controller->recordBrowser().sortedItemsForListView();
    controller->copy();
    ASSERT_EQ(exchange.exports.size(), 1);
    EXPECT_EQ(exchange.exports.first().indeces(),
        (QList<std::uint32_t>{sorted.indexAtIndex(0), sorted.indexAtIndex(2), sorted.indexAtIndex(4)}));
    EXPECT_EQ(exchange.exportTypes.first(), QRFPasteboardExchange::kPlainText);
    EXPECT_TRUE(pasteboard.string().startsWith(QRFPasteboardExchange::kHeader));
}

TEST_F(CommandsFixture, CopyWithNothingSelectedEmptiesThePasteboard)
{
    pasteboard.otherProgramCopied(QStringLiteral("old"));
    controller->copy();
    EXPECT_FALSE(pasteboard.hasString());
    EXPECT_TRUE(exchange.exports.isEmpty());
}

TEST_F(CommandsFixture, CutCopyAndPasteDoNothingWhileTheWindowIsNotKey)
{
    controller->mainWindowKey = false;
    selectColumnRecord(QStringLiteral("Bank portal"));
    pasteboard.otherProgramCopied(QRFPasteboardExchange::kHeader);
    const std::int32_t count = pasteboard.changeCount();
    const qsizetype records = facade().mItems().size();
    controller->copy();
    controller->cut();
    controller->paste();
    EXPECT_EQ(pasteboard.changeCount(), count);
    EXPECT_TRUE(exchange.exports.isEmpty());
    EXPECT_TRUE(exchange.imports.isEmpty());
    EXPECT_EQ(facade().mItems().size(), records);
}

TEST_F(CommandsFixture, ACutWhoseExportFailsDeletesNothing)
{
    exchange.failExports = true;
    selectListRows({1, 3});
    const QStringList before = allTitles();
    controller->cut();
    EXPECT_EQ(exchange.exports.size(), 1);
    EXPECT_EQ(allTitles(), before);
    EXPECT_FALSE(pasteboard.hasString());
}

TEST_F(CommandsFixture, ACutFromTheTopRowDeletesAfterTheExportAndSelectsRowZero)
{
    selectListRows({0, 1});
    const TKIndexSet sorted = *controller->recordBrowser().sortedItemsForListView();
    const QStringList cut{titleAt(sorted.indexAtIndex(0)), titleAt(sorted.indexAtIndex(1))};
    controller->cut();
    ASSERT_EQ(exchange.exports.size(), 1);
    EXPECT_TRUE(pasteboard.string().startsWith(QRFPasteboardExchange::kHeader));
    for (const QString& title : cut)
        EXPECT_FALSE(allTitles().contains(title)) << title.toStdString();
    EXPECT_EQ(allTitles().size(), 4);
    const QModelIndexList rows =
        widgetNamed<TKTableView>(window, "mListViewTypesTable")->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().row(), 0);
}

TEST_F(CommandsFixture, PasteHandsOnlyQRFTextToTheImporterAndRefreshesEitherWay)
{
    for (const bool qrf : {false, true}) {
        steps.clear();
        pasteboard.otherProgramCopied(qrf ? QRFPasteboardExchange::kHeader + QStringLiteral("\n1") : "plain text");
        controller->paste();
        EXPECT_EQ(exchange.imports.size(), qrf ? 1 : 0);
        for (const char* step : {"initCategoryUIControl", "initTypesUIControl", "updateTables", "downloadSyncData"})
            EXPECT_TRUE(steps.contains(QString::fromLatin1(step))) << step;
    }
}

TEST_F(CommandsFixture, WithTheSearchFieldFocusedCtrlCCopiesItsText)
{
    selectColumnRecord(QStringLiteral("Bank portal"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setFocus();
    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(QStringLiteral("needle"));
    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->selectAll();
    QApplication::clipboard()->clear();
    QTest::keyClick(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField")), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("needle"));
    EXPECT_TRUE(exchange.exports.isEmpty());
    // The Copy command itself acts on the text as well.
    QApplication::clipboard()->clear();
    controller->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("needle"));
    EXPECT_TRUE(exchange.exports.isEmpty());
}

struct CopyFieldCase {
    const char* name;
    int tag;
    int field; // -1: none set
    QString value;
    std::optional<QString> expected; // none: nothing put
};

class CopyFieldTest : public CommandsFixture, public ::testing::WithParamInterface<CopyFieldCase> { };

TEST_P(CopyFieldTest, PutsTheValueOfTheTag)
{
    const CopyFieldCase& row = GetParam();
    if (row.field >= 0)
        setField(QStringLiteral("Bank portal"), row.field, row.value);
    if (row.tag == MenuItemTags::kCopyNotesMenuItemTag) {
        const std::uint32_t item = itemIndexOf(QStringLiteral("Bank portal"));
        QVariantMap record = facade().mItems().value(int(item)).toMap();
        record.insert(kRecordNote, row.value);
        ASSERT_EQ(facade().replaceItem(record, item, false), FacadeResult::Success);
    }
    selectColumnRecord(QStringLiteral("Bank portal"));
    pasteboard.otherProgramCopied(QStringLiteral("before"));
    controller->copyFieldValue(row.tag);
    if (row.expected) {
        EXPECT_EQ(pasteboard.string(), *row.expected);
    } else {
        EXPECT_FALSE(pasteboard.hasString());
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, CopyFieldTest,
    // 206 copied the category name, which is no field of the record: nothing now.
    ::testing::Values(CopyFieldCase{"Category", 206, -1, QString(), std::nullopt},
        CopyFieldCase{"Field2", 208, 1, QStringLiteral("s3cret"), QStringLiteral("s3cret")},
        CopyFieldCase{
            "DateModified", 216, 9, QStringLiteral("2024-03-05 10:00:00 +0100"), QStringLiteral("March 05,2024")},
        CopyFieldCase{"UnreadableDate", 216, 9, QStringLiteral("xyz"), std::nullopt},
        CopyFieldCase{"Notes", 217, -1, QStringLiteral("line one\nline two"), QStringLiteral("line one\nline two")},
        CopyFieldCase{"OtherTag", 218, -1, QString(), std::nullopt}),
    [](const ::testing::TestParamInfo<CopyFieldCase>& testCase) { return std::string(testCase.param.name); });

// --- Duplicates ---

struct EqualityCase {
    const char* name;
    std::function<void(QVariantMap& second)> change;
    bool equal;
};

class EqualityTest : public ::testing::TestWithParam<EqualityCase> { };

TEST_P(EqualityTest, ComparesWhatMakesARecordTheSame)
{
    QVariantMap first{{kItemIconID, 3}, {kRecordTypeUID, "0000000000000012"}, {kRecordCategoryUID, "0000000000000033"},
        {fieldKey(0), "Bank"}, {fieldKey(1), "user"}, {fieldKey(9), "2024-01-01 10:00:00 +0000"},
        {kRecordNote, "notes"}, {kRecordFavourite, false}, {kItemTimestamp, 1.0}};
    QVariantMap second = first;
    GetParam().change(second);
    EXPECT_EQ(TKController::itemsAreEqual(first, second), GetParam().equal);
    EXPECT_EQ(TKController::itemsAreEqual(second, first), GetParam().equal);
}

const QVariantMap kLabels{{fieldKey(0), QVariantMap{{kFieldName, "Site"}, {kFieldMask, false}}}};

INSTANTIATE_TEST_SUITE_P(Cases, EqualityTest,
    ::testing::Values(EqualityCase{"Same", [](QVariantMap&) {}, true},
        EqualityCase{"TrailingBlanksAndTabs", [](QVariantMap& r) { r.insert(fieldKey(1), " user \t"); }, true},
        EqualityCase{"TrailingNewlineInNotes", [](QVariantMap& r) { r.insert(kRecordNote, "notes\n"); }, false},
        EqualityCase{"AttachmentOnOneSide",
            [](QVariantMap& r) {
                r.insert(kKeyAttachment, QVariantMap{{kAttachmentName, "a.pdf"}});
            },
            false},
        EqualityCase{"LabelsOnOneSide", [](QVariantMap& r) { r.insert(kRecordCustomFields, kLabels); }, false},
        EqualityCase{"OtherField", [](QVariantMap& r) { r.insert(fieldKey(8), "x"); }, false},
        EqualityCase{"OtherCategory", [](QVariantMap& r) { r.insert(kRecordCategoryUID, "0000000000000034"); }, false},
        EqualityCase{"DateFavouriteAndTimestampIgnored",
            [](QVariantMap& r) {
                r.insert(fieldKey(9), "2025-06-01 10:00:00 +0000");
                r.insert(kRecordFavourite, true);
                r.insert(kItemTimestamp, 99.0);
            },
            true}),
    [](const ::testing::TestParamInfo<EqualityCase>& testCase) { return std::string(testCase.param.name); });

class DedupeFixture : public CommandsFixture {
public:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        // Bank portal (A) and two copies of it (B, C) added after it.
        const QVariantMap original = facade().mItems().value(int(itemIndexOf(QStringLiteral("Bank portal")))).toMap();
        for (int copy = 0; copy < 2; ++copy)
            ASSERT_EQ(facade().addNewItem(original), FacadeResult::Success);
        duplicates = {std::uint32_t(facade().mItems().size() - 2), std::uint32_t(facade().mItems().size() - 1)};
        for (const std::uint32_t item : duplicates)
            ids << facade().mItems().value(int(item)).toMap().value(kRecordUniqueID).toUInt();
    }

    // Runs the command, answering its sheet after `whileShown`.
    void runDedupe(bool yes, const std::function<void()>& whileShown = {})
    {
        QTimer::singleShot(0, controller, [this, yes, whileShown] {
            DedupeSheet& sheet = controller->dedupeSheet();
            sheetText = sheet.mNumberOfDedupesText->text();
            sheetRows = sheet.mDedupelistTable->count();
            if (whileShown)
                whileShown();
            (yes ? sheet.yesButton : sheet.noButton)->click();
        });
        controller->deDupe(true);
    }

    bool idStored(std::uint32_t id)
    {
        return facade().seacrchIndexFroRecordWithDuid(id) != TessarinDataBaseWrapper::kNoRecordIndex;
    }

    QList<std::uint32_t> duplicates;
    QList<std::uint32_t> ids;
    QString sheetText;
    int sheetRows = 0;
};

TEST_F(DedupeFixture, FindsTheLaterCopiesAndYesDeletesThem)
{
    const TKIndexSet found = controller->deDupeIndexes();
    EXPECT_EQ(found.indeces(), duplicates);
    runDedupe(true);
    EXPECT_EQ(sheetText, QStringLiteral("2 duplicate item(s) found. Do you want to delete these item(s)?"));
    EXPECT_EQ(sheetRows, 2);
    EXPECT_FALSE(idStored(ids.at(0)));
    EXPECT_FALSE(idStored(ids.at(1)));
    EXPECT_EQ(allTitles().count(QStringLiteral("Bank portal")), 1);
    EXPECT_EQ(allTitles().size(), 6);
    EXPECT_TRUE(steps.contains(QStringLiteral("downloadSyncData")));
}

TEST_F(DedupeFixture, GroupsCopiesThatDifferOnlyInOuterBlanksAndKeepsNearCopies)
{
    // After the Bank copies: a Mail account copy whose field has outer blanks (a duplicate), one with a newline
    // after its notes (not one), then a Bank portal copy whose title ends in blanks (a duplicate).
    const QVariantMap mail = facade().mItems().value(int(itemIndexOf(QStringLiteral("Mail account")))).toMap();
    QVariantMap blanks = mail;
    blanks.insert(fieldKey(1), QStringLiteral(" \t") + mail.value(fieldKey(1)).toString() + QStringLiteral("\t "));
    QVariantMap otherNotes = mail;
    otherNotes.insert(kRecordNote, mail.value(kRecordNote).toString() + QStringLiteral("\n"));
    QVariantMap bank = facade().mItems().value(int(itemIndexOf(QStringLiteral("Bank portal")))).toMap();
    bank.insert(fieldKey(0), QStringLiteral("Bank portal  "));
    for (const QVariantMap& record : {blanks, otherNotes, bank})
        ASSERT_EQ(facade().addNewItem(record), FacadeResult::Success);
    const std::uint32_t size = std::uint32_t(facade().mItems().size());
    const TKIndexSet found = controller->deDupeIndexes();
    EXPECT_EQ(found.indeces(), (QList<std::uint32_t>{duplicates.at(0), duplicates.at(1), size - 3, size - 1}));
    runDedupe(false);
    EXPECT_EQ(sheetText, QStringLiteral("4 duplicate item(s) found. Do you want to delete these item(s)?"));
    EXPECT_EQ(sheetRows, 4);
}

TEST_F(DedupeFixture, NoDeletesNothing)
{
    runDedupe(false);
    EXPECT_EQ(allTitles().size(), 8);
    EXPECT_TRUE(steps.contains(QStringLiteral("downloadSyncData")));
}

TEST_F(DedupeFixture, ARecordRemovedWhileTheSheetIsUpLeavesOnlyTheDuplicatesToDelete)
{
    runDedupe(true, [this] {
        // Another thread (a synchronisation) removes a record listed before the duplicates.
        ASSERT_EQ(
            facade().removeItemAtIndex(itemIndexOf(QStringLiteral("Mail account")), false), FacadeResult::Success);
    });
    EXPECT_FALSE(idStored(ids.at(0)));
    EXPECT_FALSE(idStored(ids.at(1)));
    QStringList expected = GuiFixture::recordTitles();
    expected.removeAll(QStringLiteral("Mail account"));
    QStringList titles = allTitles();
    std::sort(expected.begin(), expected.end());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, expected);
}

TEST_F(CommandsFixture, WithoutDuplicatesOnlyTheMenuCommandSaysSo)
{
    controller->deDupe(false);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    controller->deDupe(true);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().message, QStringLiteral("No duplicate item(s) found."));
    EXPECT_EQ(steps.count(QStringLiteral("downloadSyncData")), 2);
}

// --- Delete, duplicate, labels ---

TEST_F(CommandsFixture, DeleteAnsweredNoDeletesNothingAndRefreshes)
{
    selectColumnRecord(QStringLiteral("Bank portal"));
    steps.clear();
    alerts.answerNext(kAlertDefaultReturn);
    controller->deleteSelected();
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(allTitles().size(), 6);
    EXPECT_TRUE(steps.contains(QStringLiteral("updateTables")));
    EXPECT_TRUE(steps.contains(QStringLiteral("validateUIControls")));
}

TEST_F(CommandsFixture, DeleteAnsweredYesDeletesTheSelectedRecord)
{
    selectColumnRecord(QStringLiteral("Office wiki"));
    alerts.answerNext(kAlertAlternateReturn);
    controller->deleteSelected();
    EXPECT_FALSE(allTitles().contains(QStringLiteral("Office wiki")));
    EXPECT_EQ(allTitles().size(), 5);
}

TEST_F(CommandsFixture, DuplicateIsLoggedOnlyWhenARecordWasAdded)
{
    selectColumnRecord(QStringLiteral("Bank portal"));
    const auto duplicateEvents = [this] {
        int count = 0;
        for (const QVariant& entry : eventLog->logArrary())
            count += entry.toMap().value(QStringLiteral("Event")).toString() == QStringLiteral("Duplicate Record");
        return count;
    };
    controller->duplicateItem(); // the editor is cancelled
    EXPECT_EQ(duplicateEvents(), 0);
    EXPECT_EQ(allTitles().size(), 6);
    ASSERT_EQ(editor.editorRuns.size(), 1);
    EXPECT_EQ(editor.editorRuns.first().first.value(fieldKey(0)), QStringLiteral("Bank portal Copy"));
    EXPECT_EQ(editor.editorRuns.first().second, OlderRecordEditor::kOperationDuplicate);
    editor.edit = [](const QVariantMap& info) {
        return std::optional<OlderRecordEditor::Edited>({OlderRecordEditor::kOperationDuplicate, info});
    };
    selectColumnRecord(QStringLiteral("Bank portal"));
    controller->duplicateItem();
    EXPECT_EQ(duplicateEvents(), 1);
    EXPECT_TRUE(allTitles().contains(QStringLiteral("Bank portal Copy")));
}

TEST_F(CommandsFixture, AMaskedTitleNeverReachesTheEventLog)
{
    selectColumnRecord(QStringLiteral("Bank portal"));
    editor.edit = [](const QVariantMap& info) {
        QVariantMap record = info;
        record.insert(kRecordCustomFields,
            QVariantMap{{fieldKey(0), QVariantMap{{kFieldName, QStringLiteral("Title")}, {kFieldMask, true}}}});
        return std::optional<OlderRecordEditor::Edited>({OlderRecordEditor::kOperationDuplicate, record});
    };
    controller->duplicateItem();
    ASSERT_TRUE(allTitles().contains(QStringLiteral("Bank portal Copy")));
    QStringList descriptions;
    for (const QVariant& entry : eventLog->logArrary()) {
        if (entry.toMap().value(QStringLiteral("Event")).toString() == QStringLiteral("Duplicate Record"))
            descriptions << entry.toMap().value(QStringLiteral("Description")).toString();
    }
    EXPECT_EQ(descriptions, QStringList{QStringLiteral("********")});
}

TEST_F(CommandsFixture, LabelsEqualToTheTypesAreNotStored)
{
    selectColumnRecord(QStringLiteral("Bank portal"));
    // The sheet is given the type's labels and answers them unchanged.
    editor.labels = [](const QVariantMap& info) { return std::optional<QVariantMap>(info); };
    controller->displayFieldCustomizePanel();
    QVariantMap record = facade().mItems().value(int(itemIndexOf(QStringLiteral("Bank portal")))).toMap();
    EXPECT_FALSE(record.contains(kRecordCustomFields));
    ASSERT_EQ(editor.sheetInputs.size(), 1);
    // Other labels are kept.
    editor.labels = [](const QVariantMap&) {
        return std::optional<QVariantMap>(
            QVariantMap{{fieldKey(0), QVariantMap{{kFieldName, QStringLiteral("Own")}, {kFieldMask, false}}}});
    };
    selectColumnRecord(QStringLiteral("Bank portal"));
    controller->displayFieldCustomizePanel();
    record = facade().mItems().value(int(itemIndexOf(QStringLiteral("Bank portal")))).toMap();
    EXPECT_EQ(
        record.value(kRecordCustomFields).toMap().value(fieldKey(0)).toMap().value(kFieldName), QStringLiteral("Own"));
}

} // namespace
