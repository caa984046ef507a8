// Tab walks a window line by line, each line from the left; a widget holding others is read whole where it stands.
#include "widgets/ReadingOrder.h"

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

} // namespace
