// Where a generated password lands, by every road to a generator: the record editor window's sheet (the window
// opened by Item > Add Record…, by Duplicate Record and by a double click on the details pane) and the details
// view's popover. It never lands in the record's title; with no value field chosen it goes into the first masked
// field, a web login's password.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "editors/DetailsRowSupport.h"
#include "editors/DetailsTextField.h"
#include "editors/TKDetailWindow.h"
#include "editors/TKDetailsView.h"
#include "editors/TKDetailsWindowController.h"
#include "editors/TSNDetailsFieldCellView.h"
#include "editors/TSNDetailsHeaderCellView.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "lock/TKPasswordWindowController.h"
#include "lock/TSNPasswordGeneratorViewController.h"
#include "platform/SystemDefaults.h"
#include "support/WidgetNamed.h"

#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

// The details view's rows open the process's popover, as the application installs it.
class SharedPopover : public GeneratorPopover {
public:
    SharedPopover() { m_previous = slot().install(this); }
    ~SharedPopover() override { slot().install(m_previous); }
    SharedPopover(const SharedPopover&) = delete;
    SharedPopover& operator=(const SharedPopover&) = delete;

    void showRelativeToRect(const QRect& rect, QWidget& view, Completion onGenerate) override
    {
        TSNPasswordGeneratorViewController::sharedObject().showPopoverRelativeToRect(rect, view, std::move(onGenerate));
    }

private:
    GeneratorPopover* m_previous = nullptr;
};

enum class GeneratorOpening { AddRecordMenu, DuplicateRecordMenu, DetailsPaneDoubleClick, DetailsViewPopover };

struct GeneratorRoad {
    const char* name;
    GeneratorOpening opening;
    int chosenField; // the value field clicked into before Generate; 0 for none
    int landsIn; // the field that takes the password
};

class GeneratedPasswordPlaceTest : public ControllerFixture, public ::testing::WithParamInterface<GeneratorRoad> {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        (void)SystemDefaults::setValue(TKController::kRecentCreatedRecordType, QVariant());
        m_window = std::make_unique<TKDetailsWindowController>(nullptr, &facade());
        controller = &makeShownController();
        controller->installRecordEditorWindow(*m_window);
    }
    void TearDown() override
    {
        TSNPasswordGeneratorViewController::popover().hide();
        endController();
        m_window.reset();
        ControllerFixture::TearDown();
    }

    void selectListed(const QString& title)
    {
        controller->updateTables();
        QApplication::processEvents();
        RecordListModel& model = *controller->recordListModel();
        auto* list = widgetNamed<QListView>(controller->mainWindow(), "mColumnViewDescriptionTable");
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row).data(RecordListModel::RecordRole).toMap().value(fieldKey(0)).toString() == title)
                list->selectionModel()->setCurrentIndex(model.index(row), QItemSelectionModel::ClearAndSelect);
        }
        QApplication::processEvents();
        ASSERT_EQ(controller->recordDetailsView()->recordDictionary().value(fieldKey(0)).toString(), title);
    }

    // Once the editor window is up: the field clicked into, the generator button clicked, the sheet's first
    // candidate chosen; then the values of Field 1 to 9 as the window shows them, and the window cancelled.
    void generateInTheWindow(int chosenField)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(m_window.get(), &TKDetailsWindowController::windowRunStarted, m_window.get(),
            [this, connection, chosenField] {
                QObject::disconnect(*connection);
                // Focus moves, and typing ends, only in the active window.
                m_window->window()->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(m_window->window()));
                if (chosenField != 0) {
                    // Clicked into and typed in: the typing ends, as the focus leaves, when Generate is clicked.
                    QTest::mouseClick(m_window->valueCell(chosenField), Qt::LeftButton);
                    QTest::keyClicks(m_window->valueCell(chosenField), QStringLiteral("typed"));
                }
                titleBefore = m_window->valueCell(1)->text();
                TKPasswordWindowController& sheet = TKPasswordWindowController::sharedPasswordController();
                QTimer::singleShot(0, &sheet, [this, &sheet] {
                    sheet.generateButton()->click();
                    sheet.passwordList()->setCurrentRow(0);
                    generated = sheet.candidates().value(0);
                    sheet.okButton()->click();
                });
                QTest::mouseClick(widgetNamed<QPushButton>(m_window->window(), "generatorButton"), Qt::LeftButton);
                for (int field = 1; field < kFieldCount; ++field)
                    values << m_window->valueCell(field)->text();
                m_window->cancelButton()->click();
            });
    }

    void generateInThePopover(int chosenField)
    {
        // Shortcuts reach only the active window.
        controller->mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->mainWindow()));
        QTest::keyClick(controller->mainWindow(), Qt::Key_N, Qt::ControlModifier);
        clock.advance(1);
        QApplication::processEvents();
        TSNRecordDetailsViewController& view = *controller->recordDetailsView();
        ASSERT_TRUE(view.isAdding());
        TSNDetailsFieldCellView* row = nullptr;
        for (int at = 0; at < view.rowCount() && row == nullptr; ++at) {
            auto* field = qobject_cast<TSNDetailsFieldCellView*>(view.rowView(at));
            if (field != nullptr && field->key() == fieldKey(chosenField - 1))
                row = field;
        }
        ASSERT_NE(row, nullptr);
        row->valueField()->makeFirstResponder();
        QApplication::processEvents();
        ASSERT_TRUE(row->generateButton()->isVisibleTo(row));
        QTest::mouseClick(row->generateButton(), Qt::LeftButton);
        TSNPasswordGeneratorViewController& generator = TSNPasswordGeneratorViewController::sharedObject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return generator.isVisible(); }));
        generator.tableView()->setCurrentRow(0);
        generated = generator.passwords().value(0);
        generator.okButton()->click();
        QApplication::processEvents();
        for (int field = 1; field < kFieldCount; ++field)
            values << view.recordDictionary().value(fieldKey(field - 1)).toString();
    }

    std::unique_ptr<TKDetailsWindowController> m_window;
    RecordingController* controller = nullptr;
    SharedPopover popover;
    QString titleBefore;
    QString generated;
    QStringList values; // Field 1 to 9 once the password was generated
};

