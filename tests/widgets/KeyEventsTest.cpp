#include "widgets/KeyEvents.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char* name;
    QEvent::Type type;
    int key;
    QString text;
    bool isDelete;
    bool isReturnOrEnter;
};

const KeyCase kKeyCases[] = {
    {"Return", QEvent::KeyPress, Qt::Key_Return, "\r", false, true},
    {"ReturnWithoutText", QEvent::KeyPress, Qt::Key_Return, "", false, true},
    {"EnterReleased", QEvent::KeyRelease, Qt::Key_Enter, "\r", false, true},
    {"Backspace", QEvent::KeyPress, Qt::Key_Backspace, "\b", true, false},
    {"Delete", QEvent::KeyPress, Qt::Key_Delete, "\x7f", true, false},
    {"ReturnWithMoreText", QEvent::KeyPress, Qt::Key_Return, "ab", false, false},
    {"BackspaceWithMoreText", QEvent::KeyPress, Qt::Key_Backspace, "xy", false, false},
    {"LetterA", QEvent::KeyPress, Qt::Key_A, "a", false, false},
    {"ShortcutOverrideIsNoKeyEvent", QEvent::ShortcutOverride, Qt::Key_Return, "\r", false, false},
};

TEST(KeyEvents, ReturnEnterAndDeleteKeys)
{
    for (const KeyCase& c : kKeyCases) {
        const QKeyEvent event(c.type, c.key, Qt::NoModifier, c.text);
        EXPECT_EQ(KeyEvents::isDeleteKeyEvent(&event), c.isDelete) << c.name;
        EXPECT_EQ(KeyEvents::isReturnOrEnterKeyEvent(&event), c.isReturnOrEnter) << c.name;
    }
}

TEST(KeyEvents, OtherCharactersAndOtherEvents)
{
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
    EXPECT_TRUE(KeyEvents::isKeyEvent(&letter, u'A'));
    EXPECT_FALSE(KeyEvents::isKeyEvent(&letter, u'a'));

    const QMouseEvent click(
        QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(KeyEvents::isReturnOrEnterKeyEvent(&click));
    EXPECT_FALSE(KeyEvents::isDeleteKeyEvent(&click));
    EXPECT_FALSE(KeyEvents::isReturnOrEnterKeyEvent(nullptr));
}

} // namespace
