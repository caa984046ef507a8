// The application as a person meets it: started on a protected database, unlocked by typing the password into the
// lock panel and clicking Sign In, then showing the records in the main window.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "facade/StoredItemKeys.h"
#include "support/WidgetNamed.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kWindowPassword = QStringLiteral("Correct-Horse-7");

TEST_F(ControllerFixture, StartedLockedTheTypedPasswordAndSignInShowTheRecordsInTitleOrder)
{
    useFixtureData(kWindowPassword);
    // Nothing answers the panel but the clicks below; the facade starts as a start finds it: locked.
    lockPanelAnswer.reset();
    data->restart();
    ASSERT_TRUE(facade().mItems().isEmpty());
    chooseSyncMethod(SyncMethod::kNone);

    int panelsAnswered = 0;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* panel = qobject_cast<LockPanel*>(QApplication::activeModalWidget());
        if (panel == nullptr || !panel->isVisible() || panel->isWaiting())
            return;
        auto* field = panel->findChild<QLineEdit*>(QStringLiteral("mPasswordField"));
        auto* signIn = panel->findChild<QPushButton*>(QStringLiteral("mLackPanelOKButton"));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(signIn, nullptr);
        if (!field->isVisible() || !signIn->isEnabled())
            return;
        ++panelsAnswered;
        // Answers once; a second showing means the first answer was refused, and quitting ends the start.
        if (panelsAnswered > 1) {
            panel->reject();
            return;
        }
        field->setFocus();
        QTest::keyClicks(field, kWindowPassword);
        QTest::mouseClick(signIn, Qt::LeftButton);
    });
    person.start(20);

    start();
    person.stop();

    ASSERT_EQ(panelsAnswered, 1);
    RecordingController& controller = *m_controller;
    ASSERT_TRUE(controller.mAppDidFinishLaunching());
    EXPECT_FALSE(controller.isTerminating());
    EXPECT_EQ(leaves, 0);
    EXPECT_FALSE(controller.shouldLockInfoDisplay());
    EXPECT_EQ(controller.lockFlow().session().mPassword(), kWindowPassword);

    MainWindow& window = *controller.mainWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(controller.lockFlow().lockPanel().isVisible());

    // The list shown on the current page is the record list, and it holds the six records sorted by title.
    QListView& list = *widgetNamed<QListView>(&window, "mColumnViewDescriptionTable");
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(widgetNamed<QStackedWidget>(&window, "mTabView")->currentIndex(), 0);
    ASSERT_EQ(list.model(), controller.recordListModel());
    QStringList titles;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        titles << list.model()->index(row, 0).data(RecordListModel::RecordRole).toMap().value(fieldKey(0)).toString();
    EXPECT_EQ(titles,
        (QStringList{QStringLiteral("Bank portal"), QStringLiteral("Car insurance"), QStringLiteral("Home insurance"),
            QStringLiteral("Mail account"), QStringLiteral("Office wiki"), QStringLiteral("Travel cover")}));
    // Every row carries the item index the facade holds that record under.
    const QVariantList items = facade().mItems();
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        const qint64 item = list.model()->index(row, 0).data(RecordListModel::ItemIndexRole).toLongLong();
        ASSERT_GE(item, 0);
        ASSERT_LT(item, items.size());
        EXPECT_EQ(items.at(int(item)).toMap().value(fieldKey(0)).toString(), titles.at(row));
    }
}

} // namespace
