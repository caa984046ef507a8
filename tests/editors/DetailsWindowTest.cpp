// The record editor window: what each way of ending a run answers, the tag filter at every way out, the notes'
// limit, dates and the reminder, the icon guess, the type change, the record built from the window with its
// attachment info, and the hand-ups to the host (web login, print, generator, a stored duplicate).
#include "DetailsWindowFixture.h"

#include "editors/IconPanel.h"
#include "editors/TKDetailWindow.h"
#include "editors/TSNDetailsWindowNSMatrix.h"
#include "editors/TSNNotesTextView.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/PropertyList.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Step = std::function<void()>;

const QString kTagMessage = TKDetailsWindowController::recordTagMessage();
const QString kTruncated = QStringLiteral("The Note Field was truncated to 4000 characters.");

// --- Operation codes ---

enum class Ending { Cancel, Delete, OK, DuplicateThenOK, CloseButton };

struct OperationCase {
    const char* name;
    int codeIn;
    Ending ending;
    bool deleteEnabled;
    bool returnsRecord;
    int codeOut;
    QString field1Suffix;
};

class DetailsWindowOperations : public DetailsWindowFixture, public ::testing::WithParamInterface<OperationCase> { };

TEST_P(DetailsWindowOperations, EndingGivesTheRecordAndCode)
{
    const OperationCase& c = GetParam();
    const QVariantMap record = stored(QStringLiteral("Car insurance"));
    bool deleteEnabled = false;
    bool reminderEnabled = false;
    const Outcome outcome = run(record, c.codeIn, {[&] {
        deleteEnabled = m_window->deleteButton()->isEnabled();
        reminderEnabled = m_window->reminderButton()->isEnabled();
        switch (c.ending) {
        case Ending::Cancel:
            m_window->cancelButton()->click();
            break;
        case Ending::Delete:
            m_window->deleteButton()->click();
            break;
        case Ending::OK:
            m_window->okButton()->click();
            break;
        case Ending::DuplicateThenOK:
            m_window->duplicateButton()->click();
            m_window->okButton()->click();
            break;
        case Ending::CloseButton:
            m_window->window()->close();
            break;
        }
    }});
    EXPECT_EQ(deleteEnabled, c.deleteEnabled);
    EXPECT_EQ(reminderEnabled, c.deleteEnabled);
    EXPECT_EQ(outcome.code, c.codeOut);
    ASSERT_EQ(outcome.record.has_value(), c.returnsRecord);
    if (outcome.record) {
        EXPECT_EQ(outcome.record->value(fieldKey(0)).toString(), QStringLiteral("Car insurance") + c.field1Suffix);
    }
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_window->window()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Codes, DetailsWindowOperations,
    ::testing::Values(OperationCase{"NewCancelled", 0, Ending::Cancel, false, false, 0, {}},
        OperationCase{"EditCancelled", -1, Ending::Cancel, true, false, -1, {}},
        OperationCase{"EditDeleted", -1, Ending::Delete, true, false, 0, {}},
        OperationCase{"EditOK", -1, Ending::OK, true, true, -1, {}},
        OperationCase{"NewOK", 0, Ending::OK, false, true, -1, {}},
        OperationCase{"DuplicateOK", 1, Ending::OK, false, true, 1, {}},
        OperationCase{"EditDuplicatedOK", -1, Ending::DuplicateThenOK, true, true, 1, QStringLiteral(" Copy")},
        OperationCase{"ClosedWithoutChecks", -1, Ending::CloseButton, true, false, -1, {}}),
    [](const ::testing::TestParamInfo<OperationCase>& testCase) { return std::string(testCase.param.name); });

class DetailsWindowTest : public DetailsWindowFixture { };

