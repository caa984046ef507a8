#include "platform/AlertPresenter.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class ScriptedPresenter : public AlertPresenter {
public:
    int runAlert(const QString& title, const QString& message, const QString& defaultButton,
        const QString& alternateButton, const QString& otherButton) override
    {
        shown = QStringList{title, message, defaultButton, alternateButton, otherButton};
        return answer;
    }

    QStringList shown;
    int answer = kAlertOtherReturn;
};

TEST(AlertPresenter, TheInstalledPresenterShowsTheAlertAndAnswersTheButton)
{
    ScriptedPresenter presenter;
    AlertPresenter* previous = setAlertPresenter(&presenter);
    EXPECT_EQ(TKRunAlertPanel("Title", "100% sure?", "OK", "Cancel", "More"), kAlertOtherReturn);
    EXPECT_EQ(presenter.shown, (QStringList{"Title", "100% sure?", "OK", "Cancel", "More"}));
    EXPECT_EQ(setAlertPresenter(previous), &presenter);
}

TEST(AlertPresenter, WithoutAPresenterTheAlertGoesToStandardError)
{
    AlertPresenter* previous = setAlertPresenter(nullptr);
    testing::internal::CaptureStderr();
    const int answer = TKRunAlertPanel("Tessarin Desktop", "Installed Disk doesn't have write permission", "OK");
    const std::string written = testing::internal::GetCapturedStderr();
    setAlertPresenter(previous);
    EXPECT_EQ(answer, kAlertDefaultReturn);
    EXPECT_EQ(written, "Tessarin Desktop: Installed Disk doesn't have write permission\n");
}

} // namespace