TEST_P(GeneratedPasswordPlaceTest, NeverTheTitleElseTheChosenOrFirstMaskedField)
{
    const GeneratorRoad& road = GetParam();
    const QString bank = QStringLiteral("Bank portal");
    switch (road.opening) {
    case GeneratorOpening::AddRecordMenu:
        generateInTheWindow(road.chosenField);
        // Item > Add Record… carries the first tag of the Item menu.
        controller->performMenuAction(*controller->mainWindow()->menuItemWithTag(MenuItemTags::kFirstItemMenuItemTag));
        break;
    case GeneratorOpening::DuplicateRecordMenu:
        selectListed(bank);
        generateInTheWindow(road.chosenField);
        // Shortcuts reach only the active window.
        controller->mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->mainWindow()));
        QTest::keyClick(controller->mainWindow(), Qt::Key_D, Qt::ControlModifier);
        break;
    case GeneratorOpening::DetailsPaneDoubleClick: {
        TKDetailsView pane;
        pane.resize(500, 400);
        pane.setItemIndex(int(itemIndexOf(bank)));
        pane.show();
        generateInTheWindow(road.chosenField);
        QTest::mouseDClick(&pane, Qt::LeftButton, {}, QPoint(250, 200));
        break;
    }
    case GeneratorOpening::DetailsViewPopover:
        generateInThePopover(road.chosenField);
        break;
    }

    ASSERT_FALSE(generated.isEmpty());
    ASSERT_EQ(values.size(), kFieldCount - 1);
    EXPECT_NE(values.first(), generated) << "the password became the title";
    if (road.opening != GeneratorOpening::DetailsViewPopover) {
        EXPECT_EQ(values.first(), titleBefore);
    }
    for (int field = 2; field < kFieldCount; ++field) {
        SCOPED_TRACE(field);
        EXPECT_EQ(values.at(field - 1) == generated, field == road.landsIn);
    }
}

// The web login's Password is Field 3, its first masked field; E-mail (Field 5) is not masked.
INSTANTIATE_TEST_SUITE_P(Roads, GeneratedPasswordPlaceTest,
    ::testing::Values(GeneratorRoad{"AddRecordNoFieldChosen", GeneratorOpening::AddRecordMenu, 0, 3},
        GeneratorRoad{"AddRecordTitleChosen", GeneratorOpening::AddRecordMenu, 1, 3},
        GeneratorRoad{"AddRecordEmailChosen", GeneratorOpening::AddRecordMenu, 5, 5},
        GeneratorRoad{"DuplicateNoFieldChosen", GeneratorOpening::DuplicateRecordMenu, 0, 3},
        GeneratorRoad{"DetailsPaneNoFieldChosen", GeneratorOpening::DetailsPaneDoubleClick, 0, 3},
        GeneratorRoad{"DetailsPaneEmailChosen", GeneratorOpening::DetailsPaneDoubleClick, 5, 5},
        GeneratorRoad{"PopoverOnThePassword", GeneratorOpening::DetailsViewPopover, 3, 3},
        GeneratorRoad{"PopoverOnTheEmail", GeneratorOpening::DetailsViewPopover, 5, 5}),
    [](const ::testing::TestParamInfo<GeneratorRoad>& testCase) { return std::string(testCase.param.name); });

} // namespace