TEST_F(DetailsWindowTest, SecondDuplicateStoresTheCopyOnScreenAtOnce)
{
    TessarinDataBaseWrapper& facade = m_data->wrapper();
    const qsizetype before = facade.numberOfRecords();
    const Outcome outcome = run(stored(QStringLiteral("Car insurance")), -1, {[&] {
        m_window->duplicateButton()->click();
        EXPECT_EQ(facade.numberOfRecords(), before);
        m_window->duplicateButton()->click();
        m_window->okButton()->click();
    }});
    EXPECT_EQ(facade.numberOfRecords(), before + 1);
    QVariantMap added;
    ASSERT_EQ(facade.propertiesofItem(std::uint32_t(before), &added), FacadeResult::Success);
    EXPECT_EQ(added.value(fieldKey(0)).toString(), QStringLiteral("Car insurance Copy"));
    ASSERT_EQ(m_host.duplicated.size(), 1);
    EXPECT_EQ(m_host.duplicated.first().value(fieldKey(0)).toString(), QStringLiteral("Car insurance Copy"));
    ASSERT_TRUE(outcome.record);
    EXPECT_EQ(outcome.record->value(fieldKey(0)).toString(), QStringLiteral("Car insurance Copy Copy"));
    EXPECT_EQ(outcome.code, 1);
}

TEST_F(DetailsWindowTest, SecondDuplicateStoresNothingTheFilterRefuses)
{
    TessarinDataBaseWrapper& facade = m_data->wrapper();
    const qsizetype before = facade.numberOfRecords();
    QString name;
    run(stored(QStringLiteral("Car insurance")), 1, {[&] {
        m_window->valueCell(5)->setText(QStringLiteral("<script>"));
        m_window->duplicateButton()->click();
        name = m_window->valueCell(1)->text();
        m_window->cancelButton()->click();
    }});
    EXPECT_EQ(facade.numberOfRecords(), before);
    EXPECT_TRUE(m_host.duplicated.isEmpty());
    EXPECT_EQ(alertMessages(), QStringList{kTagMessage});
    EXPECT_EQ(name, QStringLiteral("Car insurance"));
}

TEST_F(DetailsWindowTest, RefusedDuplicateStoreWarnsAndLogsNothing)
{
    // A facade without a database refuses every new record.
    TessarinDataBaseWrapper bare;
    TKDetailsWindowController window(nullptr, &bare);
    int code = 1;
    QObject::connect(&window, &TKDetailsWindowController::windowRunStarted, &window, [&] {
        window.valueCell(1)->setText(QStringLiteral("Copied"));
        window.duplicateButton()->click();
        window.cancelButton()->click();
    });
    EXPECT_FALSE(window.orderFrontDetailsWindowWithInfo({{fieldKey(0), QStringLiteral("Copied")}}, &code));
    EXPECT_TRUE(m_host.duplicated.isEmpty());
    ASSERT_EQ(m_alerts.alerts().size(), 1);
    EXPECT_EQ(m_alerts.alerts().first().message, QStringLiteral("The copy could not be saved to the database."));
    // The failed copy did not start the next one.
    EXPECT_EQ(window.valueCell(1)->text(), QStringLiteral("Copied"));
}

TEST_F(DetailsWindowTest, ShellAbortEndsTheRunWithoutARecord)
{
    bool visibleDuringRun = false;
    const Outcome outcome = run(stored(QStringLiteral("Car insurance")), -1, {[&] {
        visibleDuringRun = m_window->isVisible();
        m_window->valueCell(1)->setText(QStringLiteral("changed"));
        m_window->okButton()->setFocus();
        m_window->abortAndOrderOut();
    }});
    EXPECT_TRUE(visibleDuringRun);
    EXPECT_FALSE(outcome.record);
    EXPECT_EQ(outcome.code, -1);
    EXPECT_FALSE(m_window->isVisible());
}

// --- The tag filter ---

struct TagCase {
    const char* name;
    int field; // 0: the notes
    QString text;
    bool refused;
};

class DetailsWindowTags : public DetailsWindowFixture, public ::testing::WithParamInterface<TagCase> { };

