#include "platform/AlertPresenter.h"

#include "platform/QuitState.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<AlertPresenter*> gPresenter{nullptr};

} // namespace

AlertPresenter* setAlertPresenter(AlertPresenter* presenter)
{
    return gPresenter.exchange(presenter);
}

AlertPresenter* alertPresenter()
{
    return gPresenter.load();
}

namespace {

int writeToStandardError(const QString& title, const QString& message)
{
    const QByteArray text = (title.isEmpty() ? message : title + QStringLiteral(": ") + message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
    return kAlertDefaultReturn;
}

// A quit may begin while the alert is up (its loop is ended by it): the answer is then no button's either.
int alertAnswerUnlessQuitting(int answer)
{
    return QuitState::hasBegun() ? kAlertAbortedReturn : answer;
}

} // namespace

int TKRunAlertPanel(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton)
{
    if (QuitState::hasBegun())
        return kAlertAbortedReturn;
    if (AlertPresenter* presenter = gPresenter.load())
        return alertAnswerUnlessQuitting(
            presenter->runAlert(title, message, defaultButton, alternateButton, otherButton));
    return writeToStandardError(title, message);
}

int TKRunAlertPanelWithAccessory(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton, AlertAccessory& accessory)
{
    if (QuitState::hasBegun())
        return kAlertAbortedReturn;
    if (AlertPresenter* presenter = gPresenter.load())
        return alertAnswerUnlessQuitting(
            presenter->runAlertWithAccessory(title, message, defaultButton, alternateButton, otherButton, accessory));
    return writeToStandardError(title, message);
}
