// Tab walks a window line by line, each line from the left; a widget holding others is read whole where it stands.
#include "widgets/ReadingOrder.h"

#include "widgets/RevealablePasswordField.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

template <typename Widget> Widget* placed(QWidget* parent, const char* name, const QRect& frame)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(frame);
    return widget;
}

QStringList namesOf(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << widget->objectName();
    return names;
}

// Made in the order a careless window would make them: buttons first, fields last.
struct FormWindow {
    QWidget window;
    FormWindow()
    {
        window.resize(400, 300);
        placed<QPushButton>(&window, "ok", QRect(300, 250, 80, 30));
        placed<QPushButton>(&window, "cancel", QRect(210, 250, 80, 30));
        // A button a little higher than the field beside it still shares its line.
        placed<QPushButton>(&window, "pick", QRect(300, 18, 80, 30));
        placed<QLineEdit>(&window, "name", QRect(80, 20, 200, 24));
        auto* hidden = placed<QLineEdit>(&window, "hidden", QRect(80, 60, 200, 24));
        hidden->hide();
        auto* left = placed<QWidget>(&window, "leftColumn", QRect(20, 100, 170, 130));
        auto* right = placed<QWidget>(&window, "rightColumn", QRect(210, 100, 170, 130));
        placed<QLineEdit>(right, "field3", QRect(0, 0, 170, 24));
        placed<QLineEdit>(right, "field4", QRect(0, 60, 170, 24));
        placed<QLineEdit>(left, "field2", QRect(0, 60, 120, 24));
        placed<QCheckBox>(left, "mask2", QRect(130, 60, 40, 24));
        placed<QLineEdit>(left, "field1", QRect(0, 0, 170, 24));
        // A label takes no Tab.
        placed<QWidget>(&window, "label", QRect(20, 20, 50, 24));
    }
};

const QStringList kReadingOrder{QStringLiteral("name"), QStringLiteral("pick"), QStringLiteral("field1"),
    QStringLiteral("field2"), QStringLiteral("mask2"), QStringLiteral("field3"), QStringLiteral("field4"),
    QStringLiteral("cancel"), QStringLiteral("ok")};

TEST(ReadingOrder, StopsAreReadLineByLineAndAColumnWhole)
{
    FormWindow form;
    EXPECT_EQ(namesOf(ReadingOrder::tabStops(form.window)), kReadingOrder);
}

TEST(ReadingOrder, TabFollowsTheOrderOnceItIsSet)
{
    FormWindow form;
    ReadingOrder::orderTabStops(form.window);
    form.window.show();
    QApplication::setActiveWindow(&form.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.window));
    auto* first = form.window.findChild<QWidget*>(QStringLiteral("name"));
    first->setFocus();
    QStringList visited;
    for (qsizetype step = 0; step < kReadingOrder.size(); ++step) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, kReadingOrder);
    EXPECT_EQ(QApplication::focusWidget(), first) << "Tab goes round to the first field";
}

// Qt keeps the focus chain as a ring of links between the window's widgets; a ring with a widget missing, twice, or
// linked one way only makes the widget's deletion write through links into freed memory. Each widget of the window
// once, each link both ways.
::testing::AssertionResult focusChainIsSound(QWidget& window)
{
    QList<QWidget*> ring{&window};
    for (QWidget* widget = window.nextInFocusChain(); widget != &window; widget = widget->nextInFocusChain()) {
        if (ring.contains(widget) || ring.size() > 1000)
            return ::testing::AssertionFailure()
                << "the chain goes round without the window, at " << widget->objectName().toStdString();
        ring << widget;
    }
    for (QWidget* widget : ring) {
        if (widget->nextInFocusChain()->previousInFocusChain() != widget)
            return ::testing::AssertionFailure() << "a link one way only after " << widget->objectName().toStdString();
    }
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    if (ring.size() != all.size() + 1)
        return ::testing::AssertionFailure() << ring.size() - 1 << " of " << all.size() << " widgets in the chain";
    return ::testing::AssertionSuccess();
}

// A password field hands its focus to one of its own fields; the window is read past it, into it and on.
TEST(ReadingOrder, AFieldThatHandsItsFocusInwardKeepsTheFocusChainWhole)
{
    FormWindow form;
    auto* password = new RevealablePasswordField(QStringLiteral("secure"), QStringLiteral("twin"), &form.window);
    password->setObjectName(QStringLiteral("password"));
    password->setGeometry(QRect(80, 232, 120, 24));
    ReadingOrder::orderTabStops(form.window);
    EXPECT_TRUE(focusChainIsSound(form.window));
    for (const bool revealed : {true, false}) {
        password->setRevealed(revealed);
        ReadingOrder::orderTabStops(form.window);
        EXPECT_TRUE(focusChainIsSound(form.window)) << "revealed " << revealed;
    }
    delete password; // leaves the ring through its links: with a broken ring this writes into freed widgets
    EXPECT_TRUE(focusChainIsSound(form.window));
}

} // namespace
