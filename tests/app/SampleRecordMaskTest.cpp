// The sample records a new installation gets, masked and unmasked from the main window: the header's button names
// what a press does next, the list hides the password while it is pressed, and the record details view hides it
// while the mask switch is on.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/PasswordPanelKeys.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "editors/DetailsTextField.h"
#include "editors/TSNDetailsFieldCellView.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "exchange/FacadeExchange.h"
#include "facade/StoredItemKeys.h"
#include "support/WidgetNamed.h"
#include "widgets/TKTableView.h"
#include "widgets/TSNUtility.h"

#include <QButtonGroup>
#include <QListView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString kSamplePassword = QStringLiteral("sample-password");

class SampleRecordMaskTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useInstalledData();
        // As the first-run panel installs them.
        ASSERT_EQ(FacadeExchange(facade()).importQRFFile(PasswordPanelKeys::kSampleRecordsPath, QString()),
            FacadeExchange::kSuccess);
        TSNUtility::setUniversallyMasked(true);
        controller = &makeShownController();
        window = controller->mainWindow();
        // Chosen in the column view's list, which the details follow; then shown in the list view.
        ASSERT_EQ(controller->recordListModel()->rowCount(), 1);
        widgetNamed<QListView>(window, "mColumnViewDescriptionTable")
            ->selectionModel()
            ->setCurrentIndex(controller->recordListModel()->index(0), QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
        widgetNamed<QButtonGroup>(window, "mViewsSelectionControl")->button(MainWindow::kListView)->click();
        list = widgetNamed<TKTableView>(window, "mListViewTypesTable");
        ASSERT_EQ(list->model()->rowCount(), 1);
    }
    void TearDown() override
    {
        TSNUtility::setUniversallyMasked(true);
        ControllerFixture::TearDown();
    }

    // Every cell of the list's one row, as shown.
    QStringList listRow() const
    {
        QStringList cells;
        for (int column = 0; column < list->model()->columnCount(); ++column)
            cells << list->model()->index(0, column).data().toString();
        return cells;
    }
    // What the record details view shows in the password's row.
    QString detailsPassword() const
    {
        TSNRecordDetailsViewController& view = *controller->recordDetailsView();
        for (int row = 0; row < view.rowCount(); ++row) {
            auto* field = qobject_cast<TSNDetailsFieldCellView*>(view.rowView(row));
            if (field != nullptr && field->key() == fieldKey(2))
                return field->valueField()->text();
        }
        return QStringLiteral("(no password row)");
    }
    QToolButton& maskButton() const { return *widgetNamed<QToolButton>(window, "mUnmaskButton"); }

    RecordingController* controller = nullptr;
    MainWindow* window = nullptr;
    TKTableView* list = nullptr;
};

TEST_F(SampleRecordMaskTest, TheMaskButtonHidesTheSamplePasswordInTheListAndTheSwitchInTheDetails)
{
    ASSERT_EQ(maskButton().text(), QStringLiteral("Mask"));
    EXPECT_TRUE(listRow().contains(kSamplePassword)) << listRow().join('|').toStdString();
    // The mask switch is on from the start: the details hide the password already.
    EXPECT_EQ(detailsPassword().toStdString(), "********");

    QTest::mouseClick(&maskButton(), Qt::LeftButton);
    EXPECT_EQ(maskButton().text(), QStringLiteral("Unmask"));
    EXPECT_FALSE(listRow().contains(kSamplePassword)) << listRow().join('|').toStdString();
    EXPECT_TRUE(listRow().contains(QStringLiteral("******"))) << listRow().join('|').toStdString();
    EXPECT_EQ(detailsPassword().toStdString(), "********");

    QTest::mouseClick(&maskButton(), Qt::LeftButton);
    EXPECT_EQ(maskButton().text(), QStringLiteral("Mask"));
    EXPECT_TRUE(listRow().contains(kSamplePassword)) << listRow().join('|').toStdString();

    // With the switch off the details show it.
    controller->universalMaskAction();
    EXPECT_EQ(detailsPassword(), kSamplePassword) << detailsPassword().toStdString();
}

} // namespace
