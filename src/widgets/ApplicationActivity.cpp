#include "widgets/ApplicationActivity.h"

#include <QGuiApplication>

namespace {

std::optional<bool> gActiveForTesting;

} // namespace

bool ApplicationActivity::isActive()
{
    if (gActiveForTesting)
        return *gActiveForTesting;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void ApplicationActivity::setActiveForTesting(std::optional<bool> active)
{
    gActiveForTesting = active;
}
