#include "editors/CustomFieldsPanel.h"

#include "editors/IconPanel.h"
#include "facade/StoredItemKeys.h"
#include "support/FakeAlertPresenter.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Field definitions with every label set and the masks of the listed fields on.
QVariantMap definitions(const QString& prefix, const QList<int>& masked = {}, const QVariantMap& extra = {})
{
    QVariantMap result = extra;
    for (int field = 1; field <= kFieldCount; ++field) {
        result.insert(fieldKey(field - 1),
            QVariantMap{{kFieldName, QStringLiteral("%1 %2").arg(prefix).arg(field)},
                {kFieldMask, masked.contains(field) ? 1 : 0}});
    }
    return result;
}

QString labelOf(const QVariantMap& dictionary, int field)
{
    return dictionary.value(fieldKey(field - 1)).toMap().value(kFieldName).toString();
}

int maskOf(const QVariantMap& dictionary, int field)
{
    return dictionary.value(fieldKey(field - 1)).toMap().value(kFieldMask).toInt();
}

class CustomFieldsPanelTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_fixture = std::make_unique<GuiFixture>();
        m_panel = std::make_unique<CustomFieldsPanel>();
    }
    void TearDown() override
    {
        m_panel.reset();
        m_fixture.reset();
        TempHomeFixture::TearDown();
    }

    // Runs the panel on the definitions while the steps act on it once it is up; the last step must end the run.
    std::optional<QVariantMap> runWith(bool recordMode, const std::optional<QVariantMap>& info,
        const QList<std::function<void(CustomFieldsPanel&)>>& steps)
    {
        m_panel->setRecordMode(recordMode);
        CustomFieldsPanel& panel = *m_panel;
        QTimer::singleShot(0, &panel, [&panel, steps] {
            for (const auto& step : steps) {
                QApplication::processEvents();
                step(panel);
            }
        });
        return m_panel->run(info);
    }

    static void clickOK(CustomFieldsPanel& panel) { QTest::mouseClick(panel.okButton(), Qt::LeftButton); }
    static void clickCancel(CustomFieldsPanel& panel) { QTest::mouseClick(panel.cancelButton(), Qt::LeftButton); }

    std::unique_ptr<GuiFixture> m_fixture;
    std::unique_ptr<CustomFieldsPanel> m_panel;
    FakeAlertPresenter m_alerts;
};

TEST_F(CustomFieldsPanelTest, EachModeShowsItsOwnControls)
{
    for (const bool recordMode : {true, false}) {
        SCOPED_TRACE(recordMode);
        m_panel->setRecordMode(recordMode);
        m_panel->show();
        EXPECT_EQ(m_panel->typeNameField()->isVisible(), !recordMode);
        EXPECT_EQ(m_panel->typeNameLabel()->isVisible(), !recordMode);
        EXPECT_EQ(m_panel->customIconButton()->isVisible(), !recordMode);
        EXPECT_EQ(m_panel->resetButton()->isVisible(), recordMode);
        m_panel->hide();
    }
}

TEST_F(CustomFieldsPanelTest, OkInRecordModeAnswersLabelsAndMasksWithoutNameOrIcon)
{
    const QVariantMap info = definitions(QStringLiteral("Own"), {3, 9}, {{kItemName, QStringLiteral("Bank")}});
    const std::optional<QVariantMap> result = runWith(true, info, {[](CustomFieldsPanel& panel) {
        panel.labelCell(2)->setText(QStringLiteral("PIN"));
        panel.maskBox(2)->setChecked(true);
        panel.maskBox(3)->setChecked(false);
        clickOK(panel);
    }});
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->contains(kItemName));
    EXPECT_FALSE(result->contains(kItemIconID));
    EXPECT_EQ(labelOf(*result, 1), QStringLiteral("Own 1"));
    EXPECT_EQ(labelOf(*result, 2), QStringLiteral("PIN"));
    EXPECT_EQ(labelOf(*result, 10), QStringLiteral("Date Mod"));
    for (int field = 1; field <= kFieldCount; ++field)
        EXPECT_EQ(maskOf(*result, field), field == 2 || field == 9 ? 1 : 0) << field;
    EXPECT_EQ(result->value(fieldKey(0)).toMap().value(kFieldMask).typeId(), QMetaType::Int);
    EXPECT_NEAR(result->value(kItemTimestamp).toDouble(), double(QDateTime::currentSecsSinceEpoch()), 5.0);
    EXPECT_TRUE(m_alerts.alerts().isEmpty());
}

