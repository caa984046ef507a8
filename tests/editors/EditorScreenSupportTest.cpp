#include "editors/EditorScreenSupport.h"
#include "editors/AddRowListModel.h"
#include "facade/StoredItemKeys.h"
#include "platform/SystemDefaults.h"

#include "support/FakeAlertPresenter.h"
#include "support/TempHomeFixture.h"

#include <gtest/gtest.h>

namespace {

struct BarCase {
    const char* name;
    bool adding;
    int barWidth;
    int deleteX;
    int deleteWidth;
    EditorBarFrames expected;
};

class EditorBarFramesTest : public ::testing::TestWithParam<BarCase> { };

TEST_P(EditorBarFramesTest, PlacesTheThreeButtons)
{
    const BarCase& c = GetParam();
    const EditorBarFrames f = editorBarFrames(c.adding, c.barWidth, c.deleteX, c.deleteWidth);
    EXPECT_EQ(f.deleteVisible, c.expected.deleteVisible);
    EXPECT_EQ(f.cancelX, c.expected.cancelX);
    EXPECT_EQ(f.cancelWidth, c.expected.cancelWidth);
    EXPECT_EQ(f.saveX, c.expected.saveX);
    EXPECT_EQ(f.saveWidth, c.expected.saveWidth);
    if (f.deleteVisible) {
        EXPECT_EQ(f.deleteX, c.expected.deleteX);
        EXPECT_EQ(f.deleteWidth, c.expected.deleteWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(Bars, EditorBarFramesTest,
    ::testing::Values(
        // Adding: Cancel from Delete's edge, both halves of the bar, Save overlapping Cancel by two.
        BarCase{"AddingHalves", true, 300, 0, 100, {false, 0, 100, 0, 150, 148, 150}},
        BarCase{"AddingOddWidth", true, 301, 0, 100, {false, 0, 100, 0, 150, 148, 150}},
        // Editing: three buttons at Delete's width.
        BarCase{"EditingSideBySide", false, 300, 0, 100, {true, 0, 100, 98, 100, 198, 100}},
        BarCase{"EditingNarrow", false, 150, 0, 50, {true, 0, 50, 48, 50, 98, 50}}),
    [](const ::testing::TestParamInfo<BarCase>& testCase) { return std::string(testCase.param.name); });

struct RowCase {
    const char* name;
    qint64 row;
    qsizetype count;
    std::optional<qsizetype> expected;
};

class EntryIndexForListRowTest : public ::testing::TestWithParam<RowCase> { };

TEST_P(EntryIndexForListRowTest, ReadsOnlyEntriesThatExist)
{
    EXPECT_EQ(entryIndexForListRow(GetParam().row, GetParam().count), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, EntryIndexForListRowTest,
    ::testing::Values(RowCase{"NoSelection", -1, 3, std::nullopt}, RowCase{"AddRow", 0, 3, std::nullopt},
        RowCase{"FirstEntry", 1, 3, 0}, RowCase{"LastEntry", 3, 3, 2}, RowCase{"StaleAfterShrink", 4, 3, std::nullopt},
        RowCase{"EmptyList", 1, 0, std::nullopt}, RowCase{"Huge", std::numeric_limits<qint64>::max(), 3, std::nullopt}),
    [](const ::testing::TestParamInfo<RowCase>& testCase) { return std::string(testCase.param.name); });

TEST(AddRowListModelTest, ShowsTheAddRowFirstAndNothingPastTheEnd)
{
    AddRowListModel model({QStringLiteral("Add New Type"), {}});
    EXPECT_EQ(model.rowCount(), 1);
    model.setEntries({{QStringLiteral("Bank (2)"), {}}, {QStringLiteral("<script>x (0)"), {}}});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("Add New Type"));
    EXPECT_EQ(model.data(model.index(2), Qt::DisplayRole).toString(), QStringLiteral("<script>x (0)"));
    EXPECT_FALSE(model.data(model.index(3), Qt::DisplayRole).isValid());
}

TEST(EditorAlertTest, AlertsAndQuestionsAreTitledAndAnswered)
{
    FakeAlertPresenter alerts;
    showEditorAlert(kChangeNotSavedMessage);
    alerts.answerNext(kAlertDefaultReturn);
    EXPECT_FALSE(confirmEditorDeletion(QStringLiteral("Delete?")));
    alerts.answerNext(kAlertAlternateReturn);
    EXPECT_TRUE(confirmEditorDeletion(QStringLiteral("Delete?")));
    const auto shown = alerts.alerts();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(shown[0].defaultButton, QStringLiteral("OK"));
    EXPECT_EQ(shown[1].defaultButton, QStringLiteral("No"));
    EXPECT_EQ(shown[1].alternateButton, QStringLiteral("Yes"));
}

class ForgetRecentChoiceTest : public TempHomeFixture { };

TEST_F(ForgetRecentChoiceTest, ResetsOnlyThePreferenceNamingTheDeletedEntry)
{
    const QString deleted = QStringLiteral("00000000000000AB");
    const QString kept = QStringLiteral("00000000000000CD");
    ASSERT_TRUE(SystemDefaults::setValue(SystemDefaults::kRecentCreatedRecordType, deleted));
    ASSERT_TRUE(SystemDefaults::setValue(SystemDefaults::kRecentCreatedRecordCategory, kept));
    forgetDeletedRecentChoice(SystemDefaults::kRecentCreatedRecordType, deleted);
    forgetDeletedRecentChoice(SystemDefaults::kRecentCreatedRecordCategory, deleted);
    EXPECT_EQ(SystemDefaults::stringForKey(SystemDefaults::kRecentCreatedRecordType), kUnfiledUIDText);
    EXPECT_EQ(SystemDefaults::stringForKey(SystemDefaults::kRecentCreatedRecordCategory), kept);
}

} // namespace
