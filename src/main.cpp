#include "app/ApplicationHooks.h"
#include "app/DisplayCheck.h"
#include "app/MainWindow.h"
#include "app/TKEventLoggerWindowController.h"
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
    // The event log is written once, when the application quits.
    QObject::connect(&app, &QCoreApplication::aboutToQuit,
        [] { TKEventLoggerWindowController::sharedEventLoggerWindowController().saveLog(); });

    MainWindow window;
    window.show();
    return QApplication::exec();
}
