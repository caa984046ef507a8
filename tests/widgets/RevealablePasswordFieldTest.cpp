#include "widgets/RevealablePasswordField.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown, active window holding one pair, so that focus can be observed.
class RevealablePasswordFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 60);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    RevealablePasswordField* pair = new RevealablePasswordField("mPasswordField", "mPasswordBgTextfield", &window);
};

struct TypingCase {
    const char* name;
    bool intoTwin;
};

class TypingInEitherField : public RevealablePasswordFieldTest, public ::testing::WithParamInterface<TypingCase> { };

TEST_P(TypingInEitherField, FillsTheOtherAndBothAnswerReturn)
{
    pair->setRevealed(GetParam().intoTwin);
    QLineEdit* typed = GetParam().intoTwin ? pair->plainTwin() : pair->secureField();
    QLineEdit* other = GetParam().intoTwin ? pair->secureField() : pair->plainTwin();
    QSignalSpy changes(pair, &RevealablePasswordField::textChanged);
    QSignalSpy returns(pair, &RevealablePasswordField::returnPressed);

    QTest::keyClicks(typed, "s3cret");
    EXPECT_EQ(other->text(), "s3cret");
    EXPECT_EQ(pair->text(), "s3cret");
    EXPECT_EQ(changes.count(), 6) << "one change per key, not one per field";
    QTest::keyClick(typed, Qt::Key_Backspace);
    EXPECT_EQ(other->text(), "s3cre");
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_EQ(returns.count(), 1);

    other->setText(QStringLiteral("set by code"));
    EXPECT_EQ(typed->text(), "set by code");
    QTest::keyClicks(typed, "more");
    pair->clear();
    EXPECT_TRUE(pair->secureField()->text().isEmpty());
    EXPECT_TRUE(pair->plainTwin()->text().isEmpty());
    pair->plainTwin()->undo();
    pair->secureField()->undo();
    EXPECT_TRUE(pair->text().isEmpty()) << "an undo must not bring a cleared password back";
}

INSTANTIATE_TEST_SUITE_P(RevealablePasswordField, TypingInEitherField,
    ::testing::Values(TypingCase{"SecureField", false}, TypingCase{"PlainTwin", true}),
    [](const ::testing::TestParamInfo<TypingCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(RevealablePasswordFieldTest, FieldsCarryTheirNamesAndOnlyTheTwinShowsTheText)
{
    EXPECT_EQ(window.findChild<QLineEdit*>("mPasswordField"), pair->secureField());
    EXPECT_EQ(window.findChild<QLineEdit*>("mPasswordBgTextfield"), pair->plainTwin());
    EXPECT_EQ(pair->secureField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pair->plainTwin()->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(pair->secureField()->isVisible());
    EXPECT_FALSE(pair->plainTwin()->isVisible());
}

TEST_F(RevealablePasswordFieldTest, CheckBoxOnShowsAndFocusesTheTwinOffFocusesTheSecureField)
{
    pair->setText(QStringLiteral("abc"));
    QTest::mouseClick(pair->revealCheckBox(), Qt::LeftButton);
    ASSERT_TRUE(pair->revealCheckBox()->isChecked());
    EXPECT_TRUE(pair->isRevealed());
    EXPECT_TRUE(pair->plainTwin()->isVisible());
    EXPECT_FALSE(pair->secureField()->isVisible());
    EXPECT_TRUE(pair->plainTwin()->hasFocus());
    EXPECT_EQ(pair->plainTwin()->text(), "abc");

    pair->revealCheckBox()->setChecked(false);
    EXPECT_FALSE(pair->isRevealed());
    EXPECT_TRUE(pair->secureField()->isVisible());
    EXPECT_FALSE(pair->plainTwin()->isVisible());
    EXPECT_TRUE(pair->secureField()->hasFocus());

    pair->setRevealed(true);
    EXPECT_TRUE(pair->revealCheckBox()->isChecked()) << "the check box follows a reveal made by code";
    EXPECT_TRUE(pair->plainTwin()->hasFocus());
}

TEST_F(RevealablePasswordFieldTest, DisablingThePairDisablesBothFieldsAndTheTagRidesOnTheCheckBox)
{
    pair->setEnabled(false);
    EXPECT_FALSE(pair->secureField()->isEnabled());
    EXPECT_FALSE(pair->plainTwin()->isEnabled());
    EXPECT_FALSE(pair->revealCheckBox()->isEnabled());
    pair->setRevealTag(8002);
    EXPECT_EQ(pair->revealTag(), 8002);
    EXPECT_EQ(pair->revealCheckBox()->property("tag").toInt(), 8002);
}

} // namespace
