// The move-records window: what each list offers, when Move may be pressed, and what Move, Cancel and the close
// button report.
#include "editors/TSNMoveRecordsWindowController.h"
#include "facade/StoredItemKeys.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"
#include "widgets/ModalSession.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class MoveRecordsWindowTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_data = std::make_unique<GuiFixture>();
    }
    void TearDown() override
    {
        m_data.reset();
        TempHomeFixture::TearDown();
    }

    std::unique_ptr<TSNMoveRecordsWindowController> window(const QString& list)
    {
        auto made = std::make_unique<TSNMoveRecordsWindowController>(list, nullptr, &m_data->wrapper());
        made->setChangeTypeOrCategory(
            [this](const QString& uid, const QString& source) { chosen.append(uid + QLatin1Char('|') + source); });
        return made;
    }

    static QStringList names(const TSNMoveRecordsWindowController& window)
    {
        QStringList shown;
        for (int row = 0; row < window.tableView()->count(); ++row)
            shown.append(window.tableView()->item(row)->text());
        return shown;
    }

    // Runs the window modally; `inside` acts on it once it is up.
    static int runModally(TSNMoveRecordsWindowController& window, std::function<void()> inside)
    {
        QTimer::singleShot(0, &window, std::move(inside));
        return ModalSession::run(window);
    }

    std::unique_ptr<GuiFixture> m_data;
    QStringList chosen;
};

TEST_F(MoveRecordsWindowTest, TypesOfferUnfiledAndCategoriesDoNot)
{
    TessarinDataBaseWrapper& facade = m_data->wrapper();
    const auto types = window(TSNMoveRecordsWindowController::kTypesList);
    EXPECT_TRUE(types->isForTypes());
    EXPECT_EQ(types->windowTitle(), QStringLiteral("Types"));
    EXPECT_TRUE(names(*types).contains(facade.typeNameWithUID(kUnfiledUIDText)));
    EXPECT_EQ(types->numberOfRowsInTableView(), facade.types().size());

    const auto categories = window(TSNMoveRecordsWindowController::kCategoriesList);
    EXPECT_FALSE(categories->isForTypes());
    EXPECT_EQ(categories->windowTitle(), QStringLiteral("Categories"));
    EXPECT_FALSE(names(*categories).contains(facade.categoryNameWithUID(kUnfiledUIDText)));
    EXPECT_TRUE(names(*categories).contains(facade.categoryNameWithUID(GuiFixture::kBusinessUID)));
    // Any other list name shows the categories too.
    EXPECT_EQ(names(*window(QStringLiteral("other"))), names(*categories));
}

TEST_F(MoveRecordsWindowTest, MoveWaitsForARowAndReportsItOnce)
{
    const auto categories = window(TSNMoveRecordsWindowController::kCategoriesList);
    const int business =
        int(names(*categories).indexOf(m_data->wrapper().categoryNameWithUID(GuiFixture::kBusinessUID)));
    ASSERT_GE(business, 0);
    const int code = runModally(*categories, [&] {
        EXPECT_FALSE(categories->moveButton()->isEnabled());
        categories->moveButton()->click();
        EXPECT_TRUE(chosen.isEmpty());
        categories->tableView()->setCurrentRow(business);
        EXPECT_TRUE(categories->moveButton()->isEnabled());
        QTest::mouseClick(categories->moveButton(), Qt::LeftButton);
    });
    EXPECT_EQ(code, ModalSession::kModalResponseStop);
    EXPECT_EQ(chosen, QStringList{GuiFixture::kBusinessUID + QStringLiteral("|categories")});
    EXPECT_FALSE(categories->isVisible());
    categories->move(); // the window is done: nothing more is reported
    EXPECT_EQ(chosen.size(), 1);
}

struct CloseCase {
    const char* name;
    std::function<void(TSNMoveRecordsWindowController&)> close;
};

class MoveRecordsWindowCloseTest : public MoveRecordsWindowTest, public ::testing::WithParamInterface<CloseCase> { };

TEST_P(MoveRecordsWindowCloseTest, EndsTheRunAndReportsNothing)
{
    const auto types = window(TSNMoveRecordsWindowController::kTypesList);
    const int code = runModally(*types, [&] {
        types->tableView()->setCurrentRow(0);
        GetParam().close(*types);
    });
    EXPECT_EQ(code, ModalSession::kModalResponseAbort);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_FALSE(types->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, MoveRecordsWindowCloseTest,
    ::testing::Values(
        CloseCase{"Cancel",
            [](TSNMoveRecordsWindowController& window) { QTest::mouseClick(window.cancelButton(), Qt::LeftButton); }},
        CloseCase{"CloseButton", [](TSNMoveRecordsWindowController& window) { window.close(); }},
        CloseCase{"Escape", [](TSNMoveRecordsWindowController& window) { QTest::keyClick(&window, Qt::Key_Escape); }}),
    [](const ::testing::TestParamInfo<CloseCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
