#include "widgets/QtAlertPresenter.h"

#include "platform/QuitState.h"
#include "support/FakeClock.h"
#include "widgets/ModalSession.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <tuple>

namespace {

AlertDialog* shownAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<AlertDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Once the alert is up: what it shows, then a click on the named button.
struct Shown {
    QString title;
    QString message;
    QStringList buttons;
};

void clickWhenShown(const QString& button, Shown* shown)
{
    QTimer::singleShot(0, [button, shown] {
        AlertDialog* dialog = shownAlert();
        if (!dialog) {
            clickWhenShown(button, shown);
            return;
        }
        if (auto* title = dialog->findChild<QLabel*>("titleLabel"))
            shown->title = title->text();
        shown->message = dialog->findChild<QLabel*>("messageLabel")->text();
        for (const char* name : {"otherButton", "alternateButton", "defaultButton"})
            if (auto* push = dialog->findChild<QPushButton*>(name))
                shown->buttons << push->text();
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    });
}

class QtAlertPresenterTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = setAlertPresenter(&QtAlertPresenter::shared()); }
    void TearDown() override { setAlertPresenter(m_previous); }

    FakeClockScheduler m_time;
    AlertPresenter* m_previous = nullptr;
};

struct ButtonCase {
    const char* name;
    QStringList titles; // default, alternate, other
    const char* clicked;
    int answer;
    QStringList shownButtons;
};

TEST_F(QtAlertPresenterTest, EachButtonAnswersItsCode)
{
    const ButtonCase cases[] = {
        {"one button", {"OK", "", ""}, "defaultButton", kAlertDefaultReturn, {"OK"}},
        {"two buttons, alternate", {"Save", "Cancel", ""}, "alternateButton", kAlertAlternateReturn,
            {"Cancel", "Save"}},
        {"three buttons, other", {"Yes", "No", "Later"}, "otherButton", kAlertOtherReturn, {"Later", "No", "Yes"}},
        {"three buttons, default", {"Yes", "No", "Later"}, "defaultButton", kAlertDefaultReturn,
            {"Later", "No", "Yes"}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        clickWhenShown(c.clicked, &shown);
        EXPECT_EQ(
            TKRunAlertPanel("Tessarin", "Hint Challenge Answer is incorrect.", c.titles[0], c.titles[1], c.titles[2]),
            c.answer);
        EXPECT_EQ(shown.title, "Tessarin");
        EXPECT_EQ(shown.message, "Hint Challenge Answer is incorrect.");
        EXPECT_EQ(shown.buttons, c.shownButtons);
        EXPECT_EQ(shownAlert(), nullptr);
    }
}

TEST_F(QtAlertPresenterTest, TextsAreShownLiterally)
{
    Shown shown;
    clickWhenShown("defaultButton", &shown);
    TKRunAlertPanel("<i>Record</i>", "100%d of <b>x</b> %@ %s", "OK");
    EXPECT_EQ(shown.title, "<i>Record</i>");
    EXPECT_EQ(shown.message, "100%d of <b>x</b> %@ %s");
    AlertDialog dialog("<i>t</i>", "<b>x</b>", "OK", {}, {});
    for (QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(QtAlertPresenterTest, ACallFromAWorkerThreadGetsTheAnswer)
{
    Shown shown;
    clickWhenShown("alternateButton", &shown);
    std::atomic<int> answer{99};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = TKRunAlertPanel("Sync", "Replace the records?", "Replace", "Keep");
        done = true;
    });
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer, kAlertAlternateReturn);
    EXPECT_EQ(shown.message, "Replace the records?");
}

// --- A question ended without a press answers aborted, whatever its buttons ---

struct UnansweredEnd {
    const char* name;
    std::function<void(AlertDialog& dialog)> end;
};

class UnansweredAlertTest : public QtAlertPresenterTest,
                            public ::testing::WithParamInterface<std::tuple<UnansweredEnd, int>> { };

