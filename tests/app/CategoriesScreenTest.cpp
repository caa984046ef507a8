// The category editor as the controller shows it: made once, reloaded on later visits and when the type filter
// changes, and a category deleted there no longer seeds a new record.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/RecordDetailsPane.h"
#include "editors/TSNCategoriesViewController.h"
#include "facade/StoredItemKeys.h"
#include "platform/SystemDefaults.h"

#include <QApplication>
#include <QComboBox>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct SeedRecordingPane : RecordDetailsPane {
    std::optional<QVariantMap> started;
    void setRecordDictionary(const QVariantMap&, std::int64_t) override { }
    void setRecordDictionary(const QVariantMap&) override { }
    void reloadDetailsTable() override { }
    void showNewRecordModeFrom(const QVariantMap& record) override { started = record; }
    void setEditModeForDetailCell(int) override { }
};

class CategoriesScreenTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        controller = &makeShownController();
        controller->setRecordDetailsPane(&pane);
    }

    TSNCategoriesViewController* shownEditor()
    {
        controller->showCategoriesViewController();
        QApplication::processEvents();
        return qobject_cast<TSNCategoriesViewController*>(controller->mainWindow()->contentBox->currentWidget());
    }
    QString countOf(TSNCategoriesViewController& editor, const QString& uid) const
    {
        return editor.categoriesInfo().value(uid);
    }
    int rowOf(TSNCategoriesViewController& editor, const QString& uid) const
    {
        const QVariantList& shown = editor.categoriesArray();
        for (qsizetype at = 0; at < shown.size(); ++at)
            if (shown.at(at).toMap().value(kItemUID).toString() == uid)
                return int(at) + 1;
        ADD_FAILURE() << "not listed: " << uid.toStdString();
        return -1;
    }

    SeedRecordingPane pane;
    RecordingController* controller = nullptr;
};

} // namespace

TEST_F(CategoriesScreenTest, MadeOnceAndReadAgainOnEveryLaterVisit)
{
    TSNCategoriesViewController* first = shownEditor();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(facade().replaceCategory(QStringLiteral("Work"), GuiFixture::kBusinessUID), FacadeResult::Success);
    controller->showRecordsView();
    EXPECT_EQ(shownEditor(), first);
    EXPECT_EQ(first->categoriesArray().value(rowOf(*first, GuiFixture::kBusinessUID) - 1).toMap().value(kItemName),
        QStringLiteral("Work"));
}

TEST_F(CategoriesScreenTest, CountsFollowTheTypeFilterWhileShown)
{
    TSNCategoriesViewController* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(countOf(*editor, GuiFixture::kBusinessUID), QStringLiteral("3"));
    QComboBox& types = *controller->mainWindow()->typesPopupButton;
    const int insurance = types.findText(QStringLiteral("Insurance"), Qt::MatchContains);
    ASSERT_GE(insurance, 0);
    types.setCurrentIndex(insurance);
    controller->updateTypesPopup();
    QApplication::processEvents();
    EXPECT_EQ(countOf(*editor, GuiFixture::kBusinessUID), QStringLiteral("1"));
    EXPECT_EQ(countOf(*editor, GuiFixture::kPersonalUID), QStringLiteral("2"));
}

TEST_F(CategoriesScreenTest, DeletingTheLastUsedCategoryStartsTheNextRecordInUnfiled)
{
    (void)SystemDefaults::setValue(TKController::kRecentCreatedRecordCategory, GuiFixture::kBusinessUID);
    (void)SystemDefaults::setValue(TKController::kRecentCreatedRecordType, GuiFixture::kInsuranceUID);
    TSNCategoriesViewController* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectRow(rowOf(*editor, GuiFixture::kBusinessUID));
    alerts.answerNext(kAlertAlternateReturn);
    editor->deleteButtonTapped();

    controller->addNewRecord();
    ASSERT_TRUE(pane.started);
    EXPECT_EQ(pane.started->value(kRecordCategoryUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(pane.started->value(kRecordTypeUID).toString(), GuiFixture::kInsuranceUID);
}
