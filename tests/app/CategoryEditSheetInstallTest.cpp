// The edit sheet as the application installs it: the older record editor's customize-fields panel answers its types
// list, and the installed window runs the shared sheet in the mode the sender names.
#include "LaterCommandFakes.h"

#include "app/TKController/CategoryEditSheet.h"
#include "editors/TKCategoryEditWindowController.h"
#include "editors/TKCategoryTableView.h"
#include "facade/StoredItemKeys.h"
#include "support/FakeAlertPresenter.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using Outcome = TypeFieldsPanel::Answer::Outcome;

// The older record editor's panel: answers the queued dictionary, or cancels.
class RecordingOlderEditor : public InstalledFake<OlderRecordEditor> {
public:
    RecordingOlderEditor()
        : InstalledFake(LaterCommands::olderRecordEditor())
    {
    }
    std::optional<QVariantMap> runCustomSettingsPanelForWindow(QWidget* window, const QVariantMap& info) override
    {
        windows << window;
        given << info;
        return answer;
    }
    void setCustomizing(bool flag) override { flags << QStringLiteral("customizing %1").arg(flag); }
    void setShouldHideControls(bool flag) override { flags << QStringLiteral("hide %1").arg(flag); }

    std::optional<QVariantMap> answer;
    QList<QWidget*> windows;
    QList<QVariantMap> given;
    QStringList flags;
};

struct PanelCase {
    const char* name;
    bool typePassed;
    bool okPressed;
    Outcome outcome;
};

class OlderEditorPanel : public ::testing::TestWithParam<PanelCase> { };

TEST_P(OlderEditorPanel, TellsUnchangedFromNoneAndBuilt)
{
    const PanelCase& run = GetParam();
    RecordingOlderEditor editor;
    const QVariantMap type{{kItemName, QStringLiteral("Boats")}};
    const QVariantMap built{{kItemName, QStringLiteral("Ships")}};
    if (run.okPressed)
        editor.answer = built;
    QWidget window;
    OlderEditorFieldsPanel panel;
    panel.setCustomizing(false);
    panel.setShouldHideControls(false);
    const TypeFieldsPanel::Answer answer =
        panel.runCustomSettingsPanelForWindow(&window, run.typePassed ? std::optional(type) : std::nullopt);

    EXPECT_EQ(answer.outcome, run.outcome);
    EXPECT_EQ(answer.type, run.okPressed ? built : QVariantMap());
    EXPECT_EQ(editor.windows, QList<QWidget*>{&window});
    EXPECT_EQ(editor.given, QList<QVariantMap>{run.typePassed ? type : QVariantMap()});
    EXPECT_EQ(editor.flags, (QStringList{QStringLiteral("customizing 0"), QStringLiteral("hide 0")}));
}

INSTANTIATE_TEST_SUITE_P(Sheet, OlderEditorPanel,
    ::testing::Values(PanelCase{"NewTypeCancelled", false, false, Outcome::None},
        PanelCase{"TypeCancelled", true, false, Outcome::Unchanged},
        PanelCase{"NewTypeBuilt", false, true, Outcome::Built}, PanelCase{"TypeBuilt", true, true, Outcome::Built}),
    [](const ::testing::TestParamInfo<PanelCase>& testCase) { return std::string(testCase.param.name); });

class InstalledCategoryEditWindow : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_data = std::make_unique<GuiFixture>();
        m_previous = LaterCommands::categoryEditWindow().get();
        installCategoryEditWindow();
    }
    void TearDown() override
    {
        LaterCommands::categoryEditWindow().install(m_previous);
        m_data.reset();
        TempHomeFixture::TearDown();
    }

    std::unique_ptr<GuiFixture> m_data;
    CategoryEditWindow* m_previous = nullptr;
};

TEST_F(InstalledCategoryEditWindow, RunsTheSharedSheetWhoseTypesReachTheOlderEditor)
{
    FakeAlertPresenter alerts;
    RecordingOlderEditor editor;
    CategoryEditWindow* window = LaterCommands::categoryEditWindow().get();
    ASSERT_NE(window, nullptr);
    TKCategoryEditWindowController& sheet = TKCategoryEditWindowController::sharedCategoryEditController();

    int shownList = -1;
    QTimer::singleShot(0, &sheet, [&] {
        shownList = sheet.tableViewType();
        sheet.tableView()->selectRow(0);
        sheet.editTypeDoubleAction();
        sheet.done();
    });
    window->displayCategoryEditWindow(QString(), TKCategoryEditWindowController::kEditTypesTag);

    EXPECT_EQ(shownList, TKCategoryEditWindowController::kTypesList);
    EXPECT_FALSE(sheet.isVisible());
    ASSERT_EQ(editor.windows.size(), 1);
    EXPECT_EQ(editor.windows.first(), &sheet);
    EXPECT_EQ(editor.given.first().value(kItemName).toString(), sheet.nameOfRow(0));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

} // namespace
