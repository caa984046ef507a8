// An alert nobody asked for (a sync listener that could not open) never takes the keyboard from a password being
// typed: it waits until the focus leaves the password field, and every keystroke typed meanwhile lands in the field.
#include "app/AlertAfterPasswordEntry.h"

#include "support/FakeAlertPresenter.h"
#include "widgets/RevealablePasswordField.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

namespace {

const QString kNoticeTitle = QStringLiteral("Tessarin Dadi");
const QString kNoticeText = QStringLiteral("Devices cannot synchronise with this computer.");

enum class Focus { MaskedPassword, RevealedPassword, PlainText, Button };

struct FocusRow {
    const char* name;
    Focus focus;
    bool waits;
};

class AlertAfterPasswordEntryTest : public ::testing::TestWithParam<FocusRow> {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        password = new RevealablePasswordField(QStringLiteral("secure"), QStringLiteral("plain"), &window);
        plain = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("Continue"), &window);
        button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(password);
        layout->addWidget(plain);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget* focused(Focus focus)
    {
        switch (focus) {
        case Focus::MaskedPassword:
            return password->secureField();
        case Focus::RevealedPassword:
            password->setRevealed(true);
            return password->plainTwin();
        case Focus::PlainText:
            return plain;
        case Focus::Button:
            break;
        }
        return button;
    }

    FakeAlertPresenter alerts;
    QWidget window;
    RevealablePasswordField* password = nullptr;
    QLineEdit* plain = nullptr;
    QPushButton* button = nullptr;
};

TEST_P(AlertAfterPasswordEntryTest, ShownOnceTheKeyboardHasLeftThePassword)
{
    const FocusRow& row = GetParam();
    QWidget* field = focused(row.focus);
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(AlertAfterPasswordEntry::passwordFieldHasFocus(), row.waits);

    if (auto* edit = qobject_cast<QLineEdit*>(field))
        QTest::keyClicks(edit, QStringLiteral("Corr"));
    AlertAfterPasswordEntry::show(kNoticeTitle, kNoticeText);
    QApplication::processEvents();
    if (!row.waits) {
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().front().message, kNoticeText);
        return;
    }
    EXPECT_TRUE(alerts.alerts().isEmpty());
    // The rest of the password goes where the person types it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ect-7"));
    EXPECT_EQ(password->text(), QStringLiteral("Correct-7"));
    // Tab to the other password field of the pair keeps it waiting; the button ends the wait.
    password->setRevealed(row.focus != Focus::RevealedPassword);
    QApplication::processEvents();
    EXPECT_TRUE(alerts.alerts().isEmpty());
    button->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().front().title, kNoticeTitle);
    EXPECT_EQ(alerts.alerts().front().message, kNoticeText);
    // Told once, not at every later change of focus.
    plain->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(alerts.alerts().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Focus, AlertAfterPasswordEntryTest,
    ::testing::Values(FocusRow{"MaskedPassword", Focus::MaskedPassword, true},
        FocusRow{"RevealedPassword", Focus::RevealedPassword, true}, FocusRow{"PlainText", Focus::PlainText, false},
        FocusRow{"Button", Focus::Button, false}),
    [](const ::testing::TestParamInfo<FocusRow>& row) { return std::string(row.param.name); });

} // namespace
