#include "app/ApplicationRun.h"

#include "app/ApplicationHooks.h"
#include "app/CloudInstallation.h"
#include "app/DisplayCheck.h"
#include "app/ExchangeInstallation.h"
#include "app/TKController.h"
#include "editors/TKDetailsWindowController.h"
#include "model/DebugLogWriter.h"
#include "model/PortableFolderPaths.h"
#include "platform/PrivateFiles.h"
#include "platform/SingleInstance.h"
#include "platform/StartCleanup.h"
#include "platform/WorkFolder.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <csignal>
#include <cstdio>

int runApplication(int argc, char* argv[])
{
    // A write to a sync peer that has gone away must fail as an error of that write, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    const QString noDisplay = DisplayCheck::missingDisplayMessage(qEnvironmentVariable("QT_QPA_PLATFORM"),
        qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(noDisplay));
        return 1;
    }
    DisplayCheck::installFatalPlatformHandler();
    // Before anything is written: every file the application makes is its owner's alone.
    PrivateFiles::applyAtStart();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarin Dadi"));
    QApplication::setApplicationVersion(QStringLiteral(TD_VERSION));

    // One instance per user: a launch that reaches the running one hands over its files or its record text and ends.
    const std::optional<SingleInstance::Request> ownRequest =
        SingleInstance::requestFromArguments(QCoreApplication::arguments(), QDir::currentPath());
    SingleInstance instance;
    switch (instance.start(ownRequest)) {
    case SingleInstance::Role::Forwarded:
        return 0;
    case SingleInstance::Role::Refused:
        std::fprintf(stderr, "%s\n", qPrintable(SingleInstance::refusalMessage()));
        return 1;
    case SingleInstance::Role::Primary:
        // What a killed run of ours left: work folders (perhaps holding deciphered attachments) and temporaries.
        StartCleanup::removeLeftovers();
        break;
    case SingleInstance::Role::Failed:
        // Another instance may be running and writing: only what no running process holds goes.
        (void)WorkFolder::removeLeftBehind(StartCleanup::kWipeLimit);
        break;
    }

    // The record database file writes its diagnostic lines through the portable layer's sink.
    DebugLogWriter::sharedWriter().installAsPortableSink();
    // The portable file layer finds the desktop and temporary folders through the application's folder mapping.
    installPortableFolderPaths();
    // The event log, the alert panel and the notifications to other processes, before the facade is first used.
    installApplicationHooks();
    // The controller starts the application once the event loop runs, and every quit goes through it (the event
    // log and the database are saved there).
    TKController controller;
    controller.installRecordEditorWindow(&TKDetailsWindowController::sharedDetailsController);
    installExchange(controller);
    installCloud(controller);
    const auto deliver = [&controller](const SingleInstance::Request& request) {
        if (request.kind == SingleInstance::Request::Kind::AddRecord) {
            controller.addNewRec({request.text});
            return;
        }
        for (const QString& path : request.paths)
            controller.applicationOpenFile(path);
    };
    // Answered after the acknowledgement has gone, so the other launch never waits for the import question.
    QObject::connect(&instance, &SingleInstance::requestReceived, &controller,
        [&controller, deliver](const SingleInstance::Request& request) {
            QTimer::singleShot(0, &controller, [deliver, request] { deliver(request); });
        });
    controller.launch();
    // This launch's own files arrive as early opens: during the start-up's password step they are held.
    if (ownRequest)
        QTimer::singleShot(0, &controller, [deliver, request = *ownRequest] { deliver(request); });
    const int status = QApplication::exec();
    // Every quit ended it already; whatever else ended the event loop, nothing on another thread reaches the
    // controller once it goes.
    controller.endBackgroundWork();
    return status;
}