TEST_P(DetailsWindowTags, OKRefusesTagsAndKeepsTheWindowUp)
{
    const TagCase& c = GetParam();
    bool stillUp = false;
    std::deque<Step> steps{[&] {
        if (c.field == 0)
            m_window->notesView()->setPlainText(c.text);
        else
            m_window->valueCell(c.field)->setText(c.text);
        m_window->okButton()->click();
        stillUp = m_window->isVisible() && m_window->isDatePickerShown() == false;
        if (c.refused)
            m_window->cancelButton()->click();
    }};
    const qsizetype before = m_data->wrapper().numberOfRecords();
    const Outcome outcome = run(stored(QStringLiteral("Car insurance")), -1, std::move(steps));
    EXPECT_EQ(m_data->wrapper().numberOfRecords(), before);
    if (c.refused) {
        EXPECT_TRUE(stillUp);
        EXPECT_FALSE(outcome.record);
        ASSERT_EQ(m_alerts.alerts().size(), 1);
        EXPECT_EQ(m_alerts.alerts().first().title, QStringLiteral("Error!"));
        EXPECT_EQ(m_alerts.alerts().first().message, kTagMessage);
    } else {
        ASSERT_TRUE(outcome.record);
        EXPECT_TRUE(m_alerts.alerts().isEmpty());
        const QString key = c.field == 0 ? kRecordNote : fieldKey(c.field - 1);
        EXPECT_EQ(outcome.record->value(key).toString(), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Filter, DetailsWindowTags,
    ::testing::Values(TagCase{"ScriptInField1", 1, QStringLiteral("<script>alert(1)</script>"), true},
        TagCase{"ScriptInField7", 7, QStringLiteral("x <SCRIPT src=a>"), true},
        TagCase{"ScriptInNotes", 0, QStringLiteral("note\n<script>"), true},
        TagCase{"HarmlessMarkupPasses", 1, QStringLiteral("a <b"), false},
        TagCase{"LessThanInNotesPasses", 0, QStringLiteral("a < b and c > d"), false}),
    [](const ::testing::TestParamInfo<TagCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DetailsWindowTest, CloseAfterIconPanelOKChecksTextTypedSince)
{
    bool upAgain = false;
    std::deque<Step> steps{[&] {
                               // The icon panel's OK passes the checks and sets the icon.
                               QTimer::singleShot(
                                   0, m_window.get(), [&] { m_window->iconPanel()->okButton()->click(); });
                               m_window->iconButton()->click();
                               m_window->valueCell(2)->setText(QStringLiteral("<img src=x onerror=alert(1)>"));
                               m_window->window()->close();
                           },
        [&] {
            upAgain = m_window->isVisible() && m_window->window()->isVisible();
            EXPECT_EQ(m_window->valueCell(2)->text(), QStringLiteral("<img src=x onerror=alert(1)>"));
            m_window->cancelButton()->click();
        }};
    const Outcome outcome = run(stored(QStringLiteral("Car insurance")), -1, std::move(steps));
    EXPECT_TRUE(upAgain);
    EXPECT_FALSE(outcome.record);
    EXPECT_EQ(alertMessages(), QStringList{kTagMessage});
}

TEST_F(DetailsWindowTest, CloseAfterIconPanelOKReturnsTheRecord)
{
    const Outcome outcome = run(stored(QStringLiteral("Car insurance")), -1, {[&] {
        QTimer::singleShot(0, m_window.get(), [&] { m_window->iconPanel()->okButton()->click(); });
        m_window->iconButton()->click();
        m_window->valueCell(2)->setText(QStringLiteral("typed after"));
        m_window->window()->close();
    }});
    ASSERT_TRUE(outcome.record);
    EXPECT_EQ(outcome.record->value(fieldKey(1)).toString(), QStringLiteral("typed after"));
    EXPECT_EQ(outcome.code, -1);
}

// --- Notes ---

struct NotesCase {
    const char* name;
    QString notes;
    bool warned;
    QString kept;
};

class DetailsWindowNotes : public DetailsWindowFixture, public ::testing::WithParamInterface<NotesCase> { };

TEST_P(DetailsWindowNotes, LongNotesAreCutWhole)
{
    const NotesCase& c = GetParam();
    const Outcome outcome = run(stored(QStringLiteral("Car insurance")), -1, {[&] {
        m_window->notesView()->setPlainText(c.notes);
        m_window->okButton()->click();
    }});
    ASSERT_TRUE(outcome.record);
    const QString kept = outcome.record->value(kRecordNote).toString();
    EXPECT_EQ(kept, c.kept);
    EXPECT_TRUE(kept.isEmpty() || !kept.back().isHighSurrogate());
    EXPECT_EQ(alertMessages(), c.warned ? QStringList{kTruncated} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Limit, DetailsWindowNotes,
    ::testing::Values(
        NotesCase{"ExactlyTheLimit", QString(4000, QLatin1Char('a')), false, QString(4000, QLatin1Char('a'))},
        NotesCase{"OneOver", QString(4001, QLatin1Char('b')), true, QString(4000, QLatin1Char('b'))},
        NotesCase{"PairAcrossTheLimit",
            QString(3999, QLatin1Char('a')) + QString::fromUtf8("\U0001F600") + QStringLiteral("b"), true,
            QString(3999, QLatin1Char('a'))}),
    [](const ::testing::TestParamInfo<NotesCase>& testCase) { return std::string(testCase.param.name); });

// --- Dates and the reminder ---

QVariantMap withLabels(QVariantMap record, const QStringList& labels)
{
    QVariantMap fields;
    for (int i = 0; i < kFieldCount; ++i)
        fields.insert(fieldKey(i), QVariantMap{{kFieldName, labels.value(i)}, {kFieldMask, 0}});
    record.insert(kRecordCustomFields, fields);
    return record;
}

TEST_F(DetailsWindowTest, DateButtonsFollowLabelsNamingADate)
{
    const QVariantMap record = withLabels(stored(QStringLiteral("Car insurance")),
        {QStringLiteral("Name"), QStringLiteral("Expiry Date"), QStringLiteral("DATE"), QStringLiteral("Expires"),
            QStringLiteral("update"), QString()});
    QList<bool> shown;
    run(record, -1, {[&] {
        for (int field = 1; field <= 6; ++field)
            shown.append(m_window->dateButton(field)->isVisible());
        m_window->cancelButton()->click();
    }});
    // "update" holds "date" too: the rule is the word inside, in any case.
    EXPECT_EQ(shown, (QList<bool>{false, true, true, false, true, false}));
}

struct PickerStartCase {
    const char* name;
    QString text;
    QDate start;
};

class DetailsWindowPickerStart : public DetailsWindowFixture, public ::testing::WithParamInterface<PickerStartCase> { };

TEST_P(DetailsWindowPickerStart, StartsAtTheFieldsDateOrToday)
{
    const PickerStartCase& c = GetParam();
    QDate start;
    run(withLabels(stored(QStringLiteral("Car insurance")), {QString(), QStringLiteral("Expiry Date")}), -1, {[&] {
        m_window->valueCell(2)->setText(c.text);
        m_window->dateButton(2)->click();
        EXPECT_TRUE(m_window->isDatePickerShown());
        start = m_window->datePicker()->selectedDate();
        m_window->cancelButton()->click();
    }});
    EXPECT_EQ(start, c.start.isValid() ? c.start : kNow.date());
}

INSTANTIATE_TEST_SUITE_P(Texts, DetailsWindowPickerStart,
    ::testing::Values(PickerStartCase{"ShortYear", QStringLiteral("3/5/24"), QDate(2024, 3, 5)},
        PickerStartCase{"LongYear", QStringLiteral("03/05/2024"), QDate(2024, 3, 5)},
        PickerStartCase{"ShortYearOfLastCentury", QStringLiteral("12/31/75"), QDate(1975, 12, 31)},
        PickerStartCase{"Empty", QString(), QDate()},
        PickerStartCase{"NoSuchDay", QStringLiteral("13/45/2024"), QDate()},
        PickerStartCase{"Words", QStringLiteral("soon"), QDate()}),
    [](const ::testing::TestParamInfo<PickerStartCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DetailsWindowTest, PickWritesTheShortDateAndOutsidePressesHideWithoutWriting)
{
    const QVariantMap record =
        withLabels(stored(QStringLiteral("Car insurance")), {QString(), QStringLiteral("Expiry Date")});
    run(record, -1, {[&] {
        m_window->dateButton(2)->click();
        m_window->datePicker()->setSelectedDate(QDate(2024, 3, 5));
        m_window->disposeDatePicker();
        EXPECT_EQ(m_window->valueCell(2)->text(), QStringLiteral("3/5/24"));
        EXPECT_FALSE(m_window->isDatePickerShown());

        // A press elsewhere in the window hides it and writes nothing.
        m_window->dateButton(2)->click();
        m_window->datePicker()->setSelectedDate(QDate(2030, 1, 1));
        QTest::mouseClick(m_window->valueCell(1), Qt::LeftButton);
        EXPECT_FALSE(m_window->isDatePickerShown());
        EXPECT_EQ(m_window->valueCell(2)->text(), QStringLiteral("3/5/24"));

        // So does a key typed outside it; a press on the picker itself keeps it.
        m_window->dateButton(2)->click();
        QTest::mouseClick(m_window->datePicker(), Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_TRUE(m_window->isDatePickerShown());
        QTest::keyClick(m_window->valueCell(1), Qt::Key_A);
        EXPECT_FALSE(m_window->isDatePickerShown());
        m_window->cancelButton()->click();
    }});
}

TEST_F(DetailsWindowTest, PickedReminderIsKeptWhenTheWindowIsCancelled)
{
    TessarinDataBaseWrapper& facade = m_data->wrapper();
    facade.createRemindersPlistFile();
    const QVariantMap record = stored(QStringLiteral("Car insurance"));
    const QString key = record.value(kRecordUniqueID).toString();
    ASSERT_FALSE(key.isEmpty());
    QDate startedAt;
    run(record, -1, {[&] {
        m_window->reminderButton()->click();
        startedAt = m_window->datePicker()->selectedDate();
        m_window->datePicker()->setSelectedDate(QDate(2026, 1, 2));
        m_window->disposeDatePicker();
        m_window->cancelButton()->click();
    }});
    EXPECT_EQ(startedAt, kNow.date());
    const std::optional<QVariantMap> reminders = facade.remindersDictionary();
    ASSERT_TRUE(reminders);
    EXPECT_EQ(reminders->value(key).toDateTime().date(), QDate(2026, 1, 2));
}

// --- Icons and the type ---

class DetailsWindowIcons : public DetailsWindowFixture {
protected:
    void SetUp() override
    {
        DetailsWindowFixture::SetUp();
        const QVariantList table{QVariantMap{{"String", "bank,savings account"}, {"Icon", 17}},
            QVariantMap{{"String", "credit,card"}, {"Icon", 21}}, QVariantMap{{"String", "bank"}, {"Icon", 5}}};
        const QString path = homePath(QStringLiteral("Logo.plist"));
        ASSERT_TRUE(PropertyList::writeFile(path, table));
        m_window->setLogoResourcePath(path);
    }

    // Types a name into Field 1 as a person does (the cell's edit ends with Return).
    void typeName(const QString& name)
    {
        QLineEdit* cell = m_window->valueCell(1);
        cell->setFocus();
        cell->setText(name);
        QTest::keyClick(cell, Qt::Key_Return);
    }
};

TEST_F(DetailsWindowIcons, GuessMatchesSingleWordsOnly)
{
    const std::pair<QString, std::optional<int>> cases[] = {{QStringLiteral(" Bank "), 17},
        {QStringLiteral("SAVINGS"), 17}, {QStringLiteral("account"), 17}, {QStringLiteral("card"), 21},
        {QStringLiteral("credit card"), std::nullopt}, {QStringLiteral("savings account"), std::nullopt},
        {QString(), std::nullopt}, {QStringLiteral("   "), std::nullopt}};
    for (const auto& [name, icon] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(m_window->getTheIconToBeDisplayed(name), icon);
    }
}

TEST_F(DetailsWindowIcons, TypedNameChangesTheIconUntilOneIsConfirmed)
{
    std::optional<int> guessed;
    std::optional<int> afterPanel;
    std::optional<int> afterRetype;
    run(stored(QStringLiteral("Car insurance")), -1, {[&] {
        typeName(QStringLiteral(" Bank "));
        guessed = m_window->iconNumber();
        QTimer::singleShot(0, m_window.get(), [&] {
            m_window->iconPanel()->imageMatrix()->setSelectedImage(3);
            m_window->iconPanel()->okButton()->click();
        });
        m_window->iconButton()->click();
        afterPanel = m_window->iconNumber();
        typeName(QStringLiteral("card"));
        afterRetype = m_window->iconNumber();
        m_window->cancelButton()->click();
    }});
    EXPECT_EQ(guessed, 17);
    EXPECT_EQ(afterPanel, 3);
    EXPECT_EQ(afterRetype, 3);
}

TEST_F(DetailsWindowTest, TypeChangeRelabelsAndDropsTheRecordsOwnLabels)
{
    TessarinDataBaseWrapper& facade = m_data->wrapper();
    QVariantMap webLogins;
    ASSERT_EQ(facade.propertiesForType(GuiFixture::kWebLoginsUID, &webLogins), FacadeResult::Success);
    const QVariantMap record = stored(QStringLiteral("Home insurance")); // has labels of its own
    ASSERT_TRUE(record.contains(kRecordCustomFields));
    QString labelBefore;
    QString labelAfter;
    QString maskBefore;
    QString maskAfter;
    std::optional<int> icon;
    bool autoFill = false;
    const Outcome outcome = run(record, -1, {[&] {
        labelBefore = m_window->labelCell(2)->text();
        maskBefore = m_window->maskCell(7)->text();
        QComboBox* types = m_window->typePopup();
        const int webLoginsRow = types->findData(GuiFixture::kWebLoginsUID);
        ASSERT_GE(webLoginsRow, 0);
        types->setCurrentIndex(webLoginsRow);
        Q_EMIT types->activated(webLoginsRow);
        labelAfter = m_window->labelCell(2)->text();
        maskAfter = m_window->maskCell(7)->text();
        icon = m_window->iconNumber();
        autoFill = m_window->autoFillButton()->isVisible();
        m_window->okButton()->click();
    }});
    EXPECT_EQ(labelBefore, QStringLiteral("My label 2"));
    // Masks follow the new type: its seventh field is masked (the record's own labels left it plain).
    EXPECT_EQ(maskBefore, QString());
    EXPECT_EQ(maskAfter, QStringLiteral("*"));
    EXPECT_EQ(m_window->valueCell(7)->echoMode(), QLineEdit::PasswordEchoOnEdit);
    EXPECT_EQ(m_window->valueCell(2)->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(labelAfter, webLogins.value(fieldKey(1)).toMap().value(kFieldName).toString());
    EXPECT_EQ(icon, webLogins.value(kItemIconID).toInt());
    EXPECT_TRUE(autoFill);
    ASSERT_TRUE(outcome.record);
    EXPECT_FALSE(outcome.record->contains(kRecordCustomFields));
    EXPECT_EQ(outcome.record->value(kRecordTypeUID).toString(), GuiFixture::kWebLoginsUID);
    // The values stay.
    EXPECT_EQ(outcome.record->value(fieldKey(1)).toString(), record.value(fieldKey(1)).toString());
}

// --- The record built from the window ---

TEST_F(DetailsWindowTest, BuiltRecordCarriesTheWindowsValuesOnly)
{
    QVariantMap record = stored(QStringLiteral("Home insurance"));
    record.insert(kItemIconID, 7);
    const Outcome outcome = run(record, -1, {[&] {
        QTimer::singleShot(0, m_window.get(), [&] {
            m_window->iconPanel()->imageMatrix()->setSelectedImage(12);
            m_window->iconPanel()->okButton()->click();
        });
        m_window->iconButton()->click();
        m_window->localOnlyCheckBox()->setChecked(true);
        m_window->okButton()->click();
    }});
    ASSERT_TRUE(outcome.record);
    const QVariantMap& built = *outcome.record;
    QStringList expectedKeys{kRecordCategoryUID, kRecordTypeUID, kRecordCategory, kRecordType, kRecordIsLocalOnly,
        kRecordNote, kItemIconID, kRecordCustomFields, kItemTimestamp};
    for (int i = 0; i < kFieldCount; ++i)
        expectedKeys.append(fieldKey(i));
    expectedKeys.sort();
    QStringList keys = built.keys();
    keys.sort();
    EXPECT_EQ(keys, expectedKeys); // no "UID", "RecordUniqueID", "FLAGS", "favourite"
    EXPECT_EQ(built.value(kItemIconID).toInt(), 12);
    EXPECT_EQ(built.value(kRecordIsLocalOnly).toInt(), 1);
    EXPECT_EQ(built.value(kRecordCustomFields).toMap(), record.value(kRecordCustomFields).toMap());
    EXPECT_EQ(built.value(kRecordTypeUID).toString(), GuiFixture::kInsuranceUID);
    EXPECT_EQ(built.value(kRecordCategoryUID).toString(), GuiFixture::kPersonalUID);
    EXPECT_EQ(built.value(kItemTimestamp).toDouble(), double(kNow.toSecsSinceEpoch()));
    EXPECT_TRUE(built.value(fieldKey(9)).toString().startsWith(QStringLiteral("2025-06-05 12:00:00")));
}

TEST_F(DetailsWindowTest, ModificationDateIsShownAsACalendarDate)
{
    QVariantMap record = stored(QStringLiteral("Car insurance"));
    QStringList shown;
    for (const QString& stored : {QStringLiteral("2024-03-05 10:00:00 +0100"), QStringLiteral("last week")}) {
        record.insert(fieldKey(9), stored);
        run(record, -1, {[&] {
            shown.append(m_window->valueCell(10)->text());
            m_window->cancelButton()->click();
        }});
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("March 05, 2024"), QStringLiteral("last week")}));
}

// --- Attachment info ---

enum class AttachmentAction { None, Choose, Remove };

struct AttachmentCase {
    const char* name;
    bool recordHasAttachment;
    int code;
    AttachmentAction action;
    QVariantMap expected; // empty: no "Attachment" key
};

class DetailsWindowAttachment : public DetailsWindowFixture, public ::testing::WithParamInterface<AttachmentCase> { };

TEST_P(DetailsWindowAttachment, HandsOverWhatChanged)
{
    const AttachmentCase& c = GetParam();
    QVariantMap record = stored(QStringLiteral("Car insurance"));
    record.insert(kRecordUniqueID, QStringLiteral("4242"));
    if (c.recordHasAttachment)
        record.insert(kKeyAttachment,
            QVariantMap{{kAttachmentName, "old.pdf"}, {kAttachmentPasskey, "pk"}, {kAttachmentSize, "12 bytes"}});
    const QString chosen = homePath(QStringLiteral("new.txt"));
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    m_chooser.answerNext({chosen});
    m_alerts.answerNext(kAlertAlternateReturn); // "Yes" to the removal

    QVariantMap expected = c.expected;
    if (expected.value(kAttachmentPath) == QStringLiteral("<chosen>"))
        expected.insert(kAttachmentPath, chosen);
    const Outcome outcome = run(record, c.code, {[&] {
        if (c.action != AttachmentAction::None)
            m_window->attachmentButton()->click();
        m_window->okButton()->click();
    }});
    ASSERT_TRUE(outcome.record);
    EXPECT_EQ(outcome.record->value(kKeyAttachment).toMap(), expected);
    EXPECT_EQ(outcome.record->contains(kKeyAttachment), !expected.isEmpty());
}

const QVariantMap kOldKeys{{kAttachmentPasskey, "pk"}, {kAttachmentSize, "12 bytes"}};

QVariantMap merged(QVariantMap a, const QVariantMap& b)
{
    a.insert(b);
    return a;
}

INSTANTIATE_TEST_SUITE_P(Cases, DetailsWindowAttachment,
    ::testing::Values(AttachmentCase{"Chosen", false, -1, AttachmentAction::Choose,
                          {{kAttachmentPath, "<chosen>"}, {kAttachmentName, "new.txt"}}},
        AttachmentCase{"Removed", true, -1, AttachmentAction::Remove, merged({{kAttachmentName, ""}}, kOldKeys)},
        AttachmentCase{"Duplicated", true, 1, AttachmentAction::None,
            merged({{kAttachmentName, "old.pdf"}, {kDuplicateAttachment, "4242"}}, kOldKeys)},
        AttachmentCase{"Unchanged", true, -1, AttachmentAction::None, merged({{kAttachmentName, "old.pdf"}}, kOldKeys)},
        AttachmentCase{"NoneAtAll", false, -1, AttachmentAction::None, {}}),
    [](const ::testing::TestParamInfo<AttachmentCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DetailsWindowTest, AttachmentOfAMegabyteIsRefused)
{
    const QString big = homePath(QStringLiteral("big.bin"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(1048576));
    file.close();
    m_chooser.answerNext({big});
    const Outcome outcome = run(stored(QStringLiteral("Car insurance")), -1, {[&] {
        m_window->attachmentButton()->click();
        m_window->okButton()->click();
    }});
    ASSERT_TRUE(outcome.record);
    EXPECT_FALSE(outcome.record->contains(kKeyAttachment));
    EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("The attachment size exceeds 1MB limit.")});
}

// --- Hand-ups to the host ---

TEST_F(DetailsWindowTest, WebLoginHandsTheTrimmedAddressAndAutoSubmitToTheHost)
{
    TessarinDataBaseWrapper& facade = m_data->wrapper();
    FacadeResult result = FacadeResult::Success;
    const bool autoSubmit = facade.autoSubmitWithReturnCode(&result);
    run(stored(QStringLiteral("Bank portal")), -1, {[&] {
        EXPECT_TRUE(m_window->autoFillButton()->isVisible());
        m_window->valueCell(4)->setText(QStringLiteral(" www.a.b "));
        m_window->autoFillButton()->click();
        m_window->valueCell(4)->setText(QStringLiteral("https://x.y/login"));
        m_window->autoFillButton()->click();
        m_window->cancelButton()->click();
    }});
    ASSERT_EQ(m_host.webLogins.size(), 2);
    EXPECT_EQ(m_host.webLogins[0].address, QStringLiteral("http://www.a.b"));
    EXPECT_EQ(m_host.webLogins[0].login, QStringLiteral("anna.berg"));
    EXPECT_EQ(m_host.webLogins[0].password, QStringLiteral("Correct-Horse-7"));
    EXPECT_EQ(m_host.webLogins[0].autoSubmit, autoSubmit);
    EXPECT_EQ(m_host.webLogins[1].address, QStringLiteral("https://x.y/login"));
}

TEST_F(DetailsWindowTest, GeneratorFillsTheSelectedCellAndAnEmptyAnswerLeavesIt)
{
    QStringList seen;
    run(stored(QStringLiteral("Car insurance")), -1, {[&] {
        m_window->valueMatrix(1)->selectCellAtRow(1); // Field 7
        m_window->valueCell(7)->setText(QStringLiteral("old"));
        m_host.generated = QString();
        m_window->displayPasswordSelectionPanel();
        seen.append(m_window->valueCell(7)->text());
        m_host.generated = QStringLiteral("Gen-123");
        m_window->displayPasswordSelectionPanel();
        seen.append(m_window->valueCell(7)->text());
        m_window->cancelButton()->click();
    }});
    EXPECT_EQ(m_host.generatorRuns, 2);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("old"), QStringLiteral("Gen-123")}));
}

TEST_F(DetailsWindowTest, PrintHandsTheRecordOnScreenToTheHost)
{
    run(stored(QStringLiteral("Home insurance")), -1, {[&] {
        m_window->valueCell(1)->setText(QStringLiteral("Printed name"));
        m_window->printRecord();
        m_window->cancelButton()->click();
    }});
    ASSERT_EQ(m_host.printed.size(), 1);
    EXPECT_EQ(m_host.printed.first().value(fieldKey(0)).toString(), QStringLiteral("Printed name"));
    EXPECT_TRUE(m_host.printed.first().contains(kRecordCustomFields));
}

} // namespace
