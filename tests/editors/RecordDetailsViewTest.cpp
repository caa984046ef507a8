#include "RecordDetailsViewFixture.h"

#include "editors/DetailsTextField.h"
#include "editors/IconPanel.h"
#include "editors/TKImageMatrix.h"
#include "facade/StoredItemKeys.h"
#include "model/SettingsKeys.h"
#include "platform/NotificationCenter.h"
#include "widgets/TSNUtility.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kField1 = QStringLiteral("Field 1");
const QString kField2 = QStringLiteral("Field 2");
const QString kField3 = QStringLiteral("Field 3");
const QString kField4 = QStringLiteral("Field 4");
const QString kMasked = QStringLiteral("********");

QVariantMap descriptor(const QString& label, bool mask)
{
    return {{kFieldName, label}, {kFieldMask, mask}};
}

// --- Rows: how many, which kinds, in which order ---

enum class Mode { NoRecord, View, Edit, NewRecord };

struct RowsCase {
    const char* name;
    QVariantMap values;
    Mode mode;
    QStringList keys; // of the rows, top to bottom; empty: only the count matters
    int rows;
    const char* firstRowName;
    int firstRowHeight; // 0: not checked
};

class RecordDetailsRowsTest : public RecordDetailsViewFixture, public ::testing::WithParamInterface<RowsCase> { };

TEST_P(RecordDetailsRowsTest, ModeGivesItsRows)
{
    const RowsCase& c = GetParam();
    const QVariantMap record = recordWith(GuiFixture::kInsuranceUID, c.values);
    switch (c.mode) {
    case Mode::NoRecord:
        m_view->reloadData();
        break;
    case Mode::View:
        m_view->setRecordDictionary(record, 3);
        break;
    case Mode::Edit:
        m_view->setRecordDictionary(record, 3);
        m_view->setIsEditing(true);
        m_view->reloadData();
        break;
    case Mode::NewRecord:
        m_view->showNewRecordModeFrom(
            {{kRecordCategoryUID, GuiFixture::kPersonalUID}, {kRecordTypeUID, GuiFixture::kInsuranceUID}});
        break;
    }
    QApplication::processEvents();
    EXPECT_EQ(m_view->numberOfRowsInTableView(), c.rows);
    ASSERT_EQ(m_view->rowCount(), c.rows);
    if (!c.keys.isEmpty()) {
        QStringList shown;
        for (int row = 0; row < m_view->rowCount(); ++row) {
            const QWidget* view = m_view->rowView(row);
            if (auto* field = qobject_cast<const TSNDetailsFieldCellView*>(view))
                shown.append(field->key());
            else if (auto* header = qobject_cast<const TSNDetailsHeaderCellView*>(view))
                shown.append(header->key());
            else if (auto* notes = qobject_cast<const TSNDetailsNoteCellView*>(view))
                shown.append(notes->key());
            else
                shown.append(view->objectName());
        }
        EXPECT_EQ(shown, c.keys);
    }
    if (c.firstRowName != nullptr) {
        EXPECT_EQ(m_view->rowView(0)->objectName(), QString::fromUtf8(c.firstRowName));
    }
    if (c.firstRowHeight > 0) {
        EXPECT_EQ(m_view->tableViewHeightOfRow(0), c.firstRowHeight);
        EXPECT_EQ(m_view->rowView(0)->height(), c.firstRowHeight);
    }
    // The rows stand one under the other without gaps or overlaps.
    for (int row = 1; row < m_view->rowCount(); ++row)
        EXPECT_EQ(m_view->rowView(row)->y(), m_view->rowView(row - 1)->geometry().bottom() + 1) << row;
}

const QVariantMap kTitleThirdAndNotes{{QStringLiteral("Field 1"), QStringLiteral("Title")},
    {QStringLiteral("Field 3"), QStringLiteral("third")}, {QStringLiteral("NoteColumn"), QStringLiteral("notes")}};

INSTANTIATE_TEST_SUITE_P(Modes, RecordDetailsRowsTest,
    ::testing::Values(RowsCase{"ViewShowsTheFilledFields", kTitleThirdAndNotes, Mode::View,
                          {QStringLiteral("Field 1"), QStringLiteral("Field 3"), QStringLiteral("NoteColumn")}, 3,
                          "detailsHeaderCell", 0},
        RowsCase{"EditShowsEveryKey", kTitleThirdAndNotes, Mode::Edit,
            {QStringLiteral("Field 1"), QStringLiteral("Field 2"), QStringLiteral("Field 3"), QStringLiteral("Field 4"),
                QStringLiteral("Field 5"), QStringLiteral("Field 6"), QStringLiteral("Field 7"),
                QStringLiteral("Field 8"), QStringLiteral("Field 9"), QStringLiteral("attachmentsCellView"),
                QStringLiteral("NoteColumn")},
            11, "detailsHeaderCell", 0},
        RowsCase{"NewRecordShowsEveryKey", {}, Mode::NewRecord, {}, 11, "detailsHeaderCell", 0},
        RowsCase{"EmptyTitleStartsWithAFieldRowOfHeaderHeight", {{QStringLiteral("Field 3"), QStringLiteral("third")}},
            Mode::View, {QStringLiteral("Field 3"), QStringLiteral("NoteColumn")}, 2, "detailsFieldCell", 65},
        RowsCase{"AttachmentRowStandsBeforeTheNotes",
            {{QStringLiteral("Field 1"), QStringLiteral("Title")},
                {QStringLiteral("Attachment"),
                    QVariantMap{{QStringLiteral("AttacmentName"), QStringLiteral("r.pdf")}}}},
            Mode::View,
            {QStringLiteral("Field 1"), QStringLiteral("attachmentsCellView"), QStringLiteral("NoteColumn")}, 3,
            "detailsHeaderCell", 0},
        RowsCase{"NoRecordNoRows", kTitleThirdAndNotes, Mode::NoRecord, {}, 0, nullptr, 0}),
    [](const ::testing::TestParamInfo<RowsCase>& testCase) { return std::string(testCase.param.name); });

