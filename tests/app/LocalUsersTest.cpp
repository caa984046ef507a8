// Several users of one installation without the cloud, as a person meets them: Edit Users lists them and adds one,
// the lock panel lists them and opens the one chosen, a later lock switches back, and the next start asks nothing
// about upgrading and offers every user again.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/TKController/CategoryEditSheet.h"
#include "app/TSNLeftPaneCellView.h"
#include "app/TSNLeftPaneViewController.h"
#include "editors/TKCategoryEditWindowController.h"
#include "editors/TKCategoryTableView.h"
#include "facade/StoredItemKeys.h"
#include "facade/UserPreferenceKeys.h"
#include "support/WidgetNamed.h"
#include "widgets/MenuValidator.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

const QString kFirstPassword = QStringLiteral("first-Pass-1");
const QString kPartnerPassword = QStringLiteral("partner-Pass-2");
const QString kPartner = QStringLiteral("partner@example.org");
const QString kUpgradeQuestion = QStringLiteral(
    "This version of Tessarin supports only one user at a time. Please select which user you want to upgrade");

using PanelStep = std::function<void(LockPanel&)>;

// A person at the lock panel: each time the panel is up and takes input, the next step is done. A showing no step
// was written for is quit, so that a test never hangs on it.
class PersonAtLockPanel {
public:
    explicit PersonAtLockPanel(std::vector<PanelStep> steps)
        : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { act(); });
        m_timer.start(20);
    }
    bool allDone() const { return m_next == m_steps.size() && !m_quitUnexpected; }

private:
    void act()
    {
        auto* panel = qobject_cast<LockPanel*>(QApplication::activeModalWidget());
        if (panel == nullptr || !panel->isVisible() || panel->isWaiting())
            return;
        if (m_next == m_steps.size()) {
            m_quitUnexpected = true;
            panel->reject();
            return;
        }
        m_steps[m_next++](*panel);
    }

    std::vector<PanelStep> m_steps;
    std::size_t m_next = 0;
    bool m_quitUnexpected = false;
    QTimer m_timer;
};

QComboBox& userPopup(LockPanel& panel)
{
    return *widgetNamed<QComboBox>(&panel, "mUserPopupButton");
}

QStringList itemsOf(const QComboBox& popup)
{
    QStringList items;
    for (int i = 0; i < popup.count(); ++i)
        items << popup.itemText(i);
    return items;
}

// The person picks the user in the pop-up with the keyboard.
void chooseUser(LockPanel& panel, const QString& user)
{
    QComboBox& popup = userPopup(panel);
    popup.setFocus();
    const int wanted = popup.findText(user);
    ASSERT_GE(wanted, 0) << user.toStdString();
    while (popup.currentIndex() != wanted)
        QTest::keyClick(&popup, popup.currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
}

void typePasswordAndSignIn(LockPanel& panel, const QString& password)
{
    auto* field = widgetNamed<QLineEdit>(&panel, "mPasswordField");
    field->setFocus();
    QTest::keyClicks(field, password);
    QTest::mouseClick(widgetNamed<QPushButton>(&panel, "mLackPanelOKButton"), Qt::LeftButton);
}

class LocalUsersTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        installCategoryEditWindow();
    }
    void TearDown() override
    {
        LaterCommands::categoryEditWindow().install(nullptr);
        ControllerFixture::TearDown();
    }

    MainWindow& window() { return *m_controller->mainWindow(); }

    // The titles the main window's record list shows.
    QStringList listedTitles()
    {
        QListView& list = *widgetNamed<QListView>(&window(), "mColumnViewDescriptionTable");
        QStringList titles;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            titles
                << list.model()->index(row, 0).data(RecordListModel::RecordRole).toMap().value(fieldKey(0)).toString();
        return titles;
    }

    void clickLeftPaneRow(int row)
    {
        auto* pane = widgetNamed<TSNLeftPaneViewController>(&window(), "leftPaneViewController");
        QListView& table = *pane->tableView();
        QTest::mouseClick(
            table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(row, 0)).center());
    }

    bool upgradeQuestionAsked() const
    {
        for (const FakeAlertPresenter::Alert& alert : alerts.alerts()) {
            if (alert.title == kUpgradeQuestion || alert.message == kUpgradeQuestion)
                return true;
        }
        return false;
    }
};

