// Menu items follow their validation: when a menu opens, when asked, and before a Ctrl shortcut is looked up; an
// item whose action is removed stays off.
#include "widgets/MenuValidator.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MenuValidatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu = window.menuBar()->addMenu(QStringLiteral("Edit"));
        cut = menu->addAction(QStringLiteral("Cut"));
        cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
        MenuValidator::setAction(*cut, QStringLiteral("cut:"));
        validator.watchMenu(*menu);
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    bool allowed = false;
    int asked = 0;
    QMainWindow window;
    QMenu* menu = nullptr;
    QAction* cut = nullptr;
    MenuValidator validator{[this](QAction&) {
        ++asked;
        return allowed;
    }};
};

TEST_F(MenuValidatorTest, ARemovedActionStaysOffWhateverTheValidationSays)
{
    allowed = true;
    validator.validateAll();
    EXPECT_TRUE(cut->isEnabled());
    MenuValidator::setActionRemoved(*cut, true);
    validator.validateAll();
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_EQ(MenuValidator::action(*cut), QStringLiteral("cut:"));
    MenuValidator::setActionRemoved(*cut, false);
    validator.validateAll();
    EXPECT_TRUE(cut->isEnabled());
}

TEST_F(MenuValidatorTest, OpeningTheMenuValidatesIt)
{
    allowed = true;
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(cut->isEnabled());
    allowed = false;
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(cut->isEnabled());
}

TEST_F(MenuValidatorTest, AShortcutIsValidatedBeforeItFires)
{
    QSignalSpy fired(cut, &QAction::triggered);
    allowed = true;
    validator.validateAll();
    // The state changed since the last validation; the shortcut must see the new answer.
    allowed = false;
    QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(fired.count(), 0);
    EXPECT_FALSE(cut->isEnabled());
    allowed = true;
    QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(fired.count(), 1);
}

} // namespace