// --- Labels and masks ---

struct DetailsLabelCase {
    const char* name;
    bool editMode;
    bool ownLabels;
    bool maskSwitch;
    const char* label; // null: the type's label
    bool shownMasked;
};

class RecordDetailsLabelTest : public RecordDetailsViewFixture,
                               public ::testing::WithParamInterface<DetailsLabelCase> { };

TEST_P(RecordDetailsLabelTest, LabelAndMaskComeFromTheirSource)
{
    const DetailsLabelCase& c = GetParam();
    QVariantMap type;
    ASSERT_EQ(m_fixture->wrapper().propertiesForType(GuiFixture::kWebLoginsUID, &type), FacadeResult::Success);
    const QVariantMap typeField3 = type.value(kField3).toMap();
    // The type's password field is masked, so the rows can only show it in clear by not taking the type's mask.
    ASSERT_TRUE(typeField3.value(kFieldMask).toBool());

    QVariantMap values{{kField1, QStringLiteral("Mail")}, {kField3, QStringLiteral("PIN 4321")}};
    if (c.ownLabels)
        values.insert(kRecordCustomFields,
            QVariantMap{{kField1, descriptor(QStringLiteral("Name"), false)},
                {kField3, descriptor(QStringLiteral("Secret PIN"), true)}});
    TSNUtility::setUniversallyMasked(c.maskSwitch);
    m_view->setRecordDictionary(recordWith(GuiFixture::kWebLoginsUID, values), 1);
    if (c.editMode) {
        m_view->setIsEditing(true);
        m_view->reloadData();
    }
    TSNDetailsFieldCellView* row = fieldRow(kField3);
    ASSERT_NE(row, nullptr);
    const QString expectedLabel = c.label ? QString::fromUtf8(c.label) : typeField3.value(kFieldName).toString();
    EXPECT_EQ(row->getLabel(), expectedLabel);
    EXPECT_EQ(row->valueField()->text(), c.shownMasked ? kMasked : QStringLiteral("PIN 4321"));
    EXPECT_EQ(row->getValue(), QStringLiteral("PIN 4321"));
}

INSTANTIATE_TEST_SUITE_P(Sources, RecordDetailsLabelTest,
    ::testing::Values(DetailsLabelCase{"ViewOwnLabelsMasked", false, true, true, "Secret PIN", true},
        DetailsLabelCase{"ViewOwnLabelsSwitchOff", false, true, false, "Secret PIN", false},
        DetailsLabelCase{"ViewTypeLabels", false, false, true, nullptr, true},
        DetailsLabelCase{"EditOwnLabels", true, true, true, "Secret PIN", true},
        // Edit mode shows what view mode shows: a record without labels of its own keeps its type's, masked.
        DetailsLabelCase{"EditTypeLabels", true, false, true, nullptr, true},
        DetailsLabelCase{"EditTypeLabelsSwitchOff", true, false, false, nullptr, false}),
    [](const ::testing::TestParamInfo<DetailsLabelCase>& testCase) { return std::string(testCase.param.name); });

// --- Entering edit mode and the first change ---

class RecordDetailsViewTest : public RecordDetailsViewFixture { };