TEST_F(LocalUsersTest, AUserAddedInEditUsersIsChosenOnTheLockPanelOpenedSwitchedBackAndOfferedAtTheNextStart)
{
    useFixtureData(kFirstPassword);
    data->restart();
    chooseSyncMethod(SyncMethod::kNone);
    // The partner's first sign-in has it set a master password of its own.
    forcedPassword.passwordSet = kPartnerPassword;
    start();
    ASSERT_TRUE(m_controller->mAppDidFinishLaunching());
    lockPanelAnswer.reset();
    const QString first = facade().getDefaultUser();
    QStringList firstTitles = GuiFixture::recordTitles();
    firstTitles.sort();
    ASSERT_EQ(listedTitles(), firstTitles);

    // Edit -> Edit Users: the open user is listed (and cannot be deleted), the window says a name is an e-mail
    // address, and the added user is named by typing over the example.
    QStringList listedAtOpen;
    QStringList listedAfterAdding;
    QString note;
    bool deleteOfferedForOpenUser = true;
    soon([&] {
        auto* sheet = qobject_cast<TKCategoryEditWindowController*>(QApplication::activeModalWidget());
        if (sheet == nullptr)
            return;
        const auto rows = [sheet] {
            QStringList texts;
            for (int row = 0; row < sheet->tableView()->model()->rowCount(); ++row)
                texts << sheet->tableView()->model()->index(row, 0).data().toString();
            return texts;
        };
        listedAtOpen = rows();
        if (auto* label = sheet->findChild<QLabel*>(QStringLiteral("usersNoteLabel")); label && label->isVisible())
            note = label->text();
        sheet->tableView()->selectRow(0);
        deleteOfferedForOpenUser = sheet->deleteButton()->isEnabled();
        QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
        for (QLineEdit* editor : sheet->tableView()->viewport()->findChildren<QLineEdit*>()) {
            if (editor->isHidden())
                continue;
            QTest::keyClicks(editor, kPartner);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        listedAfterAdding = rows();
        QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
    });
    QAction& editUsers = *window().menuItemWithTag(MenuItemTags::kEditUsersMenuItemTag);
    m_controller->menuValidator().validateAll();
    ASSERT_TRUE(editUsers.isEnabled());
    editUsers.trigger();

    const QString firstRow = first + QStringLiteral(" (current user)");
    EXPECT_EQ(listedAtOpen, QStringList{firstRow});
    EXPECT_FALSE(deleteOfferedForOpenUser);
    EXPECT_TRUE(note.contains(QStringLiteral("e-mail address"))) << note.toStdString();
    EXPECT_EQ(listedAfterAdding, (QStringList{firstRow, kPartner}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(facade().getUsers(), (QStringList{first, kPartner}));

    // A lock: the panel lists both users; the partner is chosen, sets a password at the first sign-in, signs in with
    // it and has its own, separate records.
    QStringList offered;
    bool popupEnabled = false;
    {
        PersonAtLockPanel person({[&](LockPanel& panel) {
                                      offered = itemsOf(userPopup(panel));
                                      popupEnabled = userPopup(panel).isEnabled();
                                      chooseUser(panel, kPartner);
                                      QTest::mouseClick(
                                          widgetNamed<QPushButton>(&panel, "mLackPanelOKButton"), Qt::LeftButton);
                                  },
            [&](LockPanel& panel) { typePasswordAndSignIn(panel, kPartnerPassword); }});
        clickLeftPaneRow(TSNLeftPaneCellView::kLockRow);
        EXPECT_TRUE(person.allDone());
    }
    EXPECT_EQ(offered, (QStringList{first, kPartner}));
    EXPECT_TRUE(popupEnabled);
    ASSERT_EQ(facade().getDefaultUser(), kPartner);
    EXPECT_FALSE(m_controller->shouldLockInfoDisplay());
    EXPECT_TRUE(window().isVisible());
    for (const QString& title : listedTitles())
        EXPECT_FALSE(firstTitles.contains(title)) << title.toStdString();

    // Another lock switches back to the first user, with the first user's password.
    {
        PersonAtLockPanel person({[&](LockPanel& panel) {
            chooseUser(panel, first);
            typePasswordAndSignIn(panel, kFirstPassword);
        }});
        clickLeftPaneRow(TSNLeftPaneCellView::kLockRow);
        EXPECT_TRUE(person.allDone());
    }
    EXPECT_EQ(facade().getDefaultUser(), first);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(listedTitles(), firstTitles);

    // The next start: nothing was upgraded, so nothing is asked about it; the start-up panel offers both users and
    // opens the partner chosen there.
    endController();
    data->restart();
    {
        QStringList offeredAtStart;
        PersonAtLockPanel person({[&](LockPanel& panel) {
            offeredAtStart = itemsOf(userPopup(panel));
            EXPECT_EQ(panel.selectedUserTitle(), first);
            chooseUser(panel, kPartner);
            typePasswordAndSignIn(panel, kPartnerPassword);
        }});
        start();
        EXPECT_TRUE(person.allDone());
        EXPECT_EQ(offeredAtStart, (QStringList{first, kPartner}));
    }
    EXPECT_FALSE(upgradeQuestionAsked());
    ASSERT_TRUE(m_controller->mAppDidFinishLaunching());
    EXPECT_EQ(facade().getDefaultUser(), kPartner);
    EXPECT_EQ(facade().getUsers(), (QStringList{first, kPartner}));
    for (const QString& title : listedTitles())
        EXPECT_FALSE(firstTitles.contains(title)) << title.toStdString();
}

// An installation made by this generation with a second user: nothing was carried over from an older one, so the
// next start keeps both users and asks nothing about upgrading.
TEST_F(LocalUsersTest, ASecondUserOfANewInstallationBringsNoUpgradeQuestionAtTheNextStart)
{
    useFixtureData(kFirstPassword);
    const QString first = facade().getDefaultUser();
    ASSERT_EQ(facade().addiPhoneUser(kPartner, kManualUserID), TessarinDataBaseWrapper::DeviceUserResult::Added);
    data->restart();
    chooseSyncMethod(SyncMethod::kNone);
    start();
    ASSERT_TRUE(m_controller->mAppDidFinishLaunching());
    EXPECT_FALSE(upgradeQuestionAsked());
    EXPECT_EQ(facade().getDefaultUser(), first);
    EXPECT_EQ(facade().getUsers(), (QStringList{first, kPartner}));
}

} // namespace
