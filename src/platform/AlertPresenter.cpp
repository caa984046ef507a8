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

int TKRunAlertPanel(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton, const QString& otherButton)
{
    if (AlertPresenter* presenter = gPresenter.load())
        return presenter->runAlert(title, message, defaultButton, alternateButton, otherButton);
    const QByteArray text = (title.isEmpty() ? message : title + QStringLiteral(": ") + message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
    return kAlertDefaultReturn;
}