TEST_F(RecordDetailsViewTest, ClickIntoValueEditsThatRowInClearAfterATenthOfASecond)
{
    const QVariantMap own{
        {kField2, descriptor(QStringLiteral("Login"), true)}, {kField3, descriptor(QStringLiteral("PIN"), true)}};
    m_view->setRecordDictionary(recordWith(GuiFixture::kInsuranceUID,
                                    {{kField1, QStringLiteral("Card")}, {kField2, QStringLiteral("anna")},
                                        {kField3, QStringLiteral("4321")}, {kRecordCustomFields, own}}),
        3);
    ASSERT_EQ(m_view->rowCount(), 4);
    const int saveItemCalls = m_host->count(QStringLiteral("updateSaveRecordItem"));

    clickInto(*fieldRow(kField3)->valueField());
    // Edit mode at once, one row per key; the clicked row in clear, the other masked field still hidden.
    EXPECT_TRUE(m_view->isEditing());
    ASSERT_EQ(m_view->rowCount(), 11);
    TSNDetailsFieldCellView* third = fieldRow(kField3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->valueField()->text(), QStringLiteral("4321"));
    EXPECT_EQ(fieldRow(kField2)->valueField()->text(), kMasked);
    EXPECT_FALSE(m_view->canSaveDocument());

    // The focus follows 0.1 s later, into the rebuilt row.
    m_scheduler->advance(TSNRecordDetailsViewController::kFocusAfterClickMs - 1);
    EXPECT_FALSE(third->isAncestorOf(QApplication::focusWidget()));
    m_scheduler->advance(1);
    QApplication::processEvents();
    ASSERT_TRUE(third->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(third->generateButton()->isVisibleTo(third));

    // The first key shows the bar and tells the controller; the dictionary takes every change.
    typeText(QStringLiteral("9"));
    EXPECT_TRUE(m_view->canSaveDocument());
    EXPECT_TRUE(m_view->recordUnsaved());
    EXPECT_EQ(m_host->count(QStringLiteral("updateSaveRecordItem")), saveItemCalls + 1);
    EXPECT_EQ(m_view->recordDictionary().value(kField3), QStringLiteral("43219"));
    typeText(QStringLiteral("8"));
    EXPECT_EQ(m_view->recordDictionary().value(kField3), QStringLiteral("432198"));
    // Leaving the field ends the editing and nothing else: the change stays pending.
    pressKey(Qt::Key_Tab);
    EXPECT_TRUE(m_view->canSaveDocument());
    EXPECT_TRUE(m_view->isEditing());
}

// --- Switching records ---

struct SwitchCase {
    const char* name;
    bool sameIndex;
};

class RecordDetailsSwitchTest : public RecordDetailsViewFixture, public ::testing::WithParamInterface<SwitchCase> { };

TEST_P(RecordDetailsSwitchTest, PendingChangeIsAskedForOrKept)
{
    const std::uint32_t bank = indexOf(QStringLiteral("Bank portal"));
    const std::uint32_t mail = indexOf(QStringLiteral("Mail account"));
    showRecordAt(bank);
    clickIntoValue(*fieldRow(kField2));
    typeText(QStringLiteral("-new"));
    ASSERT_TRUE(m_view->recordUnsaved());
    m_alerts->answerNext(kAlertAlternateReturn); // Discard

    const std::uint32_t next = GetParam().sameIndex ? bank : mail;
    m_view->setRecordDictionary(storedRecordAt(next), next);
    QApplication::processEvents();

    if (GetParam().sameIndex) {
        // The list reloaded under the edit: nothing asked, the edit stays on screen and pending.
        EXPECT_TRUE(m_alerts->alerts().isEmpty());
        EXPECT_EQ(m_view->recordDictionary().value(kField2), QStringLiteral("anna.berg-new"));
        EXPECT_TRUE(m_view->canSaveDocument());
        EXPECT_TRUE(m_view->recordUnsaved());
        EXPECT_TRUE(m_view->isEditing());
        EXPECT_EQ(fieldRow(kField2)->getValue(), QStringLiteral("anna.berg-new"));
    } else {
        ASSERT_EQ(m_alerts->alerts().size(), 1);
        const FakeAlertPresenter::Alert alert = m_alerts->alerts().first();
        EXPECT_EQ(alert.title, QStringLiteral("Tessarin Dadi"));
        EXPECT_EQ(alert.message, QStringLiteral("Would you like to save the record?"));
        EXPECT_EQ(alert.defaultButton, QStringLiteral("Save"));
        EXPECT_EQ(alert.alternateButton, QStringLiteral("Discard"));
        EXPECT_EQ(m_view->recordDictionary().value(kField1), QStringLiteral("Mail account"));
        EXPECT_FALSE(m_view->canSaveDocument());
        EXPECT_FALSE(m_view->recordUnsaved());
        EXPECT_FALSE(m_view->isEditing());
    }
    // Discarding stores nothing.
    EXPECT_EQ(storedRecordAt(bank).value(kField2), QStringLiteral("anna.berg"));
    EXPECT_EQ(m_host->count(QStringLiteral("saveRecordDictionary")), 0);
}

INSTANTIATE_TEST_SUITE_P(Index, RecordDetailsSwitchTest,
    ::testing::Values(SwitchCase{"OtherIndexAsks", false}, SwitchCase{"SameIndexKeepsTheEdit", true}),
    [](const ::testing::TestParamInfo<SwitchCase>& testCase) { return std::string(testCase.param.name); });

// --- Escape ---

// Where the edit starts, and what is typed before Escape.
enum class EscapeStart { StoredRecord, NewRecord };
enum class EscapeTyping { Nothing, Field2, Title, Notes };

struct EscapeCase {
    const char* name;
    EscapeStart start;
    EscapeTyping typing;
    bool asks; // "Would you like to save the record?", answered Discard
};

class RecordDetailsEscapeTest : public RecordDetailsViewFixture, public ::testing::WithParamInterface<EscapeCase> { };

TEST_P(RecordDetailsEscapeTest, EscapeEndsTheEditWithTheValuesAsTheyWere)
{
    const EscapeCase& testCase = GetParam();
    const std::uint32_t bank = indexOf(QStringLiteral("Bank portal"));
    const QVariantMap before = storedRecordAt(bank);
    showRecordAt(bank);
    const int viewRows = m_view->rowCount();
    if (testCase.start == EscapeStart::NewRecord) {
        m_view->showNewRecordModeFrom(
            {{kRecordCategoryUID, GuiFixture::kPersonalUID}, {kRecordTypeUID, GuiFixture::kWebLoginsUID}});
        m_scheduler->advance(0);
        QApplication::processEvents();
        ASSERT_TRUE(headerRow()->isAncestorOf(QApplication::focusWidget()));
    } else {
        clickIntoValue(*fieldRow(kField2));
        ASSERT_TRUE(m_view->isEditing());
        ASSERT_TRUE(fieldRow(kField2)->isAncestorOf(QApplication::focusWidget()));
    }
    switch (testCase.typing) {
    case EscapeTyping::Nothing:
        break;
    case EscapeTyping::Field2:
        typeText(QStringLiteral("-new"));
        break;
    case EscapeTyping::Title:
        // A new record starts with the focus in its title.
        if (!headerRow()->isAncestorOf(QApplication::focusWidget()))
            clickInto(*headerRow()->valueField());
        typeText(QStringLiteral(" renamed"));
        break;
    case EscapeTyping::Notes: {
        auto* notes = qobject_cast<TSNDetailsNoteCellView*>(m_view->rowView(m_view->rowCount() - 1));
        ASSERT_NE(notes, nullptr);
        clickInto(*notes->notesTextField());
        typeText(QStringLiteral("typed note"));
        break;
    }
    }
    ASSERT_EQ(m_view->recordUnsaved(), testCase.typing != EscapeTyping::Nothing);
    ASSERT_EQ(m_view->canSaveDocument(), testCase.typing != EscapeTyping::Nothing || m_view->isAdding());
    if (testCase.asks)
        m_alerts->answerNext(kAlertAlternateReturn); // Discard

    pressKey(Qt::Key_Escape);
    QApplication::processEvents();

    // Back in view mode on the stored record as it was; nothing stored, a question only where Cancel asks one.
    EXPECT_FALSE(m_view->isEditing());
    EXPECT_FALSE(m_view->isAdding());
    EXPECT_FALSE(m_view->canSaveDocument());
    EXPECT_FALSE(m_view->recordUnsaved());
    EXPECT_EQ(m_view->rowCount(), viewRows);
    for (const QString& key : {kField1, kField2, kRecordNote})
        EXPECT_EQ(m_view->recordDictionary().value(key), before.value(key)) << key.toStdString();
    EXPECT_EQ(fieldRow(kField2)->getValue(), before.value(kField2).toString());
    EXPECT_EQ(m_alerts->alerts().size(), testCase.asks ? 1 : 0);
    EXPECT_EQ(m_host->count(QStringLiteral("saveRecordDictionary")), 0);
    EXPECT_EQ(m_host->count(QStringLiteral("addRecordForm")), 0);
    EXPECT_EQ(storedRecordAt(bank), before);
}

INSTANTIATE_TEST_SUITE_P(Edits, RecordDetailsEscapeTest,
    ::testing::Values(EscapeCase{"UnchangedEdit", EscapeStart::StoredRecord, EscapeTyping::Nothing, false},
        EscapeCase{"ChangedField", EscapeStart::StoredRecord, EscapeTyping::Field2, false},
        EscapeCase{"ChangedTitle", EscapeStart::StoredRecord, EscapeTyping::Title, false},
        EscapeCase{"ChangedNotes", EscapeStart::StoredRecord, EscapeTyping::Notes, false},
        EscapeCase{"UntouchedNewRecord", EscapeStart::NewRecord, EscapeTyping::Nothing, false},
        EscapeCase{"TypedNewRecord", EscapeStart::NewRecord, EscapeTyping::Title, true}),
    [](const ::testing::TestParamInfo<EscapeCase>& testCase) { return std::string(testCase.param.name); });

// --- Type and category pop-ups ---

TEST_F(RecordDetailsViewTest, TypeChangeWhileEditingKeepsValuesAndPutsTheCaretBack)
{
    QVariantMap own;
    for (int i = 0; i < kFieldCount; ++i)
        own.insert(fieldKey(i), descriptor(QStringLiteral("Own %1").arg(i + 1), false));
    const QVariantMap values{{kField1, QStringLiteral("Car")}, {kField2, QStringLiteral("Policy 1")},
        {kField3, QStringLiteral("secret")}, {kField4, QStringLiteral("Plate AB-123")}, {kRecordCustomFields, own},
        {kItemIconID, 7}};
    const std::uint32_t car = indexOf(QStringLiteral("Car insurance"));
    m_view->setRecordDictionary(recordWith(GuiFixture::kInsuranceUID, values), car);
    clickIntoValue(*fieldRow(kField4));
    ASSERT_TRUE(fieldRow(kField4)->isAncestorOf(QApplication::focusWidget()));

    QVariantMap webLogins;
    ASSERT_EQ(m_fixture->wrapper().propertiesForType(GuiFixture::kWebLoginsUID, &webLogins), FacadeResult::Success);
    const qsizetype position = m_view->typeIDs().indexOf(GuiFixture::kWebLoginsUID);
    ASSERT_GE(position, 0);
    m_view->typesPopupButton()->setCurrentIndex(int(position));
    m_view->typeChanged();
    QApplication::processEvents();

    const QVariantMap& record = m_view->recordDictionary();
    EXPECT_EQ(record.value(kRecordTypeUID), GuiFixture::kWebLoginsUID);
    EXPECT_EQ(record.value(kItemIconID).toInt(), webLogins.value(kItemIconID).toInt());
    EXPECT_EQ(record.value(kRecordType), m_fixture->wrapper().typeNameWithUID(GuiFixture::kWebLoginsUID));
    EXPECT_TRUE(m_view->canSaveDocument());
    EXPECT_TRUE(m_view->recordUnsaved());
    for (const QString& key : {kField2, kField3, kField4}) {
        TSNDetailsFieldCellView* row = fieldRow(key);
        ASSERT_NE(row, nullptr);
        const QVariantMap typeField = webLogins.value(key).toMap();
        EXPECT_EQ(row->getLabel(), typeField.value(kFieldName).toString()) << key.toStdString();
        EXPECT_EQ(row->isMasked(), typeField.value(kFieldMask).toBool()) << key.toStdString();
        EXPECT_EQ(row->getValue(), values.value(key).toString()) << key.toStdString();
    }
    TSNDetailsFieldCellView* fourth = fieldRow(kField4);
    ASSERT_TRUE(fourth->isAncestorOf(QApplication::focusWidget()));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->cursorPosition(), editor->text().size());
}

