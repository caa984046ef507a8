#include "DetailsRowsFixture.h"

#include "widgets/STToast.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

void DetailsRowsFixture::SetUp()
{
    TempHomeFixture::SetUp();
    // The toast is shared by the process: a text left by an earlier test must not count as this test's.
    if (QLabel* text = STToast::sharedObject().textField())
        text->clear();
    m_fixture = std::make_unique<GuiFixture>();
    m_pasteboard = std::make_unique<FakePasteboard>();
    m_workspace = std::make_unique<FakeWorkspace>();
    m_generator = std::make_unique<FakeGeneratorPopover>();
}

void DetailsRowsFixture::TearDown()
{
    STToast::sharedObject().dismiss();
    m_generator.reset();
    m_workspace.reset();
    m_pasteboard.reset();
    m_fixture.reset();
    TempHomeFixture::TearDown();
}

void DetailsRowsFixture::showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void DetailsRowsFixture::clickInto(QWidget& field, QPoint at)
{
    QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

void DetailsRowsFixture::typeText(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, text);
    QApplication::processEvents();
}

void DetailsRowsFixture::pressKey(Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
    QApplication::processEvents();
}

QString DetailsRowsFixture::lastToast()
{
    QApplication::processEvents();
    QLabel* text = STToast::sharedObject().textField();
    return text ? text->text() : QString();
}
