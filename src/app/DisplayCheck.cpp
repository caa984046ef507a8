#include "app/DisplayCheck.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace DisplayCheck {

namespace {

const char* const kNoDisplay = "Tessarin Dadi needs a graphical display, but none could be reached. "
                               "Start it from a desktop session (DISPLAY or WAYLAND_DISPLAY must be set).";

QtMessageHandler previousHandler = nullptr;

void fatalPlatformHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg
        && (message.contains(QLatin1String("platform plugin")) || message.contains(QLatin1String("display")))) {
        std::fprintf(stderr, "%s\n", kNoDisplay);
        std::_Exit(1);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

QString missingDisplayMessage(const QString& qpaPlatform, const QString& display, const QString& waylandDisplay)
{
    if (!qpaPlatform.isEmpty() || !display.isEmpty() || !waylandDisplay.isEmpty())
        return {};
    return QString::fromLatin1(kNoDisplay);
}

void installFatalPlatformHandler()
{
    previousHandler = qInstallMessageHandler(fatalPlatformHandler);
}

} // namespace DisplayCheck
