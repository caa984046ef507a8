#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"
#include "ShownController.h"

#include "app/MainWindow.h"
#include "app/TKEventLoggerWindowController.h"
#include "widgets/QtAlertPresenter.h"
#include "widgets/STToast.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace {

// The widget as it looks once laid out and shown.
QImage grabOnce(QWidget& widget)
{
    widget.show();
    QApplication::processEvents();
    return widget.grab().toImage();
}

QImage alert(const QString& title, const QString& message, const QString& defaultButton, const QString& alternateButton,
    const QString& otherButton)
{
    AlertDialog dialog(title, message, defaultButton, alternateButton, otherButton);
    const QImage image = grabOnce(dialog);
    dialog.hide();
    return image;
}

} // namespace

void registerAlertScreenshots(ScreenshotList& list)
{
    list.push_back({"alert", "one-button",
        [] { return alert("Tessarin Dadi", "Hint Challenge Answer is incorrect.", "OK", {}, {}); }});
    list.push_back(
        {"alert", "two-buttons", [] {
             return alert("Delete Record", "Do you want to delete the record \"Bank portal\"?", "Delete", "Cancel", {});
         }});
    list.push_back({"alert", "three-buttons", [] {
                        return alert("Records received",
                            "12 records arrived from the device. Add them to your records now, look at them first, "
                            "or decide later?",
                            "Add", "Review", "Later");
                    }});
}

void registerToastScreenshots(ScreenshotList& list)
{
    list.push_back({"toast", "record-saved", [] {
                        STToast& toast = STToast::sharedObject();
                        toast.displayToast("Record Saved!");
                        QApplication::processEvents();
                        // The window is see-through around the box: show it over a plain backdrop.
                        const QImage box = toast.window()->grab().toImage();
                        QImage image(box.size() + QSize(40, 40), QImage::Format_ARGB32);
                        image.fill(QColor(239, 239, 239));
                        QPainter painter(&image);
                        painter.drawImage(20, 20, box);
                        painter.end();
                        toast.dismiss();
                        return image;
                    }});
    list.push_back({"toast", "over-moved-main-window", [] {
                        // Where the toast lands: over the main window, moved away from the screen's middle.
                        const std::unique_ptr<TKController> controller = shownController();
                        MainWindow& window = *controller->mainWindow();
                        window.resize(760, 480);
                        window.move(320, 260);
                        settleEvents(50);
                        STToast& toast = STToast::sharedObject();
                        toast.displayToast("Backup saved");
                        settleEvents(50);
                        QImage image = window.grab().toImage();
                        QPainter painter(&image);
                        painter.drawImage(toast.window()->pos() - window.pos(), toast.window()->grab().toImage());
                        painter.end();
                        toast.dismiss();
                        window.hide();
                        return image;
                    }});
}

void registerEventLogScreenshots(ScreenshotList& list)
{
    list.push_back({"event-log", "entries", [] {
                        TKEventLoggerWindowController::Options options;
                        options.logFilePath = QStringLiteral("/nonexistent/TessarinLogFile.plist");
                        options.defaultUser = [] { return QStringLiteral("Anna"); };
                        options.computerName = QStringLiteral("Anna Berg");
                        QDateTime when(QDate(2024, 1, 5), QTime(9, 12, 4));
                        options.now = [&when] { return when; };
                        TKEventLoggerWindowController log(options);
                        const char* const events[][3] = {
                            {"Login", "Login", ""},
                            {"View Record", "Bank portal", ""},
                            {"Modify Record", "Mail account", ""},
                            {"Add Category", "Travel", ""},
                            {"Sync", "Sync Completed", ""},
                            {"Lock Application", "", ""},
                        };
                        for (const auto& event : events) {
                            log.addLogEvent(event[0], event[1], event[2], {});
                            when = when.addSecs(47 * 60 + 13);
                        }
                        QDialog* window = log.buildWindow();
                        const QImage image = grabOnce(*window);
                        window->hide();
                        return image;
                    }});
}
