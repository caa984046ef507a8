// Every road to a new record starts it with the same type and shows that type's labels: New Record (Ctrl+N and the
// File menu) in the record details view, Item > Add Record… in the record editor window.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "editors/DetailsTextField.h"
#include "editors/TKDetailsWindowController.h"
#include "editors/TSNDetailsFieldCellView.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "platform/SystemDefaults.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

enum class NewRecordRoad { ControlN, NewRecordMenu, AddRecordMenu };

const char* newRecordRoadName(NewRecordRoad road)
{
    switch (road) {
    case NewRecordRoad::ControlN:
        return "ControlN";
    case NewRecordRoad::NewRecordMenu:
        return "NewRecordMenu";
    case NewRecordRoad::AddRecordMenu:
        break;
    }
    return "AddRecordMenu";
}

struct TypeStart {
    const char* name;
    std::optional<QString> storedType; // the type of the last record created; none: never stored
    QString startsAs;
};

const QString kGoneType = QStringLiteral("00000000000000F7");

class NewRecordRoadsTest : public ControllerFixture,
                           public ::testing::WithParamInterface<std::tuple<TypeStart, NewRecordRoad>> {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        m_window = std::make_unique<TKDetailsWindowController>(nullptr, &facade());
        controller = &makeShownController();
        controller->installRecordEditorWindow(*m_window);
    }
    void TearDown() override
    {
        endController();
        m_window.reset();
        ControllerFixture::TearDown();
    }

    // The type a road started the new record with, and the labels of Fields 2 to 9 it shows.
    struct Started {
        QString type;
        QStringList labels;
    };

    Started inTheDetailsView()
    {
        clock.advance(1);
        QApplication::processEvents();
        const TSNRecordDetailsViewController& view = *controller->recordDetailsView();
        EXPECT_TRUE(view.isAdding());
        Started started{view.recordDictionary().value(kRecordTypeUID).toString(), {}};
        for (int row = 0; row < view.rowCount(); ++row) {
            if (const auto* field = qobject_cast<TSNDetailsFieldCellView*>(view.rowView(row)))
                started.labels << field->labelField()->stringValue();
        }
        return started;
    }

    Started inTheEditorWindow()
    {
        Started started;
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(
            m_window.get(), &TKDetailsWindowController::windowRunStarted, m_window.get(), [this, connection, &started] {
                QObject::disconnect(*connection);
                started.type =
                    m_window->itemDictionaryFromUIWithCustomInfo(std::nullopt).value(kRecordTypeUID).toString();
                for (int field = 2; field < kFieldCount; ++field)
                    started.labels << m_window->labelCell(field)->text();
                m_window->cancelButton()->click();
            });
        // Item > Add Record… carries the first tag of the Item menu.
        controller->performMenuAction(*controller->mainWindow()->menuItemWithTag(MenuItemTags::kFirstItemMenuItemTag));
        return started;
    }

    std::unique_ptr<TKDetailsWindowController> m_window;
    RecordingController* controller = nullptr;
};

TEST_P(NewRecordRoadsTest, EveryRoadStartsTheSameTypeWithItsLabels)
{
    const auto& [start, road] = GetParam();
    (void)SystemDefaults::setValue(TKController::kRecentCreatedRecordCategory, QVariant());
    (void)SystemDefaults::setValue(
        TKController::kRecentCreatedRecordType, start.storedType ? QVariant(*start.storedType) : QVariant());

    Started started;
    switch (road) {
    case NewRecordRoad::ControlN:
        // Shortcuts reach only the active window.
        controller->mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->mainWindow()));
        QTest::keyClick(controller->mainWindow(), Qt::Key_N, Qt::ControlModifier);
        started = inTheDetailsView();
        break;
    case NewRecordRoad::NewRecordMenu:
        controller->performMenuAction(*controller->mainWindow()->menuItemWithTag(MenuItemTags::kNewRecordMenuItemTag));
        started = inTheDetailsView();
        break;
    case NewRecordRoad::AddRecordMenu:
        started = inTheEditorWindow();
        break;
    }

    EXPECT_EQ(started.type, start.startsAs);
    QVariantMap type;
    ASSERT_EQ(facade().propertiesForType(start.startsAs, &type), FacadeResult::Success);
    QStringList typeLabels;
    for (int field = 2; field < kFieldCount; ++field)
        typeLabels << type.value(fieldKey(field - 1)).toMap().value(kFieldName).toString();
    EXPECT_EQ(started.labels, typeLabels);
}

INSTANTIATE_TEST_SUITE_P(Roads, NewRecordRoadsTest,
    ::testing::Combine(::testing::Values(TypeStart{"NoTypeStored", std::nullopt, GuiFixture::kWebLoginsUID},
                           TypeStart{"LastTypeStored", GuiFixture::kInsuranceUID, GuiFixture::kInsuranceUID},
                           TypeStart{"StoredTypeGone", kGoneType, GuiFixture::kWebLoginsUID}),
        ::testing::Values(NewRecordRoad::ControlN, NewRecordRoad::NewRecordMenu, NewRecordRoad::AddRecordMenu)),
    [](const ::testing::TestParamInfo<std::tuple<TypeStart, NewRecordRoad>>& testCase) {
        return std::string(std::get<0>(testCase.param).name) + "_" + newRecordRoadName(std::get<1>(testCase.param));
    });

} // namespace
