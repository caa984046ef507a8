// The customize-fields panel as the record editor window's controller runs it.
#include "editors/CustomFieldsPanel.h"
#include "editors/TKDetailWindow.h"
#include "editors/TKDetailsWindowController.h"

#include "DetailsWindowFixture.h"
#include "facade/StoredItemKeys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using PanelStep = std::function<void(CustomFieldsPanel&)>;

QString windowLabelOf(const QVariantMap& definitions, int field)
{
    return definitions.value(fieldKey(field - 1)).toMap().value(kFieldName).toString();
}

QVariantMap labelsNamed(const QString& prefix)
{
    QVariantMap result;
    for (int field = 1; field <= kFieldCount; ++field)
        result.insert(fieldKey(field - 1),
            QVariantMap{{kFieldName, QStringLiteral("%1 %2").arg(prefix).arg(field)}, {kFieldMask, 0}});
    return result;
}

void setLabel(CustomFieldsPanel& panel, int field, const QString& text)
{
    panel.labelCell(field)->setText(text);
}

void clickOK(CustomFieldsPanel& panel)
{
    QTest::mouseClick(panel.okButton(), Qt::LeftButton);
}

void clickCancel(CustomFieldsPanel& panel)
{
    QTest::mouseClick(panel.cancelButton(), Qt::LeftButton);
}

class DetailsWindowCustomFieldsTest : public DetailsWindowFixture {
protected:
    // Runs the panel through the controller while the steps act on it once it is up; the last must end the run.
    TKDetailsWindowController::CustomSettingsResult runPanel(
        QWidget* window, const std::optional<QVariantMap>& info, const QList<PanelStep>& steps)
    {
        actOnPanelWhenUp(steps);
        return m_window->runCustomSettingsPanelForWindow(window, info);
    }

    // Once the next panel run has begun, the steps act on it.
    void actOnPanelWhenUp(const QList<PanelStep>& steps)
    {
        TKDetailsWindowController* controller = m_window.get();
        QTimer::singleShot(0, controller, [controller, steps] {
            for (const PanelStep& step : steps) {
                QApplication::processEvents();
                step(*controller->customFieldsPanel());
            }
        });
    }

    // Edits the stored record in the window: once it is up, `inWindow` runs, then the window's OK.
    std::optional<QVariantMap> editRecord(const QString& title, const std::function<void()>& inWindow)
    {
        return run(stored(title), TKDetailsWindowController::kOperationEdit, {[this, inWindow] {
            inWindow();
            QTest::mouseClick(m_window->okButton(), Qt::LeftButton);
        }}).record;
    }

    // The window's Customize button with the steps acting on the panel.
    void customize(const QList<PanelStep>& steps)
    {
        actOnPanelWhenUp(steps);
        m_window->displayCustomSettingsPanel();
    }

    QVariantMap typeDefinitions(const QString& uid)
    {
        QVariantMap type;
        EXPECT_EQ(m_data->wrapper().propertiesForType(uid, &type), FacadeResult::Success);
        return type;
    }
};

TEST_F(DetailsWindowCustomFieldsTest, RecordModeOkGivesNewDefinitionsAndSwitchesCustomizingOn)
{
    m_window->setShouldHideControls(true);
    const auto result = runPanel(nullptr, labelsNamed(QStringLiteral("Own")), {[](CustomFieldsPanel& panel) {
        EXPECT_TRUE(panel.isRecordMode());
        setLabel(panel, 2, QStringLiteral("PIN"));
        clickOK(panel);
    }});
    EXPECT_TRUE(result.changed);
    ASSERT_TRUE(result.definitions.has_value());
    EXPECT_EQ(windowLabelOf(*result.definitions, 2), QStringLiteral("PIN"));
    EXPECT_FALSE(result.definitions->contains(kItemName));
    EXPECT_FALSE(result.definitions->contains(kItemIconID));
    EXPECT_TRUE(m_window->isCustomizing());
    EXPECT_FALSE(m_window->shouldHideControls());
}

// A run that ends without a passed OK: the caller gets back exactly what it passed in, and nothing changes.
struct UnchangedCase {
    const char* name;
    bool recordMode;
    std::optional<QVariantMap> info;
    QList<PanelStep> steps;
};

class DetailsWindowUnchangedTest : public DetailsWindowCustomFieldsTest,
                                   public testing::WithParamInterface<UnchangedCase> { };

TEST_P(DetailsWindowUnchangedTest, AnswersTheDefinitionsPassedIn)
{
    const UnchangedCase& c = GetParam();
    m_window->setShouldHideControls(c.recordMode);
    const auto result = runPanel(nullptr, c.info, c.steps);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.definitions, c.info);
    EXPECT_FALSE(m_window->isCustomizing());
    EXPECT_FALSE(m_window->shouldHideControls());
}