TEST_F(CustomFieldsPanelTest, OkInTypeModeAnswersNameAndIconNumber)
{
    const std::optional<QVariantMap> result =
        runWith(false, definitions(QStringLiteral("L"), {}, {{kItemName, QStringLiteral("Bank")}, {kItemIconID, 57}}),
            {[](CustomFieldsPanel& panel) {
                EXPECT_EQ(panel.typeNameField()->text(), QStringLiteral("Bank"));
                EXPECT_EQ(panel.iconNumber(), 57);
                panel.typeNameField()->setText(QStringLiteral("Bank 2"));
                clickOK(panel);
            }});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->value(kItemName).toString(), QStringLiteral("Bank 2"));
    EXPECT_EQ(result->value(kItemIconID).toInt(), 57);
    EXPECT_EQ(result->value(kItemIconID).typeId(), QMetaType::Int);
}

TEST_F(CustomFieldsPanelTest, NewTypeStartsEmptyWithTheDefaultIconAndTakesTheChosenIcon)
{
    IconPanel icons(m_panel.get());
    m_panel->setIconPanel(&icons);
    const std::optional<QVariantMap> result = runWith(false, std::nullopt,
        {[](CustomFieldsPanel& panel) {
             EXPECT_TRUE(panel.typeNameField()->text().isEmpty());
             EXPECT_EQ(panel.iconNumber(), CustomFieldsPanel::kDefaultIcon);
             EXPECT_FALSE(panel.customIconButton()->icon().isNull());
             panel.typeNameField()->setText(QStringLiteral("Boat"));
         },
            [&icons](CustomFieldsPanel& panel) {
                QTimer::singleShot(0, &icons, [&icons] {
                    icons.imageMatrix()->setSelectedImage(99);
                    QTest::mouseClick(icons.okButton(), Qt::LeftButton);
                });
                QTest::mouseClick(panel.customIconButton(), Qt::LeftButton);
            },
            [](CustomFieldsPanel& panel) {
                EXPECT_EQ(panel.iconNumber(), 99);
                clickOK(panel);
            }});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->value(kItemIconID).toInt(), 99);
    EXPECT_EQ(labelOf(*result, 4), QStringLiteral("Field 4"));
}

// What Field n's label becomes when its cell is left as the table says.
struct LabelCase {
    const char* name;
    int field;
    QString typed; // what the cell holds at OK
    QString expected; // its "Field_Name"
};

class CustomFieldsPanelLabelTest : public CustomFieldsPanelTest, public testing::WithParamInterface<LabelCase> { };