TEST_P(UnansweredAlertTest, AnswersAbortedNeverADefaultOrAlternateButton)
{
    const auto& [way, buttonCount] = GetParam();
    const QString alternate = buttonCount >= 2 ? QStringLiteral("Yes") : QString();
    const QString other = buttonCount >= 3 ? QStringLiteral("Other") : QString();
    const std::function<void(AlertDialog&)> end = way.end;
    bool ended = false;
    std::function<void()> endWhenShown = [&] {
        AlertDialog* dialog = shownAlert();
        if (dialog == nullptr) {
            QTimer::singleShot(0, endWhenShown);
            return;
        }
        ended = true;
        end(*dialog);
    };
    QTimer::singleShot(0, endWhenShown);

    const int answer = TKRunAlertPanel("Tessarin", "Delete everything?", "No", alternate, other);

    EXPECT_TRUE(ended);
    EXPECT_EQ(answer, kAlertAbortedReturn);
    // The application's own loop runs again afterwards (a quit leaves the loops until exec() starts anew).
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(QApplication::exec(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, UnansweredAlertTest,
    ::testing::Combine(::testing::Values(UnansweredEnd{"Escape",
                                             [](AlertDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
                           UnansweredEnd{"CloseButton", [](AlertDialog& dialog) { dialog.close(); }},
                           UnansweredEnd{"SessionAborted", [](AlertDialog&) { ModalSession::abortModal(); }},
                           UnansweredEnd{"ApplicationQuit", [](AlertDialog&) { QCoreApplication::exit(0); }}),
        ::testing::Values(1, 2, 3)),
    [](const ::testing::TestParamInfo<std::tuple<UnansweredEnd, int>>& testCase) {
        return std::string(std::get<0>(testCase.param).name) + "_" + std::to_string(std::get<1>(testCase.param))
            + "Buttons";
    });

TEST_F(QtAlertPresenterTest, NoAlertIsShownOnceAQuitHasBegun)
{
    QuitState::markBegun();
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (AlertDialog* dialog = shownAlert()) {
            shown = true;
            dialog->findChild<QPushButton*>("defaultButton")->click();
        }
    });
    const int answer = TKRunAlertPanel("Tessarin", "Import the file?", "Yes", "No");
    QuitState::resetForTesting();
    QApplication::processEvents();
    EXPECT_EQ(answer, kAlertAbortedReturn);
    EXPECT_FALSE(shown);
}

} // namespace

namespace {

// Once the alert is up: changes its accessory's control as `change` says, then clicks the named button.
void answerAccessoryWhenShown(const QString& button, std::function<void(AlertDialog&)> change)
{
    QTimer::singleShot(0, [button, change] {
        AlertDialog* dialog = shownAlert();
        if (!dialog) {
            answerAccessoryWhenShown(button, change);
            return;
        }
        change(*dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    });
}

TEST_F(QtAlertPresenterTest, ThePopUpAndThePasswordFieldLeaveTheChoiceInTheAccessory)
{
    AlertAccessory users;
    users.kind = AlertAccessory::Kind::PopUp;
    users.items = {"Ann", "Bob", "Carol"};
    users.selectedIndex = 1;
    answerAccessoryWhenShown("defaultButton", [](AlertDialog& dialog) {
        auto* popUp = dialog.findChild<QComboBox*>("accessoryPopUp");
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->currentIndex(), 1);
        EXPECT_EQ(popUp->size(), QSize(200, 24));
        popUp->setCurrentIndex(2);
    });
    EXPECT_EQ(TKRunAlertPanelWithAccessory("Choose", {}, "OK", "Quit", {}, users), kAlertDefaultReturn);
    EXPECT_EQ(users.selectedIndex, 2);

    AlertAccessory password;
    password.kind = AlertAccessory::Kind::SecureText;
    answerAccessoryWhenShown("alternateButton", [](AlertDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>("accessoryField");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        field->setText("abc");
    });
    EXPECT_EQ(TKRunAlertPanelWithAccessory("Password", {}, "OK", "Cancel", {}, password), kAlertAlternateReturn);
    EXPECT_EQ(password.text, "abc");

    AlertAccessory code;
    code.kind = AlertAccessory::Kind::PlainText;
    answerAccessoryWhenShown("defaultButton", [](AlertDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>("accessoryField");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
        field->setText("123456");
    });
    EXPECT_EQ(TKRunAlertPanelWithAccessory("Code", {}, "OK", "Quit", "Resend Code", code), kAlertDefaultReturn);
    EXPECT_EQ(code.text, "123456");
}

struct ButtonWidthCase {
    const char* name;
    QString defaultButton;
    QString alternateButton;
    QString otherButton;
};

// The panel grows to fit long button titles whole, even past the width a window is given on the screen, while
// short titles keep their common width.
TEST(AlertPanelButtonsTest, EachButtonShowsItsWholeTitleInsideThePanel)
{
    const ButtonWidthCase cases[] = {
        {"cloud activation", "OK", "Resend Activation Link", "Change E-mail and Resend Activation Link"},
        {"three long titles", "Replace the Record on This Computer", "Keep Both Records Side by Side",
            "Open the Sync Settings Before Deciding"},
        {"short titles", "OK", "Cancel", "Help"},
    };
    for (const ButtonWidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        AlertDialog dialog(
            "Tessarin Dadi", "A message of a sentence or two.", c.defaultButton, c.alternateButton, c.otherButton);
        dialog.show();
        ASSERT_FALSE(dialog.grab().isNull());
        for (const char* name : {"otherButton", "alternateButton", "defaultButton"}) {
            SCOPED_TRACE(name);
            auto* button = dialog.findChild<QPushButton*>(name);
            ASSERT_NE(button, nullptr);
            // The title plus the style's margin and frame around it.
            const QStyle* style = button->style();
            const int needed = button->fontMetrics().horizontalAdvance(button->text())
                + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            EXPECT_GE(button->sizeHint().width(), needed);
            EXPECT_GE(button->width(), needed);
            EXPECT_GE(button->width(), button->sizeHint().width());
            EXPECT_GE(button->width(), 88);
            if (button->sizeHint().width() <= 88) {
                EXPECT_EQ(button->width(), 88);
            }
            EXPECT_TRUE(dialog.rect().contains(button->geometry()))
                << button->geometry().right() << " past " << dialog.width();
        }
        dialog.close();
    }
}

} // namespace