TEST_F(RecordDetailsViewTest, CategoriesDidUpdatedRefillsThePopUpWithoutTouchingTheRecord)
{
    showRecordAt(indexOf(QStringLiteral("Mail account")));
    QString added;
    ASSERT_EQ(m_fixture->wrapper().addCategory(QStringLiteral("Aardvark club"), &added), FacadeResult::Success);
    NotificationCenter::defaultCenter().post(QStringLiteral("CategoriesDidUpdated"));
    QApplication::processEvents();

    QStringList expected;
    QStringList titles;
    for (const QVariant& category : m_fixture->wrapper().categories())
        expected.append(category.toMap().value(kItemUID).toString());
    for (int item = 0; item < m_view->categoriesPopupButton()->count(); ++item)
        titles.append(m_view->categoriesPopupButton()->itemText(item));
    EXPECT_EQ(m_view->categoryIDs(), expected);
    EXPECT_TRUE(titles.contains(QStringLiteral("Aardvark club")));
    EXPECT_EQ(m_view->categoriesPopupButton()->currentIndex(), 0);
    EXPECT_EQ(m_view->recordDictionary().value(kRecordCategoryUID), GuiFixture::kPersonalUID);
}

// --- New-record mode ---

TEST_F(RecordDetailsViewTest, SeedWithAnUnknownTypeStartsAnUnfiledRecord)
{
    showRecordAt(0);
    m_view->showNewRecordModeFrom({{kRecordCategoryUID, GuiFixture::kBusinessUID},
        {kRecordTypeUID, QStringLiteral("00000000DEADBEEF")}, {kRecordType, QStringLiteral("Gone")}});
    const QVariantMap record = m_view->recordDictionary();
    EXPECT_EQ(record.value(kRecordTypeUID), kUnfiledUIDText);
    EXPECT_EQ(record.value(kRecordCategoryUID), GuiFixture::kBusinessUID);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(record.value(kItemUID).toString()).hasMatch());
    EXPECT_NE(record.value(kItemUID), storedRecordAt(0).value(kItemUID));
    const QVariantMap unfiled = TessarinDataBaseWrapper::getUnfiledType();
    const QVariantMap custom = record.value(kRecordCustomFields).toMap();
    for (int i = 0; i < kFieldCount - 1; ++i) {
        EXPECT_EQ(custom.value(fieldKey(i)), unfiled.value(fieldKey(i))) << i;
        EXPECT_EQ(record.value(fieldKey(i)), QString()) << i;
    }
    EXPECT_EQ(record.value(fieldKey(kFieldCount - 1)), QStringLiteral("2024-05-01 10:00:00 +0000"));
    EXPECT_EQ(record.value(kRecordFlags).toInt(), 0);
    EXPECT_EQ(record.value(kRecordFavourite).toInt(), 0);
    EXPECT_EQ(record.value(kItemIconID), unfiled.value(kItemIconID));
    EXPECT_EQ(m_view->recordIndex(), -1);
    EXPECT_TRUE(m_view->isAdding());
    EXPECT_TRUE(m_view->canSaveDocument());
    EXPECT_EQ(m_view->rowCount(), 11);
    EXPECT_EQ(m_view->typesPopupButton()->currentIndex(), int(m_view->typeIDs().indexOf(kUnfiledUIDText)));
    // The title takes the focus on the next turn.
    m_scheduler->advance(0);
    QApplication::processEvents();
    EXPECT_TRUE(headerRow()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(RecordDetailsViewTest, SeedCategoryNotListedSelectsTheFirstItemAndKeepsItsUID)
{
    m_view->showNewRecordModeFrom(
        {{kRecordCategoryUID, QStringLiteral("00000000CAFEF00D")}, {kRecordTypeUID, GuiFixture::kInsuranceUID}});
    EXPECT_EQ(m_view->categoriesPopupButton()->currentIndex(), 0);
    EXPECT_EQ(m_view->recordDictionary().value(kRecordCategoryUID), QStringLiteral("00000000CAFEF00D"));
    EXPECT_EQ(m_view->recordDictionary().value(kRecordTypeUID), GuiFixture::kInsuranceUID);
}

// --- The header: date line, login button, literal title ---

struct DateCase {
    const char* name;
    QVariant field10;
    const char* shown;
};

class RecordDetailsDateTest : public RecordDetailsViewFixture, public ::testing::WithParamInterface<DateCase> { };

TEST_P(RecordDetailsDateTest, HeaderShowsTheModificationDate)
{
    QVariantMap values{{kField1, QStringLiteral("Dated")}};
    if (GetParam().field10.isValid())
        values.insert(fieldKey(kFieldCount - 1), GetParam().field10);
    m_view->setRecordDictionary(recordWith(GuiFixture::kInsuranceUID, values), 2);
    ASSERT_NE(headerRow(), nullptr);
    EXPECT_EQ(headerRow()->dateModifiedField()->text(), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Field10, RecordDetailsDateTest,
    ::testing::Values(DateCase{"WithZone", QStringLiteral("2024-05-01 10:00:00 +0000"), "Date Modified: May 01, 2024"},
        DateCase{"WithZoneLateInTheDayStaysThatDay", QStringLiteral("2024-05-01 23:30:00 -0700"),
            "Date Modified: May 01, 2024"},
        DateCase{"WithoutZone", QStringLiteral("2024-05-01 10:00:00"), "Date Modified: May 01, 2024"},
        DateCase{"Unreadable", QStringLiteral("May the first"), "Date Modified: "},
        DateCase{"Absent", QVariant(), "Date Modified: "}),
    [](const ::testing::TestParamInfo<DateCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordDetailsViewTest, WebLoginButtonShowsUntilAChangeIsPendingAndReachesTheHost)
{
    showRecordAt(indexOf(QStringLiteral("Car insurance")));
    EXPECT_FALSE(headerRow()->loginButton()->isVisibleTo(headerRow()));

    showRecordAt(indexOf(QStringLiteral("Bank portal")));
    // The fixture's favourite shows its star.
    EXPECT_TRUE(headerRow()->favoriteButton()->isChecked());
    QToolButton* login = headerRow()->loginButton();
    ASSERT_TRUE(login->isVisibleTo(headerRow()));
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_EQ(m_host->count(QStringLiteral("webLogin")), 1);

    // Notes typed in view mode make a change pending: the button goes.
    auto* notes = qobject_cast<TSNDetailsNoteCellView*>(m_view->rowView(m_view->rowCount() - 1));
    ASSERT_NE(notes, nullptr);
    clickInto(*notes->notesTextField());
    typeText(QStringLiteral(" more"));
    EXPECT_TRUE(m_view->canSaveDocument());
    EXPECT_FALSE(login->isVisibleTo(headerRow()));
    EXPECT_EQ(m_view->recordDictionary().value(kRecordNote), QStringLiteral("Note of Bank portal more"));
}

TEST_F(RecordDetailsViewTest, MarkupInTheTitleIsStoredAndShownAsTyped)
{
    const std::uint32_t travel = indexOf(QStringLiteral("Travel cover"));
    showRecordAt(travel);
    clickInto(*headerRow()->valueField());
    m_scheduler->advance(0);
    QApplication::processEvents();
    ASSERT_TRUE(headerRow()->isAncestorOf(QApplication::focusWidget()));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeText(QStringLiteral("<b>x</b>"));
    EXPECT_EQ(m_view->recordDictionary().value(kField1), QStringLiteral("<b>x</b>"));

    QVariantMap shown = m_view->recordDictionary();
    m_view->setRecordDictionary(storedRecordAt(0), 0);
    m_view->setRecordDictionary(shown, travel);
    QLabel* title = headerRow()->valueField();
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), QStringLiteral("<b>x</b>"));
}

// --- Make local ---

struct SyncTitleCase {
    const char* name;
    QVariant syncMethod;
    const char* title;
};

class RecordDetailsMakeLocalTitleTest : public RecordDetailsViewFixture,
                                        public ::testing::WithParamInterface<SyncTitleCase> { };

TEST_P(RecordDetailsMakeLocalTitleTest, LocalRecordNamesTheSyncItWouldRejoin)
{
    TKUserDefaults& store = m_fixture->store();
    const QString user = m_fixture->wrapper().getDefaultUser();
    if (GetParam().syncMethod.isValid()) {
        ASSERT_TRUE(store.addSyncUser(user, {{SettingsKeys::kSyncMethod, GetParam().syncMethod}}));
    }
    ASSERT_EQ(store.getSyncObjectForKey(SettingsKeys::kSyncMethod, user).toInt(), GetParam().syncMethod.toInt());
    showRecordAt(indexOf(QStringLiteral("Office wiki")));
    EXPECT_EQ(m_view->makeLocalButton()->text(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(m_view->makeLocalButton()->property("imageName"), QStringLiteral("2-sync-to-cloud"));
    showRecordAt(indexOf(QStringLiteral("Mail account")));
    EXPECT_EQ(m_view->makeLocalButton()->text(), QStringLiteral("Make Local"));
    EXPECT_EQ(m_view->makeLocalButton()->property("imageName"), QStringLiteral("2-make-local"));
}

INSTANTIATE_TEST_SUITE_P(SyncMethods, RecordDetailsMakeLocalTitleTest,
    ::testing::Values(SyncTitleCase{"Cloud", 1, "Cloud Sync"}, SyncTitleCase{"WiFi", 2, "Wi-Fi Sync"},
        SyncTitleCase{"None", 3, "Sync if Enabled"}, SyncTitleCase{"Absent", QVariant(), "Cloud Sync"},
        SyncTitleCase{"Unknown", 7, "Cloud Sync"}),
    [](const ::testing::TestParamInfo<SyncTitleCase>& testCase) { return std::string(testCase.param.name); });

// The button is offered where keeping a record off the synchronisation means something: a user who synchronises,
// or a record already local (its way back).
struct MakeLocalOfferCase {
    const char* name;
    QVariant syncMethod;
    const char* record;
    bool offered;
};

class RecordDetailsMakeLocalOfferTest : public RecordDetailsViewFixture,
                                        public ::testing::WithParamInterface<MakeLocalOfferCase> { };

TEST_P(RecordDetailsMakeLocalOfferTest, ShownOnlyWhereItMeansSomething)
{
    TKUserDefaults& store = m_fixture->store();
    if (GetParam().syncMethod.isValid()) {
        ASSERT_TRUE(store.addSyncUser(
            m_fixture->wrapper().getDefaultUser(), {{SettingsKeys::kSyncMethod, GetParam().syncMethod}}));
    }
    // Nothing shown, nothing offered.
    m_view->reloadData();
    EXPECT_FALSE(m_view->makeLocalButton()->isVisible());
    showRecordAt(indexOf(QString::fromUtf8(GetParam().record)));
    EXPECT_EQ(m_view->makeLocalButton()->isVisible(), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(SyncMethods, RecordDetailsMakeLocalOfferTest,
    ::testing::Values(MakeLocalOfferCase{"Cloud", 1, "Mail account", true},
        MakeLocalOfferCase{"WiFi", 2, "Mail account", true}, MakeLocalOfferCase{"StandAlone", 3, "Mail account", false},
        MakeLocalOfferCase{"NoChoiceYet", QVariant(), "Mail account", false},
        MakeLocalOfferCase{"StandAloneLocalRecord", 3, "Office wiki", true}),
    [](const ::testing::TestParamInfo<MakeLocalOfferCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordDetailsViewTest, MakeLocalTogglesBothMarksAndStoresAtOnce)
{
    ASSERT_TRUE(m_fixture->store().addSyncUser(
        m_fixture->wrapper().getDefaultUser(), {{SettingsKeys::kSyncMethod, SyncMethod::kCloud}}));
    const std::uint32_t wiki = indexOf(QStringLiteral("Office wiki"));
    showRecordAt(wiki);
    ASSERT_TRUE(storedRecordAt(wiki).contains(kRecordFlags));
    ASSERT_EQ(storedRecordAt(wiki).value(kRecordFlags).toLongLong() & 0x10, 0x10);
    ASSERT_TRUE(storedRecordAt(wiki).value(kRecordIsLocalOnly).toBool());

    QTest::mouseClick(m_view->makeLocalButton(), Qt::LeftButton);
    QVariantMap stored = storedRecordAt(wiki);
    EXPECT_FALSE(stored.value(kRecordIsLocalOnly).toBool());
    EXPECT_EQ(stored.value(kRecordFlags).toLongLong() & 0x10, 0);
    EXPECT_EQ(m_view->makeLocalButton()->text(), QStringLiteral("Make Local"));
    // Stored, lists again, then the category counts and the tables, in that order.
    const QStringList expected{QStringLiteral("saveRecordDictionary"), QStringLiteral("relodDataAfterSave"),
        QStringLiteral("reloadCategories"), QStringLiteral("updateTables")};
    EXPECT_EQ(m_host->calls.mid(m_host->calls.indexOf(expected.first()), 4), expected);
    // The handed dictionary is stamped and carries none of the keys the facade sets itself.
    const QVariantMap handed = m_host->stored.last();
    EXPECT_EQ(handed.value(fieldKey(kFieldCount - 1)), QStringLiteral("2024-05-01 10:00:00 +0000"));
    for (const QString& key : {kRecordPalmUID, kItemIsSyncedWithCloud, kRecordUniqueID, kItemReserveFlagFirst,
             kItemReserveFlagSecond, kItemReserveFlagThird})
        EXPECT_FALSE(handed.contains(key)) << key.toStdString();

    QTest::mouseClick(m_view->makeLocalButton(), Qt::LeftButton);
    stored = storedRecordAt(wiki);
    EXPECT_TRUE(stored.value(kRecordIsLocalOnly).toBool());
    EXPECT_EQ(stored.value(kRecordFlags).toLongLong() & 0x10, 0x10);
    EXPECT_EQ(m_view->makeLocalButton()->property("imageName"), QStringLiteral("2-sync-to-cloud"));
}

TEST_F(RecordDetailsViewTest, MakeLocalOfANewRecordStoresNothing)
{
    m_view->showNewRecordModeFrom({{kRecordCategoryUID, GuiFixture::kPersonalUID}, {kRecordTypeUID, kUnfiledUIDText}});
    m_view->makeLocal();
    EXPECT_EQ(m_host->count(QStringLiteral("saveRecordDictionary")), 0);
    EXPECT_TRUE(m_view->recordDictionary().value(kRecordIsLocalOnly).toBool());
    EXPECT_EQ(m_view->recordDictionary().value(kRecordFlags).toLongLong(), 0x10);
}

TEST_F(RecordDetailsViewTest, EditStoresCloseTogetherMoveTheStampTenSecondsAhead)
{
    QVariantMap record{{kItemTimestamp, 1714557595.0}};
    m_view->saveRecordDictionary(record, 0, false, false);
    // 10:00:00 is five seconds after the stamp: ten seconds ahead of the clock.
    EXPECT_DOUBLE_EQ(record.value(kItemTimestamp).toDouble(), 1714557610.0);
    record.insert(kItemTimestamp, 1714557590.0);
    m_view->saveRecordDictionary(record, 0, false, false);
    EXPECT_DOUBLE_EQ(record.value(kItemTimestamp).toDouble(), 1714557600.0);
}

// --- The attachment row ---

TEST_F(RecordDetailsViewTest, AttachmentRowDeleteAsksAndYesDropsTheAttachment)
{
    const QVariantMap attachment{{kAttachmentName, QStringLiteral("r.pdf")}, {kAttachmentSize, QStringLiteral("2 kb")}};
    m_view->setRecordDictionary(
        recordWith(GuiFixture::kInsuranceUID, {{kField1, QStringLiteral("Policy")}, {kKeyAttachment, attachment}}), 4);
    auto* row = qobject_cast<TSNAttachmentsCellView*>(m_view->rowView(1));
    ASSERT_NE(row, nullptr);

    QTest::mouseClick(row->attachDetachButton(), Qt::LeftButton); // "No", the default
    EXPECT_TRUE(m_view->recordDictionary().contains(kKeyAttachment));
    EXPECT_FALSE(m_view->canSaveDocument());

    m_alerts->answerNext(kAlertAlternateReturn); // "Yes"
    QTest::mouseClick(row->attachDetachButton(), Qt::LeftButton);
    ASSERT_EQ(m_alerts->alerts().size(), 2);
    EXPECT_EQ(m_alerts->alerts().last().message, QStringLiteral("Are you sure you want to delete attachment?"));
    EXPECT_FALSE(m_view->recordDictionary().contains(kKeyAttachment));
    EXPECT_TRUE(m_view->canSaveDocument());
    EXPECT_TRUE(m_view->recordUnsaved());
    EXPECT_FALSE(m_view->attachmentDictionary().has_value());
}

TEST_F(RecordDetailsViewTest, AttachmentNameOpensTheMenuOfTheChosenFileOrOfAStoredCopy)
{
    const QVariantMap stored{{kAttachmentName, QStringLiteral("r.pdf")}};
    m_view->setRecordDictionary(
        recordWith(GuiFixture::kInsuranceUID, {{kField1, QStringLiteral("Policy")}, {kKeyAttachment, stored}}), 4);
    auto* row = qobject_cast<TSNAttachmentsCellView*>(m_view->rowView(1));
    ASSERT_NE(row, nullptr);
    m_view->attachmentCellViewShow(row, stored);
    EXPECT_TRUE(m_host->calls.contains(QStringLiteral("temporaryCopyOfAttachment:4")));
    EXPECT_TRUE(m_host->calls.contains(QStringLiteral("attachmentMenuForFile:/copies/temp-1.pdf")));

    // A file chosen and not stored yet: its own path, no copy.
    m_host->calls.clear();
    const QVariantMap chosen{
        {kAttachmentName, QStringLiteral("new.txt")}, {kAttachmentPath, QStringLiteral("/home/a/new.txt")}};
    m_view->attachmentCellViewDidModifyAttachmentWith(row, chosen);
    m_view->attachmentCellViewShow(row, chosen);
    EXPECT_EQ(m_host->calls.filter(QStringLiteral("temporaryCopyOfAttachment")).size(), 0);
    EXPECT_TRUE(m_host->calls.contains(QStringLiteral("attachmentMenuForFile:/home/a/new.txt")));
    // The chosen file stays on show when the rows are built again, and goes when another record is shown.
    m_view->setIsEditing(true);
    m_view->reloadData();
    auto* rebuilt = qobject_cast<TSNAttachmentsCellView*>(m_view->rowView(9));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->attachmentDictionary().value(kAttachmentPath), QStringLiteral("/home/a/new.txt"));
    m_alerts->answerNext(kAlertAlternateReturn);
    showRecordAt(0);
    EXPECT_FALSE(m_view->attachmentDictionary().has_value());
}

// --- The icon ---

TEST_F(RecordDetailsViewTest, IconPanelOkChangesTheIconAsAPendingChange)
{
    const std::uint32_t bank = indexOf(QStringLiteral("Bank portal"));
    showRecordAt(bank);
    IconPanel& panel = m_view->iconSelectionPanel();
    QTimer::singleShot(50, &panel, [&panel] {
        panel.imageMatrix()->setSelectedImage(15);
        QTest::mouseClick(panel.okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(headerRow()->iconButton(), Qt::LeftButton);
    EXPECT_EQ(m_view->recordDictionary().value(kItemIconID).toInt(), 15);
    EXPECT_TRUE(m_view->canSaveDocument());
    EXPECT_TRUE(m_view->recordUnsaved());

    // Another record now asks first.
    m_alerts->answerNext(kAlertAlternateReturn);
    showRecordAt(indexOf(QStringLiteral("Mail account")));
    EXPECT_EQ(m_alerts->alerts().size(), 1);
}

TEST_F(RecordDetailsViewTest, IconPanelQuitGoesThroughTheHost)
{
    Q_EMIT m_view->iconSelectionPanel().quitRequested();
    EXPECT_EQ(m_host->count(QStringLiteral("quitApp")), 1);
}

// --- Every type's rows, as narrow as the main window leaves the pane ---

// In both modes and for every type of the database, each field row shows the type's own label whole, and in edit
// and new-record mode the values are drawn as fields.
struct RowLookMode {
    const char* name;
    bool newRecord;
};

class RecordDetailsRowLookTest : public RecordDetailsViewFixture, public ::testing::WithParamInterface<RowLookMode> { };

TEST_P(RecordDetailsRowLookTest, EveryTypeShowsItsLabelsWholeAndFieldsAsFields)
{
    m_window->resize(330, 900);
    const QVariantList types = m_fixture->wrapper().types();
    ASSERT_GE(types.size(), 5);
    for (const QVariant& entry : types) {
        const QString uid = entry.toMap().value(kItemUID).toString();
        SCOPED_TRACE(entry.toMap().value(kItemName).toString().toStdString());
        QVariantMap type;
        ASSERT_EQ(m_fixture->wrapper().propertiesForType(uid, &type), FacadeResult::Success);
        if (GetParam().newRecord) {
            m_view->showNewRecordModeFrom({{kRecordCategoryUID, GuiFixture::kPersonalUID}, {kRecordTypeUID, uid}});
        } else {
            QVariantMap values;
            for (int i = 0; i < kFieldCount - 1; ++i)
                values.insert(fieldKey(i), QStringLiteral("value %1").arg(i));
            m_view->setRecordDictionary(recordWith(uid, values), -1);
        }
        QApplication::processEvents();
        int fieldRows = 0;
        for (int row = 0; row < m_view->rowCount(); ++row) {
            auto* field = qobject_cast<TSNDetailsFieldCellView*>(m_view->rowView(row));
            if (field == nullptr)
                continue;
            ++fieldRows;
            SCOPED_TRACE(field->key().toStdString());
            DetailsTextField& label = *field->labelField();
            const QString typeLabel = type.value(field->key()).toMap().value(kFieldName).toString();
            EXPECT_EQ(label.stringValue(), typeLabel.isEmpty() ? field->key() : typeLabel);
            EXPECT_GE(label.width(), label.sizeHint().width()) << label.stringValue().toStdString();
            EXPECT_LE(label.geometry().right(), field->width()) << label.stringValue().toStdString();
            EXPECT_EQ(field->valueField()->hasFieldLook(), GetParam().newRecord);
        }
        EXPECT_GE(fieldRows, 1);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RecordDetailsRowLookTest,
    ::testing::Values(RowLookMode{"Viewing", false}, RowLookMode{"NewRecord", true}),
    [](const ::testing::TestParamInfo<RowLookMode>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordDetailsViewTest, AFieldDrawnAsAFieldShowsTheEntryFrame)
{
    m_view->showNewRecordModeFrom(
        {{kRecordCategoryUID, GuiFixture::kPersonalUID}, {kRecordTypeUID, GuiFixture::kWebLoginsUID}});
    QApplication::processEvents();
    TSNDetailsFieldCellView* row = fieldRow(fieldKey(1));
    ASSERT_NE(row, nullptr);
    DetailsTextField& value = *row->valueField();
    ASSERT_TRUE(value.hasFieldLook());
    // The frame makes the empty field's edges differ from its middle; without the look it is one colour.
    auto edgeDiffers = [&value] {
        const QImage picture = value.grab().toImage();
        const QRgb middle = picture.pixel(picture.width() / 2, picture.height() / 2);
        return picture.pixel(picture.width() / 2, 0) != middle || picture.pixel(0, picture.height() / 2) != middle;
    };
    EXPECT_TRUE(edgeDiffers());
    value.setFieldLook(false);
    EXPECT_FALSE(edgeDiffers());
}

} // namespace
