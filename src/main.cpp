#include "app/ApplicationHooks.h"
#include "app/DisplayCheck.h"
#include "app/TKController.h"
#include "model/DebugLogWriter.h"
#include "model/PortableFolderPaths.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    const QString noDisplay = DisplayCheck::missingDisplayMessage(qEnvironmentVariable("QT_QPA_PLATFORM"),
        qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(noDisplay));
        return 1;
    }
    DisplayCheck::installFatalPlatformHandler();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarin Dadi"));
    QApplication::setApplicationVersion(QStringLiteral(TD_VERSION));

    // The record database file writes its diagnostic lines through the portable layer's sink.
    DebugLogWriter::sharedWriter().installAsPortableSink();
    // The portable file layer finds the desktop and temporary folders through the application's folder mapping.
    installPortableFolderPaths();
    // The event log, the alert panel and the notifications to other processes, before the facade is first used.
    installApplicationHooks();
    // The controller starts the application once the event loop runs, and every quit goes through it (the event
    // log and the database are saved there).
    TKController controller;
    controller.launch();
    return QApplication::exec();
}