INSTANTIATE_TEST_SUITE_P(Ends, DetailsWindowUnchangedTest,
    testing::Values(UnchangedCase{"CancelInRecordMode", true, labelsNamed(QStringLiteral("Own")),
                        {[](CustomFieldsPanel& panel) { setLabel(panel, 1, QStringLiteral("Other")); }, clickCancel}},
        UnchangedCase{"CancelOfNewType", false, std::nullopt, {clickCancel}},
        UnchangedCase{"CloseButton", false, labelsNamed(QStringLiteral("Own")),
            {[](CustomFieldsPanel& panel) { panel.close(); }}},
        UnchangedCase{"RefusedLabelThenCancel", true, labelsNamed(QStringLiteral("Own")),
            {[](CustomFieldsPanel& panel) { setLabel(panel, 3, QStringLiteral("<script>")); }, clickOK, clickCancel}},
        UnchangedCase{"RefusedTypeNameThenCancel", false, labelsNamed(QStringLiteral("Own")),
            {[](CustomFieldsPanel& panel) { panel.typeNameField()->setText(QStringLiteral("<script>")); }, clickOK,
                clickCancel}}),
    [](const testing::TestParamInfo<UnchangedCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DetailsWindowCustomFieldsTest, TypeModeAnswersTheNameAndTheHiddenFlagIsClearedAfterEveryRun)
{
    m_window->setShouldHideControls(false);
    const auto result = runPanel(nullptr, std::nullopt, {[](CustomFieldsPanel& panel) {
        EXPECT_FALSE(panel.isRecordMode());
        panel.typeNameField()->setText(QStringLiteral("Boat"));
        clickOK(panel);
    }});
    ASSERT_TRUE(result.changed);
    EXPECT_EQ(result.definitions->value(kItemName).toString(), QStringLiteral("Boat"));
    EXPECT_EQ(result.definitions->value(kItemIconID).toInt(), CustomFieldsPanel::kDefaultIcon);

    // A record-mode run leaves the next run in type mode unless the caller says otherwise.
    m_window->setShouldHideControls(true);
    runPanel(nullptr, std::nullopt, {clickCancel});
    runPanel(nullptr, std::nullopt, {[](CustomFieldsPanel& panel) {
        EXPECT_FALSE(panel.isRecordMode());
        clickCancel(panel);
    }});
}

TEST_F(DetailsWindowCustomFieldsTest, ResetRestoresTheResetInformation)
{
    const QVariantMap type = typeDefinitions(GuiFixture::kInsuranceUID);
    m_window->setResetInfo(type);
    m_window->setShouldHideControls(true);
    const auto result = runPanel(nullptr, labelsNamed(QStringLiteral("Own")), {[](CustomFieldsPanel& panel) {
        QTest::mouseClick(panel.resetButton(), Qt::LeftButton);
        clickOK(panel);
    }});
    ASSERT_TRUE(result.changed);
    for (int field = 1; field < kFieldCount; ++field)
        EXPECT_EQ(windowLabelOf(*result.definitions, field), windowLabelOf(type, field)) << field;
}

TEST_F(DetailsWindowCustomFieldsTest, APanelRunOnAWindowThatIsGoneLeavesThePanelUsable)
{
    auto caller = std::make_unique<QWidget>();
    caller->show();
    runPanel(caller.get(), std::nullopt, {clickCancel});
    caller.reset();
    const auto result = runPanel(nullptr, std::nullopt, {[](CustomFieldsPanel& panel) {
        panel.typeNameField()->setText(QStringLiteral("After"));
        clickOK(panel);
    }});
    EXPECT_TRUE(result.changed);
}

// --- The window's Customize button ---

TEST_F(DetailsWindowCustomFieldsTest, CustomizeOkRelabelsTheWindowAndTheRecordKeepsTheLabels)
{
    const std::optional<QVariantMap> record = editRecord(QStringLiteral("Car insurance"), [this] {
        customize({[](CustomFieldsPanel& panel) {
            EXPECT_TRUE(panel.isRecordMode());
            setLabel(panel, 2, QStringLiteral("Policy Number"));
            clickOK(panel);
        }});
        EXPECT_EQ(m_window->labelCell(2)->text(), QStringLiteral("Policy Number"));
    });
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(windowLabelOf(record->value(kRecordCustomFields).toMap(), 2), QStringLiteral("Policy Number"));
}

TEST_F(DetailsWindowCustomFieldsTest, ARefusedOkIsNeverSavedWithTheRecord)
{
    // A record without labels of its own keeps none.
    const std::optional<QVariantMap> plain = editRecord(QStringLiteral("Car insurance"), [this] {
        customize(
            {[](CustomFieldsPanel& panel) { setLabel(panel, 3, QStringLiteral("<script>x")); }, clickOK, clickCancel});
    });
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->contains(kRecordCustomFields))
        << windowLabelOf(plain->value(kRecordCustomFields).toMap(), 3).toStdString();
    ASSERT_EQ(m_alerts.alerts().size(), 1);
    EXPECT_EQ(m_alerts.alerts().first().title, QStringLiteral("Error!"));
    EXPECT_EQ(m_alerts.alerts().first().message, CustomFieldsPanel::kTagsMessage);

    // After a passed OK in the same run, a refused one leaves the passed labels.
    const std::optional<QVariantMap> custom = editRecord(QStringLiteral("Car insurance"), [this] {
        customize({[](CustomFieldsPanel& panel) { setLabel(panel, 3, QStringLiteral("Agent")); }, clickOK});
        customize({[](CustomFieldsPanel& panel) { setLabel(panel, 3, QStringLiteral("<img src=x>")); }, clickOK,
            clickCancel});
        EXPECT_EQ(m_window->labelCell(3)->text(), QStringLiteral("Agent"));
    });
    ASSERT_TRUE(custom.has_value());
    EXPECT_EQ(windowLabelOf(custom->value(kRecordCustomFields).toMap(), 3), QStringLiteral("Agent"));
}