TEST_P(CustomFieldsPanelLabelTest, LabelAtOk)
{
    const LabelCase& c = GetParam();
    const std::optional<QVariantMap> result =
        runWith(true, definitions(QStringLiteral("Own")), {[&c](CustomFieldsPanel& panel) {
            panel.labelCell(c.field)->setText(c.typed);
            clickOK(panel);
        }});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(labelOf(*result, c.field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Labels, CustomFieldsPanelLabelTest,
    testing::Values(LabelCase{"EmptyFirst", 1, QString(), QStringLiteral("Field 1")},
        LabelCase{"EmptySeventh", 7, QString(), QStringLiteral("Field 7")},
        LabelCase{"EmptyTenth", 10, QString(), QStringLiteral("Field 10")},
        LabelCase{"SpacesKept", 3, QStringLiteral("  "), QStringLiteral("  ")},
        LabelCase{"TenthChanged", 10, QStringLiteral("Changed"), QStringLiteral("Changed")},
        LabelCase{"HarmlessAngle", 5, QStringLiteral("a <b>"), QStringLiteral("a <b>")}),
    [](const testing::TestParamInfo<LabelCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(CustomFieldsPanelTest, FillingAndResettingShowDateModInFieldTenAndGenericLabelsForEmptyOnes)
{
    QVariantMap info = definitions(QStringLiteral("Own"), {1, 10});
    info.insert(fieldKey(4), QVariantMap{{kFieldName, QString()}, {kFieldMask, 0}});
    info.remove(fieldKey(6));
    m_panel->initUIControlsWithInfo(info);
    EXPECT_EQ(m_panel->labelCell(1)->text(), QStringLiteral("Own 1"));
    EXPECT_EQ(m_panel->labelCell(5)->text(), QStringLiteral("Field 5"));
    EXPECT_EQ(m_panel->labelCell(7)->text(), QStringLiteral("Field 7"));
    EXPECT_EQ(m_panel->labelCell(10)->text(), QStringLiteral("Date Mod"));
    EXPECT_TRUE(m_panel->maskBox(1)->isChecked());
    EXPECT_TRUE(m_panel->maskBox(10)->isChecked());

    m_panel->resetCustomSettingsUI();
    for (int field = 1; field < kFieldCount; ++field) {
        EXPECT_EQ(m_panel->labelCell(field)->text(), QStringLiteral("Field %1").arg(field));
        EXPECT_FALSE(m_panel->maskBox(field)->isChecked());
    }
    EXPECT_EQ(m_panel->labelCell(10)->text(), QStringLiteral("Date Mod"));
    EXPECT_FALSE(m_panel->maskBox(10)->isChecked());
    EXPECT_EQ(m_panel->iconNumber(), CustomFieldsPanel::kDefaultIcon);
}

TEST_F(CustomFieldsPanelTest, ResetRestoresTheTypesLabelsAndMasks)
{
    QVariantMap type;
    ASSERT_EQ(m_fixture->wrapper().propertiesForType(GuiFixture::kWebLoginsUID, &type), FacadeResult::Success);
    m_panel->setResetInfo(type);
    const std::optional<QVariantMap> result =
        runWith(true, definitions(QStringLiteral("Own"), {1, 2, 4}), {[](CustomFieldsPanel& panel) {
            QTest::mouseClick(panel.resetButton(), Qt::LeftButton);
            clickOK(panel);
        }});
    ASSERT_TRUE(result.has_value());
    for (int field = 1; field < kFieldCount; ++field) {
        SCOPED_TRACE(field);
        EXPECT_EQ(labelOf(*result, field), labelOf(type, field));
        EXPECT_EQ(maskOf(*result, field), maskOf(type, field));
    }
    EXPECT_EQ(labelOf(*result, 10), QStringLiteral("Date Mod"));
}

TEST_F(CustomFieldsPanelTest, CancelAndCloseLeaveTheDefinitionsUnchanged)
{
    const QVariantMap info = definitions(QStringLiteral("Own"));
    EXPECT_EQ(runWith(true, info, {[](CustomFieldsPanel& panel) {
        panel.labelCell(1)->setText(QStringLiteral("Changed"));
        clickCancel(panel);
    }}),
        std::nullopt);
    EXPECT_EQ(runWith(false, std::nullopt, {[](CustomFieldsPanel& panel) { clickCancel(panel); }}), std::nullopt);
    EXPECT_EQ(runWith(false, info, {[](CustomFieldsPanel& panel) {
        panel.typeNameField()->setText(QStringLiteral("Name"));
        panel.close();
    }}),
        std::nullopt);
    EXPECT_TRUE(m_alerts.alerts().isEmpty());
}

TEST_F(CustomFieldsPanelTest, AnOkAfterARefusedOneAnswersOnlyTheCorrectedDictionary)
{
    const std::optional<QVariantMap> result = runWith(true, definitions(QStringLiteral("Own")),
        {[](CustomFieldsPanel& panel) {
             panel.labelCell(3)->setText(QStringLiteral("<p>"));
             clickOK(panel);
         },
            [](CustomFieldsPanel& panel) {
                panel.labelCell(3)->setText(QStringLiteral("Pin"));
                clickOK(panel);
            }});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(labelOf(*result, 3), QStringLiteral("Pin"));
    EXPECT_EQ(m_alerts.alerts().size(), 1);
}

// A text the OK checks refuse: the alert it gives, and that the panel stays up answering nothing.
struct RefusalCase {
    const char* name;
    bool recordMode;
    std::function<void(CustomFieldsPanel&)> edit;
    QString title;
    QString message;
};

class CustomFieldsPanelRefusalTest : public CustomFieldsPanelTest, public testing::WithParamInterface<RefusalCase> { };

TEST_P(CustomFieldsPanelRefusalTest, OkShowsTheMessageAndTheRunGoesOn)
{
    const RefusalCase& c = GetParam();
    bool stillUp = false;
    const std::optional<QVariantMap> result =
        runWith(c.recordMode, definitions(QStringLiteral("Own"), {}, {{kItemName, QStringLiteral("Bank")}}),
            {[&c](CustomFieldsPanel& panel) {
                 c.edit(panel);
                 clickOK(panel);
             },
                [&stillUp](CustomFieldsPanel& panel) {
                    stillUp = panel.isVisible();
                    clickCancel(panel);
                }});
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(result, std::nullopt);
    ASSERT_EQ(m_alerts.alerts().size(), 1);
    EXPECT_EQ(m_alerts.alerts().first().title, c.title);
    EXPECT_EQ(m_alerts.alerts().first().message, c.message);
    EXPECT_EQ(m_alerts.alerts().first().defaultButton, QStringLiteral("OK"));
}

const QString kErrorTitle = QStringLiteral("Error!");

INSTANTIATE_TEST_SUITE_P(Refusals, CustomFieldsPanelRefusalTest,
    testing::Values(RefusalCase{"ScriptInLabelThree", true,
                        [](CustomFieldsPanel& panel) { panel.labelCell(3)->setText(QStringLiteral("<script>")); },
                        kErrorTitle, CustomFieldsPanel::kTagsMessage},
        RefusalCase{"EscapedTagInLabelTen", true,
            [](CustomFieldsPanel& panel) { panel.labelCell(10)->setText(QStringLiteral("&lt;IMG src=x")); },
            kErrorTitle, CustomFieldsPanel::kTagsMessage},
        RefusalCase{"ScriptInTypeName", false,
            [](CustomFieldsPanel& panel) { panel.typeNameField()->setText(QStringLiteral("<script>")); }, kErrorTitle,
            CustomFieldsPanel::kTagsMessage},
        // Only the first failure is shown, even with the name empty as well.
        RefusalCase{"LabelBeforeEmptyName", false,
            [](CustomFieldsPanel& panel) {
                panel.labelCell(3)->setText(QStringLiteral("<script>"));
                panel.typeNameField()->clear();
            },
            kErrorTitle, CustomFieldsPanel::kTagsMessage},
        // An empty name passes the tag filter and is refused by the name rule, in an untitled alert.
        RefusalCase{"EmptyTypeName", false, [](CustomFieldsPanel& panel) { panel.typeNameField()->clear(); }, QString(),
            CustomFieldsPanel::kNoNameMessage}),
    [](const testing::TestParamInfo<RefusalCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(CustomFieldsPanelTest, RecordModeIgnoresTheHiddenName)
{
    const std::optional<QVariantMap> result =
        runWith(true, definitions(QStringLiteral("Own")), {[](CustomFieldsPanel& panel) {
            panel.typeNameField()->setText(QStringLiteral("<script>"));
            clickOK(panel);
        }});
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->contains(kItemName));
    EXPECT_TRUE(m_alerts.alerts().isEmpty());
}

TEST_F(CustomFieldsPanelTest, ANameFromAnEarlierRunIsNotKeptForDefinitionsWithoutOne)
{
    EXPECT_TRUE(runWith(false, definitions(QStringLiteral("A"), {}, {{kItemName, QStringLiteral("Bank")}}),
        {[](CustomFieldsPanel& panel) {
            clickOK(panel);
        }}).has_value());
    const std::optional<QVariantMap> result = runWith(
        false, definitions(QStringLiteral("B")), {[](CustomFieldsPanel& panel) { clickOK(panel); }, clickCancel});
    EXPECT_EQ(result, std::nullopt);
    ASSERT_EQ(m_alerts.alerts().size(), 1);
    EXPECT_EQ(m_alerts.alerts().first().message, CustomFieldsPanel::kNoNameMessage);
}

} // namespace
