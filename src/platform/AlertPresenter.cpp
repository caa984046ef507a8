#include "platform/AlertPresenter.h"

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

} // namespace

int TKRunAlertPanel(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton)
{
    if (AlertPresenter* presenter = gPresenter.load())
        return presenter->runAlert(title, message, defaultButton, alternateButton, otherButton);
    return writeToStandardError(title, message);
}

int TKRunAlertPanelWithAccessory(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton, AlertAccessory& accessory)
{
    if (AlertPresenter* presenter = gPresenter.load())
        return presenter->runAlertWithAccessory(title, message, defaultButton, alternateButton, otherButton, accessory);
    return writeToStandardError(title, message);
}