TEST_F(DetailsWindowCustomFieldsTest, APanelOkDoesNotPassTheWindowsOwnChecks)
{
    // The close button returns a record only after the window's (or its icon panel's) OK passed.
    const Outcome outcome =
        run(stored(QStringLiteral("Car insurance")), TKDetailsWindowController::kOperationEdit, {[this] {
            m_window->valueCell(1)->setText(QStringLiteral("<script>"));
            customize({[](CustomFieldsPanel& panel) { setLabel(panel, 2, QStringLiteral("Agent")); }, clickOK});
            m_window->window()->close();
        }});
    EXPECT_EQ(outcome.record, std::nullopt);
    EXPECT_TRUE(m_alerts.alerts().isEmpty());
}

// What the Customize button opens the panel with.
struct OpeningCase {
    const char* name;
    QString title; // the record edited
    bool customizeTwice; // a first run sets "Earlier 3" as Field 3's label
    QString expectedLabel3; // empty: the type's
};

class DetailsWindowCustomizeOpeningTest : public DetailsWindowCustomFieldsTest,
                                          public testing::WithParamInterface<OpeningCase> { };

TEST_P(DetailsWindowCustomizeOpeningTest, PanelShowsTheNewestDefinitions)
{
    const OpeningCase& c = GetParam();
    QString shown;
    QString resetLabel;
    QString afterCancel;
    editRecord(c.title, [this, &c, &shown, &resetLabel, &afterCancel] {
        if (c.customizeTwice)
            customize({[](CustomFieldsPanel& panel) { setLabel(panel, 3, QStringLiteral("Earlier 3")); }, clickOK});
        customize({[&shown, &resetLabel](CustomFieldsPanel& panel) {
            shown = panel.labelCell(3)->text();
            QTest::mouseClick(panel.resetButton(), Qt::LeftButton);
            resetLabel = panel.labelCell(3)->text();
            clickCancel(panel);
        }});
        afterCancel = m_window->labelCell(3)->text();
    });
    // Cancel leaves the window's labels as they were.
    EXPECT_EQ(afterCancel, shown);
    const QString typeLabel = windowLabelOf(typeDefinitions(GuiFixture::kInsuranceUID), 3);
    ASSERT_FALSE(typeLabel.isEmpty());
    EXPECT_EQ(shown, c.expectedLabel3.isEmpty() ? typeLabel : c.expectedLabel3);
    // Reset always goes back to the record's type.
    EXPECT_EQ(resetLabel, typeLabel);
}

INSTANTIATE_TEST_SUITE_P(Openings, DetailsWindowCustomizeOpeningTest,
    testing::Values(OpeningCase{"TypeDefinitions", QStringLiteral("Car insurance"), false, QString()},
        OpeningCase{"RecordsOwnLabels", QStringLiteral("Home insurance"), false, QStringLiteral("My label 3")},
        OpeningCase{"EarlierRunOfThisWindow", QStringLiteral("Home insurance"), true, QStringLiteral("Earlier 3")}),
    [](const testing::TestParamInfo<OpeningCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
